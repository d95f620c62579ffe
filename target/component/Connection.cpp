// The connection of the target: the Connecting dialog's worker chooses the driver, makes the engine
// objects once, opens the emulator session and boots the microcontroller in the chosen emulator
// mode; and the disconnection that puts the emulator's clock settings back.
#include <algorithm>
#include <cstring>

#include "common/MotFileReader.h"
#include "platform/afx/App.h"
#include "platform/win/Mbstring.h"
#include "target/core/BreakProcessor.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/component/ConnectionDialog.h"
#include "target/base/EmulatorApp.h"
#include "target/core/EmulatorCfg.h"
#include "target/core/EmulatorExec.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/GoCommand.h"
#include "target/core/SingleStep.h"
#include "target/component/EmulatorTarget.h"
#include "target/link/MonitorControl.h"
#include "target/core/RunPause.h"
#include "target/base/TargetMessage.h"
#include "target/link/BootSequence.h"
#include "target/link/DriverDetailsDlg.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/link/RunCommands.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/link/UleDriverDll.h"
#include "target/settings/DeviceDescription.h"
#include "target/link/DriverList.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/SessionSettings.h"
#include "target/core/TargetPlatform.h"

namespace {

constexpr LinkStatusWord kBootCanceled = 255;
constexpr LinkStatusWord kNoSession = 21;
constexpr char kFlashWriteProgram[] = "WTR_K605.mot";

// A boot message: the warning icon, with FAQ entry 0 as its help link when asked.
void BootMessage(LPCSTR text, bool helpLink) {
    if (helpLink)
        ShowTargetMessage(text, MB_OK | MB_ICONWARNING, 0, 1);
    else
        ShowTargetMessage(text, MB_OK | MB_ICONWARNING);
}

void Status(LPCSTR text) {
    if (CDlgConnectionProgress* dialog = TheConnectingDialog()) dialog->AppendStatusLine(text);
}

bool CancelRequested() {
    CDlgConnectionProgress* dialog = TheConnectingDialog();
    return dialog && dialog->IsCancelRequested();
}

// The monitor-control steps after a firmware download, each only while the one before answered 0.
DWORD CheckAndResetCpu() {
    CMonitorControl* monitor = TheMonitorControl();
    DWORD status = monitor->CheckFirmwareId();
    // A board of another device than the one chosen fails the boot: the output says which two.
    if (status == kFirmwareOtherChip) WriteTargetOutput(monitor->OtherChipText().c_str());
    if (status == 0) status = monitor->ApplyEndian();
    if (status == 0) status = monitor->ResetCpu();
    if (CTargetPlatform* platform = TheTargetPlatform()) platform->ClearPendingFlag();
    return status;
}

// The objects a connection makes once and keeps until the handlers are released, in this order;
// 0 when one of them cannot start.
int MakeEngineObjects() {
    if (!TheTargetPlatform()) {
        TheTargetPlatform() = new CTargetPlatform;
        if (TheTargetPlatform()->Init() != 0) return 0;
    }
    if (!TheMonitorControl()) TheMonitorControl() = new CMonitorControl;
    if (!TheCommandEngine()) {
        TheCommandEngine() = new CCommandEngine;
        if (TheCommandEngine()->Initialise() != 0) return 0;
    }
    if (!TheBreakProcessor()) {
        TheBreakProcessor() = new CBreakProcessor;
        if (TheBreakProcessor()->Initialise() != 0) return 0;
    }
    if (!TheRunPause()) {
        TheRunPause() = new CRunPause;
        if (TheRunPause()->Initialise() != 0) return 0;
    }
    return 1;
}

// Before the link goes, target memory is left as the user made it: the break codes the debugger
// wrote into the program are taken out (the break store drops its breakpoints next, and the next
// connection would take a standing code for the program's own byte), and the flash image goes into
// the flash, as before a run, whatever the flash synchronisation setting: that setting says what
// happens at a stop, and the run that would have written the user's flash writes never comes. The
// image cannot tell the user's changes from the debugger's own (a break code taken out is one), so
// none is dropped. What cannot be put right is said in the output window.
void LeaveTargetMemoryAsTheUserMadeIt() {
    CCommandEngine* engine = TheCommandEngine();
    CEmulatorSession* session = TheEmulatorSession();
    if (!engine || !engine->BreakpointWriter() || !session || GetEmulatorMode() == kModeProgramFlash) return;
    // The program owns its memory while it runs.
    const bool reachable = !session->Status().IsLinkDown() && !ThePacketNeighbours().Running();
    EnterCriticalSection(&MemoryUnitLock());
    if (reachable) {
        CBreakpointWriter& writer = *engine->BreakpointWriter();
        writer.MarkBreaks(1);
        writer.RemoveInsertedBreaks();
        CEmulatorPacket().FlushFlashImage();
    }
    const PcBreakTable& table = ThePcBreakTable();
    for (int i = 0; i < table.count && i < kMaxPcBreaks; ++i) {
        const PcBreakEntry& entry = table.entries[i];
        if (!(entry.flags & kBreakUsed) || !entry.inserted) continue;
        CString line;
        line.Format("A break instruction stays in target memory at H'%06X.", unsigned(entry.address));
        WriteTargetOutput(line);
    }
    const FlashImage& image = TheFlashImage();
    for (DWORD b = 0; b < std::min<DWORD>(TheDevice().flashBlock, kFlashTableSize); ++b) {
        if (!image.dirty[b]) continue;
        CString line;
        line.Format("Flash memory H'%06X-H'%06X keeps its old contents: the changes were not written.",
                    unsigned(image.blockFirst[b]), unsigned(image.blockLast[b]));
        WriteTargetOutput(line);
    }
    LeaveCriticalSection(&MemoryUnitLock());
}

} // namespace

