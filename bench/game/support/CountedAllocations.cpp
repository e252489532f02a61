/*
 * Replaces the program's global new and delete with malloc and free, so allocations made inside
 * containers and libraries are counted along with the game's own. The two sides belong together: a
 * block taken from malloc here has to go back through free.
 */
#include "CountedAllocations.h"

#include <cstdlib>
#include <new>

namespace BenchAllocations {
bool counting = false;
long long allocations = 0;
}  // namespace BenchAllocations

namespace {
void* Allocate(std::size_t n) {
  if (BenchAllocations::counting) ++BenchAllocations::allocations;
  // malloc(0) may return null, which the throwing forms would report as out of memory, so a zero
  // size asks for one byte.
  return std::malloc(n ? n : 1);
}
// Out of line, so the compiler does not pair an inlined free with operator new.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
