// Memory: thin layers over the system heap. The interpreter of every run allocates through
// quill_memory_manager; native scratch memory goes through quill_memory_alloc and friends.
#include <cstdlib>

#include "host/host.h"

extern "C" void *system_alloc(size_t size) { return std::malloc(size); }
extern "C" void *system_realloc(void *block, size_t size) { return std::realloc(block, size); }
extern "C" void system_free(void *block) { std::free(block); }

extern "C" void *quill_memory_alloc(size_t size) { return std::malloc(size); }
extern "C" void *quill_memory_realloc(void *block, size_t size) { return std::realloc(block, size); }
extern "C" void quill_memory_free(void *block) { std::free(block); }

// The interpreter's allocator contract: the old size is not needed here. A null result makes
// the interpreter raise its memory error; only a failed fresh allocation is logged.
extern "C" void *quill_memory_manager(void *, void *block, size_t, size_t new_size) {
    if (block) {
        if (new_size) return std::realloc(block, new_size);
        std::free(block);
        return nullptr;
    }
    if (!new_size) return nullptr;
    void *fresh = std::malloc(new_size);
    if (!fresh) error(nullptr, "Malloc out of memory, requested %zu B", new_size);
    return fresh;
}
