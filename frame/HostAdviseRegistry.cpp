/*
 * Keeps the clients in an array of slots whose indexes serve as ids, next to the inherited list,
 * which holds the same ids in order of registration. Adding fills a slot and appends its id;
 * removing deletes the entry, empties the slot and takes the id off the list, so both must change
 * together. Access by id goes through GetEntry, which turns a bad id into null and lets the
 * accessors fall back to a default. Entries own copies of the bitmaps given to them, while sinks
 * are stored as plain pointers without a reference being taken.
 */
#include "frame/HostAdviseRegistry.h"

#include <cstring>
#include <vector>

#include "common/WindowOps.h"

namespace {
constexpr LONG kStoreBytes = 1024; // a 16 x 16 image at up to 32 bits per pixel

// Whether the bitmap's bits fit the store's buffer (a bitmap made from the buffer reads all its
// bits from it, so a larger one is refused).
bool FitsStore(const BITMAP& header) {
    // Without a stated row width, rows are rounded up to whole 16-bit words. A 16 x 16 image at 24
    // bits needs 48 bytes a row and 768 in all; at 32 bits it needs 64 a row and exactly fills the
    // 1024.
    LONG bytes = header.bmWidthBytes ? header.bmWidthBytes * header.bmHeight
                                     : (header.bmWidth * header.bmBitsPixel + 15) / 16 * 2 * header.bmHeight;
    return bytes >= 0 && bytes <= kStoreBytes;
}

// Tests without copying, so AddImage can refuse a pair before it allocates anything.
bool StorableBitmap(CBitmap* source) {
    BITMAP header{};
    return source && source->GetBitmap(&header) && FitsStore(header);
}

// A new bitmap with the source's header and bits, copied through a zeroed 1024-byte buffer.
CBitmap* CopyBitmap(CBitmap* source) {
    BITMAP header{};
    if (!source || !source->GetBitmap(&header) || !FitsStore(header)) return nullptr;
    std::vector<unsigned char> buffer(kStoreBytes, 0);
    source->GetBitmapBits(kStoreBytes, buffer.data());
    // The bits are copied while the bitmap is created, so the buffer may end with this function.
    header.bmBits = buffer.data();
    auto* copy = new CBitmap;
    copy->CreateBitmapIndirect(&header);
    return copy;
}

// The caller's bitmap becomes a copy of the stored one: its header, then up to 1024 bytes of bits.
void CopyOut(CBitmap* stored, CBitmap* out) {
    BITMAP header{};
    stored->GetBitmap(&header);
    // The bitmap is created without bits; they follow below in the number of bytes actually read.
    header.bmBits = nullptr;
    out->CreateBitmapIndirect(&header);
    std::vector<unsigned char> buffer(kStoreBytes, 0);
    LONG n = static_cast<LONG>(stored->GetBitmapBits(kStoreBytes, buffer.data()));
    if (n > 0) out->SetBitmapBits(static_cast<DWORD>(n), buffer.data());
}
} // namespace

CHostImagePair::~CHostImagePair() {
    delete image;
    delete mask;
}

int CHostAdviseEntry::AddImage(CBitmap* image, CBitmap* mask) {
    CHostImagePair* existing = nullptr;
    if (!image || m_images.Lookup(m_nextImageIndex, existing)) return -1;
    // An image or mask the store cannot hold refuses the pair: an image kept without its mask
    // would draw as an opaque square.
    if (!StorableBitmap(image) || (mask && !StorableBitmap(mask))) return -1;
    // Copied before the pair is allocated, so a failure here leaves nothing to free.
    CBitmap* copy = CopyBitmap(image);
    if (!copy) return -1;
    auto* pair = new CHostImagePair;
    pair->image = copy;
    pair->mask = mask ? CopyBitmap(mask) : nullptr;
    m_images.SetAt(m_nextImageIndex, pair);
    // Refused images do not advance the counter, and removal does not lower it. After adding 0 and
    // 1 and removing 0, the next image gets 2, so an old index does not come to mean a new image.
    return m_nextImageIndex++;
}

