// The "Set Break" sheet through the scripted UI driver: a new break from the Address page, an
// edited break that is left alone or set anew, the page's refusals (a beep and the focus on the
// field, a box only for a PC address), the recent data files and the context help.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <filesystem>

#include "platform/afx/Controls.h"
#include "platform/win/Module.h"
#include "target/breaks/SetBreakSheet.h"
#include "target/component/EmulatorTarget.h"
#include "target/core/EmulatorCfg.h"
#include "target/settings/DeviceLayout.h"
#include "target/breaks/tests/BreakTestSupport.h"

namespace {

using breaktest::BreakTest;
using Actor = platform::DialogActor;

class SetBreakSheetTest : public BreakTest {
protected:
    // Memory at every address up to the top: RAM below 0x1000 and flash above (whose bytes the
    // flash image holds), unless a test describes the device's areas.
    void SetUp() override {
        BreakTest::SetUp();
        DeviceDescription& d = TheDevice();
        targettest::GiveMemoryEverywhere(d);
        d.fir2 = {1, 0, 0xFFF};
        d.flas = {1, 0x1000, d.maxAddr};
    }
    // Runs the sheet on the store's break `index` with the script.
    void Run(int index, std::function<void(Actor&)> script) {
        ui.OnDialog([script](Actor& d) {
            script(d);
            if (Open(d)) d.Click(IDCANCEL);
        });
        store->ShowSetBreakSheet(index);
        EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
    }
    // Types into the hidden Count as the program would.
    static void SetCount(Actor& d, const char* text) { d.Control(CSetBrk1::IDC_COUNT)->SetWindowText(text); }
    // An ended sheet is hidden until its modal run returns.
    static bool Open(Actor& d) { return d.IsOpen() && IsWindowVisible(d.Window()); }
    static bool HasFocus(Actor& d, UINT id) { return GetFocus() == d.Find(int(id)); }
    static bool Checked(Actor& d, UINT id) { return SendMessageA(d.Find(int(id)), BM_GETCHECK, 0, 0) == BST_CHECKED; }
};

TEST_F(SetBreakSheetTest, ANewPcBreakFromASymbol) {
    ide.evaluator.symbols["main"] = 0x4200;
    Run(-1, [](Actor& d) {
        EXPECT_EQ("H'00000000", d.Text(CSetBrk1::IDC_ADDRESS));
        EXPECT_TRUE(d.Visible(CSetBrk1::IDC_ADDRESS));
        // The kind list and the Count stay hidden; the Count keeps its text.
        EXPECT_FALSE(d.Visible(CSetBrk1::IDC_KIND));
        EXPECT_FALSE(d.Visible(CSetBrk1::IDC_COUNT));
        EXPECT_EQ("D'1", d.Text(CSetBrk1::IDC_COUNT));
        EXPECT_FALSE(d.Visible(CSetBrk1::IDC_DATA));
        d.Type(CSetBrk1::IDC_ADDRESS, "main");
        d.Click(IDOK);
        EXPECT_FALSE(Open(d));
    });
    ASSERT_EQ(1, store->GetPcBreakCount());
    EXPECT_EQ(0x4200u, store->PcList().GetPcAt(0)->m_dwAddress);
    EXPECT_EQ(1u, store->PcList().GetPcAt(0)->m_dwCount);
    ASSERT_EQ(1u, ide.breaks.List().size());
    EXPECT_EQ(CLSID_EmulatorTarget, ide.breaks.List()[0].owner);
    EXPECT_EQ(std::vector<DWORD>{0x4200}, EngineTable());
    ASSERT_EQ(1u, ui.Dialogs().size());
    EXPECT_EQ("Set Break", ui.Dialogs()[0].caption);
}

TEST_F(SetBreakSheetTest, AnUnchangedEditLeavesTheStoreAloneAndAChangedCountSetsAnew) {
    ASSERT_EQ(1, store->SetPcBreak(0x4100, 2, nullptr));
    TheEmulatorTarget()->SetSessionModified(0);
    store->m_recentInputFiles.Add("a.dat");
    Run(0, [](Actor& d) {
        EXPECT_EQ("H'00004100", d.Text(CSetBrk1::IDC_ADDRESS));
        EXPECT_EQ("D'2", d.Text(CSetBrk1::IDC_COUNT));
        d.Click(IDOK);
    });
    EXPECT_EQ((std::vector<std::vector<DWORD>>{{0x4100, 0, 1}}), PcItems());
    EXPECT_EQ(0, Modified());

    Run(0, [](Actor& d) {
        SetCount(d, "D'5");
        d.Click(IDOK);
    });
    EXPECT_EQ((std::vector<std::vector<DWORD>>{{0x4100, 1, 1}}), PcItems());
    EXPECT_EQ(5u, store->PcList().GetPcAt(0)->m_dwCount);
    EXPECT_EQ(1, Modified());
    EXPECT_EQ(1, store->m_recentInputFiles.GetSize());
}

// An edit to an address where no breakpoint can stand (a register area) is refused by the page with
// its reason and keeps the breakpoint where it was; one the IDE takes moves it, also in a full list.
TEST_F(SetBreakSheetTest, AnEditRefusedByTheIdeKeepsTheBreakpoint) {
    ASSERT_EQ(1, store->SetPcBreak(0x4100, 2, nullptr));
    TheDevice().protocolType = 2;
    TheDevice().iio1 = {1, 0x5000, 0x50FF};
    for (const char* address : {"H'00005000", "H'00004200"}) {
        Run(0, [address](Actor& d) {
            d.Type(CSetBrk1::IDC_ADDRESS, address);
            d.Click(IDOK);
        });
    }
    EXPECT_EQ(std::vector<std::string>{"TarnexTessel|0x00005000 is in the device's I/O registers, where no program runs"},
              Boxes());
    EXPECT_EQ((std::vector<std::vector<DWORD>>{{0x4200, 1, 1}}), PcItems());
    EXPECT_EQ(2u, store->PcList().GetPcAt(0)->m_dwCount);
    ASSERT_EQ(1u, ide.breaks.List().size());
    EXPECT_EQ(0x4200u, ide.breaks.List()[0].address);
    EXPECT_EQ(std::vector<DWORD>{0x4200}, EngineTable());

    // With every PC breakpoint used, the edited one makes the room for its new place.
    for (DWORD i = 1; i < 255; ++i)
        ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x6000 + 2 * i, nullptr)) << i;
    Run(0, [](Actor& d) {
        d.Type(CSetBrk1::IDC_ADDRESS, "H'00004300");
        d.Click(IDOK);
    });
    EXPECT_EQ(255, store->GetPcBreakCount());
    EXPECT_EQ(0x4300u, store->PcList().GetPcAt(0)->m_dwAddress);
    EXPECT_EQ(255u, ide.breaks.List().size());
}

