#include "alloc_counter.hpp"

#include <cstdlib>
#include <new>

// Every heap allocation of the process, aligned ones too.
void* operator new(std::size_t n) {
  ++bah::bench::gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a) {
  ++bah::bench::gAllocations;
  const std::size_t align = static_cast<std::size_t>(a);
  // aligned_alloc wants a whole number of alignments.
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align + (n ? 0 : align))) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
