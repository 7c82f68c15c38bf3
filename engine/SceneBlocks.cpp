#include "engine/SceneBlocks.h"

#include <new>

namespace engine::detail {

namespace {

// Blocks in 16-byte steps up to 512 bytes (an object is about 300, a component 16 to 200), cut
// one after another from 32 KiB chunks; larger ones, and every block under a sanitizer (which
// then watches each one), come from the heap.
constexpr std::size_t kBlockStep = 16, kBlockClasses = 33, kChunkBytes = 32 * 1024;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
struct FreeBlock {
    FreeBlock* next;
};
// Per thread and never torn down, as the routines' frames: an object outliving the thread's other
// objects can still give its block back.
struct BlockPool {
    FreeBlock* heads[kBlockClasses];
    char* next;
    char* end;
};
BlockPool& Blocks() {
    thread_local constinit BlockPool pool{};
    return pool;
}
std::size_t BlockClass(std::size_t size) { return (size + kBlockStep - 1) / kBlockStep; }

}  // namespace

void* TakeSceneBlock(std::size_t size) {
    const std::size_t c = BlockClass(size);
    if (!kPooled || c == 0 || c >= kBlockClasses) return ::operator new(size);
    BlockPool& pool = Blocks();
    if (FreeBlock* b = pool.heads[c]) {
        pool.heads[c] = b->next;
        return b;
    }
    const std::size_t bytes = c * kBlockStep;
    // The few bytes left at a chunk's end stay unused.
    if (static_cast<std::size_t>(pool.end - pool.next) < bytes) {
        pool.next = static_cast<char*>(::operator new(kChunkBytes));
        pool.end = pool.next + kChunkBytes;
    }
    void* block = pool.next;
    pool.next += bytes;
    return block;
}

void GiveBackSceneBlock(void* block, std::size_t size) noexcept {
    const std::size_t c = BlockClass(size);
    if (!kPooled || c == 0 || c >= kBlockClasses) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    FreeBlock*& head = Blocks().heads[c];
    b->next = head;
    head = b;
}

}  // namespace engine::detail
