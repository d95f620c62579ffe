/*
 * Declares a range entry, the handler that owns a list of such entries, and the server base that
 * answers questions from that list. The server only borrows its map through SetMemoryMap and does
 * not delete it, so the map must stay alive for as long as the server may use it. A derived server
 * overrides the transfer and search slots, which answer E_NOTIMPL here, and inherits the mapping
 * calls.
 */
#pragma once
// Memory server and memory map bases. CTargetMemory serves IZTMemoryServer2 to 4 through one face,
// answers the capability and mapping slots and leaves the transfers to the derived server.
#include "platform/afx/Coll.h"
#include "frame/TargetHandler.h"

class CKeptMemoryFace;

// One address range with its properties. The constructor does not compare the ends; a range whose
// start lies above its end matches no address in FindMapping.
class CMemoryMapping : public CObject {
public:
    CMemoryMapping(DWORD start, DWORD end, DWORD attribute, DWORD value, WORD s1, WORD s2, WORD s3, WORD s4)
        : m_start(start), m_end(end), m_attribute(attribute), m_value(value), m_s1(s1), m_s2(s2), m_s3(s3),
          m_s4(s4) {}

    DWORD m_start;
    DWORD m_end; // inclusive
    DWORD m_attribute;
    DWORD m_value;
    WORD m_s1;
    WORD m_s2;
    // IsRangeAccessible tests this field and the next for any nonzero value; zero denies the
    // access.
    WORD m_s3; // read permission
    WORD m_s4; // write permission
};

// Owns its entries. Overlapping ranges are accepted, and the one with the lower index answers for
// the shared addresses.
class CTargetMemoryMap : public CTargetHandler {
public:
    explicit CTargetMemoryMap(IZComponentHost* host) : CTargetHandler(host) {}
    ~CTargetMemoryMap() override;

    HRESULT Initialise() override;
    HRESULT Exit() override;
    void RemoveAll();
    void AddMapping(DWORD start, DWORD end, DWORD attribute, DWORD value, WORD s1, WORD s2, WORD s3, WORD s4);
    // Gives 0 for an unmapped address, which looks the same as a mapping whose attribute is 0.
    DWORD GetAttributeAt(DWORD address) const;
    // The pointer still belongs to the map, and becomes invalid once its entry is removed or the
    // map is cleared by RemoveAll, Initialise or Exit.
    CMemoryMapping* GetMapping(int index) const;
    CMemoryMapping* FindMapping(DWORD address) const;
    BOOL IsRangeAccessible(DWORD start, DWORD end, BOOL forWriting) const;
    BOOL RemoveMapping(int index);
    BOOL SetMapping(int index, DWORD start, DWORD end, DWORD attribute, DWORD value, WORD s1, WORD s2,
                    WORD s3, WORD s4);
    int GetCount() const { return m_mappings.GetSize(); }

protected:
    // Plain owning pointers: code that takes one out must also delete it.
    CArray<CMemoryMapping*, CMemoryMapping*> m_mappings;
};

class CTargetMemory : public CTargetHandler, public IZTMemoryServer4, public IZEventReceiver {
public:
    // Passes 0 for the availability, so IsAvailable answers E_FAIL for a server built this way.
    CTargetMemory(DWORD f1, DWORD f2, DWORD f3, DWORD f4, DWORD f5, DWORD f6, DWORD f7,
                  IZComponentHost* host);
    CTargetMemory(DWORD f1, DWORD f2, DWORD f3, DWORD f4, DWORD f5, DWORD f6, DWORD f7, DWORD available,
                  IZComponentHost* host);
    ~CTargetMemory() override;

    // Both faces answer the base id and the three memory-server ids with the memory face.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    // The counts are constant because COM references do not control the lifetime; the object lives
    // until its owner deletes it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT OnEvent(const GUID*) override { return S_OK; }

    HRESULT HasFeature1() override { return Feature(0); }
    HRESULT HasFeature2() override { return Feature(1); }
    HRESULT HasFeature3() override { return Feature(2); }
    HRESULT HasFeature4() override { return Feature(3); }
    HRESULT HasFeature5() override { return Feature(4); }
    HRESULT HasFeature6() override { return Feature(5); }
    HRESULT HasFeature7() override { return Feature(6); }
    HRESULT GetMappingCount(LONG* count) override;
    HRESULT GetMapping(LONG index, DWORD* start, DWORD* end, DWORD* attribute, DWORD* value, WORD* s1,
                       WORD* s2, WORD* s3, WORD* s4) override;
    HRESULT GetMappingAt(DWORD address, DWORD* start, DWORD* end, DWORD* attribute, DWORD* value, WORD* s1,
                         WORD* s2, WORD* s3, WORD* s4) override;
    HRESULT ReadMemory(DWORD, DWORD, LONG, BYTE*) override { return E_NOTIMPL; }
    HRESULT WriteMemory(DWORD, DWORD, LONG, const BYTE*) override { return E_NOTIMPL; }
    HRESULT NotifyDownload(VARIANT_BOOL downloading) override;
    HRESULT GetMaxTransferSize(LONG* size) override;
    HRESULT AddMapping(DWORD start, DWORD end, DWORD attribute, DWORD value, DWORD s1, DWORD s2, DWORD s3,
                       DWORD s4) override;
    HRESULT RemoveMapping(LONG index) override;
    HRESULT SetMapping(LONG index, DWORD start, DWORD end, DWORD attribute, DWORD value, DWORD s1, DWORD s2,
                       DWORD s3, DWORD s4) override;
    HRESULT SearchMemoryEx(DWORD, DWORD, LONG, LONG, LONG, LONG, const BYTE*, const BYTE*, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT Slot30(DWORD, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT Slot31(DWORD, DWORD, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT Slot32(DWORD, DWORD, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
    // A missing availability is a failure code here, unlike a missing feature, which gives
    // S_FALSE.
    HRESULT IsAvailable() override { return m_dwAvailable ? S_OK : E_FAIL; }

    virtual DWORD GetRangeLength(DWORD a, DWORD b);
    // Takes no ownership; null detaches the map and makes the mapping calls fail again.
    void SetMemoryMap(CTargetMemoryMap* map) { m_pMemoryMap = map; }
    CTargetMemoryMap* GetMemoryMap() const { return m_pMemoryMap; }
    VARIANT_BOOL GetDownloadFlag() const { return static_cast<VARIANT_BOOL>(m_dwDownload); }
    // This is the handler's own interface, whereas the host is given m_pFace.
    IZTMemoryServer4* GetMemoryFace() { return this; }

protected:
    // The index runs from 0 to 6, one below the number in the slot's name. S_FALSE counts as
    // success for SUCCEEDED, so callers have to compare with S_OK.
    HRESULT Feature(int i) const { return m_dwFlags[i] ? S_OK : S_FALSE; }
    static void Give(const CMemoryMapping* m, DWORD* start, DWORD* end, DWORD* attribute, DWORD* value,
                     WORD* s1, WORD* s2, WORD* s3, WORD* s4);

    CTargetMemoryMap* m_pMemoryMap;
    DWORD m_dwSpare;
    DWORD m_dwDownload;
    // Filled from f1 to f7 in order; nonzero means the feature is present.
    DWORD m_dwFlags[7];
    DWORD m_dwAvailable;

private:
    void Register();
    // What the IDE is given and may keep past this handler.
    CKeptMemoryFace* m_pFace = nullptr;
};
