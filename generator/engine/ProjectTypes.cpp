/*
 * Answers questions about the generator's abilities: which project types a family supports, the
 * icon and description of a type, and which targets can be selected. The answers come from
 * numbered entries in profile files under the generator folder, narrowed by what the listed
 * toolchains and the files present allow. GetSupportedProjectTypesText also records that folder in
 * the application object, and GetProjectTypeInformationText reads it back, so the folder has to be
 * set before a description is requested. GetSupportedTargetsBody works through a generator context
 * of its own.
 */
#include "generator/engine/ProjectTypes.h"

#include <algorithm>
#include <cstring>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "platform/afx/Font.h"
#include "platform/win/Profile.h"

namespace {

// Pairs a family with a label accepted for it. A family may have several rows; 2 and 6 have two
// each.
struct LabelRow {
    int familyKind;
    const char* label;
};
const LabelRow kLabels[] = {
    {0, "Taldrek Kalyx Standard"},
    {1, "Taldrek VortaS,Vorta/300 Standard"},
    {2, "Corvane Tessel Standard"},
    {4, "Corvane Quorra Standard"},
    {3, "Corvane Ostrel Standard"},
    {2, "Corvane Brindle Standard"},
    {5, "Corvane Zephral/100 Standard"},
    {6, "Corvane Nimbra Family Standard"},
    {6, "Ferrow CCNimbra Standard"},
};

// Resource numbers of a project kind's icon and of its mask. Kinds 0, 5 and 9 share the same pair.
struct IconRow {
    int projectKind;
    UINT image;
    UINT mask;
};
const IconRow kIcons[] = {
    {0, 134, 146}, {2, 144, 147}, {3, 135, 149}, {4, 145, 148}, {6, 150, 151},
    {7, 152, 153}, {8, 154, 155}, {5, 134, 146}, {9, 134, 146},
};
constexpr int kIconByteLimit = 1024;

// Families 0 and 1 accept a second spelling of their label besides the one in the table.
bool LabelMatches(const LabelRow& row, const CString& label) {
    if (label == row.label) return true;
    if (row.familyKind == 0 && label == "Corvane Kalyx Standard") return true;
    if (row.familyKind == 1 && label == "Corvane VortaS,Vorta/300 Standard") return true;
    return false;
}

// Reads the keys 1, 2, 3 and so on until one is missing, empty or "False". The numbering must have
// no gaps: with keys 1, 2 and 4, the fourth is not reached.
void ReadNumberedNames(const CString& pgIni, const char* section, CStringArray& names) {
    for (int n = 1;; ++n) {
        CString key;
        key.Format("%d", n);
        char buffer[256] = {};
        GetPrivateProfileStringA(section, key, "False", buffer, sizeof buffer, pgIni);
        CString value = buffer;
        if (value.IsEmpty() || value == "False") break;
        names.Add(value);
    }
}

// The family a toolchain of PG.ini builds for, by its toolchain kind; -1 for none.
int FamilyOfToolchain(const CString& toolchainName) {
    // Toolchain kinds and family numbers are separate scales: kind 3 belongs to family 4 and kind
    // 4 to family 3.
    switch (GetToolchainKind(toolchainName)) {
    case 0: return FamilyKalyx;
    case 1: return FamilyVorta;
    case 2:
    case 6: return FamilyTessel;
    case 3: return 4;
    case 4: return 3;
    case 5: return 5;
    case 7:
    case 8: return FamilyNimbra;
    default: return -1;
    }
}

// What the toolchains of a family in PG.ini can make beyond the common types: a C source start-up
// project is made only from a toolchain profile's generation file set (the CPU page refuses it
// without one), and a Tessel-group application of the enhanced version only with the outside
// compiler, whose CPU definitions carry the memory layout of its start-up.
struct FamilyMakes {
    bool cStartup = false;
    bool enhanced = false;
};

// Walks the "Toolchain Name 1", "Toolchain Name 2" entries up to the first empty name. The two
// answers start at their defaults and can only turn true, so one suitable toolchain is enough for
// the family.
FamilyMakes WhatFamilyMakes(const CString& folder, const CString& pgIni, int familyKind) {
    FamilyMakes makes;
    makes.enhanced = !IsTesselGroupFamily(familyKind);
    for (int n = 1;; ++n) {
        auto row = [&](const char* what) {
            CString key;
            key.Format("%s %d", what, n);
            char buffer[MAX_PATH] = {};
            GetPrivateProfileStringA("Toolchain", key, "", buffer, sizeof buffer, pgIni);
            return CString(buffer);
        };
        CString name = row("Toolchain Name");
        if (name.IsEmpty()) return makes;
        CString profileFolder = row("Profile Folder"), profileName = row("Profile Name");
        // Entries of another family, or without a complete profile location, are passed over but
        // do not end the walk.
        if (FamilyOfToolchain(name) != familyKind || profileFolder.IsEmpty() || profileName.IsEmpty()) continue;
        CString profile = MakeFilePath(MakeFilePath(folder, profileFolder), profileName);
        if (GetPrivateProfileIntA("Generation File Set", "FileSet", 0, profile) != 0) makes.cStartup = true;
        if (GetToolchainKind(name) == 8) makes.enhanced = true;
    }
}

} // namespace