TEST_F(SetBreakSheetTest, TheEditedKindAloneIsOfferedAndItsFieldsFilled) {
    store->SetCycleBreak(0x1F, 5, nullptr);
    store->SetDataBreak(0x600, 0x3FF80000, 24, 1, 0x1, nullptr);
    const DWORD sequence[8] = {0x100, 0x102, 0x104};
    store->SetSequenceBreak(3, sequence, nullptr);
    // Combined order: data (0), sequence (1), cycle (2).
    Run(2, [](Actor& d) {
        EXPECT_TRUE(d.Visible(CSetBrk1::IDC_CYCLE));
        EXPECT_FALSE(d.Visible(CSetBrk1::IDC_ADDRESS));
        EXPECT_EQ("H'1F", d.Text(CSetBrk1::IDC_CYCLE));
        EXPECT_EQ("D'5", d.Text(CSetBrk1::IDC_TIMES_VALUE));
        EXPECT_TRUE(Checked(d, CSetBrk1::IDC_TIMES));
        EXPECT_FALSE(Checked(d, CSetBrk1::IDC_ALL));
    });
    Run(0, [](Actor& d) {
        EXPECT_EQ("H'00000600", d.Text(CSetBrk1::IDC_ADDRESS));
        EXPECT_EQ("Double float", d.Text(CSetBrk1::IDC_SIZE));
        EXPECT_EQ(std::string(FormatDoubleValue(1.5000000000000002)), d.Text(CSetBrk1::IDC_DATA));
    });
    Run(1, [](Actor& d) {
        EXPECT_EQ("H'00000104", d.Text(1065));
        EXPECT_TRUE(d.Enabled(1067)); // Address4 follows three filled ones
        EXPECT_FALSE(d.Enabled(1069));
        d.Type(1053, "");
        EXPECT_FALSE(d.Enabled(1065));
        EXPECT_EQ("H'00000104", d.Text(1065)); // closed edits keep their texts
    });
}

