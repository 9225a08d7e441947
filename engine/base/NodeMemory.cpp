#include "base/NodeMemory.h"

#include <cassert>
#include <cstdint>
#include <new>

#ifndef NDEBUG
#include <thread>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VX_NODE_SLABS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VX_NODE_SLABS 0
#endif
#endif
#ifndef VX_NODE_SLABS
#define VX_NODE_SLABS 1
#endif

namespace vx::node_memory {

namespace {

constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kBatch = 16;  // slabs taken from the general allocator at once (1 MiB)
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kSizes = kLargest / kGrain;  // size i holds blocks of (i + 1) * kGrain bytes
constexpr std::size_t kKeptBatches = 32;           // wholly empty batches kept for reuse (32 MiB)

struct Batch;

// The head of a slab, at its start. Slabs are aligned to their size, so a block finds its slab by
// rounding its address down.
struct Slab {
    Slab* prev;
    Slab* next;
    void* freed;  // blocks given back, each holding the next
    char* fresh;  // blocks never handed out start here
    char* end;
    Batch* batch;
    std::uint32_t used;
    std::uint32_t blockBytes;  // 0 while the slab is empty and belongs to no size
    bool open;                 // in its size's list of slabs with a free block
};

// A run of kBatch slabs in one allocation; its record sits in the head of its first slab.
struct Batch {
    Batch* prev;
    Batch* next;  // in the list of batches with an empty slab
    std::uint32_t empty;
};

constexpr std::size_t kHead = (sizeof(Slab) + sizeof(Batch) + 63) / 64 * 64;
static_assert(kHead % kGrain == 0);

// Constant-initialised and never destroyed: nodes may be deleted during static destruction.
Slab* g_open[kSizes];       // per size, the slabs with a free block; blocks come from the first
Batch* g_roomy = nullptr;   // batches with an empty slab
std::size_t g_emptyBatches = 0;
std::size_t g_slabs = 0;
std::size_t g_blocks = 0;

#ifndef NDEBUG
void checkThread() {
    static const std::thread::id owner = std::this_thread::get_id();
    assert(owner == std::this_thread::get_id() && "nodes are made and destroyed on the frame thread");
}
#else
void checkThread() {}
#endif

std::size_t sizeIndex(std::size_t size) { return size ? (size - 1) / kGrain : 0; }

Slab* slabAt(Batch* b, std::size_t i) {
    return reinterpret_cast<Slab*>(reinterpret_cast<char*>(b) - sizeof(Slab) + i * kSlabBytes);
}

void linkRoomy(Batch* b) {
    b->prev = nullptr;
    b->next = g_roomy;
    if (g_roomy) g_roomy->prev = b;
    g_roomy = b;
}

void unlinkRoomy(Batch* b) {
    if (b->prev)
        b->prev->next = b->next;
    else
        g_roomy = b->next;
    if (b->next) b->next->prev = b->prev;
    b->prev = b->next = nullptr;
}

bool newBatch() {
    void* mem = ::operator new(kBatch * kSlabBytes, std::align_val_t(kSlabBytes), std::nothrow);
    if (!mem) return false;
    auto* first = static_cast<Slab*>(mem);
    auto* b = reinterpret_cast<Batch*>(first + 1);
    b->empty = kBatch;
    for (std::size_t i = 0; i < kBatch; ++i) {
        Slab* s = slabAt(b, i);
        s->batch = b;
        s->blockBytes = 0;
        s->open = false;
    }
    linkRoomy(b);
    ++g_emptyBatches;
    g_slabs += kBatch;
    return true;
}

void link(std::size_t index, Slab* s) {
    s->prev = nullptr;
    s->next = g_open[index];
    if (s->next) s->next->prev = s;
    g_open[index] = s;
    s->open = true;
}

void unlink(std::size_t index, Slab* s) {
    if (s->prev)
        s->prev->next = s->next;
    else
        g_open[index] = s->next;
    if (s->next) s->next->prev = s->prev;
    s->prev = s->next = nullptr;
    s->open = false;
}

// An empty slab made into one of blocks of the given size.
Slab* openSlab(std::size_t index) {
    if (!g_roomy && !newBatch()) return nullptr;
    Batch* b = g_roomy;
    Slab* s = nullptr;
    for (std::size_t i = 0; i < kBatch && !s; ++i)
        if (slabAt(b, i)->blockBytes == 0) s = slabAt(b, i);
    assert(s && "a batch listed as roomy has an empty slab");
    if (b->empty-- == kBatch) --g_emptyBatches;
    if (b->empty == 0) unlinkRoomy(b);
    char* base = reinterpret_cast<char*>(s);
    s->freed = nullptr;
    s->fresh = base + kHead;
    s->end = base + kSlabBytes;
    s->used = 0;
    s->blockBytes = static_cast<std::uint32_t>((index + 1) * kGrain);
    link(index, s);
    return s;
}

// A slab whose blocks are all free leaves its size. A batch left wholly empty is kept for the next
// nodes (a destroyed map's memory serves the next map without faulting in fresh pages), unless
// enough are kept already.
void closeSlab(std::size_t index, Slab* s) {
    if (s->open) unlink(index, s);
    s->blockBytes = 0;
    Batch* b = s->batch;
    if (b->empty++ == 0) linkRoomy(b);
    if (b->empty < kBatch) return;
    if (g_emptyBatches < kKeptBatches) {
        ++g_emptyBatches;
        return;
    }
    unlinkRoomy(b);
    g_slabs -= kBatch;
    ::operator delete(slabAt(b, 0), std::align_val_t(kSlabBytes));
}

}  // namespace

bool usesSlabs() noexcept { return VX_NODE_SLABS != 0; }

Stats stats() noexcept { return {g_slabs, g_blocks}; }

void* allocate(std::size_t size) noexcept {
    if (!VX_NODE_SLABS || size > kLargest) return ::operator new(size, std::nothrow);
    checkThread();
    const std::size_t index = sizeIndex(size);
    Slab* s = g_open[index];
    if (!s && !(s = openSlab(index))) return nullptr;
    void* block;
    if (s->freed) {
        block = s->freed;
        s->freed = *static_cast<void**>(block);
    } else {
        block = s->fresh;
        s->fresh += s->blockBytes;
    }
    ++s->used;
    ++g_blocks;
    if (!s->freed && s->fresh + s->blockBytes > s->end) unlink(index, s);  // full
    return block;
}

void release(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!VX_NODE_SLABS || size > kLargest) {
        ::operator delete(block);
        return;
    }
    checkThread();
    const std::size_t index = sizeIndex(size);
    auto* s = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
    assert(s->blockBytes == (index + 1) * kGrain && "a node block is given back with the size it was taken with");
    *static_cast<void**>(block) = s->freed;
    s->freed = block;
    --s->used;
    --g_blocks;
    if (s->used == 0) {
        closeSlab(index, s);
    } else if (!s->open) {
        link(index, s);
    }
}

}  // namespace vx::node_memory
