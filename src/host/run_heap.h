// The interpreter's heap for one run. A run makes tens of thousands of small blocks while its
// start-up script loads (strings, prototypes, tables) and frees every one of them when it
// closes: small blocks come from size classes carved out of large slabs and go back onto a
// free list of their class, so neither costs a trip through the system heap, and the close
// returns the slabs in one go. Blocks above the largest class come from the system heap.
//
// It relies on the interpreter's allocator contract: a block is always resized or freed with
// the size it was last given. Not thread-safe: one run, one thread.
#pragma once

#include <cstddef>

namespace quillon::host {

class RunHeap {
public:
    RunHeap() = default;
    ~RunHeap();
    RunHeap(const RunHeap &) = delete;
    RunHeap &operator=(const RunHeap &) = delete;

    // The interpreter's allocator contract: a fresh block when `block` is null, the block
    // freed (and null returned) when `new_size` is 0, else the block resized, its first
    // min(old_size, new_size) bytes kept. Null when memory cannot be had; a failed fresh
    // allocation is logged ("Malloc out of memory, requested %zu B"), failed growth is not.
    void *resize(void *block, size_t old_size, size_t new_size) {
        // The common cases inline: a small block from its free list or the newest slab, a
        // small block freed.
        if (!block && new_size - 1 < kLargest) {
            const size_t cls = class_of(new_size);
            if (FreeBlock *b = free_[cls]) {
                free_[cls] = b->next;
                return b;
            }
            const size_t size = (cls + 1) * kGranule;
            if (static_cast<size_t>(end_ - cursor_) >= size) {
                void *b = cursor_;
                cursor_ += size;
                return b;
            }
        } else if (block && !new_size && small(old_size)) {
            give(block, class_of(old_size));
            return nullptr;
        }
        return resize_rest(block, old_size, new_size);
    }

    // Class sizes are multiples of the granule, so every block keeps the alignment the system
    // heap gives its slab.
    static constexpr size_t kGranule = 16;
    static constexpr size_t kLargest = 512;   // the largest class
    static constexpr size_t kSlabBytes = 64 * 1024;

private:
    struct FreeBlock {
        FreeBlock *next;
    };
    struct Slab {
        Slab *next;
    };
    static constexpr size_t kClasses = kLargest / kGranule;
    static constexpr size_t kSlabHeader = kGranule;  // keeps the slab's alignment for its blocks

    static bool small(size_t size) { return size <= kLargest; }
    static size_t class_of(size_t size) { return size ? (size - 1) / kGranule : 0; }

    void *resize_rest(void *block, size_t old_size, size_t new_size);
    void *fresh(size_t size);
    void *take(size_t cls);
    void give(void *block, size_t cls) {
        auto *b = static_cast<FreeBlock *>(block);
        b->next = free_[cls];
        free_[cls] = b;
    }
    bool add_slab();

    FreeBlock *free_[kClasses] = {};
    char *cursor_ = nullptr;  // unused part of the newest slab
    char *end_ = nullptr;
    Slab *slabs_ = nullptr;
};

}  // namespace quillon::host