// Fills the answer with one project type per line and a blank line at the end, so two types give
// "A\nB\n\n". Standard types take precedence when both switches are set; with neither, the answer
// is the blank line alone. An unknown family or a label that does not fit it returns 1 and leaves
// the answer untouched.
int GetSupportedProjectTypesText(const char* familyName, const char* toolchainLabel, const char* generatorFolder,
                                 const int* standardTypes, const int* debuggerOnlyTypes, CString& answer) {
    CString folder = generatorFolder ? generatorFolder : "";
    GetGeneratorApp().SetGeneratorFolder(folder);
    CString pgIni = MakeFilePath(folder, "PG.ini");
    CStringArray names;
    if (standardTypes && *standardTypes) {
        int familyKind = GetFamilyKind(familyName ? familyName : "");
        if (familyKind < 0) return 1;
        CString label = toolchainLabel ? toolchainLabel : "";
        bool found = false;
        for (const LabelRow& row : kLabels)
            if (row.familyKind == familyKind && LabelMatches(row, label)) {
                found = true;
                break;
            }
        if (!found) return 1;
        ReadNumberedNames(pgIni, "Standard project type", names);
        const char* importName = GetProjectKindName(ProjectImportMakefile);
        const FamilyMakes makes = WhatFamilyMakes(folder, pgIni, familyKind);
        // Running backwards keeps the remaining indexes valid, since RemoveAt moves the later
        // names down.
        for (int i = names.GetSize() - 1; i >= 0; --i) {
            const int kind = GetProjectKind(names[i]);
            // The import type is taken out wherever the profile lists it, because it is added
            // again below on a condition of its own.
            if (names[i] == importName || (kind == ProjectCStartupApplication && !makes.cStartup) ||
                (kind == ProjectEnhancedApplication && !makes.enhanced))
                names.RemoveAt(i);
        }
        CString parser = MakeFilePath(folder, familyKind == FamilyNimbra ? "RuleloomNimbra.DLL" : "Ruleloom.DLL");
        // The import type is offered only if the path check on the family's parser library gives
        // 0.
        if (GetPathKind(parser) == 0) names.Add(importName);
    } else if (debuggerOnlyTypes && *debuggerOnlyTypes) {
        ReadNumberedNames(pgIni, "Project type", names);
        for (int i = 0; i < names.GetSize(); ++i) {
            CString prefixed;
            prefixed.Format("%s - ", GetProjectKindName(ProjectDebuggerOnly));
            names.SetAt(i, prefixed + names[i]);
        }
    }
    answer.Empty();
    for (int i = 0; i < names.GetSize(); ++i)
        answer += names[i] + "\n";
    answer += "\n";
    return 0;
}

