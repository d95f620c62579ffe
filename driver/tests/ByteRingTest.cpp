#include "driver/ByteRing.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct RingDeleter {
    void operator()(ByteRing* r) const { RingFree(r); }
};
using Ring = std::unique_ptr<ByteRing, RingDeleter>;

TEST(ByteRing, HoldsExactlyItsCapacity) {
    Ring ring(RingCreate(4));
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(RingPut(ring.get(), bytes, 6), 2u);
    EXPECT_TRUE(RingIsFull(ring.get()));
    EXPECT_EQ(RingFreeSpace(ring.get()), 0u);
    EXPECT_EQ(RingCount(ring.get()), 4u);
    uint8_t out[6] = {};
    EXPECT_EQ(RingGet(ring.get(), out, 6), 2u);
    EXPECT_EQ(std::memcmp(out, bytes, 4), 0);
    EXPECT_TRUE(RingIsEmpty(ring.get()));
}

TEST(ByteRing, GetOnEmptyRingMovesNothing) {
    Ring ring(RingCreate(8));
    uint8_t out[3] = {9, 9, 9};
    EXPECT_EQ(RingGet(ring.get(), out, 3), 3u);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(ring->readIndex, 0u);
    EXPECT_EQ(ring->writeIndex, 0u);
}

TEST(ByteRing, PutAcrossTheEndKeepsOrder) {
    Ring ring(RingCreate(8)); // 9 storage bytes
    uint8_t fill[7] = {};
    RingPut(ring.get(), fill, 7);
    RingGet(ring.get(), fill, 7); // both indices at 7: two bytes before the end
    const uint8_t bytes[5] = {10, 11, 12, 13, 14};
    EXPECT_EQ(RingPut(ring.get(), bytes, 5), 0u);
    EXPECT_EQ(ring->data[7], 10);
    EXPECT_EQ(ring->data[8], 11);
    EXPECT_EQ(ring->data[0], 12);
    EXPECT_EQ(RingContiguousCount(ring.get()), 2u);
    uint8_t out[5] = {};
    EXPECT_EQ(RingGet(ring.get(), out, 5), 0u);
    EXPECT_EQ(std::memcmp(out, bytes, 5), 0);
}

TEST(ByteRing, ResetAndContiguousFree) {
    Ring ring(RingCreate(8));
    EXPECT_EQ(RingContiguousFree(ring.get()), ring->size - 1);
    uint8_t b[3] = {1, 2, 3};
    RingPut(ring.get(), b, 3);
    RingGet(ring.get(), b, 3);
    EXPECT_EQ(RingContiguousFree(ring.get()), ring->size - 3);
    RingReset(ring.get());
    EXPECT_EQ(RingCount(ring.get()), 0u);
    EXPECT_EQ(RingWritePointer(ring.get()), RingBase(ring.get()));
}

TEST(ByteRing, PeekConsumeAndPutByte) {
    Ring ring(RingCreate(4));
    RingPutByte(ring.get(), 0x41);
    RingPutByte(ring.get(), 0x42);
    uint8_t out[2] = {};
    RingPeek(ring.get(), 2, out);
    EXPECT_EQ(RingCount(ring.get()), 2u);
    EXPECT_EQ(out[1], 0x42);
    RingConsume(ring.get(), 2);
    EXPECT_TRUE(RingIsEmpty(ring.get()));
}

} // namespace
