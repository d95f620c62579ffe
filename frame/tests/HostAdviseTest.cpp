// The advise registry and the broadcaster over fake sinks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ComUtils.h"
#include "frame/HostAdviseBroadcaster.h"

namespace {

// A sink that answers from a fixed HRESULT and records its calls.
class FakeSink : public IZAdviseSink {
public:
    explicit FakeSink(HRESULT answer = S_OK, const char* text = "") : answer(answer), text(text) {}
    virtual ~FakeSink() = default;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The sinks live on a test's stack, so the counts are constants and Release destroys nothing.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Slot3(BSTR t, DWORD c) override { return Note(3, t, c); }
    HRESULT Slot4(BSTR t, DWORD c) override { return Note(4, t, c); }
    HRESULT Slot5(BSTR t, DWORD c, int, int) override { return Note(5, t, c); }
    HRESULT Slot6(BSTR t, DWORD c, int, int) override { return Note(6, t, c); }
    HRESULT Slot7(BSTR t, DWORD c, int, int) override { return Note(7, t, c); }
    HRESULT Slot8(BSTR t, DWORD c, int, int, int, int, int) override { return Note(8, t, c); }
    HRESULT Slot9(DWORD c, int) override { return Note(9, nullptr, c); }
    HRESULT Slot10(BSTR t, DWORD c, int) override { return Note(10, t, c); }
    HRESULT Slot11(DWORD c, int) override { return Note(11, nullptr, c); }
    HRESULT Slot12(BSTR t, DWORD c, int) override { return Note(12, t, c); }
    HRESULT Slot13(int, int, DWORD c, VARIANT* first, VARIANT*, int* count) override {
        CByteArray bytes;
        // Read before Note records this call, so a sink's first call yields 1 and its second 2.
        bytes.Add(static_cast<BYTE>(calls.size() + 1));
        // Frees what the variant still holds, such as an array left by an earlier sink, before a
        // new one replaces it.
        VariantClear(first);
        CComUtils::ByteArrayToVariant(&bytes, first);
        *count = 7;
        return Note(13, nullptr, c);
    }
    HRESULT Slot14(int, BSTR t, DWORD c, int) override { return Note(14, t, c); }
    // The text is handed out even with a failing answer, which lets a test see that the
    // broadcaster passes it over.
    HRESULT Slot15(BSTR* answer, int, BSTR t, DWORD c, int) override {
        *answer = platform::AnsiToBstr(text.c_str());
        return Note(15, t, c);
    }
    HRESULT Slot16(int* a, int* b, BSTR t, DWORD c, int) override {
        *a = 4;
        *b = -1;
        return Note(16, t, c);
    }
    HRESULT Slot17(DWORD* c, BSTR* answer, int) override {
        *answer = platform::AnsiToBstr(text.c_str());
        return Note(17, nullptr, *c);
    }

