#pragma once
#include <cstddef>

namespace testutil {

// Counts the global operator new calls of this thread while it lives (the test binary replaces
// the global allocation functions to see them).
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;
  size_t count() const;

 private:
  size_t start_;
};

}  // namespace testutil
