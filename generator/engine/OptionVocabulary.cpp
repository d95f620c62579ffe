#include "generator/engine/OptionVocabulary.h"

const char kCoreItem[] = "S|ORVIGEN|";
const char* const kCoreMemoryNames[3] = {"", "MEM0", "MEM1"};
const char kCoreSwitch[] = "B|ORVIGEN|1";
const char* const kCoreMemoryItems[3] = {"", "S|ORVIGEN_MEM0|", "S|ORVIGEN_MEM1|"};
const char* const kDoubleAsFloat[2] = {"", "S|DOUBLE|FLOAT"};
const char kInputLibraryItem[] = "S|INPUTLIBRARY|";
const char kStartItem[] = "S|START|";
const char kUnassignedSectionItem[] = "S|UNASSIGNEDSECTION|";
const char kDefineItem[] = "S|DEFINE|";
const char* const kVortaCpuItems[8] = {"S|CPU|V1", "S|CPU|KQ7", "S|CPU|WJ2", "S|CPU|V2",
                                       "S|CPU|V3", "S|CPU|V4",  "S|CPU|V5",  "S|CPU|V6"};
const char* const kVortaCpuItems2[8] = {"S|CPU|V1", "S|CPU|KQ7", "S|CPU|WJ2", "S|CPU|V2",
                                        "S|CPU|V3", "S|CPU|V4",  "S|CPU|V5",  "S|CPU|V6"};
const char* const kSbrMode[2] = {"", "S|SBR|CUSTOM"};
const char* const kSbrValuePattern[2] = {"", "I|SBR|%s"};
const char* const kRegisterParameters[2] = {"I|REGPARAM|2", "I|REGPARAM|3"};
const char* const kSpeed[2] = {
    "B|SPEED|0", "B|SPEED|1] [S|SPEED|REGISTER|SWITCH|SWITCH|SHIFT|STRUCT|EXPRESSION|LOOP|INLINE=105"};
const char* const kLongReturn[2] = {"B|LONGREG|0", "B|LONGREG|1"};
const char* const kStructReturn[2] = {"B|STRUCTREG|0", "B|STRUCTREG|1"};
const char* const kExceptions[2] = {"B|EXCEPTION|0", "B|EXCEPTION|1"};
const char* const kRtti[2] = {"B|RTTI|0", "B|RTTI|1"};
const char* const kPacking[2] = {"B|PACK|0", "B|PACK|1"};
const char* const kBitOrder[2] = {"S|BIT_ORDER|LEFT", "S|BIT_ORDER|RIGHT"};
const char* const kStackModel[3] = {"S|STACK|SMALL", "S|STACK|MEDIUM", "S|STACK|LARGE"};
const char* const kStandardLibrary[24] = {
    "B|RUNTIME|0", "B|RUNTIME|1", "B|NEW|0",     "B|NEW|1",     "B|CTYPE|0",     "B|CTYPE|1",
    "B|MATH|0",    "B|MATH|1",    "B|MATHF|0",   "B|MATHF|1",   "B|STDARG|0",    "B|STDARG|1",
    "B|STDIO|0",   "B|STDIO|1",   "B|STDLIB|0",  "B|STDLIB|1",  "B|STRING|0",    "B|STRING|1",
    "B|IOS|0",     "B|IOS|1",     "B|COMPLEX|0", "B|COMPLEX|1", "B|CPPSTRING|0", "B|CPPSTRING|1",
};
const char kEcppSwitch[] = "B|ECPP|1";
const char* const kBuildModes[2] = {"S|MODE|NOTADD", "S|MODE|BUILD/CHANGED"};
const char* const kOutputForms[2] = {
    "S|FORM|LIBRARY|U] [S|OUTPUT|\"$(CONFIGDIR)\\$(PROJECTNAME).lib\"",
    "S|FORM|STYPE] [S|OUTPUT|\"$(CONFIGDIR)\\$(PROJECTNAME).mot\"",
};

