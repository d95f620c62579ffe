#include "generator/engine/OptionParserLibrary.h"

#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorPath.h"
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

bool COptionParserLibrary::Load(CString toolchainFolder) {
    CString folder = toolchainFolder;
    AppendPathPart(folder, "Zor");
    CString pattern = folder;
    AppendPathPart(pattern, "*.dll");
    CStringArray names;
    ListFiles(names, pattern, ~static_cast<DWORD>(0), false);
    for (int i = 0; i < names.GetSize() && !m_module; ++i) {
        CString path = folder;
        AppendPathPart(path, names[i]);
        m_module = LoadPluginLibrary(path, {1}, "Option Parser", nullptr);
    }
    return true;
}

void COptionParserLibrary::ConvertImportedOptions(const char* toolchainName, const CStringArray& files,
                                                  const CMapStringToString& lines,
                                                  const CStringArray& macroLines) {
    SetMacros(macroLines);
    m_fileOptions.RemoveAll();
    for (int i = 0; i < files.GetSize(); ++i) {
        CString line;
        if (!lines.Lookup(files[i], line)) continue;
        CString text;
        int kind = ConvertLine(toolchainName, line, text);
        SetFileOption(kind, files[i], text);
    }
}

int COptionParserLibrary::ConvertLine(const char* toolchainName, const CString& line, CString& text) const {
    text.Empty();
    if (!m_module) return -1;
    CStringArray tokens;
    SplitQuoted(line, tokens, " \t", 0, '"');
    if (tokens.IsEmpty()) return -1;
    CString tool = tokens[0];
    CString options = line.Mid(tool.GetLength());
    int kind = GetToolPhaseKind(tool);
    if (IsTesselGroupToolchain(toolchainName)) {
        options.Replace("@<<", "");
        if (options.Find('@') >= 0) {
            CStringArray words;
            SplitString(options, " \t", words);
            CString joined;
            for (int w = 0; w < words.GetSize(); ++w) {
                CString word = words[w];
                CString value;
                if (word.GetLength() > 1 && word[0] == '@' && m_macros.Lookup(word.Mid(1), value)) word = value;
                AppendWithSeparator(joined, word, ' ');
            }
            options = joined;
        }
    }
    using ConvertFn = int (*)(const char*, const char*, const char*, char**);
    using FreeFn = void (*)(void*);
    const char* phase = GetPhaseName(kind);
    auto release = reinterpret_cast<FreeFn>(GetProcAddress(m_module, "FreeSimpleType"));
    for (const char* entry : {"ConvertForImportMakeFile", "ConvertRawToCook"}) {
        auto convert = reinterpret_cast<ConvertFn>(GetProcAddress(m_module, entry));
        if (!convert) continue;
        char* result = nullptr;
        int answer = convert(toolchainName, phase ? phase : "", options, &result);
        if (answer != 0 && answer != -1) continue;
        text = result ? result : "";
        if (result && release) release(result);
        return kind;
    }
    return kind;
}
