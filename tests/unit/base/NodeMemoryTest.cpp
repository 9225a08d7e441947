/*
 * Tests the allocator behind nodes in two ways. The first test treats it as raw memory, filling
 * blocks with marks and checking that reuse never damages or overlaps a live one. The second goes
 * through new and delete of Node and watches the allocator's counters, which shows that node
 * memory really comes from it and is taken again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

#include "base/Node.h"
#include "base/NodeMemory.h"

using namespace vx;

namespace {

// Remembers what was written to an allocation; the size is also needed to give it back.
struct Block {
    uint8_t* p;
    size_t size;
    uint8_t mark;
};

// Blocks of many sizes, filled with a mark each, given back in a shuffled order with more taken in
// between: each must stay aligned, whole and apart from every other.
TEST(NodeMemory, BlocksOfEverySizeStayApartAndWholeAcrossReuse) {
    // Pairs such as 16 and 17 or 1024 and 1025 fall on both sides of a round size.
    const size_t sizes[] = {1, 16, 17, 48, 100, 168, 224, 416, 1000, 1024, 1025, 4000};
    std::mt19937 rng(7);
    std::vector<Block> live;
    uint8_t next = 1;
    auto take = [&](size_t size) {
        auto* p = static_cast<uint8_t*>(node_memory::allocate(size));
        // A failure here returns from the lambda only, so the null block is not recorded and the
        // test goes on.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
        std::memset(p, next, size);
        live.push_back({p, size, next});
        // Marks run from 1 to 250 and then start again at 1, so blocks taken one after the other
        // differ and none is marked 0.
        next = static_cast<uint8_t>(next % 250 + 1);
    };
    // Half of the live blocks go back in each round, so later rounds mix reused memory with old
    // blocks: 1500, 2250 and then 2625 stay live.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3000; ++i) take(sizes[static_cast<size_t>(i) % std::size(sizes)]);
        std::shuffle(live.begin(), live.end(), rng);
        for (size_t i = 0; i < live.size() / 2; ++i) {
            const Block& b = live[i];
            // The contents must be checked before the release, after which the memory is no longer
            // the test's to read.
            for (size_t k = 0; k < b.size; ++k) ASSERT_EQ(b.p[k], b.mark) << "a block of " << b.size << " changed";
            node_memory::release(b.p, b.size);
        }
        live.erase(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(live.size() / 2));
    }
    std::vector<std::pair<uintptr_t, uintptr_t>> spans;
    for (const Block& b : live) {
        for (size_t k = 0; k < b.size; ++k) ASSERT_EQ(b.p[k], b.mark) << "a block of " << b.size << " changed";
        spans.emplace_back(reinterpret_cast<uintptr_t>(b.p), reinterpret_cast<uintptr_t>(b.p) + b.size);
    }
    std::sort(spans.begin(), spans.end());
    // Once sorted by start address, comparing neighbours is enough to find any overlap. An end
    // equal to the next start is allowed, as the end is exclusive.
    for (size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first);
    for (const Block& b : live) node_memory::release(b.p, b.size);
}

TEST(NodeMemory, MemoryOfDestroyedNodesIsReusedAndAccountedFor) {
    if (!node_memory::usesSlabs()) GTEST_SKIP() << "this build gives every node to the general allocator";
    // Counts are compared with this starting point, since nodes from elsewhere may already hold
    // blocks.
    const node_memory::Stats before = node_memory::stats();
    std::vector<Node*> nodes;
    auto build = [&] {
        for (int i = 0; i < 20000; ++i) nodes.push_back(new Node());
    };
    auto destroy = [&] {
        for (Node* n : nodes) delete n;
        nodes.clear();
    };
    build();
    EXPECT_EQ(node_memory::stats().blocks, before.blocks + 20000);
    // Taken at the peak of the first build; the second build must end on the same number.
    const size_t slabs = node_memory::stats().slabs;
    EXPECT_GT(slabs, before.slabs);
    destroy();
    EXPECT_EQ(node_memory::stats().blocks, before.blocks);
    // A second tree of the same size takes the first one's memory instead of asking for more.
    build();
    EXPECT_EQ(node_memory::stats().slabs, slabs);
    destroy();
}

}  // namespace
