// Replaces the global allocation functions of a test binary to count calls while a test asks
// for it. Include it in exactly one file of a binary.
#pragma once
#include <cstdlib>
#include <new>

namespace allocation_counter {
inline bool counting = false;
inline long allocations = 0;

// Counts the allocations made while fn runs.
template <class Fn>
long During(Fn&& fn) {
    allocations = 0;
    counting = true;
    fn();
    counting = false;
    return allocations;
}
}  // namespace allocation_counter

void* operator new(std::size_t size) {
    if (allocation_counter::counting) ++allocation_counter::allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
