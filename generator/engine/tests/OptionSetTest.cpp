#include <gtest/gtest.h>

#include "generator/engine/CompilerOptionSet.h"
#include "generator/engine/GenerationFileList.h"
#include "generator/engine/OptionList.h"
#include "generator/engine/OptionText.h"

namespace {

TEST(OptionText, AppendWrapsAndSeparates) {
    CString text;
    AppendOptionItem(text, "", ' ');
    EXPECT_EQ(text, "");
    AppendOptionItem(text, "B|PACK|0", ' ');
    EXPECT_EQ(text, "[B|PACK|0]");
    AppendOptionItem(text, "[I|REGPARAM|2]", ' ');
    EXPECT_EQ(text, "[B|PACK|0] [I|REGPARAM|2]");
    AppendOptionItem(text, "", ' ');
    EXPECT_EQ(text, "[B|PACK|0] [I|REGPARAM|2]");
    AppendOptionItem(text, "x", ',');
    EXPECT_EQ(text, "[B|PACK|0] [I|REGPARAM|2],x");
}

TEST(OptionText, ItemsAreCutAtAnyWhiteRunButNotInsideQuotes) {
    CStringArray items;
    SplitOptionItems("[A|B|1]\t[C|D|2]\r\n[E|F|\"x y\"]   [G|H|3]", items);
    ASSERT_EQ(items.GetSize(), 4);
    EXPECT_EQ(items[2], "[E|F|\"x y\"]");
    EXPECT_EQ(OptionItemMatchText("[S|V|\"\"a\"\"]]]"), "S|V|\"a\"]");
}

TEST(ParsedOptionList, ParsesKindsKeysAndValues) {
    CParsedOptionList list("[S|\"Port Name\"|COM1] [C|\"Speed\"|A,\"B,1\":C] [Z|\"Bad\"|1] [I|\"N\"|\"42\"] "
                           "[Sx|\"Long\"|v] [I|\"NoValue\"]");
    CDWordArray kinds;
    CStringArray keys, values;
    kinds.Add(99);
    EXPECT_EQ(list.GetItems(kinds, keys, values), 4);
    ASSERT_EQ(kinds.GetSize(), 5); // appended after what was there
    EXPECT_EQ(kinds[1], 2u);
    EXPECT_EQ(keys[0], "Port Name");
    EXPECT_EQ(values[0], "COM1");
    EXPECT_EQ(kinds[2], 3u);
    EXPECT_EQ(values[1], "A\nB,1\nC");
    EXPECT_EQ(kinds[3], 0u);
    EXPECT_EQ(values[2], "42");
    EXPECT_EQ(kinds[4], 2u);
    EXPECT_EQ(keys[3], "Long");

    CParsedOptionList empty("");
    EXPECT_EQ(empty.GetItems(kinds, keys, values), 0);
    EXPECT_EQ(kinds.GetSize(), 5);
}

TEST(CompilerOptionSet, ParsesKnownOptionsAndKeepsTheRest) {
    CCompilerOptionSet set;
    set.SetOptionText("[S|CPU|VortaV2A:MD] [I|REGPARAM|3] [S|STACK|LARGE] [B|RTTI|1] [B|PACK|1] [B|NEW|0] "
                      "[B|CTYPE|1] [S|CPU|NoSuchCpu] [b|pack|1] [B|SPEED|1]");
    EXPECT_EQ(set.m_codeIndex, 12);
    EXPECT_EQ(set.m_modeSuffixIndex, 3);
    EXPECT_EQ(set.m_registerParameters, 1);
    EXPECT_EQ(set.m_stackModel, 2);
    EXPECT_EQ(set.m_rtti, 1);
    EXPECT_EQ(set.m_packing, 1);
    EXPECT_EQ(set.m_libraries[0], 1);
    EXPECT_EQ(set.m_libraries[1], 0);
    // The unknown CPU is consumed; case variants, CTYPE and speed stay as other items.
    EXPECT_EQ(set.m_otherItems, "[B|CTYPE|1] [b|pack|1] [B|SPEED|1]");
    CString full = set.FormatFull();
    EXPECT_NE(full.Find("[B|CTYPE|1]"), -1);
    EXPECT_NE(full.Find("[B|CTYPE|0]"), -1);
    EXPECT_EQ(full.Find("NoSuchCpu"), -1);
    EXPECT_EQ(set.FormatAssembler(), "[B|CTYPE|1] [b|pack|1] [B|SPEED|1] [S|CPU|VortaV2A:MD]");
}

TEST(CompilerOptionSet, SbrValueComesFromTheCpuUnlessCustom) {
    CCompilerOptionSet custom;
    custom.SetOptionText("[S|CPU|VortaV1N] [S|SBR|CUSTOM] [I|SBR|1200]");
    EXPECT_EQ(custom.m_sbrModeIndex, 1);
    EXPECT_EQ(custom.GetSbrValue(), "1200");
    EXPECT_EQ(custom.FormatLinker(), "[S|SBR|CUSTOM] [I|SBR|1200]");

    CCompilerOptionSet plain;
    plain.SetOptionText("[S|CPU|VortaV1N] [I|SBR|1200]");
    EXPECT_EQ(plain.GetSbrValue(), "FF00");

    CCompilerOptionSet core;
    core.SetOptionText("[S|CPU|WJ2] [I|SBR|1200]");
    EXPECT_EQ(core.GetSbrValue(), "1200");
    EXPECT_TRUE(CCpuOptionValue::IsCodeTen(core.m_codeIndex));
}

TEST(CompilerOptionSet, FormatsInTableOrder) {
    CCompilerOptionSet set;
    EXPECT_EQ(set.FormatAssembler(), "[S|CPU|VortaV1X:32]");
    EXPECT_EQ(
        set.FormatCompiler(),
        "[S|CPU|VortaV1X:32] [I|REGPARAM|2] [B|LONGREG|0] [B|STRUCTREG|0] [S|STACK|MEDIUM] [B|EXCEPTION|0] "
        "[B|RTTI|0] [S|BIT_ORDER|LEFT] [B|PACK|0] [I|SBR|0]");
    set.m_speed = 1;
    set.m_doubleAsFloat = 1;
    CString full = set.FormatFull();
    EXPECT_NE(full.Find("[I|REGPARAM|2] [S|DOUBLE|FLOAT] [B|LONGREG|0]"), -1);
    EXPECT_NE(full.Find("[B|RUNTIME|1] [B|NEW|1] [B|CTYPE|0]"), -1);
    EXPECT_EQ(full.Right(11), "INLINE=105]");
    EXPECT_NE(full.Find("[B|SPEED|1] [S|SPEED|"), -1);
}

// Every option item the 8/16-bit set knows sets its index and is written back; spellings that differ
// in any way stay other items, unchanged.
TEST(CompilerOptionSet, KnownItemsRoundTripAndOthersAreKept) {
    struct Case {
        const char* item;
        int CCompilerOptionSet::*field;
        int value;
    } known[] = {
        {"[I|REGPARAM|3]", &CCompilerOptionSet::m_registerParameters, 1},
        {"[S|DOUBLE|FLOAT]", &CCompilerOptionSet::m_doubleAsFloat, 1},
        {"[B|STRUCTREG|1]", &CCompilerOptionSet::m_structReturn, 1},
        {"[B|LONGREG|1]", &CCompilerOptionSet::m_longReturn, 1},
        {"[S|STACK|SMALL]", &CCompilerOptionSet::m_stackModel, 0},
        {"[S|STACK|LARGE]", &CCompilerOptionSet::m_stackModel, 2},
        {"[B|EXCEPTION|1]", &CCompilerOptionSet::m_exceptions, 1},
        {"[B|RTTI|1]", &CCompilerOptionSet::m_rtti, 1},
        {"[S|BIT_ORDER|RIGHT]", &CCompilerOptionSet::m_bitOrder, 1},
        {"[B|PACK|1]", &CCompilerOptionSet::m_packing, 1},
        {"[S|SBR|CUSTOM]", &CCompilerOptionSet::m_sbrModeIndex, 1},
        {"[S|CPU|VortaV3B:D]", &CCompilerOptionSet::m_codeIndex, 18},
        {"[S|CPU|VortaV3B:D]", &CCompilerOptionSet::m_modeSuffixIndex, 2},
    };
    for (const Case& c : known) {
        CCompilerOptionSet set;
        set.SetOptionText(c.item);
        EXPECT_EQ(set.*c.field, c.value) << c.item;
        EXPECT_EQ(set.m_otherItems, "") << c.item;
        EXPECT_NE(set.FormatFull().Find(c.item), -1) << c.item;
    }
    CCompilerOptionSet libraries;
    libraries.SetOptionText("[B|RUNTIME|0] [B|NEW|0]");
    EXPECT_EQ(libraries.m_libraries[0], 0);
    EXPECT_EQ(libraries.m_libraries[1], 0);

    for (const char* other : {"[B|PACK|01]", "[b|pack|1]", "[S|STACK|large]", "[B|SPEED|1]", "[B|MATH|1]",
                              "[I|REGPARAM|4]", "[X|NEW|1]"}) {
        CCompilerOptionSet set;
        set.SetOptionText(other);
        EXPECT_EQ(set.m_otherItems, other);
    }
}

// The same for the 32-bit list: the five choices, the seven pairs and their write-back.
TEST(OptionList, KnownItemsRoundTripAndOthersAreKept) {
    struct Case {
        const char* item;
        int (*get)(const COptionList&);
        int value;
    } known[] = {
        {"[S|CPU|KX4F]", [](const COptionList& l) { return l.m_cpu; }, 10},
        {"[S|ENDIAN|LITTLE]", [](const COptionList& l) { return l.m_endian; }, 1},
        {"[S|DIVISION|NOMASK]", [](const COptionList& l) { return l.m_division; }, 2},
        {"[S|FPU|SINGLE]", [](const COptionList& l) { return l.m_fpu; }, 1},
        {"[S|ROUND|NEAREST]", [](const COptionList& l) { return l.m_rounding; }, 1},
        {"[B|DENORMALIZE|1]", [](const COptionList& l) { return l.m_pairs[COptionList::Denormalise]; }, 1},
        {"[B|PIC|1]", [](const COptionList& l) { return l.m_pairs[COptionList::Pic]; }, 1},
        {"[S|DOUBLE|FLOAT]", [](const COptionList& l) { return l.m_pairs[COptionList::DoubleAsFloat]; }, 1},
        {"[S|BIT_ORDER|RIGHT]", [](const COptionList& l) { return l.m_pairs[COptionList::BitOrder]; }, 1},
        {"[I|PACK|1]", [](const COptionList& l) { return l.m_pairs[COptionList::Packing]; }, 1},
        {"[B|EXCEPTION|1]", [](const COptionList& l) { return l.m_pairs[COptionList::Exceptions]; }, 1},
        {"[B|RTTI|1]", [](const COptionList& l) { return l.m_pairs[COptionList::Rtti]; }, 1},
    };
    for (const Case& c : known) {
        COptionList list;
        list.SetOptionText(c.item);
        EXPECT_EQ(c.get(list), c.value) << c.item;
        EXPECT_EQ(list.m_otherItems, "") << c.item;
        EXPECT_NE(list.FormatWithSpeed().Find(c.item), -1) << c.item;
    }
    for (const char* other : {"[B|PACK|1]", "[B|PIC|0]", "[S|CPU|KX-4]", "[S|ENDIAN|little]", "[B|SPEED|1]",
                              "[S|BIT_ORDER|LEFT]"}) {
        COptionList list;
        list.SetOptionText(other);
        EXPECT_EQ(list.m_otherItems, other);
    }
}

TEST(OptionList, ParsesAndFormatsThe32BitOptions) {
    COptionList list;
    list.SetOptionText("[S|FPU|DOUBLE] [I|PACK|1] [B|PACK|1] [S|CPU|KX3] [B|RUNTIME|0]");
    EXPECT_EQ(list.m_fpu, 2);
    EXPECT_EQ(list.m_pairs[COptionList::Packing], 1);
    EXPECT_EQ(list.m_cpu, 5);
    EXPECT_EQ(list.m_libraries[0], 0);
    EXPECT_EQ(list.m_otherItems, "[B|PACK|1]");
    EXPECT_EQ(
        list.FormatWithSpeed(),
        "[S|CPU|KX3] [S|ENDIAN|BIG] [S|FPU|DOUBLE] [S|ROUND|ZERO] [B|DENORMALIZE|0] [I|PACK|1] [B|SPEED|0]");
    EXPECT_EQ(list.FormatAssemblerWithItems(),
              "[B|PACK|1] [S|CPU|KX3] [S|ENDIAN|BIG] [S|FPU|DOUBLE] [S|ROUND|ZERO] [B|DENORMALIZE|0]");
    EXPECT_EQ(list.FormatItemsOnly(), "[B|PACK|1]");

    list.SetOptionText("");
    EXPECT_EQ(list.FormatShort(), "[S|CPU|KX1] [S|ENDIAN|BIG] [S|ROUND|ZERO] [B|DENORMALIZE|0]");
    EXPECT_EQ(list.m_otherItems, "");
}

TEST(GenerationFileItem, CopyModesAndTargets) {
    CGenerationFileItem copy("copyadd\tC:\\tpl\\start.src\tx\tStart-up file", 1, "C:\\proj");
    EXPECT_EQ(copy.m_copyMode, CGenerationFileItem::CopyAdd);
    EXPECT_EQ(copy.GetTargetPath(), "C:\\proj\\start.src");
    EXPECT_EQ(copy.m_fourthField, "Start-up file");
    copy.SetTargetName("start");
    EXPECT_EQ(copy.GetTargetPath(), "C:\\proj\\start.src");
    copy.SetTargetName("boot");
    EXPECT_EQ(copy.GetTargetPath(), "C:\\proj\\boot.src");

    CGenerationFileItem stay("StayAdd\t\t$(DIR)\\lib.a", 2, "C:\\proj");
    EXPECT_EQ(stay.m_copyMode, CGenerationFileItem::StayAdd);
    EXPECT_EQ(stay.GetTargetPath(), "$(DIR)\\lib.a"); // runs of tabs are one separator

    CGenerationFileItem word("Something", 0, "C:\\proj");
    EXPECT_EQ(word.m_copyMode, CGenerationFileItem::Other);
    EXPECT_EQ(word.m_sourcePath, "");
    EXPECT_EQ(word.GetTargetPath(), "");
}

TEST(GenerationFileList, AddReplacesOneKindAndListsByMode) {
    CGenerationFileList list;
    CStringList first, second, other;
    first.AddTail("COPY\tC:\\t\\a.c\t3rd\tA");
    first.AddTail("StayAdd\tC:\\t\\b.lib");
    other.AddTail("CopyAdd\tC:\\t\\c.h\t-\tC");
    second.AddTail("COPY\tC:\\t\\d.c\t-\tD");
    list.AddFiles(first, 1, "C:\\p");
    list.AddFiles(other, 2, "C:\\p");
    list.AddFiles(second, 1, "C:\\p");
    EXPECT_EQ(list.GetCount(), 2);

    CStringArray sources, targets;
    list.GetCopyLists(sources, targets);
    ASSERT_EQ(targets.GetSize(), 2);
    EXPECT_EQ(targets[0], "C:\\p\\c.h");
    EXPECT_EQ(targets[1], "C:\\p\\d.c");
    CStringList added;
    list.GetAddedTargets(added);
    EXPECT_EQ(added.GetCount(), 1);

    CPtrArray items;
    CStringArray names, extensions, descriptions;
    list.GetRenameableFiles(items, names, extensions, descriptions);
    EXPECT_EQ(extensions[0], "h");
    names.SetAt(1, "main");
    RenameGenerationFiles(items, names);
    CString third;
    EXPECT_FALSE(list.FindThirdField("C:\\p\\d.c", third));
    EXPECT_TRUE(list.FindThirdField("c:\\P\\MAIN.C", third));
    EXPECT_EQ(list.FormatSummary(), "    C:\\p\\c.h\r\n        C\r\n    C:\\p\\main.c\r\n        D\r\n");
    list.RemoveAll();
    EXPECT_EQ(list.FormatSummary(), "");
}

TEST(SourceGeneratorRecords, StoresSelectionsByFirstMatchingName) {
    SourceGeneratorRecord a{0, "gen", 0, 0, 0, nullptr};
    SourceGeneratorRecord b{0, "gen", 0, 0, 0, nullptr};
    SourceGeneratorRecord c{0, "other", 0, 0, 0x101, nullptr};
    SourceGeneratorRecord* records[] = {&a, &b, &c, nullptr};
    CSourceGeneratorRecords view;
    CStringArray names, texts;
    CByteArray enables;
    view.GetLists(names, enables, texts);
    EXPECT_EQ(names.GetSize(), 0);
    view.SetRecords(records);
    EXPECT_TRUE(view.HasGenerators());
    view.GetLists(names, enables, texts);
    ASSERT_EQ(names.GetSize(), 3);
    EXPECT_EQ(enables[2], 1);

    CStringArray selNames, selTexts;
    CByteArray selEnables;
    for (const char* t : {"first", "second"}) {
        selNames.Add("gen");
        selEnables.Add(1);
        selTexts.Add(t);
    }
    view.StoreSelections(selNames, selEnables, selTexts);
    EXPECT_STREQ(a.text, "first");
    EXPECT_STREQ(b.text, "second");
    EXPECT_EQ(c.text, nullptr);
    EXPECT_EQ(selNames.GetSize(), 0);
    view.ResetSelections();
    EXPECT_EQ(a.text, nullptr);
    EXPECT_EQ(a.enable, 0);
}

} // namespace