BOOL CEmulatorTargetBase::ShowConnectDialog() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CDlgConnectionProgress dialog(this);
    TheConnectingDialog() = &dialog;
    // The boot sequences of the link reach the dialog only while it is open.
    BootConnection& boot = TheBootConnection();
    boot.appendStatusLine = [&dialog](LPCSTR text) { dialog.AppendStatusLine(text); };
    boot.cancelRequested = [&dialog] { return dialog.IsCancelRequested() != 0; };
    dialog.DoModal();
    boot.appendStatusLine = nullptr;
    boot.cancelRequested = nullptr;
    TheConnectingDialog() = nullptr;
    m_pConnectDlg = nullptr;
    return dialog.GetResult() ? TRUE : FALSE;
}

DWORD CEmulatorTargetBase::ConnectProc() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Breakpoints of an earlier connection are gone with its break store: none may stop this one.
    ResetPcBreakTable();
    // Nor may a run of an earlier connection hand this one what it left: a temporary break's
    // return address, a go's start, a step's request or a held-off return frame.
    ResetRunStartState();
    ResetGoState();
    ResetStepState();
    int result = ChooseDriver();
    if (CDlgConnectionProgress* dialog = TheConnectingDialog()) dialog->PlayAnimation(result == 1);
    if (result == 1) result = MakeEngineObjects();
    if (TheTargetPlatform())
        TheBootConnection().clearPendingFlag = [] {
            if (CTargetPlatform* platform = TheTargetPlatform()) platform->ClearPendingFlag();
        };
    if (result == 1 && GetEmulatorMode() == kModeProgramFlash)
        // The mode's connect erases the chip's flash: a program it held is gone, and the user is told
        // before, with the way to keep one.
        WriteTargetOutput("\"Program Flash\" mode erases the chip's flash at the connect, and a program it held with "
                          "it; \"Keep Flash and Connect\" keeps the flash and runs what was programmed.");
    if (result == 1) {
        const DeviceDescription& device = TheDevice();
        if (!IsEventControllerDevice() || (GetEmulatorMode() == kModeProgramFlash && device.e2Present))
            result = BootEmulator();
        else
            result = BootEventControllerDevice();
    }
    if (CEmulatorSession* session = TheEmulatorSession(); session && session->OwesTimeoutMessage())
        session->Status().ShowCommTimeout();
    // A failed start shows the Emulator Setting sheet again next time.
    if (result == 0) WriteSessionString("EMULATOR_SETTING", "HIDE_DIALOG", "0");
    if (m_pConnectDlg) m_pConnectDlg->SetFinished(result);
    EndConnectThread();
}

