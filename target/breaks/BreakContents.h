#pragma once
// The software breaks: the action a break carries, one item class per kind of break, and the
// lists that own the items of one kind in ascending key order up to a fixed limit.
#include <memory>
#include <vector>

#include "platform/afx/String.h"
#include "platform/ide/Host.h"
#include "platform/ide/Services.h"

enum BreakActionKind : int {
    kBreakActionStop = 0,
    kBreakActionFileInput = 1,
    kBreakActionFileOutput = 2,
    kBreakActionInterrupt = 3,
};

// What a set operation takes to build the new break's action.
struct BreakActionParams {
    int kind = kBreakActionStop;
    CString fileName;
    DWORD address = 0;
    DWORD size = 0;
    DWORD count = 0;
    DWORD append = 0;
    DWORD interruptType1 = 0;
    DWORD interruptType2 = 0;
    DWORD priority = 0;
};

// The Set Break sheet's copy of an action while it edits the break (with the texts the action's
// fields would be shown as).
struct BreakActionCarrier {
    int kind = kBreakActionStop;
    CString fileName;
    DWORD address = 0;
    CString addressText;
    WORD count = 0;
    CString countText;
    int sizeIndex = 0; // 8 bytes 3, 4 bytes 2, 2 bytes 1, else 0
    DWORD append = 0;
    DWORD interruptType1 = 0, interruptType2 = 0, priority = 0;
    CString interruptType1Text, interruptType2Text, priorityText;
};

inline constexpr int kActionTextSize = 300;

class CTBreakAction {
public:
    explicit CTBreakAction(int kind) : m_nKind(kind) {}
    virtual ~CTBreakAction() = default;
    // At most 299 characters and a NUL.
    virtual void GetDescription(char* buffer) const = 0;
    // A new action of the params' kind with the fields of that kind; a Stop action without params.
    static std::unique_ptr<CTBreakAction> Make(const BreakActionParams* params);

    int m_nKind;
};

class CTBreakStopAction : public CTBreakAction {
public:
    CTBreakStopAction() : CTBreakAction(kBreakActionStop) {}
    void GetDescription(char* buffer) const override;
};

class CTBreakFileAction : public CTBreakAction {
public:
    CTBreakFileAction(int kind, const BreakActionParams& p);
    CString m_strFileName;
    DWORD m_dwAddress;
    DWORD m_dwSize;
    DWORD m_dwCount;

protected:
    void Describe(const char* title, char* buffer) const;
};

class CTBreakFileInputAction : public CTBreakFileAction {
public:
    explicit CTBreakFileInputAction(const BreakActionParams& p) : CTBreakFileAction(kBreakActionFileInput, p) {}
    void GetDescription(char* buffer) const override { Describe("File Input(", buffer); }
};

class CTBreakFileOutputAction : public CTBreakFileAction {
public:
    explicit CTBreakFileOutputAction(const BreakActionParams& p)
        : CTBreakFileAction(kBreakActionFileOutput, p), m_dwAppend(p.append) {}
    void GetDescription(char* buffer) const override { Describe("File Output(", buffer); }
    DWORD m_dwAppend;
};

class CTBreakInterruptAction : public CTBreakAction {
public:
    explicit CTBreakInterruptAction(const BreakActionParams& p)
        : CTBreakAction(kBreakActionInterrupt), m_dwType1(p.interruptType1), m_dwType2(p.interruptType2),
          m_dwPriority(p.priority) {}
    void GetDescription(char* buffer) const override;
    DWORD m_dwType1, m_dwType2, m_dwPriority;
};

// The data files that file actions hold open, process-wide. Nothing carries out a file action, so
// the table stays empty; closing is still asked of it.
class BreakDataFileTable {
public:
    static bool IsOpen(const CTBreakAction* action);
    static void Close(const CTBreakAction* action);
    static void CloseAll();
};

// One break: its enabled word and its action.
class CTBreakContents {
public:
    explicit CTBreakContents(const BreakActionParams* params) : m_pAction(CTBreakAction::Make(params)) {}
    virtual ~CTBreakContents() = default;
    CTBreakContents(const CTBreakContents&) = delete;
    CTBreakContents& operator=(const CTBreakContents&) = delete;

    virtual DWORD GetKey() const { return 0; }
    virtual void Activate() {}
    virtual void Deactivate() {}
    bool IsStop() const { return m_pAction->m_nKind == kBreakActionStop; }

    WORD m_wEnabled = 1;
    std::unique_ptr<CTBreakAction> m_pAction;
};

class CTBreakContentsList;

// A PC breakpoint, shared with the IDE's breakpoint list; only it reaches the command engine.
class CTBreakPcContents : public CTBreakContents {
public:
    CTBreakPcContents(DWORD address, DWORD count, const GUID& owner, LPCSTR name, LONG cookie,
                      const CTBreakContentsList* sequence)
        : CTBreakContents(nullptr), m_dwAddress(address), m_dwCount(count), m_owner(owner), m_strName(name),
          m_nCookie(cookie), m_pSequence(sequence) {}
    DWORD GetKey() const override { return m_dwAddress; }
    // Enters the address in the command engine's breakpoint table.
    void Activate() override;
    // Takes it out again, unless the sequence break uses the address.
    void Deactivate() override;

    DWORD m_dwAddress;
    DWORD m_dwCount;
    GUID m_owner;
    CString m_strName;
    LONG m_nCookie;

private:
    const CTBreakContentsList* m_pSequence;
};

