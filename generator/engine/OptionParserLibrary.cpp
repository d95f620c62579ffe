#include "generator/engine/OptionParserLibrary.h"

#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorText.h"
#include "platform/win/Module.h"

namespace {
CString FileOptionKey(int phaseKind, const char* file, bool byNameOnly) {
    const char* phase = GetPhaseName(phaseKind);
    CString key = phase ? phase : "";
    if (byNameOnly || !file) return key;
    CString name = file;
    name.MakeLower();
    return key + "\n" + name;
}
} // namespace

COptionParserLibrary::~COptionParserLibrary() {
    if (m_module) FreeLibrary(m_module);
}

void COptionParserLibrary::SetFileOption(int phaseKind, const char* file, CString text) {
    m_fileOptions.SetAt(FileOptionKey(phaseKind, file, IsNameOnlyPhase(phaseKind)), text);
}

bool COptionParserLibrary::GetFileOption(int phaseKind, const char* file, CString& text) const {
    return m_fileOptions.Lookup(FileOptionKey(phaseKind, file, false), text) != FALSE;
}

void COptionParserLibrary::GetNextFileOption(POSITION& pos, int& kind, CString& file, CString& text) const {
    CString key;
    m_fileOptions.GetNextAssoc(pos, key, text);
    int cut = key.Find('\n');
    kind = GetPhaseKind(cut >= 0 ? key.Left(cut) : key);
    file = cut >= 0 ? key.Mid(cut + 1) : CString();
}

void COptionParserLibrary::SetMacros(const CStringArray& lines) {
    if (lines.IsEmpty()) return;
    m_macros.RemoveAll();
    for (int i = 0; i < lines.GetSize(); ++i) {
        CString line = lines[i];
        CString name = NextToken(line, "|");
        m_macros.SetAt(name, line);
    }
}

CString COptionParserLibrary::GetMacro(const char* name) const {
    CString value;
    m_macros.Lookup(name ? name : "", value);
    return value;
}
