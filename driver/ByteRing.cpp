#include "driver/ByteRing.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Each index is written by one side only and read by the other: one aligned 32-bit store.
uint32_t Load(const uint32_t& index) {
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(index)).load(std::memory_order_acquire);
}
void Store(uint32_t& index, uint32_t value) {
    std::atomic_ref<uint32_t>(index).store(value, std::memory_order_release);
}

} // namespace

ByteRing* RingCreate(uint32_t capacity) {
    void* block = std::malloc(sizeof(ByteRing) + size_t(capacity) + 1);
    if (!block) return nullptr;
    auto* ring = new (block) ByteRing;
    RingInit(ring, reinterpret_cast<uint8_t*>(ring + 1), capacity + 1);
    return ring;
}

void RingFree(ByteRing* ring) {
    std::free(ring);
}

void RingInit(ByteRing* ring, uint8_t* storage, uint32_t size) {
    ring->data = storage;
    ring->size = size;
    RingReset(ring);
}

void RingReset(ByteRing* ring) {
    Store(ring->writeIndex, 0);
    Store(ring->readIndex, 0);
}

bool RingIsEmpty(const ByteRing* ring) {
    return Load(ring->writeIndex) == Load(ring->readIndex);
}

bool RingIsFull(const ByteRing* ring) {
    uint32_t next = Load(ring->writeIndex) + 1;
    if (next == ring->size) next = 0;
    return next == Load(ring->readIndex);
}

uint32_t RingCount(const ByteRing* ring) {
    uint32_t w = Load(ring->writeIndex), r = Load(ring->readIndex);
    return w >= r ? w - r : ring->size - r + w;
}

uint32_t RingFreeSpace(const ByteRing* ring) {
    return ring->size - (RingCount(ring) + 1);
}

uint32_t RingContiguousCount(const ByteRing* ring) {
    uint32_t w = Load(ring->writeIndex), r = Load(ring->readIndex);
    if (w == r) return 0;
    return (r > w ? ring->size : w) - r;
}

uint32_t RingContiguousFree(const ByteRing* ring) {
    if (RingIsFull(ring)) return 0;
    uint32_t w = Load(ring->writeIndex), r = Load(ring->readIndex);
    if (w < r) return r - w - 1;
    return r != 0 ? ring->size - w : ring->size - w - 1;
}

uint8_t* RingReadPointer(const ByteRing* ring) {
    return ring->data + Load(ring->readIndex);
}
uint8_t* RingWritePointer(const ByteRing* ring) {
    return ring->data + Load(ring->writeIndex);
}
uint8_t* RingBase(const ByteRing* ring) {
    return ring->data;
}

void RingAdvanceWrite(ByteRing* ring, uint32_t n) {
    uint32_t w = Load(ring->writeIndex) + n;
    if (w >= ring->size) w -= ring->size;
    Store(ring->writeIndex, w);
}

void RingAdvanceRead(ByteRing* ring, uint32_t n) {
    uint32_t r = Load(ring->readIndex) + n;
    if (r >= ring->size) r -= ring->size;
    Store(ring->readIndex, r);
}

void RingPeek(const ByteRing* ring, uint32_t n, void* destination) {
    uint32_t first = RingContiguousCount(ring);
    if (first > n) first = n;
    auto* out = static_cast<uint8_t*>(destination);
    std::memcpy(out, RingReadPointer(ring), first);
    if (n > first) std::memcpy(out + first, ring->data, n - first);
}

void RingConsume(ByteRing* ring, uint32_t n) {
    uint32_t first = RingContiguousCount(ring);
    if (n > first) {
        RingAdvanceRead(ring, first);
        RingAdvanceRead(ring, n - first);
    } else {
        RingAdvanceRead(ring, n);
    }
}

void RingStore(ByteRing* ring, uint32_t n, const void* source) {
    uint32_t first = RingContiguousFree(ring);
    if (first > n) first = n;
    auto* in = static_cast<const uint8_t*>(source);
    std::memcpy(RingWritePointer(ring), in, first);
    if (n > first) std::memcpy(ring->data, in + first, n - first);
}

void RingCommit(ByteRing* ring, uint32_t n) {
    uint32_t first = RingContiguousFree(ring);
    if (n > first) {
        RingAdvanceWrite(ring, first);
        RingAdvanceWrite(ring, n - first);
    } else {
        RingAdvanceWrite(ring, n);
    }
}

uint32_t RingPut(ByteRing* ring, const void* source, uint32_t n) {
    uint32_t stored = RingFreeSpace(ring);
    if (stored > n) stored = n;
    if (stored) {
        RingStore(ring, stored, source);
        RingCommit(ring, stored);
    }
    return n - stored;
}

uint32_t RingGet(ByteRing* ring, void* destination, uint32_t n) {
    uint32_t taken = RingCount(ring);
    if (taken > n) taken = n;
    if (taken) {
        RingPeek(ring, taken, destination);
        RingConsume(ring, taken);
    }
    return n - taken;
}

void RingPutByte(ByteRing* ring, uint8_t byte) {
    ring->data[Load(ring->writeIndex)] = byte;
    RingAdvanceWrite(ring, 1);
}
