#pragma once
// Pieces of the project summary.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

class CTargetSessionModel;

// Sorts the sections by ascending start address (hexadecimal texts) and appends their block.
void FormatSectionStartAddresses(CStringArray& names, CStringArray& addresses, CString& text);
// Appends the CPU notes ("Summary 0", "Summary 1", ... of section "CPU Type Data").
void FormatCpuNotes(const CString& definitionFile, CString& text);
// One line for each chosen target, with its core in brackets when it has one.
CString FormatChosenTargets(const CTargetSessionModel& model);
