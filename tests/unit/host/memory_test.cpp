// The memory manager's allocator contract and its one log line.
#include <cstdint>
#include <cstring>

#include "quillon_run.h"

// Under the sanitizers a request the heap cannot satisfy must return null, as the system heap
// does, instead of stopping the test.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// Takes one block through the argument shapes of the manager: a null pointer with a new size
// allocates, a block with its old size and a new size resizes, and a new size of zero frees and
// returns null. The two other families are then taken through allocation, growth and free, each
// with its own functions.
TEST(Memory, AllocatorContract) {
    EXPECT_EQ(quill_memory_manager(nullptr, nullptr, 0, 0), nullptr);
    void *p = quill_memory_manager(nullptr, nullptr, 0, 16);
    ASSERT_NE(p, nullptr);
    std::memset(p, 7, 16);
    p = quill_memory_manager(nullptr, p, 16, 4096);
    ASSERT_NE(p, nullptr);
    // Byte 15 is the last of the original 16, so a 7 here shows that growing to 4096 carried the
    // old contents over.
    EXPECT_EQ(static_cast<unsigned char *>(p)[15], 7);
    EXPECT_EQ(quill_memory_manager(nullptr, p, 4096, 0), nullptr);

    void *q = quill_memory_alloc(8);
    q = quill_memory_realloc(q, 64);
    ASSERT_NE(q, nullptr);
    quill_memory_free(q);
    void *s = system_alloc(8);
    s = system_realloc(s, 64);
    ASSERT_NE(s, nullptr);
    system_free(s);
}

TEST(Memory, FailedFreshAllocationIsLoggedOnce) {
    // Half of the size range is more than the heap can satisfy, so the request itself fails,
    // whatever memory is free.
    const size_t huge = SIZE_MAX / 2;
    auto r = testrun::capture([&] { return quill_memory_manager(nullptr, nullptr, 0, huge) == nullptr ? 0 : 1; });
    EXPECT_EQ(r.result, 0);
    std::string line = "Malloc out of memory, requested " + std::to_string(huge) + " B";
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    // Searching from both ends gives the same position only when the line occurs once. Two missing
    // lines would agree as well, hence the check before this one.
    EXPECT_EQ(r.err.find(line), r.err.rfind(line));

    void *p = quill_memory_manager(nullptr, nullptr, 0, 16);
    auto grow = testrun::capture([&] { return quill_memory_manager(nullptr, p, 16, huge) == nullptr ? 0 : 1; });
    EXPECT_EQ(grow.result, 0);
    EXPECT_FALSE(testrun::has(grow.err, "Malloc out of memory")) << "failed growth is reported by the interpreter alone";
    // A refused growth leaves the old block with the caller, so it is freed here with its old size
    // of 16.
    quill_memory_manager(nullptr, p, 16, 0);
}

TEST(Memory, ScriptHittingALimitFailsCleanly) {
    auto r = testrun::capture([&] {
        // The script asks for 2 * 2^30 = 2^31 bytes. The run has to come back with 1 and an error
        // line instead of ending the process.
        return quillon_exec(const_cast<char *>("local s = string.rep('xx', 1 << 30)"), nullptr, nullptr,
                            nullptr);
    });
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(testrun::has(r.err, "ERROR:"));
}

}  // namespace