// Returns 1 once the image is copied, even when the mask was left untouched because the pair has
// none or the caller passed null.
int CHostAdviseEntry::GetImage(int index, CBitmap* image, CBitmap* mask) {
    CHostImagePair* pair = nullptr;
    if (!m_images.Lookup(index, pair) || !image) return 0;
    CopyOut(pair->image, image);
    if (pair->mask && mask) CopyOut(pair->mask, mask);
    return 1;
}

// Passes a fixed 16 by 16 ahead of the caller's width and height, whatever the stored bitmap
// measures. The result is 0 whether or not anything was drawn.
int CHostAdviseEntry::DrawImage(int index, CDC* dc, int x, int y, int width, int height) {
    CHostImagePair* pair = nullptr;
    if (dc && m_images.Lookup(index, pair))
        DrawMaskedBitmap(dc->m_hDC, *pair->image, pair->mask ? static_cast<HBITMAP>(*pair->mask) : nullptr, x, y, 16,
                         16, width, height);
    return 0;
}

int CHostAdviseEntry::RemoveImage(int index) {
    CHostImagePair* pair = nullptr;
    if (m_images.Lookup(index, pair)) {
        // The map holds plain pointers, so dropping the key alone would leak the bitmaps.
        delete pair;
        m_images.RemoveKey(index);
    }
    return 0;
}

void CHostAdviseEntry::RemoveAllImages() {
    for (POSITION p = m_images.GetStartPosition(); p;) {
        int index;
        CHostImagePair* pair;
        m_images.GetNextAssoc(p, index, pair);
        // The position has already moved past this pair, and the keys stay until the walk is over.
        // The index counter is not reset.
        delete pair;
    }
    m_images.RemoveAll();
}

// Returns 0 and leaves id alone when a non-empty name is already in use. Entries without a name
// are not checked against each other.
int CHostAdviseRegistry::AddEntry(int* id, DWORD clientCookie, IZAdviseSink* sink, int settingA, const char* text,
                                  int settingB, int size, int settingD, int settingC, COLORREF colour, DWORD flags,
                                  int state, const char* name) {
    int ignored = 0;
    if (name && *name && FindByName(name, &ignored)) return 0;
    // The lowest empty slot is taken first. If 1 of the ids 0, 1 and 2 was removed, the new entry
    // gets id 1 but goes to the end of the list, which then reads 0, 2, 1. A kept id can thus come
    // to denote another client.
    int slot = -1;
    for (int i = 0; i < m_entries.GetSize() && slot < 0; ++i)
        if (!m_entries[i]) slot = i;
    auto* e = new CHostAdviseEntry;
    if (slot < 0)
        slot = m_entries.Add(e);
    else
        m_entries[slot] = e;
    e->m_id = slot;
    if (id) *id = slot;
    e->m_clientCookie = clientCookie;
    e->m_settingA = settingA;
    e->m_text = text ? text : "";
    e->m_settingB = settingB;
    // Both sizes start from the same argument and are changed separately later.
    e->m_size1 = size;
    e->m_size2 = size;
    e->m_settingD = settingD;
    e->m_settingC = settingC;
    e->m_colour = colour;
    e->m_flags = flags;
    e->m_state = state;
    e->m_name = name ? name : "";
    e->m_sinks.AddTail(sink);
    AddTail(slot);
    return 1;
}

// Duplicates are not filtered: a sink added twice is notified twice, though CollectSinks lists it
// once.
int CHostAdviseRegistry::AddSink(int id, IZAdviseSink* sink) {
    CHostAdviseEntry* e = GetEntry(id);
    if (!e) return 0;
    e->m_sinks.AddTail(sink);
    return 1;
}