const char* const kEndianNames[2] = {"Endian Big", "Endian Little"};
const char* const kPicNames[2] = {"No PIC", "PIC"};
const char* const kDoubleNames[2] = {"Double as is", "Double as float"};
const char* const kFpuNames[3] = {"FPU Unused", "FPU Single", "FPU Double"};
const char* const kDenormaliseNames[2] = {"Denormalize OFF", "Denormalize ON"};
const char* const kRoundingNames[2] = {"Round to Nearest even", "Round to Zero"};
const char* const kOperatingModeLetters[4] = {"N", "A", "M", "X"};
const char* const kOperatingModeNames[4] = {"Normal", "Advanced", "Middle", "Maximum"};
const char* const kAddressWidths[4] = {":20", ":24", ":28", ":32"};
const char* const kAddressSpaceNames[4] = {"1M byte", "16M byte", "256M byte", "4G byte"};
const char* const kModeSuffixes[4] = {"", ":M", ":D", ":MD"};
const char* const kOptimisationNames[2] = {"Code Size", "Speed"};
const char kLibraryGroupName[] = "DSP Library";

const char* const kKalyxCpuNames[12] = {"KX-1",  "KX-1A", "KX-2", "KX-2A", "KX-2M", "KX-3",
                                        "KX-3A", "KX-3F", "KX-4", "KX-4A", "KX-4F", "KX-5"};
const char* const kVortaSeriesNames[8] = {"V1", "KQ-7", "WJ2", "V2", "V3", "V4", "V5", "V6"};
const char* const kTessel16SeriesNames[6] = {"T16", "T16A", "T16C", "T16E", "T16L", "T16X"};
const char* const kMcu32SeriesNames[4] = {"Q32", "Q32A", "Q32C", "Q32E"};
const char* const kRisc32SeriesNames[4] = {"O32", "O32A", "O32C", "O32E"};
const char* const kOtherMcu32SeriesNames[1] = {"Z100"};
const char* const kNimbraSeriesNames[4] = {"Nimbra-S1", "Nimbra", "Nimbra-S2", "Nimbra-S3"};

const char* const kKalyxLibraries2a[2] = {"kx1lib.lib", "kx1libb.lib"};
const char* const kKalyxLibraries4a[4] = {"kx2lib.lib", "kx2libb.lib", "kx2libp.lib", "kx2libbp.lib"};
const char* const kKalyxLibraries4b[4] = {"kx2alib.lib", "kx2alibb.lib", "kx2alibp.lib", "kx2alibbp.lib"};
const char* const kKalyxLibraries2b[2] = {"kx2mlib.lib", "kx2mlibb.lib"};
const char* const kKalyxLibraries4c[4] = {"kx3lib.lib", "kx3libb.lib", "kx3libp.lib", "kx3libbp.lib"};
const char* const kKalyxLibraries4d[4] = {"kx3alib.lib", "kx3alibb.lib", "kx3alibp.lib", "kx3alibbp.lib"};
const char* const kKalyxLibraries8a[8] = {"kx4lib.lib",  "kx4libp.lib",  "kx4libb.lib",  "kx4libbp.lib",
                                          "kx4libd.lib", "kx4libdp.lib", "kx4libdb.lib", "kx4libdbp.lib"};
const char* const kKalyxLibraries8b[8] = {"kx4alib.lib",  "kx4alibp.lib",  "kx4alibb.lib",  "kx4alibbp.lib",
                                          "kx4alibd.lib", "kx4alibdp.lib", "kx4alibdb.lib", "kx4alibdbp.lib"};
const char* const kKalyxLibraries48[48] = {
    "kx5nn0b.lib", "kx5nn0bp.lib", "kx5nn0l.lib", "kx5nn0lp.lib", "kx5nn1b.lib", "kx5nn1bp.lib",
    "kx5nn1l.lib", "kx5nn1lp.lib", "kx5nz0b.lib", "kx5nz0bp.lib", "kx5nz0l.lib", "kx5nz0lp.lib",
    "kx5nz1b.lib", "kx5nz1bp.lib", "kx5nz1l.lib", "kx5nz1lp.lib", "kx5sn0b.lib", "kx5sn0bp.lib",
    "kx5sn0l.lib", "kx5sn0lp.lib", "kx5sn1b.lib", "kx5sn1bp.lib", "kx5sn1l.lib", "kx5sn1lp.lib",
    "kx5sz0b.lib", "kx5sz0bp.lib", "kx5sz0l.lib", "kx5sz0lp.lib", "kx5sz1b.lib", "kx5sz1bp.lib",
    "kx5sz1l.lib", "kx5sz1lp.lib", "kx5dn0b.lib", "kx5dn0bp.lib", "kx5dn0l.lib", "kx5dn0lp.lib",
    "kx5dn1b.lib", "kx5dn1bp.lib", "kx5dn1l.lib", "kx5dn1lp.lib", "kx5dz0b.lib", "kx5dz0bp.lib",
    "kx5dz0l.lib", "kx5dz0lp.lib", "kx5dz1b.lib", "kx5dz1bp.lib", "kx5dz1l.lib", "kx5dz1lp.lib"};