int CEmulatorTargetBase::ChooseDriver() {
    // The failures leave the release of the handlers and the driver to Initialize's failure path,
    // on the IDE's thread, where the dialog no longer runs.
    if (!TheDriverFactory()) TheDriverFactory() = new CDriverFactory;
    if (!TheDriverList()) TheDriverList() = new CDriverList;
    CDriverList& list = *TheDriverList();
    char saved[256] = {};
    ReadSessionString("Target", GetLibraryName(), "none", saved, sizeof saved);
    SetDriverName(saved[0] ? saved : nullptr);
    if (!list.ScanDrivers(GetModuleDirectory())) {
        ShowTargetMessage("No valid driver DLLs exist", MB_OK | MB_ICONWARNING);
        return 0;
    }
    bool askDialog = false;
    if (std::strcmp(saved, "none") == 0) {
        if (list.GetCount() == 1) {
            if (list.SelectDriver(0) != 0) return 0;
            CUleDrvInterface* driver = TheDriverInterface();
            const char* interfaces = driver ? driver->Identify() : nullptr;
            if (!interfaces || std::strchr(interfaces, ',')) {
                askDialog = true;
            } else {
                char** devices = nullptr;
                if (driver->Initialise(interfaces, &devices) != 0 || !devices) return 0;
                if (!devices[0] || devices[1])
                    askDialog = true;
                else
                    driver->Select(0);
            }
        } else {
            askDialog = true;
        }
    } else {
        for (int i = 0; i < list.GetCount(); ++i) {
            LPCSTR name = nullptr;
            list.GetDriverName(i, &name);
            if (_stricmp(name, saved) != 0) continue;
            if (list.SelectDriver(i) != 0) {
                // A saved channel the driver cannot find (another board, a damaged value): the
                // user chooses in the driver dialog, which starts from the driver's first channel.
                char channel[256] = {};
                ReadSessionString("Driver Configuration", name, "none", channel, sizeof channel);
                if (std::strcmp(channel, "none") == 0) return 0;
                CString notFound;
                notFound.Format("The saved channel \"%s\" of %s was not found.", channel, name);
                ShowTargetMessage(notFound, MB_OK | MB_ICONWARNING);
                list.PassOverSavedChannel(true);
                list.SelectDriver(i);
                askDialog = true;
            }
            break;
        }
        if (list.GetDeviceCountIndication() != 1) askDialog = true;
    }
    if (askDialog) {
        ShowTargetMessage("Please choose driver.", MB_OK);
        CDriverDetailsDlg dialog(CWnd::FromHandle(GetMessageOwnerWindow()));
        dialog.m_bSelectionOptional = TRUE;
        const INT_PTR answer = dialog.DoModal();
        list.PassOverSavedChannel(false);
        if (answer != IDOK || list.GetSelectedIndex() < 0) return 0;
    }
    if (list.GetSelectedIndex() < 0 || !TheDriverInterface()) return 0;
    list.SaveSelection();
    return 1;
}