void CHostAdviseRegistry::RemoveEntry(int id) {
    if (id < 0 || id >= m_entries.GetSize() || !m_entries[id]) return;
    delete m_entries[id];
    // The slot is emptied, not cut out, because closing the gap would shift the ids of all later
    // entries.
    m_entries[id] = nullptr;
    if (POSITION p = Find(id)) RemoveAt(p);
}

// Also run by the destructor, since the array does not delete what it points to. Ids start again
// at 0 afterwards.
void CHostAdviseRegistry::RemoveAllEntries() {
    for (int i = 0; i < m_entries.GetSize(); ++i) delete m_entries[i];
    m_entries.RemoveAll();
    RemoveAll();
}

CHostAdviseEntry* CHostAdviseRegistry::GetEntry(int id) const {
    return id >= 0 && id < m_entries.GetSize() ? m_entries[id] : nullptr;
}

// Moves the position on even when the result is null, so callers test the entry and continue.
CHostAdviseEntry* CHostAdviseRegistry::GetNextEntry(POSITION& position) const {
    return GetEntry(GetNext(position));
}

// The comparison is case-sensitive. An empty name finds nothing, so entries without a name cannot
// be reached this way.
int CHostAdviseRegistry::FindByName(const char* name, int* id) const {
    if (!name || !*name) return 0;
    for (int i = 0; i < m_entries.GetSize(); ++i)
        if (m_entries[i] && std::strcmp(m_entries[i]->m_name, name) == 0) {
            if (id) *id = i;
            return 1;
        }
    return 0;
}

// Points into the entry itself, so the list is gone once the entry is removed.
CPtrList* CHostAdviseRegistry::GetSinks(int id) const {
    CHostAdviseEntry* e = GetEntry(id);
    return e ? &e->m_sinks : nullptr;
}

// Starts by clearing the array. A sink shared by several entries appears once, at its first place
// in slot order.
void CHostAdviseRegistry::CollectSinks(CPtrArray& sinks) const {
    sinks.RemoveAll();
    for (int i = 0; i < m_entries.GetSize(); ++i) {
        if (!m_entries[i]) continue;
        for (POSITION p = m_entries[i]->m_sinks.GetHeadPosition(); p;) {
            void* sink = m_entries[i]->m_sinks.GetNext(p);
            bool known = false;
            for (int k = 0; k < sinks.GetSize() && !known; ++k) known = sinks[k] == sink;
            if (!known) sinks.Add(sink);
        }
    }
}

// Appends to ids without clearing it and returns the highest matching id, or -1. With the flag set
// in slots 0 and 3 it adds both and returns 3.
int CHostAdviseRegistry::CollectIdsWithFlag20(CList<int, int>& ids) const {
    int last = -1;
    for (int i = 0; i < m_entries.GetSize(); ++i)
        if (m_entries[i] && (m_entries[i]->m_flags & 0x20)) {
            ids.AddTail(i);
            last = i;
        }
    return last;
}

// Goes by slot number, so a reused low slot is found before entries that registered earlier.
int CHostAdviseRegistry::FindFirstWithFlag40() const {
    for (int i = 0; i < m_entries.GetSize(); ++i)
        if (m_entries[i] && (m_entries[i]->m_flags & 0x40)) return i;
    return -1;
}

int CHostAdviseRegistry::FindFirstActive() const {
    for (int i = 0; i < m_entries.GetSize(); ++i)
        if (m_entries[i] && m_entries[i]->m_state == 1) return i;
    return -1;
}

// Empty slots add nothing here, although GetSize1 answers 20 for them.
int CHostAdviseRegistry::SumSize1() const {
    int sum = 0;
    for (int i = 0; i < m_entries.GetSize(); ++i)
        if (m_entries[i]) sum += m_entries[i]->m_size1;
    return sum;
}