TEST_F(SetBreakSheetTest, RefusalsBeepAndFocusTheField) {
    store->SetAccessBreak(0x1000, 0x1000, 1, nullptr);
    store->SetDataBreak(0x600, 1, 1, 0, 0, nullptr);
    store->SetCycleBreak(0x10, 0, nullptr);
    const DWORD sequence[8] = {0x100};
    store->SetSequenceBreak(1, sequence, nullptr);
    struct Field {
        UINT id;
        const char* text;
    };
    struct Case {
        int index; // -1: a new (PC) break
        std::vector<Field> fields;
        UINT refusedAt;
    } cases[] = {
        {-1, {{CSetBrk1::IDC_COUNT, "0"}}, CSetBrk1::IDC_COUNT},
        {-1, {{CSetBrk1::IDC_COUNT, "16384"}}, CSetBrk1::IDC_COUNT},
        {0, {{CSetBrk1::IDC_START, "2000"}, {CSetBrk1::IDC_END, "1000"}}, CSetBrk1::IDC_END},
        {0, {{CSetBrk1::IDC_START, "nothing"}}, CSetBrk1::IDC_START},
        {1, {{CSetBrk1::IDC_ADDRESS, "601"}}, CSetBrk1::IDC_ADDRESS}, // word at an odd address
        {1, {{CSetBrk1::IDC_DATA, "100"}}, CSetBrk1::IDC_DATA},      // more than a byte
        {2, {{1049, "101"}}, 1049},
        {3, {{CSetBrk1::IDC_CYCLE, "0"}}, CSetBrk1::IDC_CYCLE},
    };
    for (const Case& c : cases) {
        const int beeps = platform::MessageBeepCount();
        Run(c.index, [&](Actor& d) {
            if (c.index == 1 && c.fields[0].id == CSetBrk1::IDC_ADDRESS && c.fields[0].text == std::string("601"))
                d.Pick(CSetBrk1::IDC_SIZE, "Word");
            for (const Field& f : c.fields) {
                if (f.id == CSetBrk1::IDC_COUNT)
                    SetCount(d, f.text);
                else
                    d.Type(int(f.id), f.text);
            }
            d.Click(IDOK);
            EXPECT_TRUE(Open(d));
            EXPECT_TRUE(HasFocus(d, c.refusedAt)) << c.refusedAt;
        });
        EXPECT_EQ(beeps + 1, platform::MessageBeepCount()) << c.refusedAt;
    }
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(4, store->GetTotalCount());

    // Times beyond 65535 on the cycle break.
    Run(3, [](Actor& d) {
        d.Click(CSetBrk1::IDC_TIMES);
        d.Type(CSetBrk1::IDC_TIMES_VALUE, "65536");
        d.Click(IDOK);
        EXPECT_TRUE(HasFocus(d, CSetBrk1::IDC_TIMES_VALUE));
        d.Type(CSetBrk1::IDC_TIMES_VALUE, "65535");
        d.Click(IDOK);
        EXPECT_FALSE(Open(d));
    });
    EXPECT_EQ(65535u, static_cast<CTBreakCycleContents*>(store->List(kBreakCycle).GetAt(0))->m_dwTimes);

    // "All" takes no count: the break stops on every cycle.
    Run(3, [](Actor& d) {
        d.Click(CSetBrk1::IDC_ALL);
        d.Click(IDOK);
        EXPECT_FALSE(Open(d));
    });
    EXPECT_EQ(0u, static_cast<CTBreakCycleContents*>(store->List(kBreakCycle).GetAt(0))->m_dwTimes);
}

