#include <memory>

#include "generator/engine/AddonLibrary.h"
#include "generator/engine/ExportCall.h"
#include "generator/engine/FileSet.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/ReGenerator.h"
#include "generator/engine/ResourceLibraryScope.h"
#include "generator/engine/StringIds.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/engine/VectorFile.h"
#include "generator/engine/WizardRecords.h"
#include "platform/afx/File.h"
#include "platform/afx/Time.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/File.h"
#include "platform/win/Time.h"

namespace {

enum : UINT {
    IDS_EXT_H = 69,
    IDS_EXT_INC = 71,
    IDS_REPLACE_CAPTION = 20002,
    IDS_REPLACE_QUESTION = 20003,
};

// Every banner line is 73 characters and a CR LF on disk.
constexpr int kBannerLineBytes = 75;
constexpr int kFileNameField = 2 * kBannerLineBytes + 17;
constexpr int kBannerBytes = 10 * kBannerLineBytes;

// What text mode writes for a text: every line feed as CR LF.
CString AsWritten(CString text) {
    text.Replace("\n", "\r\n");
    return text;
}

CString ReplaceQuestion(const CString& path) {
    CString folder, name, extension;
    SplitFilePath(path, folder, name, extension);
    CString question;
    question.Format(LoadText(IDS_REPLACE_QUESTION), (name + extension).GetString());
    return question;
}

CString Padded(const char* format, const CString& value) {
    CString text;
    text.Format(format, value.GetString());
    return text;
}

} // namespace

// The files of one generation, all or none. The run goes over the files twice: the first pass asks
// each question (once per file) and names each file it would write, writing none; the files named
// are then checked; the second pass writes them. A write that fails stops the writing, and every
// file is put back as it was.
class CGenerationWrites {
public:
    bool Planning() const { return m_planning; }
    // Whether `destination` is written now. While planning, a file that is there is asked about
    // (unless `question` is empty), No keeps it; every other one is named for the check. `source` is
    // the file it is copied from (the same file is kept as it is).
    bool Take(const CString& destination, const CString& question, const CString& source = CString()) {
        if (!m_planning) return m_failed.IsEmpty() && m_files.Holds(destination);
        if (!source.IsEmpty() && source.CompareNoCase(destination) == 0) return false;
        if (m_files.Holds(destination) || IsKept(destination)) return false;
        // Replacing a file is not undone: the question keeps it unless the user says Yes.
        if (!question.IsEmpty() && GetPathKind(destination) == 0 &&
            ShowMessage(1, question, MB_YESNO | MB_DEFBUTTON2, LoadText(IDS_REPLACE_CAPTION)) == IDNO) {
            m_kept.Add(destination);
            return false;
        }
        m_files.Add(destination, true, source);
        return false;
    }
    // A folder another writes into under names of its own choosing (the I/O-register library): what
    // it holds when the writing starts is kept, so that a run that fails puts back what was written
    // there too. False once the writing has failed: nothing more is written.
    bool TakeFolder(const CString& folder) {
        if (m_planning) m_files.AddFolder(folder);
        return !m_planning && m_failed.IsEmpty();
    }
    // The files named are checked (one box names the first that cannot be written); then the
    // second pass writes.
    bool StartWriting() {
        m_planning = false;
        return m_files.Check();
    }
    void Fail(const CString& path, const CString& cause) {
        if (!m_failed.IsEmpty()) return;
        m_failed = path;
        m_cause = cause;
    }
    // A write that failed: the system's cause of the failure just met is named with it.
    void Fail(const CString& path) { Fail(path, WriteFailedCause()); }
    // After the writing pass: 0 when every file was written; else every file back and the one
    // that failed named, 1.
    int Finish() const {
        if (m_failed.IsEmpty()) return 0;
        m_files.PutBack();
        return RefuseFile(m_failed, m_cause);
    }

private:
    bool IsKept(const CString& path) const {
        for (int i = 0; i < m_kept.GetSize(); ++i)
            if (m_kept[i].CompareNoCase(path) == 0) return true;
        return false;
    }
    bool m_planning = true;
    CFileSet m_files;
    CStringArray m_kept;
    CString m_failed, m_cause;
};