int CEmulatorTargetBase::BootEmulator() {
    const DeviceDescription& device = TheDevice();
    const int mode = GetEmulatorMode();
    const bool p0 = device.protocolType == 0;
    CEmulatorSession* session = TheEmulatorSession();
    bool ok = true;

    // 1. Open.
    LinkStatusWord status = session ? session->Open() : kNoSession;
    if (status == 0 && CancelRequested()) status = kBootCanceled;
    if (status == kBootCanceled) {
        BootMessage("Boot Canceled !", false);
        ok = false;
    } else if (status != 0) {
        BootMessage("Boot Failed !", true);
        ok = false;
    }

    // 2. The boot of the mode.
    if (ok) {
        if (mode == kModeEraseFlashAndConnect || mode == kModeCpuRewrite) {
            if (p0) Status(" Flash memory erasing ... ");
            status = session->BootEraseAndConnect();
            if (status != 0 && p0) Status(" Flash memory erasing ... NG");
            if (status == kEraseError)
                BootMessage("Flash memory erase error !\nChange device", false);
            else if (status == kIdCodeError)
                BootMessage("ID code error !", true);
            else if (status != 0)
                BootMessage("Boot Failed !", true);
            else if (p0)
                Status(" Flash memory erasing ... OK");
        } else if (mode == kModeKeepFlashAndConnect) {
            status = session->BootKeepFlash();
            if (status == kIdCodeError)
                BootMessage("ID code error !\nPlease confirm whether firmware is loaded.", true);
            else if (status != 0)
                BootMessage("Boot Failed !", true);
        } else {
            if (p0) Status(" Flash memory erasing ... ");
            status = session->BootForProgramFlash();
            if (status == kEraseError)
                BootMessage(p0 ? "Flash memory erase error !\nChange device" : "Boot Failed !", !p0);
            else if (status == kIdCodeError)
                BootMessage("ID code error !", false);
            else if (status != 0)
                BootMessage("Boot Failed !", true);
        }
        ok = status == 0;
        // An erased flash holds none of the bytes a Keep Flash connect would show as the user's.
        if (ok && mode != kModeKeepFlashAndConnect) ForgetKeptUserBytes();
    }

    // 3. The E2 data flash starts erased, unless the connect keeps the flash: the data the user's
    // program keeps there is kept with it.
    if (ok && device.e2Present && mode != kModeKeepFlashAndConnect) {
        if (EraseE2DataFlash() != 1) {
            ShowTargetMessageId(51661, MB_OK | MB_ICONWARNING);
            return 0;
        }
        if (device.e2Start <= device.e2End && device.e2Start < kFlashImageSize) {
            const DWORD end = std::min<DWORD>(device.e2End, kFlashImageSize - 1);
            std::memset(TheFlashImage().bytes + device.e2Start, 0xFF, end - device.e2Start + 1);
        }
    }

    // A failed attempt must not leave the reader in the middle of the file: the next one reads it
    // from its start.
    auto dropFlashProgram = [this] {
        delete m_pFlashProgram;
        m_pFlashProgram = nullptr;
    };
    // 4. and 7. The flash-write program, in every mode but Keep Flash.
    if (ok && mode != kModeKeepFlashAndConnect) {
        int sent = SendFlashWriteProgram(true);
        if (sent == -1) return 0; // no program file: no boot can go on
        if (sent == 0) {
            dropFlashProgram();
            ok = false;
        }
    }

    // 5. Erase and connect, and the rewrite mode: the firmware goes in.
    if (ok && (mode == kModeEraseFlashAndConnect || mode == kModeCpuRewrite)) {
        if (!p0) Status(" Flash memory erasing ... ");
        DWORD result = TheMonitorControl()->DownloadFirmware(0);
        if (result == 0) {
            if (!p0) Status(" Flash memory erasing ... OK");
            if (device.protocolType >= 1 && session->ResetCpuByEmulator(3) != 0) {
                BootMessage("Boot failed !", true);
                ok = false;
            }
            result = CheckAndResetCpu();
        }
        if (result != 0) {
            if (!p0) Status(" Flash memory erasing ... NG");
            BootMessage("Boot failed !", true);
            ok = false;
        }
    }

    // 6. Keep flash: the user's flash is read into the image before the firmware goes in.
    if (ok && mode == kModeKeepFlashAndConnect) {
        int sent = SendFlashWriteProgram(true);
        if (sent == -1) return 0; // no program file: no boot can go on
        if (sent == 0) dropFlashProgram();
        Status(" Flash memory reading ... ");
        CEmulatorPacket packet;
        DWORD result = device.protocolType <= 1 ? packet.ReadFlashIntoImage() : packet.ReadFlashIntoImageBoot();
        if (result != 0) {
            Status(" Flash memory reading ... NG");
            BootMessage("Boot failed !", true);
        } else {
            Status(" Flash memory reading ... OK");
            RefuseKeptUserBytesOverAnErasedChip();
            TheProtectedRegisterList().ForceIntoImage([](DWORD a) -> BYTE& {
                static BYTE outside;
                outside = 0xFF;
                return a < kFlashImageSize ? TheFlashImage().bytes[a] : outside;
            });
            result = TheMonitorControl()->DownloadFirmware(1);
            if (result != 0) BootMessage("Boot failed !", true);
        }
        if (device.protocolType >= 1) {
            const DWORD reset = session->ResetCpuByEmulator(3);
            if (reset != 0) BootMessage("Boot failed !", true);
            // A flash that was not read, or a firmware that did not go in, still fails the boot:
            // the image would stand for the user's flash at the next write-back.
            if (result == 0) result = reset;
        }
        if (result != 0) {
            BootMessage("Boot failed !", true);
            ok = false;
        } else if (CheckAndResetCpu() != 0) {
            BootMessage("Boot failed !", true);
            ok = false;
        }
    }

    // 8. Program flash: the flash is erased for the program to come.
    if (ok && mode == kModeProgramFlash && !p0) {
        Status(" Flash memory erasing ... ");
        if (session->EraseFlash() != 0) {
            Status(" Flash memory erasing ... NG");
            BootMessage("Boot failed !", true);
            return 0;
        }
        Status(" Flash memory erasing ... OK");
    }
    return ok ? 1 : 0;
}