TEST_F(SetBreakSheetTest, APcAddressThatIsNeitherSymbolNorValueIsTold) {
    Run(-1, [](Actor& d) {
        for (const char* text : {"nosuch", "H'100000"}) {
            d.Type(CSetBrk1::IDC_ADDRESS, text);
            d.Click(IDOK);
            EXPECT_TRUE(Open(d));
            EXPECT_TRUE(HasFocus(d, CSetBrk1::IDC_ADDRESS));
        }
        d.Type(CSetBrk1::IDC_ADDRESS, "4000");
        SetCount(d, "");
        d.Click(IDOK);
        EXPECT_FALSE(Open(d));
    });
    EXPECT_EQ((std::vector<std::string>{"TarnexTessel|Invalid value or symbol: ",
                                        "TarnexTessel|0x00100000 is outside the device's memory (its addresses end at "
                                        "0x000FFFFF)"}),
              Boxes());
    ASSERT_EQ(1, store->GetPcBreakCount());
    EXPECT_EQ(1u, store->PcList().GetPcAt(0)->m_dwCount);
}

TEST_F(SetBreakSheetTest, WithEveryPcBreakUsedANewBreakOpensOnTheAccessKind) {
    for (DWORD i = 0; i < 255; ++i)
        ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x4000 + 2 * i, nullptr));
    for (int i = 0; i < 6; ++i) {
        store->m_recentInputFiles.Add(CString("in") + char('0' + i));
        store->m_recentOutputFiles.Add(CString("out") + char('0' + i));
    }
    Run(-1, [](Actor&) {}); // Cancel: the recent files stay as they were
    EXPECT_EQ(6, store->m_recentInputFiles.GetSize());
    Run(-1, [](Actor& d) {
        EXPECT_TRUE(d.Visible(CSetBrk1::IDC_START));
        EXPECT_FALSE(d.Visible(CSetBrk1::IDC_ADDRESS));
        EXPECT_EQ("Read/Write", d.Text(CSetBrk1::IDC_ACCESS));
        d.Type(CSetBrk1::IDC_START, "500");
        d.Click(IDOK);
    });
    ASSERT_EQ(1, store->GetAccessBreakCount());
    auto* access = static_cast<CTBreakAccessContents*>(store->List(kBreakAccess).GetAt(0));
    EXPECT_EQ(0x500u, access->m_dwStart);
    EXPECT_EQ(0x500u, access->m_dwEnd);
    EXPECT_EQ(0, access->m_wAccess);
    EXPECT_EQ(4, store->m_recentInputFiles.GetSize());
    EXPECT_EQ(4, store->m_recentOutputFiles.GetSize());
    EXPECT_EQ("in3", std::string(store->m_recentInputFiles[3]));
}

// The access direction picked is the one the break keeps: Read 1, Write 2 (Read/Write 0 above).
TEST_F(SetBreakSheetTest, TheAccessDirectionPickedIsTheOneTheBreakKeeps) {
    for (DWORD i = 0; i < 255; ++i)
        ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x4000 + 2 * i, nullptr));
    const struct {
        const char* direction;
        const char* start;
        WORD code;
    } cases[] = {{"Read", "500", 1}, {"Write", "600", 2}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].direction);
        Run(-1, [&](Actor& d) {
            d.Type(CSetBrk1::IDC_START, cases[i].start);
            d.Pick(CSetBrk1::IDC_ACCESS, cases[i].direction);
            d.Click(IDOK);
        });
        ASSERT_EQ(int(i) + 1, store->GetAccessBreakCount());
        const auto* access = static_cast<CTBreakAccessContents*>(store->List(kBreakAccess).GetAt(int(i)));
        EXPECT_EQ(std::strtoul(cases[i].start, nullptr, 16), access->m_dwStart);
        EXPECT_EQ(cases[i].code, access->m_wAccess);
    }
}

