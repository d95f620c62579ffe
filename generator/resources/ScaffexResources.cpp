#include "generator/resources/ScaffexResources.h"

#include "platform/afx/Controls.h"
#include "platform/afx/ResourceRows.h"

namespace {

using platform::ResControl;
using platform::rows::Controls;
using platform::rows::Line;

// A left-aligned label and the field it names, on one line.
constexpr std::array<ResControl, 2> Labelled(const char* label, UINT labelId, short labelX, short labelWidth,
                                             const ResControl& field) {
    return platform::rows::Labelled(label, labelId, SS_LEFT, labelX, labelWidth, field);
}

// Tool and toolchain display names are the maker's product names; only their roles bind.
const platform::ResString kStrings[] = {
    {1, "3"},
    {2, "0"},
    {3, "4.13\n"},
    {4, "40"},
    {5, "Project Generator\n"},
    {17, "Release"},
    {19, "Debug"},
    {20, "KALYX RISC ENGINE"},
    {21, "VortaS,Vorta/300"},
    {23, "Taldrek Kalyx C/C++ Compiler"},
    {24, "Taldrek Kalyx Assembler"},
    {25, "Taldrek Kalyx IM Knitter"},
    {26, "Taldrek VortaS,Vorta/300 C/C++ Compiler"},
    {27, "Taldrek VortaS,Vorta/300 Assembler"},
    {28, "Taldrek VortaS,Vorta/300 IM Knitter"},
    {29, "Taldrek T Series Librarian"},
    {30, "Taldrek T Series Stype Converter"},
    {39, "Taldrek Kalyx Standard"},
    {45, "C source file|TEXT|c\tC header file|TEXT|h"},
    {46, "Assembly source file|TEXT|src\tAssembly include file|TEXT|inc"},
    {48, "C source file|TEXT|c\tC header file|TEXT|h"},
    {49, "Assembly source file|TEXT|src\tAssembly include file|TEXT|inc"},
    {53, "Assembly source file|Taldrek Kalyx C/C++ Compiler|Taldrek Kalyx Assembler\t"
         "Object file|Taldrek Kalyx Assembler|Taldrek Kalyx IM Knitter\t"
         "Absolute file|Taldrek Kalyx IM Knitter|Taldrek T Series Stype Converter"},
    {54, "Assembly source file|Taldrek Kalyx C/C++ Compiler|Taldrek Kalyx Assembler\t"
         "Object file|Taldrek Kalyx Assembler|Taldrek T Series Librarian"},
    {55, "Assembly source file|Taldrek VortaS,Vorta/300 C/C++ Compiler|Taldrek VortaS,Vorta/300 Assembler\t"
         "Object file|Taldrek VortaS,Vorta/300 Assembler|Taldrek VortaS,Vorta/300 IM Knitter\t"
         "Absolute file|Taldrek VortaS,Vorta/300 IM Knitter|Taldrek T Series Stype Converter"},
    {56, "Assembly source file|Taldrek VortaS,Vorta/300 C/C++ Compiler|Taldrek VortaS,Vorta/300 Assembler\t"
         "Object file|Taldrek VortaS,Vorta/300 Assembler|Taldrek VortaS,Vorta/300 IM Knitter\t"
         "Absolute file|Taldrek VortaS,Vorta/300 IM Knitter|Taldrek T Series Stype Converter"},
    {57, "Assembly source file|Taldrek VortaS,Vorta/300 C/C++ Compiler|Taldrek VortaS,Vorta/300 Assembler\t"
         "Object file|Taldrek VortaS,Vorta/300 Assembler|Taldrek T Series Librarian"},
    {58, "Assembly source file|Taldrek VortaS,Vorta/300 C/C++ Compiler|Taldrek VortaS,Vorta/300 Assembler\t"
         "Object file|Taldrek VortaS,Vorta/300 Assembler|Taldrek T Series Librarian"},
    {59, "Taldrek VortaS,Vorta/300 Standard"},
    {60, "Taldrek Knitter"},
    {61, "Taldrek Kalyx C/C++ Library Generator"},
    {62, "Taldrek VortaS,Vorta/300 C/C++ Library Generator"},
    {63, "Application"},
    {64, "Application(C/C++)"},
    {65, "Assembly Application"},
    {68, "c"},
    {69, "h"},
    {70, "src"},
    {71, "inc"},
    {72, "Corvane Project Generator"},
    {73, "Internal Error.\nProject Generator failed to run."},
    {74, "The \"%1\" field is empty.\nInput information in the field."},
    {75, "The value in the \"%1\" field must be even.\nInput an even number in the field."},
    {76, "Stack size value is larger than the stack pointer address value.\nModify the \"Stack Size\" value and/or "
         "the \"Stack Pointer Address\" value."},
    {80, "Library file"},
    {82, "T Series Librarian Interface|$(FILEDIR)|$(FILELEAF)"},
    {92, "Stack Pointer Address"},
    {93, "Stack Size"},
    {100, "Other"},
    {107, "The name or the directory path is too long.\nModify the name or the directory path."},
    {108, "An error occurred when a file was generated.\nCheck the system environment."},
    {109, "cpp"},
    {117, "Assembly source file|Taldrek Kalyx C/C++ Compiler|Taldrek Kalyx Assembler\t"
          "Object file|Taldrek Kalyx Assembler|Taldrek Knitter\t"
          "Library file|Taldrek Kalyx C/C++ Library Generator|Taldrek Knitter\t"
          "Absolute file|Taldrek Knitter|Taldrek Kalyx IM Knitter"},
    {118, "C source file|TEXT|C\tC header file|TEXT|H"},
    {119, "Assembly source file|Taldrek VortaS,Vorta/300 C/C++ Compiler|Taldrek VortaS,Vorta/300 Assembler\t"
          "Object file|Taldrek VortaS,Vorta/300 Assembler|Taldrek Knitter\t"
          "Library file|Taldrek VortaS,Vorta/300 C/C++ Library Generator|Taldrek Knitter\t"
          "Absolute file|Taldrek Knitter|Taldrek VortaS,Vorta/300 IM Knitter"},
    {124, "Assembly source file|TEXT|A30"},
    {120, "Edit Project Configuration"},
    {121, "Edit Project Configuration Summary"},
    {122, "Error"},
    {125, "Cannot be edited.\nFile \"%1\" is read only."},
    {126, "Cannot be edited.\nThe project environment is different."},
    {127, "Cannot be edited.\nA project type that cannot be edited."},
    {128, "Cannot be edited.\nNo items can be edited."},
    {129, "The start address of stack section could not be modified."},
    {130, "File \"%1\" has already existed.\nDo you overwrite it?"},
    {132, "Assembly source file|TEXT|MS"},
    {135, "C++ source file|TEXT|CPP\tC++ header file|TEXT|HPP"},
    {137, "Wendro"},
    {138, "Vostra"},
    {139, "Velm"},
    {140, "Assembly source file|TEXT|A74"},
    {146, "s31"},
    // The new-project wizard.
    {22, "Finish"},
    {77, "An illegal character is used as part of a symbol name.\nUse only letters, digits, '_', or '$'.\nThe first "
         "character of the symbol name must not be a digit."},
    {78, "The number of characters in the \"%1\" filed must not exceed %2."},
    {88, "An illegal character is used as part of a file name.\nUse only letters, digits or '_'.\n"},
    {94, "Handler"},
    {96, "File Name"},
    {99, "New Project-%d/%d-%s"},
    {102, "< Back"},
    {103, "Next >"},
    {104, "Cancel"},
    // clang-format off
    {141, "If there is no CPU group to be selected, select the \"CPU Group\" that a similar to hardware specification or select \"Other\"."},
    // clang-format on
    {142, "CPU Group:"},
    {147, "Which CPU do you want to use for this project?"},
    {19015, "The data holder of the selected\ntoolchain was not detected."},
    {10026, "This dialog box cannot be opened.\nInstall Microsoft(R) Internet Explorer 4 or later."},
    {19008, "The Configuration name field is empty.\nInput a Configuration name in the field."},
    {19013, "An illegal character is used in the directory name, use only letters, digits or '_'."},
    {19014, "An illegal character is used as part of the value in the \"Name\" field.\nUse only letters, digits or "
            "'_'."},
    {19016, "Multiple files have been registered as <%s>.\nChange the file names."},
    {19021, "The Configuration name is duplicative.\nInput another Configuration name in the field."},
    {19022, "0 sizes cannot be specified for the stack."},
    {19023, "0 sizes cannot be specified for the heap."},
    {19099, "Input a value from %u to %u."},
    {20002, "Confirm File Replace"},
    {20003, "This folder already contains a file named '%s'. Would you like replace."},
    // The debugger target pages.
    {19009, "A configuration name cannot contain any of the following characters:  \n\n       \\  /  :  ,  ;  *  ?  "
            "\"  <  >  |  ( ) and SPACE"},
    // The stack pages of the new-project wizard.
    {89, "The value in the \"%1\" field is illegal.\nInput the value again."},
    // The file pages of the new-project wizard: contents, vectors, RTOS, names, Tessel start-up,
    // makefile import and source-file generators.
    {83, "Generate main() Function"},
    {84, "Generate _main Function"},
    {85, "None"},
    {86, "Assembly source file"},
    {87, "C/C++ source file"},
    {90, "Number of I/O Streams"},
    {91, "Heap Size"},
    {110, "None"},
    {111, "C source file"},
    {112, "C++ source file"},
    {113, "Assembly source file"},
    {19010, "Please enter an integer between 3 and 20."},
    {95, "Vector"},
    {97, "Extension"},
    {98, "Description"},
    {19017, "Select one item."},
    {136, "None"},
    {143, "Use Standard I/O Library (UART0)"},
    {144, "Use Standard I/O Library (UART1)"},
    {145, "Use Standard I/O Library"},
    {131, "Make files (*.mak,*.tmk)\n*.mak;*.tmk\nAll Files (*.*)\n*.*\n\n"},
    {133, "Import Makefile"},
    {134, "Add source file"},
    {201, "Project Files (*.c;*.h;*.a30;*.inc;*.cfg)\n*.c;*.h;*.a30;*.inc;*.cfg\nAll Files (*.*)\n*.*\n\n"},
    {202, "Project Files (*.c;*.cpp;*.src;*.mar)\n*.c;*.cpp;*.src;*.mar\nAll Files (*.*)\n*.*\n\n"},
    {203, "Project Files (*.c;*.h;*.ms;*.inc;*.cfg)\n*.c;*.h;*.ms;*.inc;*.cfg\nAll Files (*.*)\n*.*\n\n"},
    {204, "Sourrce File Generator Setting File (*.ini)\n*.ini\nAll Files (*.*)\n*.*\n\n"},
    {205, "Sourrce File Generator Setting File"},
    {19011, "Spacified makefile is not found."},
    {19012, "An error has occured in makefile parser."},
    {19018, "Spacified source file generaor setting file is not found.\n\n%1"},
    {19020, "The source file generaor setting file field is empty.\nInput a source file generaor setting file in the "
            "field."},
    {20001, "Do you change source files?"},
    // The new-session wizard.
    {148, "Which CPU do you want to use for this session?"},
    // The compiler option, Orvi core and ICC start-up pages of the new-project wizard.
    {101, "Required C Runtime Library:"},
    {149, "None"},
    {150, "Multiple"},
    {151, "Divide"},
    {152, "Multiple and Divide"},
    {153, "Orvicore base zero"},
    {154, "Orvicore base one"},
    {39006, "Please enter an integer between %X and %X."},
    {39007, "A value other than zero is specified for the lower eight bits in the sbr option.\nIgnores the "
            "specification of the lower eight bits."},
};

// The 16 x 16 images and masks of the project types, and the file tree's images.
const platform::ResBitmap kBitmaps[] = {
    {134, 16, 16, 4}, {135, 16, 16, 4}, {144, 16, 16, 4}, {145, 16, 16, 4}, {146, 16, 16, 1},
    {147, 16, 16, 1}, {148, 16, 16, 1}, {149, 16, 16, 1}, {150, 16, 16, 4}, {151, 16, 16, 1},
    {152, 16, 16, 4}, {153, 16, 16, 1}, {154, 16, 16, 4}, {155, 16, 16, 1},
    {1022, 16, 16, 4}, {1024, 16, 16, 4}, {1025, 16, 16, 4}, {1026, 16, 16, 4}, {6002, 16, 16, 4},
};

// The images of the file pages' Browse, Add and Remove buttons, which load them as icons.
const platform::ResIcon kIcons[] = {{168, 16, 16}, {6002, 16, 16}, {171, 16, 16}};

const platform::ResControl kSummaryControls[] = {
    {"Static", "Project Summary:", 1122, SS_LEFT, 7, 4, 100, 8},
    {"Edit", "", 1008, ES_MULTILINE | ES_READONLY | WS_VSCROLL, 7, 14, 286, 143},
    {"Button", "Generate Readme.txt as a summary file in the project directory", 1081, BS_AUTOCHECKBOX, 7, 162,
     286, 10},
    {"Static", "Click OK to generate the project or Cancel to abort.", 0xFFFF, SS_LEFT, 7, 181, 170, 8},
    {"Button", "OK", IDOK, BS_DEFPUSHBUTTON, 186, 178, 50, 14},
    {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON, 243, 178, 50, 14},
};

const platform::ResControl kIoPageControls[] = {
    {"Button", "&I/O Register Definition Files", 1107, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 250, 10},
    {"Edit", "", 1108, ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 7, 22, 250, 60},
};

// A stack value of the re-generation sheet with the button that puts back its default.
constexpr auto StackValue(const char* label, UINT editId, UINT defaultId, short y) {
    return Controls(
        Labelled(label, 0xFFFF, 7, 90,
                 {"Edit", "", editId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 100, y, 80, 12}),
        ResControl{"Button", "Default", defaultId, WS_TABSTOP, 186, static_cast<short>(y - 1), 50, 14});
}
constexpr auto kStackPageControls =
    Controls(StackValue("Stack Pointer Address", 1109, 1110, 7), StackValue("Stack Size", 1136, 1111, 25));

const platform::ResControl kReGenSummaryControls[] = {
    {"Edit", "", 1137, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 7, 7, 286, 150},
    {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 186, 162, 50, 14},
    {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 243, 162, 50, 14},
};


// The new-project wizard's pages; pages that other items grow start with their caption only.
constexpr auto kCpuPageControls = Controls(
    ResControl{"Static", "Which CPU do you want to use for this project?", 8060, SS_LEFT, 7, 7, 250, 8},
    Labelled("Toolchain version:", 0xFFFF, 7, 70,
             {"ComboBox", "", 8004, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 80, 20, 80, 80}),
    ResControl{"Static", "CPU Series:", 0xFFFF, SS_LEFT, 7, 38, 100, 8},
    ResControl{"ListBox", "", 1060, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 48, 120, 80},
    ResControl{"Static", "CPU Type:", 1098, SS_LEFT, 137, 38, 100, 8},
    ResControl{"ListBox", "", 1056, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 137, 48, 120, 80},
    ResControl{"Static", "", 8042, SS_LEFT, 7, 132, 250, 16});

const platform::ResControl kCategoryPageControls[] = {
    {"Static", "Library :", 1004, SS_LEFT, 7, 7, 100, 8},
    {"ListBox", "", 1005, LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7,
     18, 250, 100},
    {"Button", "Enable all", 1006, BS_PUSHBUTTON | WS_TABSTOP, 7, 122, 60, 14},
    {"Button", "Disable all", 1007, BS_PUSHBUTTON | WS_TABSTOP, 72, 122, 60, 14},
};

// Never shown: the texts and help topics of the category list's items.
constexpr auto kCategoryTextControls = Line(
    "Static", 0, 0, 0, 0, 10, 8,
    {
        {"runtime : runtime routines", 1009, SS_LEFT},
        {"new : Performs memory allocation and deallocation", 1018, SS_LEFT},
        {"ctype.h : Handles and checks characters", 1010, SS_LEFT},
        {"math.h : Performs numerical calculations such as trigonometric functions", 1011, SS_LEFT},
        {"mathf.h : Performs numerical calculations such as trigonometric float-type functions", 1012,
         SS_LEFT},
        {"stdarg.h : Supports access to variable arguments for functions with such arguments", 1013, SS_LEFT},
        {"stdio.h : Performs input/output handling", 1014, SS_LEFT},
        {"stdlib.h : Performs C program standard processing such as storage area management", 1015, SS_LEFT},
        {"string.h : Performs string comparison, copying", 1016, SS_LEFT},
        {"ios(EC++) : Performs input/output processing", 1017, SS_LEFT},
        {"complex(EC++) : Performs complex number calculation", 1019, SS_LEFT},
        {"string(EC++) : Performs string manipulation", 1020, SS_LEFT},
        // The compiler option flags of the Vorta and Kalyx option pages.
        {"Change number of parameter registers from 2(default) to 3", 1128, SS_LEFT},
        {"Treat double as float", 1129, SS_LEFT},
        {"Pass struct parameter via register", 1130, SS_LEFT},
        {"Pass 4-byte parameter/return value via register", 1131, SS_LEFT},
        {"Use try, throw and catch of C++", 1132, SS_LEFT},
        {"Enable/disable runtime type information", 1133, SS_LEFT},
        {"Bit field's members are allocated from the lower bit", 1117, SS_LEFT},
        {"Pack struct, union and class", 1119, SS_LEFT},
        {"Denormalized number allower as a result", 1081, SS_LEFT},
        {"Position independent code (PIC)", 1082, SS_LEFT},
        {"Treat double as float", 1092, SS_LEFT},
        {"Use try, throw and catch of C++", 1024, SS_LEFT},
        {"Enable/disable runtime information", 1025, SS_LEFT},
        {"Pack struct, union and class", 1118, SS_LEFT},
    });

// The re-generation sheet's target page.
constexpr auto kReSelectTargetControls = Controls(
    Labelled("&Session :", 1125, 7, 50,
             {"ComboBox", "", 1141, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 7, 120, 80}),
    ResControl{"Static", "&Targets :", 1142, SS_LEFT, 7, 24, 50, 8},
    ResControl{"ListBox", "", 1143, LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 34, 120,
               50},
    Labelled("C&ore :", 1151, 7, 30,
             {"ComboBox", "", 1152, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 40, 86, 87, 80}),
    ResControl{"Static", "T&arget type :", 1144, SS_LEFT, 134, 24, 60, 8},
    ResControl{"ComboBox", "", 1145, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 134, 34, 123, 80},
    ResControl{"Static", "Target &CPU :", 1149, SS_LEFT, 134, 52, 60, 8},
    ResControl{"ComboBox", "", 1150, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 134, 62, 123, 80},
    ResControl{"Button", "&Detail options :", 1146, BS_GROUPBOX, 7, 102, 250, 60},
    ResControl{"SysListView32", "", 1147,
               LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 12, 113, 190, 45},
    ResControl{"Button", "&Modify", 1148, BS_PUSHBUTTON | WS_TABSTOP, 206, 113, 46, 14},
    ResControl{"Static", "This target has already existed. It does not support duplicated targets.", 1000,
               SS_LEFT, 7, 162, 250, 8});

// The debugger target pages: the target choice (new-project and debugger-only wizards) and the
// option page of each chosen target.
#define TARGET_CHOICE_CONTROLS                                                                                 \
    {"Button", "Targets :", 1130, BS_GROUPBOX, 7, 7, 130, 136},                                                \
    {"ListBox", "", 1113,                                                                                      \
     LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_HSCROLL |  \
         WS_TABSTOP,                                                                                       \
     12, 18, 120, 120},                                                                                        \
    {"Static", "Target type :", 1139, SS_LEFT, 143, 9, 114, 8},                                                \
    {"ComboBox", "", 1140, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 143, 19, 114, 80},                     \
    {"Static", "Target CPU :", 1141, SS_LEFT, 143, 37, 114, 8},                                                \
    {"ComboBox", "", 1142, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 143, 47, 114, 80}
const platform::ResControl kTargetChoiceControls[] = {TARGET_CHOICE_CONTROLS};
const platform::ResControl kTargetChoiceExternalControls[] = {
    TARGET_CHOICE_CONTROLS,
    {"Button", "External Debugger :", 1131, BS_GROUPBOX, 143, 66, 114, 77},
    {"ListBox", "", 1114, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 148, 77, 104, 60},
};
#undef TARGET_CHOICE_CONTROLS

constexpr auto kTargetOptionControls = Controls(
    Labelled("Target name :", 1124, 7, 70,
             {"Edit", "", 1114, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 80, 7, 177, 12}),
    Labelled("Core :", 1126, 7, 70,
             {"ComboBox", "", 8063, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 80, 23, 177, 80}),
    Labelled("Configuration name :", 1125, 7, 70,
             {"Edit", "", 1115, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 80, 39, 177, 12}),
    ResControl{"Button", "Detail options :", 1131, BS_GROUPBOX, 7, 55, 250, 76},
    ResControl{"SysListView32", "", 1118,
               LVS_REPORT | LVS_NOSORTHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 12,
               66, 190, 60},
    ResControl{"Button", "&Modify", 1120, BS_PUSHBUTTON | WS_TABSTOP, 206, 66, 46, 14},
    ResControl{"Button", "Initial session", 8062, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 136, 120, 10});

// The new-session wizard's pages: each starts with the session's name and the target's name and
// kind, read only.
constexpr DWORD kShownText = ES_READONLY | ES_AUTOHSCROLL | WS_BORDER;
constexpr auto SessionHeader(UINT sessionId, UINT targetId, UINT kindId) {
    return Controls(
        Labelled("Session name :", 8028, 7, 60, {"Edit", "", sessionId, kShownText, 70, 5, 187, 12}),
        Labelled("Target name :", 8031, 7, 60, {"Edit", "", targetId, kShownText, 70, 20, 120, 12}),
        ResControl{"Edit", "", kindId, kShownText, 194, 20, 63, 12});
}
constexpr auto kSessionCpuControls = Controls(
    SessionHeader(8030, 8032, 8033),
    ResControl{"Static", "Which CPU do you want to use for this session?", 8061, SS_LEFT, 7, 38, 250, 8},
    ResControl{"Static", "CPU Series:", 1121, SS_LEFT, 7, 50, 100, 8},
    ResControl{"ListBox", "", 1060, LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP, 7, 60, 120,
               60},
    ResControl{"Static", "CPU Type:", 1098, SS_LEFT, 137, 50, 100, 8},
    ResControl{"ListBox", "", 1056, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP,
               137, 60, 120, 60},
    // clang-format off
    ResControl{"Static",
               "If there is no CPU type to be selected, select the \"CPU Type\" that a similar to hardware specification or select \"Other\".",
               8042, SS_LEFT, 7, 124, 250, 16},
    // clang-format on
    ResControl{"Static", "Operating Mode:", 1076, SS_LEFT | WS_DISABLED | ZOR_RES_HIDDEN, 7, 144, 60, 8},
    ResControl{"ComboBox", "", 1061,
               CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_DISABLED | ZOR_RES_HIDDEN, 70, 142, 60, 60},
    ResControl{"Static", "Address Space:", 1077, SS_LEFT | WS_DISABLED | ZOR_RES_HIDDEN, 137, 144, 55, 8},
    ResControl{"ComboBox", "", 1062,
               CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_DISABLED | ZOR_RES_HIDDEN, 195, 142, 62, 60});

constexpr auto kSessionOptionControls = Controls(
    SessionHeader(8034, 8033, 8035),
    ResControl{"Button", "&Detail options :", 1146, BS_GROUPBOX, 7, 38, 250, 112},
    ResControl{"SysListView32", "", 1147,
               LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 12, 50, 190, 94},
    ResControl{"Button", "&Modify", 1148, BS_PUSHBUTTON | WS_TABSTOP, 206, 50, 46, 14});

// The stack pages of the new-project wizard.
constexpr auto kStackKalyxVortaControls = Controls(
    ResControl{"Static", "What are the stack settings?", 0xFFFF, SS_LEFT, 7, 7, 250, 8},
    ResControl{"Static", "Stack Pointer Address: \n (power-on reset)", 1126, SS_LEFT, 7, 24, 100, 16},
    ResControl{"Edit", "", 1068, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 110, 24, 80, 12},
    ResControl{"Static", "Stack Size:", 1127, SS_LEFT, 7, 46, 100, 8},
    ResControl{"Edit", "", 1028, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 110, 44, 80, 12});

constexpr auto kStackTesselGroupControls =
    Controls(ResControl{"Static", "What are the stack settings?", 0xFFFF, SS_LEFT, 7, 7, 250, 8},
             ResControl{"Button", "Use User Stack", 8045, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 20, 120, 10},
             ResControl{"Button", "User Stack Pointer :", 8017, BS_GROUPBOX, 7, 32, 250, 30},
             Labelled("Stack Size:", 8016, 15, 60,
                      {"Edit", "", 8001, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 80, 43, 80, 12}),
             ResControl{"Button", "Interrupt Stack Pointer :", 8015, BS_GROUPBOX, 7, 68, 250, 30},
             ResControl{"Static", "Stack Size:", 1128, SS_LEFT, 15, 81, 60, 8},
             ResControl{"Edit", "", 1029, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 80, 79, 80, 12});

// The compiler option, Orvi core and ICC start-up pages of the new-project wizard. A combo box's
// text is its list of items.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kCheckList = LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kAddressEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

constexpr auto kKalyxOptionControls = Controls(
    Labelled("Endian :", 1070, 7, 50, {"ComboBox", "Big\nLittle", 1057, kDropList, 60, 7, 70, 60}),
    Labelled("FPU :", 1073, 7, 50, {"ComboBox", "Mix\nSingle\nDouble", 1060, kDropList, 60, 23, 70, 60}),
    Labelled("Round to :", 1075, 7, 50, {"ComboBox", "Zero\nNearest", 1062, kDropList, 60, 39, 70, 60}),
    ResControl{"Static", "Division :", 1071, SS_LEFT, 7, 57, 50, 8},
    ResControl{"ComboBox", "CPU\nPeripheral with interrupt mask\nPeripheral without interrupt mask", 1058,
               kDropList, 60, 55, 130, 60},
    ResControl{"ListBox", "", 1313, kCheckList, 7, 73, 250, 50},
    ResControl{"Button", "Denormalized number allowed \nas a result", 1081, BS_AUTOCHECKBOX | WS_TABSTOP, 7,
               73, 120, 16},
    ResControl{"Button", "Position independent code (PIC)", 1082, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 91, 120,
               10},
    ResControl{"Button", "Treat double as float", 1092, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 103, 120, 10},
    ResControl{"Static", "", 1097, SS_LEFT, 137, 73, 120, 8},
    ResControl{"Static", "", 1064, SS_LEFT, 137, 83, 120, 40});

// The Vorta compiler's library options, from `y` down: multiply and divide, the library's merit,
// the stack calculation, the list of runtime flags with the parameter-register check over it, the
// runtime library's texts and the SBR address.
constexpr auto VortaLibraryOptions(short y, UINT stackLabelId, UINT stackListId, short listHeight,
                                   const char* runtimeLabel, short sbrY) {
    const short stackY = static_cast<short>(y + 16), listY = static_cast<short>(y + 34);
    return Controls(
        Labelled("Multiple/Divide:", 1078, 7, 60, {"ComboBox", "", 1065, kDropList, 70, y, 60, 60}),
        Labelled("Merit of Library:", 1104, 137, 55, {"ComboBox", "Code Size\nSpeed", 1063, kDropList, 195, y, 62, 60}),
        Labelled("Stack calculation:", stackLabelId, 7, 60,
                 {"ComboBox", "Small\nMedium\nLarge", stackListId, kDropList, 70, stackY, 60, 60}),
        ResControl{"ListBox", "", 1313, kCheckList, 7, listY, 250, listHeight},
        ResControl{"Button", "Change number of parameter registers from 2 (default) to 3", 1099,
                   BS_AUTOCHECKBOX | WS_TABSTOP, 7, listY, 250, 10},
        ResControl{"Static", runtimeLabel, 1097, SS_LEFT, 7, static_cast<short>(y + 48), 120, 8},
        ResControl{"Static", "", 1064, SS_LEFT, 7, static_cast<short>(y + 58), 120, 26},
        Labelled("Specify SBR address:", 1032, 7, 70, {"ComboBox", "Default\nCustom", 1008, kDropList, 80, sbrY, 60, 60}),
        ResControl{"Edit", "", 8002, kAddressEdit, 147, sbrY, 60, 12});
}

constexpr auto kVortaOptionControls =
    Controls(Labelled("Operating Mode:", 1076, 7, 60, {"ComboBox", "", 1061, kDropList, 70, 7, 60, 60}),
             Labelled("Address Space:", 1077, 137, 55, {"ComboBox", "", 1062, kDropList, 195, 7, 62, 60}),
             VortaLibraryOptions(23, 1031, 1007, 50, "", 112));

constexpr auto kImportOptionControls = VortaLibraryOptions(7, 8023, 8024, 60, "Required C Runtime Library:", 108);

// An Orvi core's address, with its up-down control.
constexpr auto OrviCoreAddress(const char* label, UINT labelId, UINT editId, UINT spinId, short y) {
    return Controls(
        Labelled(label, labelId, 7, 70, {"Edit", "", editId, kAddressEdit, 80, y, 70, 12}),
        ResControl{"msctls_updown32", "", spinId, UDS_ALIGNRIGHT | UDS_ARROWKEYS, 150, y, 10, 12});
}
constexpr auto kOrviCoreControls = Controls(
    Labelled("&Orvi binary code :  ", 8063, 7, 70,
             {"ComboBox", "None\nOrvi core 0\nOrvi core 0 & Orvi core 1", 8064, kDropList, 80, 7, 120, 60}),
    OrviCoreAddress("Orvi core &0 :", 8065, 8067, 8069, 25),
    OrviCoreAddress("Orvi core &1 :", 8066, 8068, 8070, 43));

constexpr auto kIccStartupControls =
    Controls(Labelled("Memory Model:", 8047, 7, 70, {"ComboBox", "", 8048, kDropList, 80, 7, 70, 60}),
             Labelled("ROM Top Address:", 8051, 7, 70, {"Edit", "", 8059, kAddressEdit, 80, 23, 70, 12}),
             Labelled("RAM End Address:", 8049, 7, 70, {"Edit", "", 8050, kAddressEdit, 80, 39, 70, 12}),
             ResControl{"Button", "Stack Size :", 8053, BS_GROUPBOX, 7, 56, 170, 58},
             Labelled("CSTACK:", 8054, 14, 65, {"Edit", "", 8052, kAddressEdit, 82, 67, 70, 12}),
             Labelled("EXPR_STACK:", 8056, 14, 65, {"Edit", "", 8055, kAddressEdit, 82, 82, 70, 12}),
             Labelled("INT_EXPR_STACK:", 8058, 14, 65, {"Edit", "", 8057, kAddressEdit, 82, 97, 70, 12}),
             ResControl{"Static", "Generate main() Function", 8013, SS_LEFT, 7, 122, 90, 8},
             ResControl{"ComboBox", "", 8012, kDropList, 100, 120, 80, 60});

// The file pages of the new-project wizard.
constexpr auto kInitSetControls = Controls(
    ResControl{"Static", "What kind of initialization routine would you like to create?", 0xFFFF, SS_LEFT, 7,
               7, 250, 8},
    ResControl{"Button", "Use I/O Library", 1031, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 20, 100, 10},
    Labelled("Number of I/O Streams:  ", 1078, 20, 90,
             {"Edit", "", 1033, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 112, 32, 30, 12}),
    ResControl{"msctls_updown32", "Spin1", 1058, UDS_WRAP | UDS_ARROWKEYS | UDS_SETBUDDYINT, 142, 32, 10, 12},
    ResControl{"Button", "Use Heap Memory", 1032, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 50, 100, 10},
    Labelled("Heap Size:  ", 1079, 20, 90,
             {"Edit", "", 1034, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 112, 62, 60, 12}),
    Labelled("Generate Main Function", 1106, 7, 100,
             {"ComboBox", "", 1029, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 112, 80, 100, 60}),
    ResControl{"Button", "I/O Register Definition Files", 1065, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 98, 150, 10},
    ResControl{"Static", "Generate Hardware Setup\n Function", 1080, SS_LEFT, 7, 112, 100, 16},
    ResControl{"ComboBox", "", 1091, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 112, 112, 100, 60},
    ResControl{"Button", "Setup...", 8007, BS_PUSHBUTTON | WS_TABSTOP, 216, 111, 41, 14});

const platform::ResControl kVectorControls[] = {
    {"Static", "What supporting files would you like to create?", 0xFFFF, SS_LEFT, 7, 7, 250, 8},
    {"Button", "Vector Definition Files", 1059, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 20, 150, 10},
    {"Static", "Vector Handlers:", 1085, SS_LEFT, 7, 36, 100, 8},
    {"SysListView32", "List1", 1018, LVS_REPORT | LVS_EDITLABELS | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP |
     ZOR_RES_HIDDEN | WS_DISABLED, 7, 46, 250, 95},
    {"SysListView32", "List1", 1019, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 46, 250, 95},
};

const platform::ResControl kFilesControls[] = {
    {"Static", "The following source files will be generated:", 1123, SS_LEFT, 7, 7, 250, 8},
    {"SysListView32", "List1", 1069, LVS_REPORT | LVS_EDITLABELS | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7,
     18, 250, 125},
};

// An area's start address (typed or chosen) and its size, both in hexadecimal.
constexpr auto AddressAndSize(const char* label, UINT labelId, UINT addressId, UINT sizeLabelId, UINT sizeId,
                              short y) {
    return Controls(
        Labelled(label, labelId, 7, 75,
                 {"ComboBox", "", addressId, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 84, y, 60, 60}),
        Labelled("Size: 0x", sizeLabelId, 150, 30,
                 {"Edit", "", sizeId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 182, y, 50, 12}));
}
constexpr auto kInitSetTesselGroupControls = Controls(
    ResControl{"Static", "What kind of initialization routine would you like to create?", 0xFFFF, SS_LEFT, 7,
               7, 250, 8},
    ResControl{"Static", "ROM size:", 8043, SS_LEFT, 150, 20, 40, 8},
    ResControl{"ComboBox", "", 8044, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 192, 18, 65, 60},
    ResControl{"Button", "Use Standard I/O Library", 8009, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 20, 140, 10},
    ResControl{"Button", "Use Calculation Library", 8041, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 32, 140, 10},
    ResControl{"Button", "Use Heap Memory", 8010, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 44, 100, 10},
    Labelled("Heap Size:  ", 8014, 20, 60,
             {"Edit", "", 8011, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 82, 56, 60, 12}),
    Labelled("Generate main() Function", 8013, 7, 90,
             {"ComboBox", "", 8012, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 100, 72, 90, 60}),
    Labelled("Use OnChip Debugging Emulator", 8015, 7, 110,
             {"ComboBox", "", 8037, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 120, 88, 70, 60}),
    ResControl{"Button", "Use Wendro", 8018, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 90, 60, 10},
    Labelled("Firmware Size:", 8019, 70, 50,
             {"Edit", "", 8020, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 122, 89, 50, 12}),
    AddressAndSize("Firmware Address: 0x", 8021, 8022, 8039, 8025, 106),
    AddressAndSize("WorkRAM Address: 0x", 8023, 8024, 8040, 8026, 122));

// A tree of source files named by its label, the Add and Remove buttons beside it (each with its
// text beside the picture) and the check that shows the files' paths.
constexpr std::array<ResControl, 2> TreeButton(const char* text, UINT id, const char* label, UINT labelId,
                                               short y) {
    return {ResControl{"Button", text, id, BS_PUSHBUTTON | WS_TABSTOP, 212, y, 16, 14},
            ResControl{"Static", label, labelId, SS_LEFT, 230, static_cast<short>(y + 3), 27, 8}};
}
constexpr DWORD kTreeStyle = TVS_HASLINES | TVS_HASBUTTONS | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
constexpr auto FileTree(const char* label, UINT labelId, short y, short height, short showPathY) {
    return Controls(
        ResControl{"Static", label, labelId, SS_LEFT, 7, static_cast<short>(y - 10), 60, 8},
        ResControl{"SysTreeView32", "Tree1", 6003, kTreeStyle, 7, y, 200, height},
        TreeButton("Add...", 1065, "&Add...", 8006, y),
        TreeButton("Remove", 1066, "&Remove", 8007, static_cast<short>(y + 18)),
        ResControl{"Button", "Show file &path", 6006, BS_AUTOCHECKBOX | WS_TABSTOP, 7, showPathY, 80, 10});
}
constexpr auto kMakefileControls = Controls(
    Labelled("&Makefile path :", 6001, 7, 60,
             {"Edit", "", 6000, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 7, 150, 12}),
    ResControl{"Button", "Browse...", 1064, BS_PUSHBUTTON | WS_TABSTOP, 224, 6, 33, 14},
    ResControl{"Button", "Import &options", 6007, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 24, 80, 10},
    ResControl{"Button", "&Start", 6005, BS_PUSHBUTTON | WS_TABSTOP, 224, 22, 33, 14},
    FileTree("Source &files :", 6004, 50, 85, 138));

constexpr auto kRtosControls =
    Controls(Labelled("&Target type :", 8002, 7, 60,
                      {"ComboBox", "", 1008, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 70, 7, 120, 80}),
             Labelled("RT&OS :", 6005, 7, 60,
                      {"ComboBox", "", 1009, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 70, 23, 120, 80}),
             Labelled("&Startup file type :", 6007, 7, 60,
                      {"ComboBox", "", 1010, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 70, 39, 120, 80}),
             FileTree("Startup &files :", 1032, 66, 70, 139));

const platform::ResControl kSourceGeneratorControls[] = {
    {"Static", "Source File &Generator :", 8012, SS_LEFT, 7, 7, 100, 8},
    {"SysListView32", "List1", 8011, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 18,
     210, 55},
    {"Button", "Browse...", 1064, BS_PUSHBUTTON | WS_TABSTOP, 222, 18, 35, 14},
    {"Static", "Source &files :", 8010, SS_LEFT, 7, 78, 100, 8},
    {"SysTreeView32", "Tree1", 1000, TVS_HASLINES | TVS_HASBUTTONS | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7,
     88, 250, 55},
};

// The file names page's pop-up menu.
const platform::ResMenuItem kFileMenuItems[] = {
    {0, "Popup", MF_POPUP | MF_END},
    {32771, "Rename", MF_END},
};
const platform::ResMenu kMenus[] = {{144, kFileMenuItems}};

// A wizard page: a child window with its caption, 264 units wide at the sheet's origin, 150 high
// unless it says otherwise.
constexpr platform::ResDialog Page(UINT id, const char* caption, std::span<const platform::ResControl> controls) {
    return {id, caption, WS_CHILD | WS_CAPTION, 0, 0, 264, 150, nullptr, 0, controls};
}
constexpr platform::ResDialog Page(UINT id, const char* caption, short height,
                                   std::span<const platform::ResControl> controls) {
    return {id, caption, WS_CHILD | WS_CAPTION, 0, 0, 264, height, nullptr, 0, controls};
}

const platform::ResDialog kDialogs[] = {
    // The new-project wizard.
    Page(135, "Select Target CPU.Toolchain version", kCpuPageControls),
    Page(652, "Setting the Standard Library", kCategoryPageControls),
    {107, "", WS_POPUP, 0, 0, 100, 50, nullptr, 0, kCategoryTextControls},
    Page(136, "Option Setting", kKalyxOptionControls),
    Page(137, "Option Setting", kVortaOptionControls),
    Page(138, "Setting the Contents of Files to be Generated", kInitSetControls),
    Page(140, "Changing the File Names to be Created", kFilesControls),
    Page(141, "Setting the Stack Area", kStackKalyxVortaControls),
    Page(142, "Setting the Vector", kVectorControls),
    Page(656, "Setting the Target System for Debugging", kTargetChoiceExternalControls),
    Page(658, "Setting the Debugger Options", kTargetOptionControls),
    Page(662, "Import Makefile", kMakefileControls),
    Page(663, "Setting the Stack Area", kStackTesselGroupControls),
    Page(664, "Setting the Contents of Files to be Generated", kInitSetTesselGroupControls),
    Page(665, "Select RTOS", kRtosControls),
    Page(666, "Setting the Target System for Debugging", kTargetChoiceControls),
    // The debugger-only wizard.
    Page(659, "Setting the Target System for Debugging", kTargetChoiceControls),
    Page(660, "Setting the Debugger Options", kTargetOptionControls),
    Page(667, "Option Setting", kImportOptionControls),
    Page(668, "Source File Generator Setting", kSourceGeneratorControls),
    Page(8005, "Setting of Generation file and Options", kIccStartupControls),
    Page(8006, "Orvi core", kOrviCoreControls),
    Page(653, "I/O Register", 90, kIoPageControls),
    Page(654, "Stack", 90, kStackPageControls),
    Page(661, "Target", 170, kReSelectTargetControls),
    // The new-session wizard.
    Page(8001, "New Session - Select CPU", 160, kSessionCpuControls),
    Page(8002, "New Session - Target options", 160, kSessionOptionControls),
    {157, "Edit Project Configuration Summary", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 300, 183,
     nullptr, 0, kReGenSummaryControls},
    {130, "Summary", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 300, 199, nullptr, 0,
     kSummaryControls},
};

} // namespace

const platform::ResourceTable& sxres::Table() {
    static const platform::ResourceTable table = [] {
        platform::ResourceTable t;
        t.strings = kStrings;
        t.bitmaps = kBitmaps;
        t.icons = kIcons;
        t.dialogs = kDialogs;
        t.menus = kMenus;
        return t;
    }();
    return table;
}
