// Where scene objects, their components and their small lists live: free lists per thread and
// size, carved from larger chunks. A scene makes a few thousand objects at its start, and a heap
// call for each costs more than making them. Blocks given back are kept for the next of their
// size; what the lists hold goes with the process.
//
//     std::vector<Transform*, SceneAllocator<Transform*>> children;  // a list kept in the blocks
#pragma once
#include <cstddef>

namespace engine {

namespace detail {
// size bytes, aligned for any fundamental type.
void* TakeSceneBlock(std::size_t size);
// size as asked for when the block was taken.
void GiveBackSceneBlock(void* block, std::size_t size) noexcept;
}  // namespace detail

template <class T>
struct SceneAllocator {
    using value_type = T;
    SceneAllocator() = default;
    template <class U>
    SceneAllocator(const SceneAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(detail::TakeSceneBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { detail::GiveBackSceneBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const SceneAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