TEST_F(SetBreakSheetTest, AnIndexBeyondTheLastBreakOffersNothingAndOkOnlyBeeps) {
    const int beeps = platform::MessageBeepCount();
    Run(5, [](Actor& d) {
        d.Click(IDOK);
        EXPECT_TRUE(Open(d));
    });
    EXPECT_EQ(beeps + 1, platform::MessageBeepCount());
    EXPECT_EQ(0, store->GetTotalCount());
}

TEST_F(SetBreakSheetTest, TheRegisterPageAsksTheRegisterServiceAndAnEmptyDataComparesNothing) {
    store->SetRegisterBreak(3, 0x12, 1, 0, 0, nullptr);
    auto pickRegister = [](Actor& d) {
        static_cast<CComboBox*>(d.Control(CSetBrk1::IDC_REGISTER))->AddString("R0");
        d.Pick(CSetBrk1::IDC_REGISTER, "R0");
    };
    // Flags of none of the wide sizes: the size becomes "Long word"; with one of them it stays.
    Run(0, [&](Actor& d) {
        // The register box opens empty, and with it the size.
        EXPECT_EQ("", d.Text(CSetBrk1::IDC_SIZE));
        pickRegister(d);
        EXPECT_EQ("Long word", d.Text(CSetBrk1::IDC_SIZE));
    });
    EXPECT_EQ(std::vector<LONG>{0xFFFF}, ide.registers.asked);
    ide.registers.registerFlags = {{0xFFFF, 0x800000}};
    Run(0, [&](Actor& d) {
        pickRegister(d);
        EXPECT_EQ("", d.Text(CSetBrk1::IDC_SIZE));
        d.Pick(CSetBrk1::IDC_SIZE, "Word");
        d.Type(CSetBrk1::IDC_DATA, "");
        d.Click(IDOK);
        EXPECT_FALSE(Open(d));
    });
    ASSERT_EQ(1, store->GetRegisterBreakCount());
    const auto* reg = static_cast<CTBreakRegisterContents*>(store->List(kBreakRegister).GetAt(0));
    EXPECT_EQ(2, reg->m_data.compare);
    EXPECT_EQ(2, reg->m_data.size);
    EXPECT_EQ(0u, reg->m_data.data1);
}

TEST_F(SetBreakSheetTest, ContextHelpOfThePage) {
    // The help file lies beside the program, which says it lies under the test's own root.
    const platform::testing::ProgramUnderRoot program;
    char module[1000] = {};
    GetModuleFileNameA(AfxGetInstanceHandle(), module, sizeof module);
    std::filesystem::path help = platform::ToUnixPath(module);
    help.replace_extension(".hlp");
    ASSERT_EQ(0u, help.string().rfind(platform::testing::TempRoot() + "/", 0)) << help;
    platform::testing::WriteFile(help.string(), "help");
    platform::ClearHelpRecords();
    Run(-1, [](Actor& d) { d.Help(CSetBrk1::IDC_ADDRESS); });
    std::filesystem::remove(help);
    ASSERT_EQ(1u, platform::HelpRecords().size());
    EXPECT_EQ(static_cast<UINT>(HELP_CONTEXTPOPUP), platform::HelpRecords()[0].command);
    EXPECT_EQ(0x80000000u + 145u * 0x10000u + 1002u, platform::HelpRecords()[0].data);
}

// The component's own configuration (type 201) for as long as it lives; the fixture's target has
// none, as its connection never completes.
class ComponentConfiguration {
public:
    explicit ComponentConfiguration(IZComponentHost* host) : m_config("Tessel Tarnex SYSTEM", "B1X", host, 201, 0) {
        TheEmulatorTarget()->*Slot::Member() = &m_config;
    }
    ~ComponentConfiguration() { TheEmulatorTarget()->*Slot::Member() = nullptr; }

private:
    struct Slot : CTarget {
        static CTargetCfg* CTarget::*Member() { return &Slot::m_pConfig; }
    };
    CEmulatorCfg m_config;
};

