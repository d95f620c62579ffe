#pragma once
// The option-constant vocabulary: option items and their parts, display names, CPU and series
// lists, run-time library names and start-up file lines. Project settings and option sets store
// positions in these arrays, so the order of every array is part of the data.

// Option items and item parts.
extern const char kCoreItem[];
extern const char* const kCoreMemoryNames[3];
extern const char kCoreSwitch[];
extern const char* const kCoreMemoryItems[3];
extern const char* const kDoubleAsFloat[2];
extern const char kInputLibraryItem[];
extern const char kStartItem[];
extern const char kUnassignedSectionItem[];
extern const char kDefineItem[];
extern const char* const kVortaCpuItems[8];
extern const char* const kVortaCpuItems2[8];
extern const char* const kSbrMode[2];
extern const char* const kSbrValuePattern[2];
extern const char* const kRegisterParameters[2];
extern const char* const kSpeed[2];
extern const char* const kLongReturn[2];
extern const char* const kStructReturn[2];
extern const char* const kExceptions[2];
extern const char* const kRtti[2];
extern const char* const kBitOrder[2];
extern const char* const kPacking[2];
extern const char* const kStackModel[3];
extern const char* const kStandardLibrary[24];
extern const char kEcppSwitch[];
extern const char* const kBuildModes[2];
extern const char* const kOutputForms[2];

// Display names and codes.
extern const char* const kEndianNames[2];
extern const char* const kPicNames[2];
extern const char* const kDoubleNames[2];
extern const char* const kFpuNames[3];
extern const char* const kDenormaliseNames[2];
extern const char* const kRoundingNames[2];
extern const char* const kOperatingModeLetters[4];
extern const char* const kOperatingModeNames[4];
extern const char* const kAddressWidths[4];
extern const char* const kAddressSpaceNames[4];
extern const char* const kModeSuffixes[4];
extern const char* const kOptimisationNames[2];
extern const char kLibraryGroupName[];

// CPU and series lists.
extern const char* const kKalyxCpuNames[12];
extern const char* const kVortaSeriesNames[8];
extern const char* const kTessel16SeriesNames[6];
extern const char* const kMcu32SeriesNames[4];
extern const char* const kRisc32SeriesNames[4];
extern const char* const kOtherMcu32SeriesNames[1];
extern const char* const kNimbraSeriesNames[4];

// Run-time library file names of the 32-bit family (the 48 names vary by FPU x round x denormalise
// x endian x PIC, PIC fastest) and of the 8/16-bit family.
extern const char* const kKalyxLibraries2a[2];
extern const char* const kKalyxLibraries4a[4];
extern const char* const kKalyxLibraries4b[4];
extern const char* const kKalyxLibraries2b[2];
extern const char* const kKalyxLibraries4c[4];
extern const char* const kKalyxLibraries4d[4];
extern const char* const kKalyxLibraries8a[8];
extern const char* const kKalyxLibraries8b[8];
extern const char* const kKalyxLibraries48[48];
extern const char* const kKalyxCoreLibrary[1];
extern const char* const kVortaLibraries8a[8];
extern const char* const kVortaLibraries8b[8];
extern const char* const kVortaLibraries8c[8];
extern const char* const kVortaLibraries8d[8];
extern const char* const kVortaLibraries4a[4];
extern const char* const kVortaLibraries4b[4];

// Start-up file lines.
extern const char* const kIoStreamLines[2];
extern const char* const kHeapLines[2];
extern const char* const kAssemblerDefinitions[20];
extern const char* const kStackSectionLines[8];
extern const char kStackPragma[];
extern const char* const kCDefinitions[5];

template <class T, unsigned N> constexpr int CountOf(T (&)[N]) {
    return static_cast<int>(N);
}
