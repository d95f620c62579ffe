#pragma once
// A numbered set of client entries, each with a name, notification sinks, a client cookie, a few
// settings and a store of small images. An entry's id is the index of its slot; a removed entry
// leaves an empty slot that the next registration takes.
#include "platform/afx/Coll.h"
#include "platform/afx/Font.h"
#include "platform/afx/String.h"
#include "platform/ide/AdviseSink.h"

struct CHostImagePair {
    CBitmap* image = nullptr;
    CBitmap* mask = nullptr;
    ~CHostImagePair();
};

class CHostAdviseEntry {
public:
    CHostAdviseEntry() = default;
    ~CHostAdviseEntry() { RemoveAllImages(); }
    CHostAdviseEntry(const CHostAdviseEntry&) = delete;
    CHostAdviseEntry& operator=(const CHostAdviseEntry&) = delete;

    // A copy of the image (and mask) under the next index; -1 for a null image, a taken index or a
    // bitmap whose bits need more than the store's 1024 bytes.
    int AddImage(CBitmap* image, CBitmap* mask);
    int GetImage(int index, CBitmap* image, CBitmap* mask);
    int DrawImage(int index, CDC* dc, int x, int y, int width, int height);
    int RemoveImage(int index);
    void RemoveAllImages();

    CString m_name;
    CPtrList m_sinks;
    int m_id = -1;
    CString m_text;
    int m_settingA = 1;
    int m_settingB = -1;
    int m_size1 = 20;
    int m_settingC = 0;
    COLORREF m_colour = 0xC0C0C0;
    DWORD m_flags = 0;
    int m_state = 0;
    CMap<int, int, CHostImagePair*, CHostImagePair*> m_images{10};
    DWORD m_clientCookie = 0;
    int m_settingD = -1;
    int m_size2 = 20;
    int m_nextImageIndex = 0;
};

class CHostAdviseRegistry : public CList<int, int> {
public:
    CHostAdviseRegistry() : CList<int, int>(10) {}
    ~CHostAdviseRegistry() override { RemoveAllEntries(); }

    int AddEntry(int* id, DWORD clientCookie, IZAdviseSink* sink, int settingA, const char* text, int settingB,
                 int size, int settingD, int settingC, COLORREF colour, DWORD flags, int state, const char* name);
    int AddSink(int id, IZAdviseSink* sink);
    void RemoveEntry(int id);
    void RemoveAllEntries();

    CHostAdviseEntry* GetEntry(int id) const;
    BOOL HasEntry(int id) const { return GetEntry(id) != nullptr; }
    POSITION GetFirstPosition() const { return GetHeadPosition(); }
    CHostAdviseEntry* GetNextEntry(POSITION& position) const;
    int FindByName(const char* name, int* id) const;
    CPtrList* GetSinks(int id) const;
    DWORD GetClientCookie(int id) const { return GetEntry(id)->m_clientCookie; }
    void CollectSinks(CPtrArray& sinks) const;
    int CollectIdsWithFlag20(CList<int, int>& ids) const;
    int FindFirstWithFlag40() const;
    int FindFirstActive() const;
    int SumSize1() const;
    int GetSlotCount() const { return m_entries.GetSize(); }

    CString GetText(int id) const;
    int GetSettingA(int id) const;
    int GetSettingB(int id) const;
    int GetSize1(int id) const;
    int GetSettingC(int id) const;
    COLORREF GetColour(int id) const;
    DWORD GetFlags(int id) const;
    void SetSize1(int id, int value);
    void SetSettingD(int id, int value);
    void SetSize2(int id, int value);
    int LookupSize1(int id, int* out) const;
    int LookupSettingD(int id, int* out) const;
    int LookupSize2(int id, int* out) const;

    int AddImage(int id, CBitmap* image, CBitmap* mask);
    int GetImage(int id, int index, CBitmap* image, CBitmap* mask);
    int DrawImage(int id, int index, CDC* dc, int x, int y, int width, int height);
    int RemoveImage(int id, int index);
    void RemoveAllImages(int id);
    int GetNextImageIndex(int id) const;

private:
    CArray<CHostAdviseEntry*, CHostAdviseEntry*> m_entries;
};