// The component's configuration (201) is of group B: a long word or a float wants an even address
// and its last byte inside the memory; a double float is taken as one value over both data words.
TEST_F(SetBreakSheetTest, WideDataBreaksOfGroupBWantAnEvenAddressAndRoomBelowTheTop) {
    const ComponentConfiguration configuration(&ide.host);
    store->SetDataBreak(0x600, 1, 1, 0, 0, nullptr);
    const DWORD top = TheDeviceLayout().LastAddress();
    struct Case {
        const char* size;
        DWORD address;
        bool taken;
    } cases[] = {
        {"Long word", 0x602, true},      {"Long word", 0x601, false},     {"Long word", top - 3, true},
        {"Long word", top - 1, false},   {"Single float", 0x601, false},  {"Single float", top - 1, false},
        {"Double float", 0x602, true},   {"Double float", 0x601, false},  {"Double float", top - 7, true},
        {"Double float", top - 5, false},
    };
    for (const Case& c : cases) {
        Run(0, [&](Actor& d) {
            d.Pick(CSetBrk1::IDC_SIZE, c.size);
            char address[16];
            std::snprintf(address, sizeof address, "%X", static_cast<unsigned>(c.address));
            d.Type(CSetBrk1::IDC_ADDRESS, address);
            d.Type(CSetBrk1::IDC_DATA, std::strcmp(c.size, "Long word") == 0 ? "15" : "1.5");
            d.Click(IDOK);
            EXPECT_EQ(!c.taken, Open(d)) << c.size << " at " << std::hex << c.address;
        });
    }
    ASSERT_EQ(1, store->GetDataBreakCount());
    const auto* data = static_cast<const CTBreakDataContents*>(store->List(kBreakData).GetAt(0));
    EXPECT_EQ(top - 7, data->m_dwAddress);
    EXPECT_EQ(24, data->m_data.size);
    const double value = 1.5;
    ULONGLONG bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    EXPECT_EQ(DWORD(bits >> 32), data->m_data.data1);
    EXPECT_EQ(DWORD(bits), data->m_data.data2);
}

// A quad-word value shows its high word before its low one; a zero high word is left out.
TEST_F(SetBreakSheetTest, AQuadWordValueShowsBothWords) {
    struct Case {
        DWORD low, high;
        const char* text;
    } cases[] = {{0x89ABCDEF, 0x1234, "H'123489ABCDEF"}, {0x5, 0, "H'5"}};
    for (const Case& c : cases) {
        store->RemoveItemAt(-1, 1);
        store->SetCfgDataBreak(0x10, c.low, 8, 0, c.high, nullptr);
        Run(0, [&](Actor& d) { EXPECT_EQ(c.text, d.Text(CSetBrk1::IDC_DATA)); });
    }
}

// An edited break is set anew with the file action it had, its data size included.
TEST_F(SetBreakSheetTest, AnEditedBreakKeepsItsFileActionAndItsSize) {
    for (DWORD size : {1u, 2u, 4u, 8u}) {
        store->RemoveItemAt(-1, 1);
        BreakActionParams input;
        input.kind = kBreakActionFileInput;
        input.fileName = "in.dat";
        input.address = 0x700;
        input.size = size;
        input.count = 3;
        store->SetDataBreak(0x600, 1, 1, 0, 0, &input);
        Run(0, [](Actor& d) {
            d.Type(CSetBrk1::IDC_DATA, "2");
            d.Click(IDOK);
            EXPECT_FALSE(Open(d));
        });
        ASSERT_EQ(1, store->GetDataBreakCount());
        const CTBreakContents* item = store->List(kBreakData).GetAt(0);
        EXPECT_EQ(2u, static_cast<const CTBreakDataContents*>(item)->m_data.data1);
        EXPECT_EQ(1, CTBreakManager::IsSameAction(item->m_pAction.get(), input)) << size;
    }
}

