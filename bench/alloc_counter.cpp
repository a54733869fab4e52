#include "alloc_counter.hpp"

#include <cstdlib>
#include <new>

void* operator new(std::size_t n) {
  ++bah::bench::gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