int WriteBannerFile(const CString& destination, bool cBox, bool groupFamily, const CString (&fields)[4],
                    const CString& body, int mode) {
    FILETIME started{};
    GetSystemTimeAsFileTime(&started);
    auto write = [&](CFile& file) {
        CString version = LoadText(IDS_PRODUCT_VERSION);
        version.TrimRight("\r\n");
        CString banner = AsWritten(FormatBanner(cBox, version, groupFamily));
        file.Write(banner.GetString(), static_cast<UINT>(banner.GetLength()));
        for (int i = 0; i < 4; ++i) {
            file.Seek(kFileNameField + i * kBannerLineBytes, CFile::begin);
            file.Write(fields[i].GetString(), static_cast<UINT>(fields[i].GetLength()));
        }
        file.Seek(kBannerBytes, CFile::begin);
        if (!body.IsEmpty()) {
            CString written = AsWritten(body);
            file.Write(written.GetString(), static_cast<UINT>(written.GetLength()));
        }
        SetFileTime(file.m_hFile, &started, &started, &started);
    };
    bool written = false;
    if (mode == 0) {
        // The copied template is written over in place: its text stays behind the banner.
        CFile file;
        written = file.Open(destination, CFile::modeWrite | CFile::shareDenyNone) && WorkOnFile(file, [&](CFile& f) {
                      write(f);
                      return true;
                  });
    } else {
        // A new file replaces the one there whole or not at all.
        written = WriteFileWhole(destination, CFile::shareExclusive, write);
    }
    return written ? 1 : 0;
}

int BannerBoxKind(const CString& extension) {
    CString c, h, src, inc, cpp;
    if (!c.LoadString(IDS_EXT_C) || !h.LoadString(IDS_EXT_H) || !src.LoadString(IDS_EXT_SRC) ||
        !inc.LoadString(IDS_EXT_INC) || !cpp.LoadString(IDS_EXT_CPP))
        return -1;
    if (extension == c || extension == h || extension == cpp) return 1;
    return extension == src || extension == inc ? 0 : 2;
}

int CExportCall::WriteFileBanner(CGeneratorContext& context, const CString& destination, const CString& fileName,
                                 const CString& extension, const CString& description, const CString& body,
                                 int mode) {
    int box = BannerBoxKind(extension);
    if (box < 0) return 0;
    CString date = CTime::GetCurrentTime().Format("%a, %b %d, %Y");
    const CString fields[4] = {fileName, date, description, context.m_cpuType};
    if (WriteBannerFile(destination, box == 1, IsTesselGroupFamily(context.m_familyKind) != 0, fields, body, mode))
        return 1;
    // A banner or body that could not be written is reported like a file that cannot be opened.
    ShowMessage(0, FileErrorText(IDS_FILE_ERROR, destination), MB_OK, nullptr);
    return 0;
}

int CExportCall::GenerateFile(CGeneratorContext& context, const GenerationFileRecord& record, const CString& body) {
    const CString& base = record.fields[GenerationFileRecord::BaseName];
    const CString& extension = record.fields[GenerationFileRecord::Extension];
    const CString& templateName = record.fields[GenerationFileRecord::Template];
    CString fileName = base + "." + extension;
    CString destination = context.m_projectDirectory + "\\" + fileName;
    if (templateName.IsEmpty()) return 0;
    CString templatePath = templateName != "0" ? GetGenerateFileFolder() + templateName : CString();
    if (!m_writes->Take(destination, ReplaceQuestion(destination), templatePath)) return 0;
    const CString& description = record.fields[GenerationFileRecord::Description];
    int box = BannerBoxKind(extension);
    CString date = CTime::GetCurrentTime().Format("%a, %b %d, %Y");
    const CString fields[4] = {fileName, date, description, context.m_cpuType};
    const bool groupFamily = IsTesselGroupFamily(context.m_familyKind) != 0;
    bool written;
    if (!templatePath.IsEmpty()) {
        // The template is copied beside the file and takes its banner there: a copy or banner that
        // fails leaves the file that was there whole, and no cut file.
        written = CopyFileWhole(templatePath, destination, [&](const CString& copy) {
            return box < 0 || WriteBannerFile(copy, box == 1, groupFamily, fields, body, 0);
        });
    } else {
        written = box >= 0 && WriteBannerFile(destination, box == 1, groupFamily, fields, body, 1);
    }
    if (!written) {
        m_writes->Fail(destination);
        return 1;
    }
    context.m_projectSettings->m_generatedFiles.SetAt(destination, templatePath);
    return 0;
}