class CTBreakAccessContents : public CTBreakContents {
public:
    CTBreakAccessContents(DWORD a1, DWORD a2, WORD access, const BreakActionParams* p)
        : CTBreakContents(p), m_dwStart(a1 < a2 ? a1 : a2), m_dwEnd(a1 < a2 ? a2 : a1), m_wAccess(access) {}
    DWORD GetKey() const override { return m_dwStart; }
    DWORD m_dwStart, m_dwEnd;
    WORD m_wAccess;
};

// The four data fields that data, register and CFG data breaks share.
struct BreakDataFields {
    DWORD data1;
    DWORD data2;
    WORD size;
    WORD compare;
};

class CTBreakDataContents : public CTBreakContents {
public:
    CTBreakDataContents(DWORD address, const BreakDataFields& d, const BreakActionParams* p)
        : CTBreakContents(p), m_dwAddress(address), m_data(d) {}
    DWORD GetKey() const override { return m_dwAddress; }
    DWORD m_dwAddress;
    BreakDataFields m_data;
};

class CTBreakRegisterContents : public CTBreakContents {
public:
    CTBreakRegisterContents(DWORD reg, const BreakDataFields& d, const BreakActionParams* p)
        : CTBreakContents(p), m_dwRegister(reg), m_data(d) {}
    DWORD GetKey() const override { return m_dwRegister & 0xFFFF; }
    DWORD m_dwRegister;
    BreakDataFields m_data;
};

class CTBreakSequenceContents : public CTBreakContents {
public:
    CTBreakSequenceContents(WORD count, const DWORD* addresses, const BreakActionParams* p);
    DWORD GetKey() const override { return m_dwAddresses[0]; }
    int UsedCount() const { return m_wCount < 8 ? m_wCount : 8; }
    DWORD m_dwAddresses[8];
    WORD m_wCount;
};

class CTBreakCycleContents : public CTBreakContents {
public:
    CTBreakCycleContents(DWORD cycle, DWORD times, const BreakActionParams* p)
        : CTBreakContents(p), m_dwCycle(cycle), m_dwTimes(times) {}
    DWORD GetKey() const override { return m_dwCycle; }
    DWORD m_dwCycle, m_dwTimes;
};

class CTBreakCfgAccessContents : public CTBreakContents {
public:
    CTBreakCfgAccessContents(DWORD c1, DWORD c2, WORD access, const BreakActionParams* p)
        : CTBreakContents(p), m_dwStart(c1 < c2 ? c1 : c2), m_dwEnd(c1 < c2 ? c2 : c1), m_wAccess(access) {}
    DWORD GetKey() const override { return m_dwStart; }
    DWORD m_dwStart, m_dwEnd;
    WORD m_wAccess;
};

class CTBreakCfgDataContents : public CTBreakContents {
public:
    CTBreakCfgDataContents(DWORD cfg, const BreakDataFields& d, const BreakActionParams* p)
        : CTBreakContents(p), m_dwCfg(cfg), m_data(d) {}
    DWORD GetKey() const override { return m_dwCfg; }
    DWORD m_dwCfg;
    BreakDataFields m_data;
};

// The items of one kind, in ascending unsigned key order, one per key, at most the limit.
class CTBreakContentsList {
public:
    CTBreakContentsList() = default;
    virtual ~CTBreakContentsList() = default;
    CTBreakContentsList(const CTBreakContentsList&) = delete;
    CTBreakContentsList& operator=(const CTBreakContentsList&) = delete;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    CTBreakContents* GetAt(int index) const { return m_items[size_t(index)].get(); }
    // Places the item by the key: before the first greater key while the list has room, or in place
    // of the item of the same key (deleted, not deactivated, whatever the limit). 1 when it found a
    // place (the session is then modified); 0 when the list is full (the item is deleted).
    WORD Insert(std::unique_ptr<CTBreakContents> item, DWORD key, bool markModified = true);
    // -1 deletes every item; the session is modified either way.
    void RemoveAt(int index);
    // 1 when at least one item's enabled word changed (the session is then modified).
    WORD SetEnabled(WORD state, int index);
    // Takes the item off without deleting it.
    std::unique_ptr<CTBreakContents> Detach(int index);
    // Puts a detached item back at its position (which the list must still have).
    void PutBack(int index, std::unique_ptr<CTBreakContents> item);
    // The position of the item with the key, or -1.
    int FindKey(DWORD key) const;

    IZComponentHost* m_pHost = nullptr;
    int m_nLimit = 0;

protected:
    std::vector<std::unique_ptr<CTBreakContents>> m_items;
};

// The PC breakpoints: their items are made only by the IDE's call-backs; requests from the
// component go through the IDE's break service.
class CTBreakPcList : public CTBreakContentsList {
public:
    CTBreakPcContents* GetPcAt(int index) const { return static_cast<CTBreakPcContents*>(GetAt(index)); }
    // The Stop breakpoint at the address; the walk ends at the first greater address.
    WORD FindByAddress(DWORD address, int* index) const;
    // The position of the Stop breakpoint with the cookie, or -1.
    int FindByCookie(LONG cookie) const;
    // The call-back's insertion: 1 with the new cookie, 0 when the name does not evaluate or the
    // list is full.
    WORD AddFromHost(DWORD address, const GUID& owner, BSTR name, LONG* cookie);
    void RemoveAt(int index, WORD hostFlag);
    WORD SetEnabledAt(WORD state, int index);

    LONG m_nLastCookie = -1;
    IZBreakService* m_pBreakService = nullptr;
    const CTBreakContentsList* m_pSequence = nullptr;
};

// The command engine's PC breakpoint table (mode 0 enter, 1 remove), when an engine exists.
void SendPcBreakCommand(int mode, DWORD address);