    HRESULT answer;
    std::string text;
    std::vector<std::pair<int, DWORD>> calls; // slot, cookie

private:
    HRESULT Note(int slot, BSTR, DWORD cookie) {
        calls.emplace_back(slot, cookie);
        return answer;
    }
};

// Registers an entry with fixed values apart from sink, cookie and name. Returns the id AddEntry
// wrote, or -1 if it wrote none.
int Add(CHostAdviseRegistry& r, IZAdviseSink* sink, const char* name, DWORD cookie = 0) {
    int id = -1;
    r.AddEntry(&id, cookie, sink, 1, "t", -1, 20, -1, 0, 0xC0C0C0, 0, 0, name);
    return id;
}

TEST(AdviseRegistry, SlotsAreReusedAndNamesAreUnique) {
    CHostAdviseRegistry r;
    FakeSink sink;
    EXPECT_EQ(0, Add(r, &sink, "a"));
    int id = -1;
    // A name already in use is refused with 0, while the empty name may stand in several entries:
    // the next two calls get ids 1 and 2.
    EXPECT_EQ(0, r.AddEntry(&id, 0, &sink, 1, "", -1, 20, -1, 0, 0, 0, 0, "a"));
    EXPECT_EQ(1, Add(r, &sink, ""));
    EXPECT_EQ(2, Add(r, &sink, ""));
    r.RemoveEntry(1);
    EXPECT_EQ(20u, r.GetColour(1));
    // The freed id 1 is given out again before a new id 3, yet its entry goes to the end of the
    // walk, hence the order 0, 2, 1.
    EXPECT_EQ(1, Add(r, &sink, "b"));
    std::vector<int> order;
    for (POSITION p = r.GetHeadPosition(); p;) order.push_back(r.GetNext(p));
    EXPECT_EQ(std::vector<int>({0, 2, 1}), order);
    CPtrArray sinks;
    r.CollectSinks(sinks);
    // Three entries share one sink, which is collected once. The sizes are still summed per entry:
    // 3 * 20 = 60.
    EXPECT_EQ(1, sinks.GetSize());
    EXPECT_EQ(60, r.SumSize1());
}

TEST(AdviseRegistry, ImageIndicesAreNotGivenOutAgainAndLargeBitmapsAreRefused) {
    CHostAdviseRegistry r;
    FakeSink sink;
    int id = Add(r, &sink, "img");
    CBitmap small, mask, large;
    small.Attach(CreateBitmap(16, 16, 1, 32, nullptr));
    mask.Attach(CreateBitmap(16, 16, 1, 1, nullptr));
    large.Attach(CreateBitmap(64, 64, 1, 32, nullptr));
    EXPECT_EQ(0, r.AddImage(id, &small, &mask));
    EXPECT_EQ(1, r.AddImage(id, &small, nullptr));
    EXPECT_EQ(2, r.AddImage(id, &small, nullptr));
    // Index 1 is retired with its image and the next image gets 3, so an index someone has kept
    // cannot come to mean another image.
    r.RemoveImage(id, 1);
    EXPECT_EQ(3, r.AddImage(id, &small, nullptr));
    // 64 * 64 pixels of 4 bytes are 16384 bytes, while the 16 * 16 image takes 1024. A null image
    // and an unknown entry get the same -1, whereas a null mask was accepted above.
    EXPECT_EQ(-1, r.AddImage(id, &large, nullptr));
    EXPECT_EQ(-1, r.AddImage(id, nullptr, nullptr));
    EXPECT_EQ(-1, r.AddImage(99, &small, nullptr));
    CBitmap copy, copyMask;
    EXPECT_EQ(1, r.GetImage(id, 0, &copy, &copyMask));
    BITMAP header{};
    copy.GetBitmap(&header);
    EXPECT_EQ(16, header.bmWidth);
    EXPECT_EQ(0, r.GetImage(id, 1, &copy, &copyMask));
}

TEST(AdviseRegistry, ImagesAndMasksKeepTheirBitsAndARefusedMaskRefusesThePair) {
    CHostAdviseRegistry r;
    FakeSink sink;
    int id = Add(r, &sink, "img");
    std::vector<unsigned char> pixels(1024), maskBits(32);
    // Neighbouring bytes differ (1, 8, 15 and so on), so a shifted or shortened copy would not
    // compare equal.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7 + 1);
    for (size_t i = 0; i < maskBits.size(); ++i) maskBits[i] = static_cast<unsigned char>(0xF0 ^ i);
    CBitmap image, mask, largeMask;
    image.Attach(CreateBitmap(16, 16, 1, 32, pixels.data())); // exactly the 1024 bytes the store holds
    mask.Attach(CreateBitmap(16, 16, 1, 1, maskBits.data()));
    largeMask.Attach(CreateBitmap(32, 32, 1, 32, nullptr));

    EXPECT_EQ(-1, r.AddImage(id, &image, &largeMask)); // a mask the store cannot hold: no image either
    // The refused pair used up no index, so the next image still gets 0.
    EXPECT_EQ(0, r.GetNextImageIndex(id));
    ASSERT_EQ(0, r.AddImage(id, &image, &mask));
    std::vector<unsigned char> zeros(1024, 0);
    image.SetBitmapBits(1024, zeros.data()); // the store keeps a copy

    CBitmap copy, copyMask;
    ASSERT_EQ(1, r.GetImage(id, 0, &copy, &copyMask));
    std::vector<unsigned char> got(1024), gotMask(32);
    EXPECT_EQ(1024u, copy.GetBitmapBits(1024, got.data()));
    EXPECT_EQ(pixels, got);
    EXPECT_EQ(32u, copyMask.GetBitmapBits(32, gotMask.data()));
    EXPECT_EQ(maskBits, gotMask);
    // The mask has to come back as a bitmap of 1 bit per pixel: 16 pixels make 2 bytes a row, 32
    // bytes in all.
    BITMAP header{};
    copyMask.GetBitmap(&header);
    EXPECT_EQ(1, header.bmBitsPixel);
}

TEST(AdviseBroadcaster, OneEntryAndEveryEntry) {
    CHostAdviseRegistry r;
    FakeSink failing(E_FAIL), fine(S_OK);
    int first = Add(r, &failing, "first", 11);
    int second = Add(r, &fine, "second", 22);
    CHostAdviseBroadcaster b(&r);
    // An unknown id is no error for a notification: the result is 0 and neither sink is called.
    EXPECT_EQ(0, b.NotifySlot9(57, 1)); // no such entry
    EXPECT_TRUE(failing.calls.empty() && fine.calls.empty());
    EXPECT_EQ(E_FAIL, b.NotifySlot10("x", first, 1));
    EXPECT_EQ(11u, failing.calls.back().second);
    EXPECT_EQ(0, b.BroadcastSlot3("x")); // the last entry decides
    // Slot 5 lets the first entry's E_FAIL stand although the second sink answers S_OK, unlike
    // slot 3 above.
    EXPECT_EQ(E_FAIL, b.BroadcastSlot5("x", 1, 2));
    EXPECT_EQ(22u, fine.calls.back().second);
    // A broadcaster without a registry is allowed and behaves as if nobody were advised.
    EXPECT_EQ(0, CHostAdviseBroadcaster(nullptr).BroadcastSlot4("x"));
    EXPECT_FALSE(CHostAdviseBroadcaster(nullptr).IsAdvised(&fine));
    EXPECT_TRUE(b.IsAdvised(&fine));
    (void)second;
}

TEST(AdviseBroadcaster, QuestionsStopAtTheFirstAnswer) {
    CHostAdviseRegistry r;
    FakeSink failing(E_FAIL, "no"), answering(S_OK, "yes"), later(S_OK, "later");
    int id = Add(r, &failing, "q");
    r.AddSink(id, &answering);
    r.AddSink(id, &later);
    CHostAdviseBroadcaster b(&r);
    CString answer;
    // The first sink's E_FAIL and its "no" are passed over, the second sink ends the search, and
    // the third is not asked.
    EXPECT_EQ(0, b.QuerySlot15(answer, 1, "t", 2, id));
    EXPECT_EQ(CString("yes"), answer);
    EXPECT_TRUE(later.calls.empty());
    EXPECT_EQ(0, b.QuerySlot17(id, answer, 1));

    FakeSink stopping(S_FALSE);
    int other = Add(r, &stopping, "s");
    r.AddSink(other, &answering);
    int x = 0, y = 0;
    // S_FALSE is no failure, so it ends the search, but the numbers that came with it are dropped:
    // x is -1, not the 4 that both sinks write.
    EXPECT_EQ(0, b.QuerySlot16(&x, &y, "t", 1, other));
    EXPECT_EQ(-1, x);
    EXPECT_EQ(-1, y);
    size_t before = answering.calls.size();
    EXPECT_EQ(0, b.QuerySlot16(&x, &y, "t", 1, id)); // failing, then answering: its numbers
    EXPECT_EQ(4, x);
    EXPECT_EQ(-1, y);
    EXPECT_EQ(before + 1, answering.calls.size());
    // Unlike a notification, a question to an unknown id fails.
    EXPECT_EQ(E_FAIL, b.QuerySlot16(&x, &y, "t", 1, 77));
}

TEST(AdviseBroadcaster, ByteQuestionsKeepTheLastAnswer) {
    CHostAdviseRegistry r;
    FakeSink one, two;
    int id = Add(r, &one, "bytes");
    r.AddSink(id, &two);
    CHostAdviseBroadcaster b(&r);
    BYTE* first = nullptr;
    BYTE* second = nullptr;
    int count = 0;
    EXPECT_EQ(0, b.QuerySlot13(1, 2, &first, &second, &count, id));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, first[0]); // the second sink's first call
    // The count is the 7 the sink wrote although its array holds one byte, so it is passed through
    // and not measured.
    EXPECT_EQ(7, count);
    // Both buffers belong to the caller. The sinks leave the second variant alone, and delete[]
    // accepts a null pointer.
    delete[] first;
    delete[] second;
}

} // namespace