int CExportCall::Generate(CGeneratorContext& context) {
    CGenerationWrites writes;
    m_writes = &writes;
    GenerateFiles(context);
    CopyGeneratedFiles(context);
    if (!writes.StartWriting()) {
        m_writes = nullptr;
        return 1;
    }
    int result = GenerateFiles(context);
    CopyGeneratedFiles(context);
    m_writes = nullptr;
    return writes.Finish() != 0 ? 1 : result;
}

int CExportCall::GenerateFiles(CGeneratorContext& context) {
    CProjectSettings& settings = *context.m_projectSettings;
    settings.m_generatedFiles.RemoveAll();

    // A file that could not be written stops the writing (the run puts every file back); a file
    // the user chose to keep is no failure.
    int failed = 0;
    for (POSITION pos = settings.m_startupFileNames.GetStartPosition(); pos;) {
        CString path, name;
        settings.m_startupFileNames.GetNextAssoc(pos, path, name);
        if (GetPathKind(path) != 0) continue;
        CString folder, base, extension, destination;
        SplitFilePath(path, folder, base, extension);
        JoinFilePath(context.m_projectDirectory, name, extension, destination);
        if (!m_writes->Take(destination, ReplaceQuestion(destination), path)) continue;
        if (CopyFileWhole(path, destination, {}))
            settings.m_generatedFiles.SetAt(destination, path);
        else
            m_writes->Fail(destination), failed = 1;
    }

    CString release, debug;
    if (!release.LoadString(IDS_RELEASE) || !debug.LoadString(IDS_DEBUG)) return 1;

    if (context.m_wizardProjectKind != 3 && context.m_wizardProjectKind != 9) {
        for (GenerationFileRecord** r = context.m_generationList; r && *r; ++r) {
            if ((*r)->fields[GenerationFileRecord::BaseName] == "Init_bsc") {
                // The I/O-register library writes files of its own choosing: only the writing pass
                // calls it, and its folder is put back with the rest when the run fails, the
                // library's own failure included (the rest of the list is not written then).
                if (!m_writes->TakeFolder(context.m_projectDirectory)) continue;
                CRegmeshLibrary regmesh;
                CString title = LoadText(context.m_familyKind != 0 ? IDS_VORTA_TITLE : IDS_KALYX_TITLE);
                if (regmesh.Generate(title, context.m_cpuSeries, context.m_cpuType, context.m_projectDirectory,
                                     GetGeneratorApp().GetRegmeshModule())) {
                    m_writes->Fail(context.m_projectDirectory,
                                   "The I/O-register library could not write its files into this folder");
                    failed = 1;
                    break;
                }
                continue;
            }
            failed |= GenerateFile(context, **r, CString());
        }
        if (context.m_familyKind == FamilyNimbra && settings.m_startup.m_startupVariant == 1 &&
            HasName(context.m_family6Record))
            failed |= GenerateFile(context, *context.m_family6Record, CString());
        if (!context.m_ioStreamCount.IsEmpty() && context.m_ioStreamRecord)
            failed |= GenerateFile(context, *context.m_ioStreamRecord,
                         "/*Number of I/O Stream*/\n#define IOSTREAM " + context.m_ioStreamCount + "\n");
        if (!context.m_heapSize.IsEmpty() && context.m_heapRecord)
            failed |= GenerateFile(context, *context.m_heapRecord,
                         "/* size of area managed by sbrk */\n#define HEAPSIZE " + context.m_heapSize + "\n");
        CString h;
        if (!h.LoadString(IDS_EXT_H)) return 1;

        GenerationFileRecord* startup = context.m_startupRecord;
        if (!context.m_stackSize.IsEmpty() && startup) {
            bool header = startup->fields[GenerationFileRecord::Extension] == h;
            CString definition =
                Padded(header ? " %-11s   /* Do not modify this line. */" : " %-11s   ; Do not modify this line.",
                       context.m_stackSize);
            CString body;
            if (header) {
                context.m_startupDefinitionLine = "#pragma stacksize" + definition;
                body = context.m_startupDefinitionLine + "\n";
            } else {
                bool oldSection = context.m_familyKind != 0 || context.m_toolchainMajor < 7;
                context.m_startupDefinitionLine = "StackEND:          .res.b" + definition;
                body = CString("\t\t") + (oldSection ? ".section    Stack,STACK" : ".section    S,STACK") + "\n" +
                       "\t\t.export     _PowerON_Reset_SP\n" + "\t\t.export     _Manual_Reset_SP\n" + "\n" +
                       context.m_startupDefinitionLine + "\n" + "_PowerON_Reset_SP: .equ $\n" +
                       "_Manual_Reset_SP:  .equ $\n" + "\t\t.end\n";
            }
            failed |= GenerateFile(context, *startup, body);
        }

        const CStartupOptionMap& startupOptions = settings.m_startup;
        if (!context.m_userStackSize.IsEmpty() && HasName(startup)) {
            CString body;
            body += "#define __STACKSIZE__   " +
                    Padded(" %-11s // user stack", context.m_userStackFlag ? context.m_userStackSize : CString("0x0")) +
                    "\n";
            body += "#define __ISTACKSIZE__  " + Padded(" %-11s // interrupt stack", context.m_interruptStackSize) + "\n";
            body += "#define __HEAPSIZE__    " +
                    Padded(" %-11s // heap size",
                           startupOptions.m_heapByDefine == 1 ? context.m_heapSize2 : CString("0x0")) +
                    "\n";
            body += "#define __STANDARD_IO__ " +
                    Padded(" %-1s \t\t\t // use standard I/O (ex printf)",
                           CString(startupOptions.m_standardIo == 1 ? "1" : "0")) +
                    "\n";
            if (context.m_familyKind == FamilyTessel) {
                CString watchdog = startupOptions.ReadCpuDefinition("CPU Information", "WATCHDOG_Define", "");
                if (settings.m_cpuGroupIndex == 5 || watchdog == "OutPut")
                    body += "#define __WATCH_DOG__   " +
                            Padded(" %-1s \t\t\t // When watchdog is made effective after reset, here is set to 1.",
                                   CString("0")) +
                            "\n";
            }
            failed |= GenerateFile(context, *startup, body);
        }

        if (context.m_macroSymbolFlag == 1 && HasName(context.m_macroSymbolRecord)) {
            bool nearFar = context.m_familyKind == FamilyTessel && settings.m_cpuGroupIndex != 5;
            CString suffix;
            if (settings.m_fileSetKind == 2 && !settings.GetSectionSuffix().IsEmpty())
                suffix = "_" + settings.GetSectionSuffix();
            // The debugger section's name carries the ROM-type suffix itself.
            CString vector = startupOptions.ReadCpuDefinition(
                startupOptions.GetDebuggerSectionName(startupOptions.m_debuggerKind), "VECTOR_ADR_STARTUP", "");
            CString romTop = startupOptions.ReadCpuDefinition("CPU Information", "ROM_TopAddr" + suffix, "");
            CString body = "; Macro Symbol definition\n";
            auto symbol = [&body](const char* name, const CString& value, const char* comment) {
                body += CString(name) + "\t" + value + "\t" + comment + "\n";
            };
            if (nearFar) {
                symbol("__NEAR_ROM_FLG__   .equ", "0", "; NEAR ROM flag definition");
                symbol("__FAR_RAM_FLG__    .equ", "0", "; FAR RAM flag definition");
            }
            symbol("__STANDARD_IO__    .equ", startupOptions.m_standardIo ? "1" : "0",
                   "; STANDARD I/O flag definition");
            symbol("__HEAPSIZE__       .equ", startupOptions.m_heapByDefine == 1 ? context.m_heapSize2 : CString("0H"),
                   "; HEEP SIZE definition");
            if (!context.m_userStackSize.IsEmpty())
                symbol("__STACKSIZE__      .equ", context.m_userStackFlag ? context.m_userStackSize : CString("0H"),
                       "; STACK SIZE definition");
            if (!context.m_interruptStackSize.IsEmpty())
                symbol("__ISTACKSIZE__     .equ", context.m_interruptStackSize, "; INTERRUPT STACK SIZE definition");
            if (!vector.IsEmpty()) symbol("__VECTOR_ADR__     .equ", vector, "; INTERRUPT VECTOR ADDRESS definition");
            if (!romTop.IsEmpty()) symbol("__ROM_TOPADR__     .equ", romTop, "; ROM TOP ADDRESS definition");
            if (nearFar) symbol("__SPECIAL_PRG__    .equ 0f8000H", CString(), "; Special page program address");
            failed |= GenerateFile(context, *context.m_macroSymbolRecord, body);
        }

        if (context.m_vectorFileCount > 0 && context.m_vectorFlag && context.m_vectorFileRecords) {
            for (int v = 0; v < context.m_vectorFileCount; ++v) {
                const GenerationFileRecord* record = context.m_vectorFileRecords[v];
                if (!record) continue;
                CString path = context.m_projectDirectory + "\\" + record->fields[GenerationFileRecord::BaseName] +
                               "." + record->fields[GenerationFileRecord::Extension];
                CString templatePath;
                if (!settings.m_generatedFiles.Lookup(path, templatePath)) continue;
                if (!context.m_vectorList1 || !context.m_vectorList2) continue;
                POSITION symbols = context.m_vectorList1->GetHeadPosition();
                POSITION descriptions = context.m_vectorList2->GetHeadPosition();
                // The handlers go into the file this run made: one that cannot take them fails the
                // run, and every file is put back.
                CVectorFileReader writer;
                CString cause;
                for (int k = 0; symbols && descriptions && cause.IsEmpty(); ++k) {
                    CString symbol = context.m_vectorList1->GetNext(symbols);
                    CString description = context.m_vectorList2->GetNext(descriptions);
                    cause = writer.WriteVectorSection(k, path, symbol, description);
                }
                if (!cause.IsEmpty()) {
                    m_writes->Fail(path, cause + ", so the vector table's handlers are not in it");
                    failed = 1;
                }
            }
        }
    }

    CReGenerator working;
    working.CaptureFromContext(&context);
    // The setup file is rewritten without a question: it is the project's own.
    if (!working.IsNotEditable(&context) && m_writes->Take(working.SetupFileLocation(), CString()) &&
        !WriteTextWhole(working.SetupFileLocation(), working.SetupFileText(&context), CFile::shareDenyWrite)) {
        m_writes->Fail(working.SetupFileLocation());
        failed = 1;
    }

    if (context.m_summaryFlag) {
        // A "Readme.txt" already in the folder (another project's, or the user's own) is replaced
        // only when the user agrees, like every other file the generation writes.
        CString readme = context.m_projectDirectory + "\\Readme.txt";
        if (m_writes->Take(readme, ReplaceQuestion(readme)) &&
            !WriteTextWhole(readme, context.m_summaryText, CFile::shareExclusive)) {
            m_writes->Fail(readme);
            return 1;
        }
    }
    return failed;
}

void CExportCall::CopyGeneratedFiles(CGeneratorContext& context) {
    CStringArray sources, targets;
    CProjectSettings& settings = *context.m_projectSettings;
    settings.m_generationFiles.GetCopyLists(sources, targets);
    for (int i = 0; i < sources.GetSize() && i < targets.GetSize(); ++i) {
        if (!m_writes->Take(targets[i], ReplaceQuestion(targets[i]), sources[i])) continue;
        if (CopyFileWhole(sources[i], targets[i], {}))
            settings.m_generatedFiles.SetAt(targets[i], CString());
        else
            m_writes->Fail(targets[i]);
    }
}

int GenerateBody() {
    CGeneratorContext* context = GetGeneratorContext();
    if (!context) return 1;
    CResourceLibraryScope resources(CResourceLibraryScope::ForGenerate, context->m_projectSettings->m_generatorFolder);
    CExportCall call;
    return call.Generate(*context);
}