// On entry size holds the capacity of bits, on return the number of bytes needed. Bits may be null
// to ask for the size alone. A kind without an icon needs 0 bytes and still succeeds.
int GetIconBits(const char* projectType, const char* imageKind, unsigned char* bits, int* size) {
    if (!imageKind || !size) return 1;
    bool image = std::strcmp(imageKind, "PROJECT_TYPE_SMALL") == 0;
    if (!image && std::strcmp(imageKind, "PROJECT_TYPE_MASK_SMALL") != 0) return 1;
    int kind = GetProjectKind(projectType);
    int needed = 0;
    for (const IconRow& row : kIcons) {
        if (row.projectKind != kind) continue;
        CBitmap bitmap;
        if (bitmap.LoadBitmap(image ? row.image : row.mask)) {
            BITMAP info{};
            bitmap.GetBitmap(&info);
            // The byte count is row width times height, so 8 bytes by 16 rows gives 128; anything
            // above 1024 is cut to that limit.
            needed = std::min(info.bmWidthBytes * info.bmHeight, kIconByteLimit);
        }
        break;
    }
    // The capacity is saved before size is overwritten, so a caller whose buffer is too small gets
    // 1 together with the size to retry with.
    int capacity = *size;
    *size = needed;
    if (capacity < needed) return 1;
    // The platform's bitmaps carry their geometry only: the bits are handed over blank.
    if (bits && needed > 0) std::memset(bits, 0, static_cast<size_t>(needed));
    return 0;
}

// A missing entry reads as "False" and gives a false result, as does an empty one. The answer is
// overwritten in either case, so it is meaningful only after true.
bool GetProjectTypeInformationText(const char* projectType, CString& answer) {
    CString guide = MakeFilePath(GetGeneratorApp().GetGeneratorFolder(), "PgGuide.ini");
    char buffer[256] = {};
    GetPrivateProfileStringA("ProjectTypeInformation", projectType, "False", buffer, sizeof buffer, guide);
    answer = buffer;
    return !answer.IsEmpty() && answer != "False";
}

// Sets selected[i] to 1 for a target whose name contains one of the filter texts, and to 0
// otherwise. The targets array ends with a null entry, and selected needs room for one int per
// target.
int GetSupportedTargetsBody(TargetRecord** targets, const char* generatorFolder, int* selected) {
    CGeneratorApp& app = GetGeneratorApp();
    delete GeneratorContextSlot();
    GeneratorContextSlot() = new CGeneratorContext;
    app.SetGeneratorContext(&GeneratorContextSlot());
    CGeneratorContext& context = *GeneratorContextSlot();
    context.SetGeneratorFolder(generatorFolder ? generatorFolder : "");
    CStringArray filters;
    for (int n = 1;; ++n) {
        CString key, value;
        key.Format("%d", n);
        if (!context.ReadGeneratorSetting("Target Filter", key, value)) break;
        // The returned token is dropped; what the call leaves in value, stripped of its quotes,
        // becomes the filter.
        NextToken(value, "|");
        value.TrimLeft('"');
        value.TrimRight('"');
        filters.Add(value);
    }
    if (filters.IsEmpty()) return 0;
    int i = 0;
    for (TargetRecord** t = targets; t && *t; ++t, ++i) {
        if (!selected) break;
        selected[i] = 0;
        // The search is case-sensitive and matches anywhere in the name, so the filter "AB"
        // selects "xABy" but not "xaby". A target without a name stays 0.
        for (int f = 0; f < filters.GetSize(); ++f)
            if ((*t)->name && std::strstr((*t)->name, filters[f])) selected[i] = 1;
    }
    // The context served this one query, so it is deleted and the application's pointer to it is
    // cleared afterwards.
    app.DeleteGeneratorContext();
    app.SetGeneratorContext(nullptr);
    return 0;
}
