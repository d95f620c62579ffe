#pragma once
// What a project was generated with, as its setup file (".pgs") records it; one instance is kept
// between export calls and every export works on a copy.
#include "platform/afx/String.h"

class CGeneratorContext;

class CReGenerator {
public:
    CReGenerator() = default;
    CReGenerator(const CReGenerator&) = default;
    CReGenerator& operator=(const CReGenerator&) = default;
    virtual ~CReGenerator() = default;

    void CaptureFromContext(const CGeneratorContext* context);
    void GetSetupFilePath(CString& out) const;
    int IsNotEditable(const CGeneratorContext* context) const;
    int WriteSetupFile(const CGeneratorContext* context) const;
    int ReadSetupFile(const CString& path, CGeneratorContext* context);
    void SaveState() const;
    void LoadState();

    CString m_version = "1.0";
    CString m_toolchain, m_toolchainName, m_toolchainVersion;
    CString m_cpuFamily, m_cpuSeries, m_cpuType;
    CString m_operatingMode;
    CString m_projectName, m_projectType;
    CString m_stackPointerAddress, m_stackSize, m_stackSectionName, m_stackSectionAddress;
    CString m_stackSourceFile, m_stackDescription, m_defaultStackPointerAddress, m_defaultStackSize;
    CString m_projectDirectory;
    CString m_generatorFolder;
    CString m_setupFileName;
    int m_ioItemState = 0;
    int m_ioFileExists = 0;
    CString m_profileFolder, m_profileName, m_templateFolder;
    CString m_ioFileName, m_ioFileExtension, m_ioTemplateFileName, m_ioDescription;
    int m_stackItemState = 0;
    CString m_newStackPointerAddress, m_newStackSize, m_newStackSectionStart;
};

// The body of GetSetupFile: 1 for a project that cannot be edited, else 0 and the path.
int GetSetupFileBody(const CGeneratorContext* context, CString& out);
// Trims a stack value and keeps it only as "H'" and at most eight hexadecimal digits; 0 when kept.
int NormalizeHexValue(CString& text);
void ResetReGeneratorState();
