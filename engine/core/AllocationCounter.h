#pragma once
#include <cstdint>

namespace engine {

// Heap allocations made on the calling thread. A program that wants the figure links the
// allocation hook (the CMake target engine_alloc_hook: counting operators new); without it the
// count stays 0 and hooked() says so. Tests and benches read it around a frame: a steady frame
// allocates nothing.
class AllocationCounter {
 public:
  // Allocations on this thread since it started.
  static uint64_t ThisThread();
  // True when the counting hook is linked into the program.
  static bool hooked();

  // Called by the hook on every allocation.
  static void Note();
  static void MarkHooked();
};

}  // namespace engine