// With all eight addresses of a sequence filled every edit stays open.
TEST_F(SetBreakSheetTest, ASequenceOfEightAddressesOpensEveryEdit) {
    const DWORD sequence[8] = {0x100, 0x102, 0x104, 0x106, 0x108, 0x10A, 0x10C, 0x10E};
    store->SetSequenceBreak(8, sequence, nullptr);
    Run(0, [](Actor& d) {
        for (UINT id : CSetBrk1::kSequenceEdits)
            EXPECT_TRUE(d.Enabled(int(id))) << id;
        d.Type(int(CSetBrk1::kSequenceEdits[7]), "110");
        d.Click(IDOK);
        EXPECT_FALSE(Open(d));
    });
    const auto* s = static_cast<const CTBreakSequenceContents*>(store->List(kBreakSequence).GetAt(0));
    EXPECT_EQ(8, s->UsedCount());
    EXPECT_EQ(0x110u, s->m_dwAddresses[7]);
}

// Every address field of the page is judged as every road judges an address the user gives: where
// the device cannot take the break a box says why, in the same text, the focus goes to the field and
// the sheet stays open with nothing set.
TEST_F(SetBreakSheetTest, AnAddressWhereTheDeviceCannotTakeTheBreakIsToldWhy) {
    DeviceDescription& d = TheDevice();
    d.iio1 = {1, 0, 0x3FF};
    d.fir2 = {1, 0x400, 0xBFF};
    d.flas = {1, 0x4000, 0xFFFF};
    d.ase1 = {1, 0xF000, 0xF7FF};
    store->SetAccessBreak(0x600, 0x600, 1, nullptr);
    store->SetDataBreak(0x600, 1, 1, 0, 0, nullptr);
    const DWORD sequence[8] = {0x4000};
    store->SetSequenceBreak(1, sequence, nullptr);
    const std::string gap = "0x00001000 is outside the device's memory (none of its memory areas holds it)";
    const std::string end = "0x00010000 is outside the device's memory (its addresses end at 0x0000FFFF)";
    struct Case {
        int index; // -1: a new PC break
        UINT id;
        const char* text;
        std::string says;
        const char* size = nullptr;
        const char* data = nullptr;
    } cases[] = {
        {-1, CSetBrk1::IDC_ADDRESS, "1000", gap},
        {-1, CSetBrk1::IDC_ADDRESS, "10000", end},
        {-1, CSetBrk1::IDC_ADDRESS, "300", "0x00000300 is in the device's I/O registers, where no program runs"},
        {-1, CSetBrk1::IDC_ADDRESS, "F000",
         "0x0000F000 takes no breakpoint: it is in the data flash or memory the emulator keeps for itself; "
         "breakpoints go into the program flash and the user's RAM"},
        {0, CSetBrk1::IDC_START, "1000", gap},
        {0, CSetBrk1::IDC_END, "10000", end},
        {1, CSetBrk1::IDC_ADDRESS, "1000", gap},
        {1, CSetBrk1::IDC_ADDRESS, "FFFC",
         "0x0000FFFC-0x00010003 runs outside the device's memory at 0x00010000-0x00010003 (its addresses end at "
         "0x0000FFFF)",
         "Double float",
         "1.5"},
        {2, 1049, "1000", gap},
    };
    for (const Case& c : cases) {
        Run(c.index, [&](Actor& a) {
            if (c.size) a.Pick(CSetBrk1::IDC_SIZE, c.size);
            if (c.data) a.Type(CSetBrk1::IDC_DATA, c.data);
            a.Type(int(c.id), c.text);
            a.Click(IDOK);
            EXPECT_TRUE(Open(a)) << c.text;
            EXPECT_TRUE(HasFocus(a, c.id)) << c.text;
        });
        EXPECT_EQ(std::vector<std::string>{"TarnexTessel|" + c.says}, Boxes()) << c.text;
    }
    EXPECT_EQ(0, store->GetPcBreakCount());
    EXPECT_EQ(3, store->GetTotalCount());
    EXPECT_TRUE(ide.breaks.List().empty());
}

} // namespace
