/*
 * Replaces the global allocation functions with malloc and free, and counts calls per thread while
 * at least one counter object lives on that thread. A counter keeps the running total from its
 * construction, so its count is a difference and nested counters do not disturb each other.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local size_t g_allocations = 0;
thread_local int g_counting = 0;

void* Allocate(std::size_t n) {
  if (g_counting) ++g_allocations;
  // malloc(0) may return null, which would read as failure here, so a request for zero bytes asks
  // for one.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Every non-aligned form, so that what one form allocates another never frees (the sanitizer
// checks that new and delete match).
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (g_counting) ++g_allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  if (g_counting) ++g_allocations;
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace testutil {

AllocationCounter::AllocationCounter() : start_(g_allocations) { ++g_counting; }
AllocationCounter::~AllocationCounter() { --g_counting; }
// Allocations made by a nested counter's scope are included too.
size_t AllocationCounter::count() const { return g_allocations - start_; }

}  // namespace testutil
