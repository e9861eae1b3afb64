// The bump heap: requests are carved from 1 MiB chunks taken from malloc, a large request
// gets a block of its own. Every block is linked to the previous one, so all stay
// reachable until the process ends; nothing is ever freed. The total is capped, so that
// exhaustion is a clean nullptr.
#include "platform/heap.h"

#include <stddef.h>
#include <stdlib.h>

namespace {

const size_t ALIGN = alignof(max_align_t);
const size_t CHUNK = size_t{1} << 20;
const size_t OWN_BLOCK = CHUNK / 4;  // requests from here on get a block of their own
const size_t CAP = size_t{256} << 20;

struct alignas(max_align_t) BlockHeader {
    BlockHeader* previous;
};

BlockHeader* last_block;
char* cursor;  // free space of the current chunk
size_t room;
size_t total;

char* new_block(size_t size) {
    if (size > CAP - total) return nullptr;
    auto* block = static_cast<BlockHeader*>(malloc(sizeof(BlockHeader) + size));
    if (!block) return nullptr;
    total += size;
    block->previous = last_block;
    last_block = block;
    return reinterpret_cast<char*>(block + 1);
}

}  // namespace

void* heap_alloc(unsigned size) {
    size_t rounded = (static_cast<size_t>(size) + ALIGN - 1) / ALIGN * ALIGN;
    if (!rounded) rounded = ALIGN;  // every call yields a block of its own
    if (rounded >= OWN_BLOCK) return new_block(rounded);
    if (rounded > room) {
        char* chunk = new_block(CHUNK);
        if (!chunk) return nullptr;
        cursor = chunk;
        room = CHUNK;
    }
    char* block = cursor;
    cursor += rounded;
    room -= rounded;
    return block;
}