int CEmulatorTargetBase::SendFlashWriteProgram(bool messages) {
    const DeviceDescription& device = TheDevice();
    CEmulatorSession* session = TheEmulatorSession();
    auto message = [messages](LPCSTR text, bool helpLink) {
        if (messages) BootMessage(text, helpLink);
    };
    if (!session) return 0;
    if (!m_pFlashProgram) {
        m_pFlashProgram = new (std::nothrow) CSRecordFile;
        if (!m_pFlashProgram) {
            message("Out of memory", false);
            return 0;
        }
        if (m_pFlashProgram->Open(kFlashWriteProgram) != 0) {
            delete m_pFlashProgram;
            m_pFlashProgram = nullptr;
            message("Can't find Flash memory write program", false);
            if (messages && TheDriverList()) TheDriverList()->ReleaseDriver();
            return -1;
        }
        if (messages) Status(" Downloading Flash memory write program");
    }
    LinkStatusWord stored = 0;
    do {
        WORD length = 0;
        BYTE* data = nullptr;
        DWORD address = 0;
        if (m_pFlashProgram->ReadBlock(&length, &data, &address) != 0) {
            message("Error reading Flash memory write program", false);
            return 0;
        }
        stored = session->SetDownloadData(address, length, data);
    } while (stored != 0 && !m_pFlashProgram->IsEnd());
    if (!m_pFlashProgram->IsEnd()) {
        // The program must fit one block.
        message("Boot failed !", true);
        return 0;
    }
    delete m_pFlashProgram;
    m_pFlashProgram = nullptr;
    LinkStatusWord sent = 0;
    if (device.protocolType == 0)
        sent = session->SendDownloadData();
    else if (device.protocolType == 1)
        sent = session->BootDownloadProgram();
    if (sent != 0) {
        message("Error sending Flash memory write program", false);
        return 0;
    }
    return 1;
}

int CEmulatorTargetBase::BootEventControllerDevice() {
    if (TheDevice().protocolType == 0) return 0;
    const int mode = GetEmulatorMode();
    if (mode == kModeKeepFlashAndConnect) return BootAndDownloadFirmware(0);
    const int booted = mode == kModeEraseFlashAndConnect || mode == kModeCpuRewrite ? BootAndDownloadFirmware(1)
                       : mode == kModeProgramFlash                                   ? BootAndEraseFlash()
                                                                                     : 0;
    // An erased flash holds none of the bytes a Keep Flash connect would show as the user's.
    if (booted) ForgetKeptUserBytes();
    return booted;
}

void CEmulatorTargetBase::DisconnectTarget() {
    // A program still running is halted first: while it runs its memory is out of reach, so the
    // break codes would stay in it and the flash writes made meanwhile would never reach the flash.
    if (auto* exec = dynamic_cast<CEmulatorExecBase*>(m_pExec)) exec->StopWorker();
    LeaveTargetMemoryAsTheUserMadeIt();
    const DeviceDescription& device = TheDevice();
    if (GetEmulatorMode() == kModeProgramFlash || ThePowerSupply().enable) return;
    // The work areas around the firmware's area are not written back: no part of the component keeps
    // their contents, and the shared write buffer would send whatever it held last. Only the clock
    // settings of the download are put back; the byte at entry 1's address is read first and
    // restored last.
    if (device.useXinWhileDownload != 1) return;
    auto writeEntry = [](DWORD address, const BYTE* bytes, int count) {
        if (count <= 0 || count > 4) return;
        // Units travel most significant byte first.
        BYTE* buffer = CEmulatorPacket::WriteDataBuffer();
        for (int i = 0; i < count; ++i)
            buffer[i] = bytes[count - 1 - i];
        CEmulatorPacket().WriteMemory(0x4220, address, DWORD(count), 0);
    };
    const XinSetting& first = device.xin[1];
    BYTE saved = 0;
    auto* memory = static_cast<IZTMemoryServer2*>(GetMemory());
    const bool read = memory && SUCCEEDED(memory->ReadMemory(first.address, first.address, 1, &saved));
    for (int i = 0; i < device.xinCount; ++i)
        writeEntry(device.xin[i].address, device.xin[i].value, device.xin[i].count);
    writeEntry(device.xin[0].address, device.xin[0].value, device.xin[0].count);
    // A byte that could not be read is not made up: the register keeps the download's setting.
    if (!read) {
        CString line;
        line.Format("H'%06X keeps the download's clock setting: its own value could not be read.",
                    unsigned(first.address));
        WriteTargetOutput(line);
        return;
    }
    const BYTE restore[4] = {saved, 0, 0, 0};
    writeEntry(first.address, restore, first.count);
}
