// Counts every heap allocation of the program that includes it: include it in one file of a
// benchmark program, and read g_Allocations before and after the work measured. The operators are
// out of line so that the compiler does not pair the malloc and the free across them.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

inline size_t g_Allocations = 0;

[[gnu::noinline]] void* operator new(size_t size) {
    ++g_Allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
