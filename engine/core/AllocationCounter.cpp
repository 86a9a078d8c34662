#include "engine/core/AllocationCounter.h"

namespace engine {

namespace {
// Plain zero-initialised values: reading them from inside operator new runs no constructor.
constinit thread_local uint64_t t_allocations = 0;
constinit bool g_hooked = false;
}  // namespace

uint64_t AllocationCounter::ThisThread() { return t_allocations; }
bool AllocationCounter::hooked() { return g_hooked; }
void AllocationCounter::Note() { ++t_allocations; }
void AllocationCounter::MarkHooked() { g_hooked = true; }

}  // namespace engine
