#pragma once
// One command file of a debugging setup with its number, and its host form: two texts per entry
// (name, number) in a text list.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/com/Com.h"

class CCommandFile : public CObject {
public:
    CCommandFile(const char* name, int number) : m_name(name), m_number(number) {}
    CCommandFile(const CCommandFile& other) : CObject(), m_name(other.m_name), m_number(other.m_number) {}
    CCommandFile& operator=(const CCommandFile& other);
    // Exact names and equal numbers.
    bool operator==(const CCommandFile& other) const;
    ~CCommandFile() override = default;

    CString m_name;
    int m_number;
};

using CCommandFileList = CList<CCommandFile*, CCommandFile*>;
using CCommandFileArray = CArray<CCommandFile*, CCommandFile*>;

void CommandFilesToVariant(const CCommandFileList& files, VARIANT* target);
// Appends a new entry per pair; only a text list of an even count is read.
void VariantToCommandFiles(const VARIANT* source, CCommandFileList& target);
// Appends every entry of that number to the result; answers the size of the searched array.
int FindCommandFilesByNumber(const CCommandFileArray& files, CCommandFileArray& result, int number);
bool HasCommandFileNumber(const CCommandFileArray& files, int number);
