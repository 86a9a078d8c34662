// Replacement operators new and delete that count each allocation on the calling thread
// (AllocationCounter) and hand the memory to malloc. Linked only into test and bench programs.
#include <cstdlib>
#include <new>

#include "engine/core/AllocationCounter.h"

namespace {

// Counts the request once, however many tries it takes. While malloc fails it calls the installed
// new handler and tries again; with no handler it throws, as operator new must.
void* Allocate(std::size_t n) {
  engine::AllocationCounter::Note();
  // malloc(0) may return null, which the loop would take for a failure, while a new of zero bytes
  // has to give a non-null pointer.
  if (n == 0) n = 1;
  for (;;) {
    if (void* p = std::malloc(n)) return p;
    std::new_handler h = std::get_new_handler();
    if (!h) throw std::bad_alloc();
    // The handler has to free some memory, install another handler, throw or end the program; one
    // that just returns keeps this loop going.
    h();
  }
}

void* AllocateAligned(std::size_t n, std::align_val_t a) {
  engine::AllocationCounter::Note();
  std::size_t align = static_cast<std::size_t>(a);
  if (align < sizeof(void*)) align = sizeof(void*);
  if (n == 0) n = 1;
  // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up: 20
  // bytes at alignment 16 become 35 / 16 * 16 = 32.
  n = (n + align - 1) / align * align;
  for (;;) {
    if (void* p = std::aligned_alloc(align, n)) return p;
    std::new_handler h = std::get_new_handler();
    if (!h) throw std::bad_alloc();
    h();
  }
}

// The global's constructor runs during static initialisation, so linking this code in is enough to
// mark the counter as hooked.
struct MarkOnLoad {
  MarkOnLoad() { engine::AllocationCounter::MarkHooked(); }
} g_mark;

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  // The function is noexcept, so a bad_alloc or whatever the handler throws has to become null
  // here; escaping would end the program.
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(n, a);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(n, a);
  } catch (...) {
    return nullptr;
  }
}

// Both allocators return memory that free accepts, aligned_alloc included, so the forms of delete
// need neither the size nor the alignment they are given.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
