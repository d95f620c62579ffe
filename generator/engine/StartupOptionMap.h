#pragma once
// A project's start-up settings (standard I/O, heap, stacks, monitor and debugger areas, the CPU
// information of the second 8-bit toolchain) and the option items they become.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

class CProjectSettings;

class CStartupOptionMap {
public:
    explicit CStartupOptionMap(CProjectSettings* settings);
    CStartupOptionMap(const CStartupOptionMap&) = delete;
    CStartupOptionMap& operator=(const CStartupOptionMap&) = delete;
    virtual ~CStartupOptionMap() = default;

    void LoadDefaults(int toolchainKind, CString optionText);
    void RestoreDefaults();
    void RestoreStackDefaults();

    CString GetHeapSize() const { return m_heapSize; }
    CString GetUserStackSize() const { return m_userStackSize; }
    CString GetInterruptStackSize() const { return m_interruptStackSize; }
    CString GetFirmwareSpace() const { return m_firmwareSpace; }
    CString GetFirmwareSize() const { return m_firmwareSize; }
    CString GetFirmwareAddress() const { return m_firmwareAddress; }
    CString GetWorkRamAddress() const { return m_workRamAddress; }
    CString GetWorkRamSize() const { return m_workRamSize; }

    CString GetAssemblerItems(int toolchainKind) const;
    CString GetCStartupItems(int toolchainKind) const;
    CString GetSectionOrderItem() const;
    CString GetVectorAddressItem() const;
    void AddMemoryModelItems();

    // Name of the debugger section of the CPU definition profile for the debugger kind.
    CString GetDebuggerSectionName(int debuggerKind) const;

    CMapStringToPtr m_itemReaders;
    CMapStringToPtr m_defineReaders;
    int m_standardIo = 0;
    int m_heapByDefine = 0;
    CString m_heapSize;
    int m_mainFunctionKind = 2;
    int m_stackChoice = 0;
    CString m_userStackSize;
    CString m_interruptStackSize;
    int m_monitorFlag = 0;
    CString m_firmwareSpace;
    int m_debuggerKind = 0;
    CString m_firmwareSize;
    CString m_firmwareAddress;
    CString m_workRamAddress;
    CString m_workRamSize;

    struct Saved {
        int standardIo = 0;
        int heapByDefine = 0;
        CString heapSize;
        int monitorFlag = 0;
        CString firmwareSpace;
        int debuggerKind = 0;
        CString firmwareSize;
        CString firmwareAddress;
        CString workRamAddress;
        CString workRamSize;
        CString userStackSize;
        CString interruptStackSize;
        int startupVariant = 0;
    } m_saved;

    int m_startupVariant = 0;
    CString m_sectionSuffixText;
    int m_memoryModel = 0;
    CString m_romTop;
    CString m_ramEnd;
    CString m_cStack;
    CString m_exprStack;
    CString m_intExprStack;
    CString m_savedCpuInformation[5];
    int m_savedMemoryModel = 0;

    // What the writers read of the project settings and the CPU definition profile.
    int FileSetKind() const;
    int ProjectKind() const;
    CString CpuDefinitionPath() const;
    CString ReadCpuDefinition(const CString& section, const CString& key, const char* defaultValue) const;
    CString VectorAddressDefine() const;
    CString DebuggerDefines() const;

private:
    CProjectSettings* m_settings;
};

// Inserts name=address into a comma-separated section order by its hexadecimal start address.
CString InsertSectionOrderEntry(const CString& order, const CString& entry);
