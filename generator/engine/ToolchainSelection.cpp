#include "generator/engine/ToolchainSelection.h"

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorPath.h"

namespace {
struct Selection {
    CString profileFolder;
    CString profileName;
    CString generateFileFolder;
};

Selection& Current() {
    static Selection selection;
    return selection;
}
} // namespace

int ReadToolchainList(const CString& toolchainName, const CString& toolchainVersion, CString installPath,
                      CString generatorFolder) {
    CString pgIni = generatorFolder;
    AppendPathPart(pgIni, "PG.ini");
    CGeneratorApp& app = GetGeneratorApp();
    app.SetProfileName(pgIni);
    if (app.GetProfileString("PGT Version", "Version", "") != "1.0") return 1;

    for (unsigned long n = 1;; ++n) {
        CString key;
        key.Format("Toolchain Name %lu", n);
        CString name = app.GetProfileString("Toolchain", key, "");
        if (name.IsEmpty()) return 1;
        key.Format("Toolchain Version %lu", n);
        CString version = app.GetProfileString("Toolchain", key, "");
        key.Format("Profile Folder %lu", n);
        CString profileFolder = app.GetProfileString("Toolchain", key, "");
        key.Format("Profile Name %lu", n);
        CString profileName = app.GetProfileString("Toolchain", key, "");
        key.Format("Generate File Folder %lu", n);
        CString generateFolder = app.GetProfileString("Toolchain", key, "");
        if (name != toolchainName || version != toolchainVersion || profileFolder.IsEmpty() ||
            profileName.IsEmpty() || generateFolder.IsEmpty())
            continue;

        Selection& s = Current();
        s.profileFolder = generatorFolder + "\\" + profileFolder + "\\";
        s.profileName = profileName;
        s.generateFileFolder = generatorFolder + "\\" + generateFolder + "\\";
        if (GetPathKind(s.profileFolder) == 1 || GetPathKind(s.generateFileFolder) == 1) {
            CString base = installPath;
            base.MakeLower();
            int tools = base.Find("tools");
            base = tools >= 0 ? base.Left(tools) : CString();
            base += "System\\Pg\\Taldrek\\";
            base += toolchainName.Find("Kalyx") >= 0 ? "Kalyx\\" : "Vorta\\";
            s.profileFolder = base + profileFolder + "\\";
            s.generateFileFolder = base + generateFolder + "\\";
        }
        return 0;
    }
}

CString GetProfileFolder() {
    return Current().profileFolder;
}

CString GetProfilePath() {
    return MakeFilePath(Current().profileFolder, Current().profileName);
}

CString GetGenerateFileFolder() {
    return Current().generateFileFolder;
}

void ResetToolchainSelection() {
    Current() = Selection();
}
