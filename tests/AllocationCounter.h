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

// Every plain form is replaced, so that what one form allocates another may free (a sanitizer
// checks that they match).
namespace allocation_counter {
inline void* Counted(std::size_t size) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
}  // namespace allocation_counter

// GCC takes the frees below for frees of memory from the library's new, which they replace.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    if (void* p = allocation_counter::Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocation_counter::Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocation_counter::Counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocation_counter::Counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
