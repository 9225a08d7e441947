// Storage of nodes.
//
// Maps make and destroy tens of thousands of nodes at once, and the general-purpose allocator
// spends more on each of those blocks than building the node itself costs. Node blocks come from
// 64 KiB slabs instead, one list of slabs per block size (a multiple of 16 bytes up to 1 KiB; larger
// nodes go to the general allocator): taking or giving back a block is a few instructions, and
// nodes made together lie together. Slabs are taken 16 at a time (1 MiB); a slab whose blocks are
// all free is emptied for any size to reuse, and wholly empty runs are kept for the next nodes (the
// nodes of a destroyed map are followed by the next map's) up to 32 MiB, past which they go back.
//
// Nodes are made and destroyed on the frame thread. Builds with a memory or thread sanitizer use
// the general allocator for every node, so the sanitizer sees each one.
#pragma once

#include <cstddef>

namespace vx::node_memory {

// A block of at least `size` bytes, aligned as the general allocator aligns (for std::max_align_t:
// 16 bytes on 64-bit systems, 8 on 32-bit ARM); nullptr when the system has no memory left.
void* allocate(std::size_t size) noexcept;
// Gives back a block from allocate(size), with the same size.
void release(void* block, std::size_t size) noexcept;

struct Stats {
    std::size_t slabs = 0;   // slabs held, spares included
    std::size_t blocks = 0;  // blocks handed out and not given back (slab sizes only)
};
Stats stats() noexcept;
// False in sanitizer builds: every block comes from the general allocator.
bool usesSlabs() noexcept;

}  // namespace vx::node_memory
