// The run's heap: the allocator contract across its size classes and the system heap, kept
// contents, reuse of freed blocks, alignment, and the one log line of a failed allocation.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/run_heap.h"
#include "quillon_run.h"

extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

using quillon::host::RunHeap;

void fill(void *p, size_t n, uint8_t seed) {
    for (size_t i = 0; i < n; i++) static_cast<uint8_t *>(p)[i] = static_cast<uint8_t>(seed + i);
}

bool holds(const void *p, size_t n, uint8_t seed) {
    for (size_t i = 0; i < n; i++)
        if (static_cast<const uint8_t *>(p)[i] != static_cast<uint8_t>(seed + i)) return false;
    return true;
}

TEST(RunHeap, ResizeKeepsTheContentsAcrossClassesAndTheSystemHeap) {
    const size_t small = RunHeap::kLargest;
    struct Case {
        size_t from, to;
    };
    const Case cases[] = {
        {1, 16},            {16, 17},          {40, 24},           {small, small + 1}, {small + 1, small},
        {small + 1, 4096},  {4096, 100000},    {100000, 8},        {8, small},         {small, 1},
    };
    RunHeap heap;
    for (const Case &c : cases) {
        void *p = heap.resize(nullptr, 0, c.from);
        ASSERT_NE(p, nullptr) << c.from;
        // The alignment the interpreter needs: its widest scalar.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(double), 0u) << c.from;
        fill(p, c.from, 3);
        void *q = heap.resize(p, c.from, c.to);
        ASSERT_NE(q, nullptr) << c.from << " -> " << c.to;
        EXPECT_TRUE(holds(q, c.from < c.to ? c.from : c.to, 3)) << c.from << " -> " << c.to;
        fill(q, c.to, 9);  // the whole new size is usable
        EXPECT_EQ(heap.resize(q, c.to, 0), nullptr);
    }
    EXPECT_EQ(heap.resize(nullptr, 5, 0), nullptr);
}

TEST(RunHeap, BlocksOfAClassDoNotOverlapAndFreedOnesAreReused) {
    RunHeap heap;
    std::vector<void *> blocks;
    // More than one slab's worth, so that blocks come from several slabs.
    const size_t count = 2 * RunHeap::kSlabBytes / 48;
    for (size_t i = 0; i < count; i++) {
        void *p = heap.resize(nullptr, 0, 40);
        ASSERT_NE(p, nullptr);
        fill(p, 40, static_cast<uint8_t>(i));
        blocks.push_back(p);
    }
    for (size_t i = 0; i < count; i++) ASSERT_TRUE(holds(blocks[i], 40, static_cast<uint8_t>(i))) << i;
    void *last = blocks.back();
    heap.resize(last, 40, 0);
    EXPECT_EQ(heap.resize(nullptr, 0, 33), last) << "a freed block serves the next request of its class";
    // Growing within the class keeps the block where it is.
    EXPECT_EQ(heap.resize(last, 33, 48), last);
}

TEST(RunHeap, OnlyAFailedFreshAllocationIsLogged) {
    const size_t huge = SIZE_MAX / 2;
    RunHeap heap;
    auto fresh = testrun::capture([&] { return heap.resize(nullptr, 0, huge) == nullptr ? 0 : 1; });
    EXPECT_EQ(fresh.result, 0);
    const std::string line = "Malloc out of memory, requested " + std::to_string(huge) + " B";
    EXPECT_NE(fresh.err.find(line), std::string::npos) << fresh.err;
    EXPECT_EQ(fresh.err.find(line), fresh.err.rfind(line));

    for (size_t from : {size_t(16), size_t(4096)}) {
        void *p = heap.resize(nullptr, 0, from);
        fill(p, from, 5);
        auto grow = testrun::capture([&] { return heap.resize(p, from, huge) == nullptr ? 0 : 1; });
        EXPECT_EQ(grow.result, 0) << from;
        EXPECT_FALSE(testrun::has(grow.err, "Malloc out of memory")) << from;
        EXPECT_TRUE(holds(p, from, 5)) << "a refused growth leaves the block as it was";
        heap.resize(p, from, 0);
    }
}

}  // namespace