CString CHostAdviseRegistry::GetText(int id) const {
    CHostAdviseEntry* e = GetEntry(id);
    return e ? e->m_text : CString();
}
int CHostAdviseRegistry::GetSettingA(int id) const {
    CHostAdviseEntry* e = GetEntry(id);
    return e ? e->m_settingA : 0;
}
int CHostAdviseRegistry::GetSettingB(int id) const {
    CHostAdviseEntry* e = GetEntry(id);
    return e ? e->m_settingB : -1;
}
// The fallback 20 equals an entry's initial size and cannot be told from a real one; LookupSize1
// reports whether the entry exists.
int CHostAdviseRegistry::GetSize1(int id) const {
    CHostAdviseEntry* e = GetEntry(id);
    return e ? e->m_size1 : 20;
}
int CHostAdviseRegistry::GetSettingC(int id) const {
    CHostAdviseEntry* e = GetEntry(id);
    return e ? e->m_settingC : 20;
}
COLORREF CHostAdviseRegistry::GetColour(int id) const {
    CHostAdviseEntry* e = GetEntry(id);
    return e ? e->m_colour : 20;
}
DWORD CHostAdviseRegistry::GetFlags(int id) const {
    CHostAdviseEntry* e = GetEntry(id);
    return e ? e->m_flags : 0;
}
// The setters ignore an unknown id without telling the caller.
void CHostAdviseRegistry::SetSize1(int id, int value) {
    if (CHostAdviseEntry* e = GetEntry(id)) e->m_size1 = value;
}
void CHostAdviseRegistry::SetSettingD(int id, int value) {
    if (CHostAdviseEntry* e = GetEntry(id)) e->m_settingD = value;
}
void CHostAdviseRegistry::SetSize2(int id, int value) {
    if (CHostAdviseEntry* e = GetEntry(id)) e->m_size2 = value;
}
// The Lookup methods leave out unchanged for an unknown id; for a known one they write through it
// unchecked, so it must not be null.
int CHostAdviseRegistry::LookupSize1(int id, int* out) const {
    CHostAdviseEntry* e = GetEntry(id);
    if (!e) return 0;
    *out = e->m_size1;
    return 1;
}
int CHostAdviseRegistry::LookupSettingD(int id, int* out) const {
    CHostAdviseEntry* e = GetEntry(id);
    if (!e) return 0;
    *out = e->m_settingD;
    return 1;
}
int CHostAdviseRegistry::LookupSize2(int id, int* out) const {
    CHostAdviseEntry* e = GetEntry(id);
    if (!e) return 0;
    *out = e->m_size2;
    return 1;
}

// An unknown id and a refused bitmap both give -1.
int CHostAdviseRegistry::AddImage(int id, CBitmap* image, CBitmap* mask) {
    CHostAdviseEntry* e = GetEntry(id);
    return e ? e->AddImage(image, mask) : -1;
}
int CHostAdviseRegistry::GetImage(int id, int index, CBitmap* image, CBitmap* mask) {
    CHostAdviseEntry* e = GetEntry(id);
    return e ? e->GetImage(index, image, mask) : 0;
}
int CHostAdviseRegistry::DrawImage(int id, int index, CDC* dc, int x, int y, int width, int height) {
    if (CHostAdviseEntry* e = GetEntry(id)) e->DrawImage(index, dc, x, y, width, height);
    return 0;
}
int CHostAdviseRegistry::RemoveImage(int id, int index) {
    if (CHostAdviseEntry* e = GetEntry(id)) e->RemoveImage(index);
    return 0;
}
void CHostAdviseRegistry::RemoveAllImages(int id) {
    if (CHostAdviseEntry* e = GetEntry(id)) e->RemoveAllImages();
}
// The index the next accepted image will get, which is not the number of images once some were
// removed.
int CHostAdviseRegistry::GetNextImageIndex(int id) const {
    CHostAdviseEntry* e = GetEntry(id);
    return e ? e->m_nextImageIndex : -1;
}
