// Download modules, command files and string record lists: their records and their host forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CommandFile.h"
#include "common/DownloadModule.h"
#include "common/StringRecordLists.h"
#include "common/ComUtils.h"

namespace {

// A text list VARIANT that clears itself.
struct Texts {
    explicit Texts(const std::vector<std::string>& items) {
        VariantInit(&v);
        CStringList list;
        for (const std::string& s : items) list.AddTail(s.c_str());
        CComUtils::StringListToVariantEx(&list, &v);
    }
    Texts() { VariantInit(&v); }
    ~Texts() { VariantClear(&v); }
    std::vector<std::string> Items() const {
        CStringList list;
        CComUtils::VariantToStringListEx(&v, &list);
        std::vector<std::string> out;
        for (POSITION p = list.GetHeadPosition(); p;) out.emplace_back(list.GetNext(p));
        return out;
    }
    VARIANT v;
};

template <class T> void FreeAll(CList<T*, T*>& list) {
    for (POSITION p = list.GetHeadPosition(); p;) delete list.GetNext(p);
    list.RemoveAll();
}

TEST(DownloadModuleRecords, OlderLayoutsFillTheMissingValues) {
    CDownloadModuleRecord1 v1{"m.abs", 4, "fmt", 7};
    CDownloadModuleRecord4 r(v1);
    EXPECT_EQ(std::vector<int>({7, 0, 1, 0}), std::vector<int>({r.m_value1, r.m_value2, r.m_value3, r.m_value4}));
    CDownloadModuleRecord2 v2;
    v2.value2 = 9;
    CDownloadModuleRecord4 r2(v2);
    EXPECT_EQ(9, r2.m_value2);
    EXPECT_EQ(1, r2.m_value3);
}

TEST(DownloadModuleRecords, CopiesTakeEveryField) {
    const CDownloadModuleRecord4 r("m.abs", 2, "fmt", 3, 4, 5, 6);
    auto fields = [](const CDownloadModuleRecord4& x) {
        return std::vector<std::string>({std::string(x.m_name), std::to_string(x.m_number), std::string(x.m_text),
                                         std::to_string(x.m_value1), std::to_string(x.m_value2),
                                         std::to_string(x.m_value3), std::to_string(x.m_value4)});
    };
    CDownloadModuleRecord4 assigned;
    assigned = r;
    EXPECT_EQ(fields(r), fields(assigned));
    EXPECT_EQ(fields(r), fields(CDownloadModuleRecord4(r)));
}

TEST(DownloadModuleRecords, SortByNameUpperCaseFirst) {
    CDownloadModuleRecord4List list;
    SortDownloadModuleRecords(list);
    EXPECT_TRUE(list.IsEmpty());
    for (const char* n : {"b.mot", "A.mot", "a.mot"}) list.AddTail(new CDownloadModuleRecord4(n, 0, "", 0, 0, 1, 0));
    SortDownloadModuleRecords(list);
    std::vector<std::string> names;
    for (POSITION p = list.GetHeadPosition(); p;) names.emplace_back(list.GetNext(p)->m_name);
    EXPECT_EQ(std::vector<std::string>({"A.mot", "a.mot", "b.mot"}), names);
    FreeAll(list);
}

TEST(DownloadModule, HostFormIsSevenTextsPerModule) {
    CDownloadModuleList modules;
    CDownloadModule m("m.abs", 0, "fmt", 0, 0, 1, 0);
    modules.AddTail(m);
    Texts out;
    DownloadModulesToVariant(modules, &out.v);
    EXPECT_EQ(std::vector<std::string>({"m.abs", "0", "fmt", "0", "0", "1", "0"}), out.Items());

    CDownloadModuleList back;
    VariantToDownloadModules(&out.v, &back);
    ASSERT_EQ(1, back.GetCount());
    EXPECT_TRUE(back.GetHead() == m);
    EXPECT_EQ(1u, back.GetHead().m_modified); // stored by assignment
    EXPECT_EQ(0u, m.m_modified);

    Texts eight({"a", "1", "b", "2", "3", "4", "5", "6"});
    VariantToDownloadModules(&eight.v, &back);
    EXPECT_EQ(1, back.GetCount());
    Texts notNumbers({"a", "x", "b", "y", "3", "4", "5"});
    CDownloadModulePtrList pointers;
    VariantToDownloadModulePtrList(&notNumbers.v, pointers);
    ASSERT_EQ(1, pointers.GetCount());
    EXPECT_EQ(0, pointers.GetHead()->m_number);
    EXPECT_EQ(0u, pointers.GetHead()->m_modified);
    FreeDownloadModules(pointers);
}

TEST(DownloadModule, RefillingDeletesTheOldModules) {
    CDownloadModulePtrList target;
    for (int i = 0; i < 3; ++i) target.AddTail(new CDownloadModule("old", i, "", 0, 0, 1, 0));
    CDownloadModuleRecord3List source;
    CDownloadModuleRecord3 a, b;
    a.name = "x";
    a.value3 = 5;
    b.name = "y";
    source.AddTail(&a);
    source.AddTail(&b);
    DownloadModulesFromRecords3(source, target); // LeakSanitizer watches the three old ones
    ASSERT_EQ(2, target.GetCount());
    EXPECT_EQ(CString("x"), target.GetHead()->m_name);
    EXPECT_EQ(5, target.GetHead()->m_value3);
    EXPECT_EQ(0, target.GetHead()->m_value4);

    CDownloadModulePtrList copies;
    CopyDownloadModuleList(target, copies);
    EXPECT_EQ(1u, copies.GetHead()->m_modified);
    CDownloadModuleRecord4List records;
    DownloadModulesToRecords4(copies, records);
    EXPECT_EQ(CString("y"), records.GetTail()->m_name);
    FreeAll(records);
    FreeDownloadModules(copies);
    FreeDownloadModules(target);
}

TEST(DownloadModule, ModifiedFlagFollowsSettersButNotComparison) {
    CDownloadModule a("n", "12abc", "t", 1, 2, 3, 4);
    EXPECT_EQ(12, a.m_number);
    CDownloadModule b = a;
    EXPECT_EQ(1u, b.m_modified);
    EXPECT_TRUE(a == b);
    a.SetValue4(4);
    EXPECT_EQ(1u, a.m_modified);
}

TEST(CommandFile, RoundTripsAndSearches) {
    CCommandFileList files;
    files.AddTail(new CCommandFile("cmd1", 3));
    Texts out;
    CommandFilesToVariant(files, &out.v);
    EXPECT_EQ(std::vector<std::string>({"cmd1", "3"}), out.Items());
    CCommandFileList back;
    VariantToCommandFiles(&out.v, back);
    ASSERT_EQ(1, back.GetCount());
    EXPECT_TRUE(*back.GetHead() == *files.GetHead());
    Texts three({"a", "1", "b"});
    VariantToCommandFiles(&three.v, back);
    EXPECT_EQ(1, back.GetCount());

    CCommandFileArray all, found;
    EXPECT_EQ(0, FindCommandFilesByNumber(all, found, 3));
    EXPECT_EQ(0, found.GetSize());
    all.Add(files.GetHead());
    all.Add(back.GetHead());
    EXPECT_EQ(2, FindCommandFilesByNumber(all, found, 3));
    EXPECT_EQ(2, found.GetSize());
    EXPECT_TRUE(HasCommandFileNumber(all, 3));
    EXPECT_FALSE(HasCommandFileNumber(all, 4));
    FreeAll(files);
    FreeAll(back);
}

TEST(StringRecordLists, QuadsTravelThirdSecondFourthFirst) {
    CQuadStringPtrList list;
    list.AddTail(new QUADSTRING_STRUCT("A", "B", "C", "D"));
    Texts out;
    QuadStringListToVariant(list, &out.v);
    EXPECT_EQ(std::vector<std::string>({"C", "B", "D", "A"}), out.Items());
    CQuadStringPtrList back;
    VariantToQuadStringList(&out.v, back);
    EXPECT_TRUE(QuadStringListsEqual(list, back));
    CQuadStringPtrList empty1, empty2;
    EXPECT_TRUE(QuadStringListsEqual(empty1, empty2));
    EXPECT_FALSE(QuadStringListsEqual(list, empty1));

    Texts six({"a", "b", "12abc", "c", "d", "x"});
    VariantToQuadStringList(&six.v, back);
    EXPECT_EQ(1, back.GetCount());
    CStringPairNumberPtrList pairs;
    VariantToStringPairNumberList(&six.v, pairs);
    ASSERT_EQ(2, pairs.GetCount());
    EXPECT_EQ(12, pairs.GetHead()->m_number);
    EXPECT_EQ(0, pairs.GetTail()->m_number);
    Texts again;
    StringPairNumberListToVariant(pairs, &again.v);
    EXPECT_EQ(std::vector<std::string>({"a", "b", "12", "c", "d", "0"}), again.Items());
    CStringPairNumberPtrList other;
    VariantToStringPairNumberList(&again.v, other);
    EXPECT_TRUE(StringPairNumberListsEqual(pairs, other));
    other.GetTail()->m_number = 1;
    EXPECT_FALSE(StringPairNumberListsEqual(pairs, other));
    FreeAll(list);
    FreeAll(back);
    FreeAll(pairs);
    FreeAll(other);
}

} // namespace
