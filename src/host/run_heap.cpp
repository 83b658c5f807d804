/*
 * Serves the requests that the inline part of resize passes on: a slab that is used up, large
 * blocks and changes of size. Small blocks are cut from slabs that stay chained until the
 * destructor frees them, while larger ones come from malloc and must be freed one by one. The old
 * size given by the caller decides which side a block belongs to.
 */
#include "host/run_heap.h"

#include <cstdlib>
#include <cstring>

#include "host/host.h"

namespace quillon::host {

RunHeap::~RunHeap() {
    while (slabs_) {
        Slab *next = slabs_->next;
        std::free(slabs_);
        slabs_ = next;
    }
}

bool RunHeap::add_slab() {
    auto *slab = static_cast<Slab *>(std::malloc(kSlabBytes));
    if (!slab) return false;
    slab->next = slabs_;
    slabs_ = slab;
    cursor_ = reinterpret_cast<char *>(slab) + kSlabHeader;
    end_ = reinterpret_cast<char *>(slab) + kSlabBytes;
    return true;
}

void *RunHeap::take(size_t cls) {
    if (FreeBlock *b = free_[cls]) {
        free_[cls] = b->next;
        return b;
    }
    const size_t size = (cls + 1) * kGranule;
    // The null cursor_ and end_ of a new heap are 0 bytes apart, so the first request adds a slab
    // here.
    if (static_cast<size_t>(end_ - cursor_) < size && !add_slab()) return nullptr;
    void *b = cursor_;
    cursor_ += size;
    return b;
}

void *RunHeap::fresh(size_t size) {
    void *b = small(size) ? take(class_of(size)) : std::malloc(size);
    if (!b) error(nullptr, "Malloc out of memory, requested %zu B", size);
    return b;
}

void *RunHeap::resize_rest(void *block, size_t old_size, size_t new_size) {
    if (!block) return new_size ? fresh(new_size) : nullptr;
    if (!new_size) {
        if (small(old_size)) give(block, class_of(old_size));
        else std::free(block);
        return nullptr;
    }
    if (!small(old_size) && !small(new_size)) return std::realloc(block, new_size);
    // Sizes 17 and 32 are both class 1, so the block already has the room.
    if (small(old_size) && small(new_size) && class_of(old_size) == class_of(new_size)) return block;
    void *moved = small(new_size) ? take(class_of(new_size)) : std::malloc(new_size);
    // The old block is still intact and still the caller's when growth fails.
    if (!moved) return nullptr;
    std::memcpy(moved, block, old_size < new_size ? old_size : new_size);
    if (small(old_size)) give(block, class_of(old_size));
    else std::free(block);
    return moved;
}

}  // namespace quillon::host
