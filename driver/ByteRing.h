#pragma once
// The circular byte buffer of the driver: one allocation, never grows, no lock. One producer and one
// consumer may use a ring at the same time; each moves only its own index.
#include <cstdint>

struct ByteRing {
    uint8_t* data;
    uint32_t writeIndex;
    uint32_t readIndex;
    uint32_t size; // capacity + 1: one byte always stays free
};

ByteRing* RingCreate(uint32_t capacity);
void RingFree(ByteRing* ring);
void RingInit(ByteRing* ring, uint8_t* storage, uint32_t size);
void RingReset(ByteRing* ring);
bool RingIsEmpty(const ByteRing* ring);
bool RingIsFull(const ByteRing* ring);
uint32_t RingCount(const ByteRing* ring);
uint32_t RingFreeSpace(const ByteRing* ring);
uint32_t RingContiguousCount(const ByteRing* ring);
uint32_t RingContiguousFree(const ByteRing* ring);
uint8_t* RingReadPointer(const ByteRing* ring);
uint8_t* RingWritePointer(const ByteRing* ring);
uint8_t* RingBase(const ByteRing* ring);
void RingAdvanceWrite(ByteRing* ring, uint32_t n);
void RingAdvanceRead(ByteRing* ring, uint32_t n);
void RingPeek(const ByteRing* ring, uint32_t n, void* destination);
void RingConsume(ByteRing* ring, uint32_t n);
void RingStore(ByteRing* ring, uint32_t n, const void* source);
void RingCommit(ByteRing* ring, uint32_t n);
// Both answer the part of n that was not moved.
uint32_t RingPut(ByteRing* ring, const void* source, uint32_t n);
uint32_t RingGet(ByteRing* ring, void* destination, uint32_t n);
void RingPutByte(ByteRing* ring, uint8_t byte);