const char* const kKalyxCoreLibrary[1] = {"kxorvi.lib"};
const char* const kVortaLibraries8a[8] = {"vtv1lib.lib", "vtkq7lib.lib", "vtwj2lib.lib", "vtv2lib.lib",
                                          "vtv3lib.lib", "vtv4lib.lib",  "vtv5lib.lib",  "vtv6lib.lib"};
const char* const kVortaLibraries8b[8] = {"vtv1libr.lib", "vtkq7libr.lib", "vtwj2libr.lib", "vtv2libr.lib",
                                          "vtv3libr.lib", "vtv4libr.lib",  "vtv5libr.lib",  "vtv6libr.lib"};
const char* const kVortaLibraries8c[8] = {"vtv1libs.lib", "vtkq7libs.lib", "vtwj2libs.lib", "vtv2libs.lib",
                                          "vtv3libs.lib", "vtv4libs.lib",  "vtv5libs.lib",  "vtv6libs.lib"};
const char* const kVortaLibraries8d[8] = {"vtv1librs.lib", "vtkq7librs.lib", "vtwj2librs.lib",
                                          "vtv2librs.lib", "vtv3librs.lib",  "vtv4librs.lib",
                                          "vtv5librs.lib", "vtv6librs.lib"};
const char* const kVortaLibraries4a[4] = {"vtclib.lib", "vtclibr.lib", "vtclibs.lib", "vtclibrs.lib"};
const char* const kVortaLibraries4b[4] = {"vtcplib.lib", "vtcplibr.lib", "vtcplibs.lib", "vtcplibrs.lib"};

const char* const kIoStreamLines[2] = {"/*Number of I/O Stream*/", "#define IOSTREAM "};
const char* const kHeapLines[2] = {"/* size of area managed by sbrk */", "#define HEAPSIZE "};
const char* const kAssemblerDefinitions[20] = {
    "; Macro Symbol definition",       "",
    "__NEAR_ROM_FLG__   .equ",         "; NEAR ROM flag definition",
    "__FAR_RAM_FLG__    .equ",         "; FAR RAM flag definition",
    "__STANDARD_IO__    .equ",         "; STANDARD I/O flag definition",
    "__HEAPSIZE__       .equ",         "; HEEP SIZE definition",
    "__STACKSIZE__      .equ",         "; STACK SIZE definition",
    "__ISTACKSIZE__     .equ",         "; INTERRUPT STACK SIZE definition",
    "__VECTOR_ADR__     .equ",         "; INTERRUPT VECTOR ADDRESS definition",
    "__ROM_TOPADR__     .equ",         "; ROM TOP ADDRESS definition",
    "__SPECIAL_PRG__    .equ 0f8000H", "; Special page program address",
};
const char* const kStackSectionLines[8] = {
    ".section    Stack,STACK",
    ".export     _PowerON_Reset_SP",
    ".export     _Manual_Reset_SP",
    "StackEND:          .res.b",
    "_PowerON_Reset_SP: .equ $",
    "_Manual_Reset_SP:  .equ $",
    ".end",
    ".section    S,STACK",
};
const char kStackPragma[] = "#pragma stacksize";
const char* const kCDefinitions[5] = {
    "#define __STACKSIZE__   ", "#define __ISTACKSIZE__  ", "#define __HEAPSIZE__    ",
    "#define __STANDARD_IO__ ", "#define __WATCH_DOG__   ",
};
