#pragma once
// The files the wizard plans to copy into the project or add to it, and the IDE's source-file
// generator records through which the wizard's choices go back to the IDE.
#include "generator/engine/GenerationFileItem.h"
#include "platform/ide/GeneratorRecords.h"
#include "platform/afx/Coll.h"

class CGenerationFileList : public CObject {
public:
    CGenerationFileList() : m_items(10) {}
    ~CGenerationFileList() override { RemoveAll(); }

    void AddFiles(const CStringList& lines, int kind, const CString& folder);
    void RemoveKind(int kind);
    void RemoveAll();
    void GetAddedTargets(CStringList& list) const;
    bool FindThirdField(const CString& target, CString& value) const;
    void GetCopyLists(CStringArray& sources, CStringArray& targets) const;
    void GetRenameableFiles(CPtrArray& items, CStringArray& names, CStringArray& extensions,
                            CStringArray& descriptions) const;
    CString FormatSummary() const;
    int GetCount() const { return m_items.GetCount(); }

private:
    CObList m_items;
};

void RenameGenerationFiles(const CPtrArray& items, const CStringArray& names);

class CSourceGeneratorRecords : public CObject {
public:
    void SetRecords(SourceGeneratorRecord** records) { m_records = records; }
    SourceGeneratorRecord** GetRecords() const { return m_records; }

    bool HasGenerators() const { return m_records && m_records[0]; }
    void GetLists(CStringArray& names, CByteArray& enables, CStringArray& texts) const;
    void StoreSelections(CStringArray& names, CByteArray& enables, CStringArray& texts);
    void ResetSelections();

private:
    SourceGeneratorRecord** m_records = nullptr;
};
