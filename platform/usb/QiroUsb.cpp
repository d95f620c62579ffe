#include "platform/usb/QiroUsb.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <iomanip>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/win/Error.h"
#include "platform/win/File.h"
#include "platform/win/Registry.h"
#include "platform/win/Thread.h"

namespace platform::usb {
namespace {

class DeviceFile;

// A control request's setup packet.
constexpr DWORD kSetupPacket = 8;

// One attached device: the backend and the handles open on it.
struct Slot {
    std::string instancePath;
    std::string instanceId;
    int instance = -1;
    std::shared_ptr<UsbDevice> device;
    // Host-to-device transfers still taken before the device is unplugged; -1: never.
    std::atomic<long> unplugAfter{-1};
    std::mutex lock;
    std::atomic<bool> removed{false};
    std::vector<std::weak_ptr<DeviceFile>> files;

    // The device's ready notices and its removal, counted, for the synchronous transfers that wait
    // for them.
    std::mutex noticeLock;
    std::condition_variable noticed;
    uint64_t notices = 0;

    void Pump();
    void Removed();
    // Counts one host-to-device transfer; true when the device is unplugged instead of taking it.
    bool UnplugsNow();
    void Notice();
    uint64_t Notices();
    // Returns once a notice came after the count `seen`.
    void WaitForNotice(uint64_t seen);
};

struct Table {
    std::mutex lock;
    // Sized exactly, so that a number out of range is an error the sanitizers see.
    std::vector<std::shared_ptr<Slot>> slots = std::vector<std::shared_ptr<Slot>>(kMaxInstances);
    DeviceFactory defaultFactory;
    bool defaultDone = false;
    // What each instance last lost, to be plugged back.
    struct Unplugged {
        std::shared_ptr<UsbDevice> device;
        std::string instanceId;
    };
    std::vector<Unplugged> unplugged = std::vector<Unplugged>(kMaxInstances);
};

std::shared_ptr<FileObject> Open(const char* deviceName, DWORD, DWORD);

// The opener is registered with the table: every road to a device (attaching one, setting the
// default backend) makes the table first, and without a device no name is the opener's to open.
Table& Devices() {
    static Table* t = [] {
        auto* table = new Table;
        RegisterDeviceOpener(Open);
        return table;
    }();
    return *t;
}

// The service's Enum key: "Count" and one value per attached device, numbered from 0 in instance order.
void WriteEnumKey() {
    std::vector<std::string> paths;
    {
        auto& t = Devices();
        std::lock_guard g(t.lock);
        for (auto& s : t.slots)
            if (s && !s->removed) paths.push_back(s->instancePath);
    }
    // Written anew, so that no entry of a longer list stays behind.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kEnumKey);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kEnumKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    DWORD count = static_cast<DWORD>(paths.size());
    RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string name = std::to_string(i);
        RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(paths[i].c_str()),
                       static_cast<DWORD>(paths[i].size() + 1));
    }
    RegCloseKey(key);
}

// A transfer the device has not finished: a read waiting for IN data, or a write the device did
// not take yet.
struct PendingTransfer {
    enum class Kind { Read, Write, Vendor }; // a vendor control request's answer goes to buffer/size
    uint64_t id = 0;
    Kind kind = Kind::Read;
    bool never = false;    // a vendor request the device leaves pending until it is cancelled
    uint8_t setup[kSetupPacket] = {};
    uint8_t endpoint = 0;
    uint8_t* buffer = nullptr;
    DWORD size = 0;
    OVERLAPPED* ov = nullptr;
    std::thread::id issuer;
    bool offered = false; // a held write or vendor request being offered to the device right now
};

// Completes held transfers on a thread of the driver, so that an overlapped request is always
// answered pending first, as the kernel driver does, however soon the device has its answer.
void ScheduleCompletion(std::weak_ptr<DeviceFile> file);

class DeviceFile : public FileObject, public std::enable_shared_from_this<DeviceFile> {
public:
    explicit DeviceFile(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {
        // Pipe numbers count the endpoints of the first interface in descriptor order. An entry is
        // read when its first field (an endpoint's address) is there.
        std::vector<uint8_t> config = slot_->device->ConfigurationDescriptor();
        size_t pos = 0;
        bool inFirstInterface = false;
        while (pos + 2 < config.size() && config[pos] >= 2) {
            uint8_t length = config[pos], type = config[pos + 1];
            if (type == 4) {
                if (inFirstInterface) break;
                inFirstInterface = true;
            } else if (type == 5 && inFirstInterface) {
                endpoints_.push_back(config[pos + 2]);
            }
            pos += length;
        }
    }

    ~DeviceFile() override { FailPending(ERROR_OPERATION_ABORTED); }

    // Every name of one attachment ("\\.\QiroUsbN", its interface path) opens the same device; a
    // device attached anew is another one.
    std::string ShareKey() const override {
        return "QiroUsb:" + std::to_string(reinterpret_cast<uintptr_t>(slot_.get()));
    }

    BOOL Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) override {
        return StartRead(PipeEndpoint(readPipe_), buffer, size, done, ov, false);
    }

    BOOL Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) override {
        return DoWrite(PipeEndpoint(writePipe_), buffer, size, done, ov, false);
    }

    BOOL IoControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned,
                   OVERLAPPED* ov) override {
        if (Gone()) return Fail(ERROR_DEVICE_NOT_CONNECTED);
        if (code >= IOCTL_QIROUSB_READ_PIPE(0) && code < IOCTL_QIROUSB_READ_PIPE(kMaxPipes) &&
            (code & 3) == 0)
            return StartRead(PipeEndpoint((code - IOCTL_QIROUSB_READ_PIPE(0)) / 4), out, outSize, returned,
                             ov, true);
        if (code >= IOCTL_QIROUSB_WRITE_PIPE(0) && code < IOCTL_QIROUSB_WRITE_PIPE(kMaxPipes) &&
            (code & 3) == 0)
            return DoWrite(PipeEndpoint((code - IOCTL_QIROUSB_WRITE_PIPE(0)) / 4), in, inSize, returned, ov,
                           true);

        std::vector<uint8_t> answer;
        auto* input = static_cast<const uint8_t*>(in);
        switch (code) {
        case IOCTL_QIROUSB_GET_DEVICE_DESCRIPTOR:
            answer = slot_->device->DeviceDescriptor();
            break;
        case IOCTL_QIROUSB_GET_CONFIG_DESCRIPTOR:
            answer = slot_->device->ConfigurationDescriptor();
            break;
        case IOCTL_QIROUSB_PIPE_ASSIGNMENT:
            if (input && inSize >= 2) {
                readPipe_ = input[0];
                writePipe_ = input[1];
            } else {
                answer = {readPipe_, writePipe_};
            }
            break;
        case IOCTL_QIROUSB_VENDOR_REQUEST: {
            if (!input || inSize < kSetupPacket) return Fail(ERROR_GEN_FAILURE);
            auto completion = slot_->device->VendorCompletion(input);
            if (ov && completion != UsbDevice::Completion::AtOnce) {
                PendingTransfer p;
                p.kind = PendingTransfer::Kind::Vendor;
                p.never = completion == UsbDevice::Completion::Never;
                std::memcpy(p.setup, input, kSetupPacket);
                p.buffer = static_cast<uint8_t*>(out);
                p.size = outSize;
                p.ov = ov;
                std::lock_guard g(lock_);
                ScheduleCompletion(weak_from_this());
                return Hold(p);
            }
            if (!slot_->device->VendorRequest(input, answer)) return Fail(ERROR_GEN_FAILURE);
            break;
        }
        case IOCTL_QIROUSB_GET_STRING_DESCRIPTOR: {
            if (!input || inSize < 8) return Fail(ERROR_INVALID_PARAMETER);
            uint32_t index, language;
            std::memcpy(&index, input, 4);
            std::memcpy(&language, input + 4, 4);
            std::u16string text;
            if (!slot_->device->StringDescriptor(static_cast<uint8_t>(index), static_cast<uint16_t>(language),
                                                 text))
                return Fail(ERROR_GEN_FAILURE);
            for (char16_t c : text) {
                answer.push_back(static_cast<uint8_t>(c & 0xFF));
                answer.push_back(static_cast<uint8_t>(c >> 8));
            }
            break;
        }
        default:
            return Fail(ERROR_INVALID_FUNCTION);
        }
        DWORD n = std::min<DWORD>(outSize, static_cast<DWORD>(answer.size()));
        if (n && out) std::memcpy(out, answer.data(), n);
        if (returned) *returned = n;
        if (ov) CompleteOverlapped(ov, 0, n);
        return TRUE;
    }

    // As on Windows, only the requests the calling thread issued.
    BOOL Cancel() override {
        std::lock_guard g(lock_);
        auto self = std::this_thread::get_id();
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->issuer != self) {
                ++it;
                continue;
            }
            CompleteOverlapped(it->ov, ERROR_OPERATION_ABORTED, 0);
            it = pending_.erase(it);
        }
        return TRUE;
    }

    // Offers the held transfers again: the writes first, then the reads, each in the order issued.
    void Pump() {
        OfferHeldWrites();
        AnswerVendorRequests();
        std::lock_guard g(lock_);
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->kind != PendingTransfer::Kind::Read) {
                ++it;
                continue;
            }
            long n = slot_->device->TryRead(it->endpoint, it->buffer, it->size);
            if (n < 0) {
                ++it;
                continue;
            }
            CompleteOverlapped(it->ov, 0, static_cast<DWORD>(n));
            it = pending_.erase(it);
        }
    }

    void FailPending(DWORD error) {
        std::lock_guard g(lock_);
        for (auto& p : pending_)
            CompleteOverlapped(p.ov, error, 0);
        pending_.clear();
    }

private:
    static constexpr uint32_t kMaxPipes = 30;

    // Under lock_: keeps the transfer pending. A removal that ran while the request was on its way
    // has already failed what was held, so a transfer held after it would never end: it fails now.
    BOOL Hold(PendingTransfer p) {
        if (Gone()) return Fail(ERROR_DEVICE_NOT_CONNECTED);
        p.id = nextId_++;
        p.issuer = std::this_thread::get_id();
        pending_.push_back(p);
        return Fail(ERROR_IO_PENDING);
    }

    BOOL Hold(PendingTransfer::Kind kind, uint8_t endpoint, uint8_t* buffer, DWORD size, OVERLAPPED* ov) {
        PendingTransfer p;
        p.kind = kind;
        p.endpoint = endpoint;
        p.buffer = buffer;
        p.size = size;
        p.ov = ov;
        return Hold(p);
    }

    // The device is asked without lock_, as for writes.
    void AnswerVendorRequests() {
        for (;;) {
            PendingTransfer v;
            {
                std::lock_guard g(lock_);
                auto it = std::find_if(pending_.begin(), pending_.end(), [](const PendingTransfer& p) {
                    return p.kind == PendingTransfer::Kind::Vendor && !p.never && !p.offered;
                });
                if (it == pending_.end()) return;
                it->offered = true;
                v = *it;
            }
            std::vector<uint8_t> answer;
            bool ok = !Gone() && slot_->device->VendorRequest(v.setup, answer);
            std::lock_guard g(lock_);
            auto it = std::find_if(pending_.begin(), pending_.end(),
                                   [&](const PendingTransfer& p) { return p.id == v.id; });
            if (it == pending_.end()) continue; // cancelled meanwhile
            DWORD n = ok ? std::min<DWORD>(v.size, static_cast<DWORD>(answer.size())) : 0;
            if (n && v.buffer) std::memcpy(v.buffer, answer.data(), n);
            CompleteOverlapped(it->ov, ok ? 0 : (Gone() ? ERROR_DEVICE_NOT_CONNECTED : ERROR_GEN_FAILURE), n);
            pending_.erase(it);
        }
    }

    bool HoldsWrite() const {
        return std::any_of(pending_.begin(), pending_.end(),
                           [](const PendingTransfer& p) { return p.kind == PendingTransfer::Kind::Write; });
    }

    // The first held write goes to the device again, and the ones behind it while it is taken. The
    // device is called without lock_: it may report ready from inside Write.
    void OfferHeldWrites() {
        for (;;) {
            PendingTransfer w;
            {
                std::lock_guard g(lock_);
                auto it = std::find_if(pending_.begin(), pending_.end(), [](const PendingTransfer& p) {
                    return p.kind == PendingTransfer::Kind::Write;
                });
                if (it == pending_.end() || it->offered) return;
                it->offered = true;
                w = *it;
            }
            long taken = slot_->UnplugsNow() ? -1 : slot_->device->Write(w.endpoint, w.buffer, w.size);
            std::lock_guard g(lock_);
            auto it = std::find_if(pending_.begin(), pending_.end(),
                                   [&](const PendingTransfer& p) { return p.id == w.id; });
            if (taken == UsbDevice::kNotTaken) {
                if (it != pending_.end()) it->offered = false;
                return;
            }
            if (it == pending_.end()) continue; // cancelled while the device took it
            if (taken < 0)
                CompleteOverlapped(it->ov, Gone() ? ERROR_DEVICE_NOT_CONNECTED : ERROR_GEN_FAILURE, 0);
            else
                CompleteOverlapped(it->ov, 0, static_cast<DWORD>(taken));
            pending_.erase(it);
        }
    }

    static BOOL Fail(DWORD error) {
        SetLastError(error);
        return FALSE;
    }

    bool Gone() const { return slot_->removed; }

    // 0 names no endpoint; the device refuses transfers to it.
    uint8_t PipeEndpoint(uint32_t pipe) const { return pipe < endpoints_.size() ? endpoints_[pipe] : 0; }

    // The per-pipe control codes are always answered pending, as the kernel driver does, and end when
    // the device has done them; ReadFile and WriteFile on the assigned pipes end at once when they can.
    BOOL StartRead(uint8_t endpoint, void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov, bool alwaysPending) {
        if (Gone()) return Fail(ERROR_DEVICE_NOT_CONNECTED);
        if (!endpoint || !(endpoint & 0x80)) return Fail(ERROR_INVALID_PARAMETER);
        auto* bytes = static_cast<uint8_t*>(buffer);
        if (!ov) {
            // A synchronous read waits for the device.
            for (;;) {
                uint64_t seen = slot_->Notices();
                long n = slot_->device->TryRead(endpoint, bytes, size);
                if (n >= 0) {
                    if (done) *done = static_cast<DWORD>(n);
                    return TRUE;
                }
                if (Gone()) return Fail(ERROR_DEVICE_NOT_CONNECTED);
                slot_->WaitForNotice(seen);
            }
        }
        std::lock_guard g(lock_);
        bool queued = std::any_of(pending_.begin(), pending_.end(), [&](const PendingTransfer& p) {
            return p.kind == PendingTransfer::Kind::Read && p.endpoint == endpoint;
        });
        if (!queued && !alwaysPending) {
            long n = slot_->device->TryRead(endpoint, bytes, size);
            if (n >= 0) {
                if (done) *done = static_cast<DWORD>(n);
                CompleteOverlapped(ov, 0, static_cast<DWORD>(n));
                return TRUE;
            }
        }
        if (alwaysPending) ScheduleCompletion(weak_from_this());
        return Hold(PendingTransfer::Kind::Read, endpoint, bytes, size, ov);
    }

    BOOL DoWrite(uint8_t endpoint, const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov, bool alwaysPending) {
        if (Gone()) return Fail(ERROR_DEVICE_NOT_CONNECTED);
        if (!endpoint || (endpoint & 0x80)) return Fail(ERROR_INVALID_PARAMETER);
        auto* bytes = static_cast<uint8_t*>(const_cast<void*>(buffer));
        for (;;) {
            uint64_t seen = slot_->Notices();
            if (ov) {
                // The pipe keeps its order: a new transfer waits behind a held one.
                std::lock_guard g(lock_);
                if (alwaysPending) ScheduleCompletion(weak_from_this());
                if (alwaysPending || HoldsWrite())
                    return Hold(PendingTransfer::Kind::Write, endpoint, bytes, size, ov);
            }
            long taken = slot_->UnplugsNow() ? -1 : slot_->device->Write(endpoint, bytes, size);
            if (taken == UsbDevice::kNotTaken) {
                if (ov) {
                    std::lock_guard g(lock_);
                    return Hold(PendingTransfer::Kind::Write, endpoint, bytes, size, ov);
                }
                // A synchronous write waits until the device takes it.
                if (Gone()) return Fail(ERROR_DEVICE_NOT_CONNECTED);
                slot_->WaitForNotice(seen);
                continue;
            }
            if (taken < 0) {
                if (Gone()) return Fail(ERROR_DEVICE_NOT_CONNECTED);
                return Fail(ERROR_GEN_FAILURE);
            }
            if (done) *done = static_cast<DWORD>(taken);
            if (ov) CompleteOverlapped(ov, 0, static_cast<DWORD>(taken));
            return TRUE;
        }
    }

    std::shared_ptr<Slot> slot_;
    std::vector<uint8_t> endpoints_;
    uint8_t readPipe_ = 0, writePipe_ = 1;
    std::mutex lock_;
    std::vector<PendingTransfer> pending_;
    uint64_t nextId_ = 0; // only told apart
};

struct Completer {
    std::mutex lock;
    std::deque<std::weak_ptr<DeviceFile>> queue;
    bool running = false;
};

Completer& TheCompleter() {
    static Completer* c = new Completer;
    return *c;
}

// Runs while transfers wait to be offered and ends when none is left; the next one starts it again.
DWORD WINAPI Complete(LPVOID) {
    auto& c = TheCompleter();
    for (;;) {
        std::weak_ptr<DeviceFile> next;
        {
            std::lock_guard g(c.lock);
            if (c.queue.empty()) {
                c.running = false;
                return 0;
            }
            next = std::move(c.queue.front());
            c.queue.pop_front();
        }
        if (auto f = next.lock()) f->Pump();
    }
}

void ScheduleCompletion(std::weak_ptr<DeviceFile> file) {
    auto& c = TheCompleter();
    {
        std::lock_guard g(c.lock);
        c.queue.push_back(std::move(file));
        if (c.running) return;
        c.running = true;
    }
    // One of the platform's threads, so that a test can join it.
    HANDLE thread = CreateThread(nullptr, 0, Complete, nullptr, 0, nullptr);
    if (thread) {
        CloseHandle(thread);
        return;
    }
    std::lock_guard g(c.lock);
    c.running = false;
}

std::vector<std::shared_ptr<DeviceFile>> OpenFiles(Slot& slot) {
    std::vector<std::shared_ptr<DeviceFile>> files;
    std::lock_guard g(slot.lock);
    for (auto it = slot.files.begin(); it != slot.files.end();) {
        if (auto f = it->lock()) {
            files.push_back(std::move(f));
            ++it;
        } else {
            it = slot.files.erase(it);
        }
    }
    return files;
}

void Slot::Pump() {
    Notice();
    for (auto& f : OpenFiles(*this))
        f->Pump();
}

void Slot::Removed() {
    removed = true;
    Notice();
    for (auto& f : OpenFiles(*this))
        f->FailPending(ERROR_DEVICE_NOT_CONNECTED);
}

bool Slot::UnplugsNow() {
    long left = unplugAfter.load();
    while (left > 0 && !unplugAfter.compare_exchange_weak(left, left - 1)) {
    }
    if (left != 0) return false;
    unplugAfter = -1;
    RemoveDevice(instance);
    return true;
}

void Slot::Notice() {
    {
        std::lock_guard g(noticeLock);
        ++notices;
    }
    noticed.notify_all();
}

uint64_t Slot::Notices() {
    std::lock_guard g(noticeLock);
    return notices;
}

void Slot::WaitForNotice(uint64_t seen) {
    std::unique_lock l(noticeLock);
    noticed.wait(l, [&] { return notices != seen; });
}

// "QiroUsbN", the name compared without regard to case as Windows does.
std::optional<int> InstanceOfName(const char* name) {
    static const char prefix[] = "QIROUSB";
    for (size_t i = 0; i < sizeof prefix - 1; ++i) // a shorter name differs at its closing null
        if (std::toupper(static_cast<unsigned char>(name[i])) != prefix[i]) return std::nullopt;
    const char* p = name + sizeof prefix - 1;
    if (!*p) return std::nullopt;
    int n = 0;
    for (; *p; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return std::nullopt;
        n = n * 10 + (*p - '0');
        if (n >= kMaxInstances) return std::nullopt;
    }
    return n;
}

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// A device-interface name "USB#Vid_vvvv&Pid_pppp#<instance id>#{class id}": the attached device
// whose instance path is "USB\VID_vvvv&PID_pppp\<instance id>", if one is.
std::optional<int> InstanceOfInterfaceName(const std::string& text) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == '#')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    if (parts.size() < 4) return std::nullopt;
    std::string path = "USB\\" + parts[1] + "\\" + parts[2];
    auto& t = Devices();
    std::lock_guard g(t.lock);
    for (int n = 0; n < kMaxInstances; ++n)
        if (t.slots[n] && SameText(t.slots[n]->instancePath, path)) return n;
    return std::nullopt;
}

std::shared_ptr<FileObject> Open(const char* deviceName, DWORD, DWORD) {
    std::optional<int> n = InstanceOfName(deviceName);
    std::string name = deviceName;
    bool byInterface = SameText(name.substr(0, 4), "USB#");
    if (!n && !byInterface) return nullptr;
    EnsureDefaultDevices();
    if (byInterface) n = InstanceOfInterfaceName(name);
    std::shared_ptr<Slot> slot;
    if (n) {
        auto& t = Devices();
        std::lock_guard g(t.lock);
        slot = t.slots[*n];
    }
    if (!slot || slot->removed) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto file = std::make_shared<DeviceFile>(slot);
    std::lock_guard g(slot->lock);
    slot->files.push_back(file);
    return file;
}

} // namespace

bool AttachDevice(int instance, std::shared_ptr<UsbDevice> device, const std::string& instanceId) {
    if (instance < 0 || instance >= kMaxInstances || !device) return false;
    std::vector<uint8_t> d = device->DeviceDescriptor();
    unsigned vendor = d.size() >= 12 ? unsigned(d[8] | d[9] << 8) : 0;
    unsigned product = d.size() >= 12 ? unsigned(d[10] | d[11] << 8) : 0;
    std::ostringstream path;
    path << std::hex << std::uppercase << std::setfill('0') << "USB\\VID_" << std::setw(4) << vendor
         << "&PID_" << std::setw(4) << product << "\\" << instanceId;
    auto slot = std::make_shared<Slot>();
    slot->instancePath = path.str();
    slot->instanceId = instanceId;
    slot->instance = instance;
    slot->device = device;
    {
        auto& t = Devices();
        std::lock_guard g(t.lock);
        if (t.slots[instance] && !t.slots[instance]->removed) return false;
        t.slots[instance] = slot;
    }
    std::weak_ptr<Slot> weak = slot;
    device->SetDataReady([weak] {
        if (auto s = weak.lock()) s->Pump();
    });
    WriteEnumKey();
    return true;
}

void RemoveDevice(int instance) {
    if (instance < 0 || instance >= kMaxInstances) return;
    std::shared_ptr<Slot> slot;
    {
        auto& t = Devices();
        std::lock_guard g(t.lock);
        slot = std::move(t.slots[instance]);
        if (slot) t.unplugged[instance] = {slot->device, slot->instanceId};
    }
    if (!slot) return;
    slot->Removed();
    WriteEnumKey();
}

bool PlugBack(int instance) {
    if (instance < 0 || instance >= kMaxInstances) return false;
    Table::Unplugged back;
    {
        auto& t = Devices();
        std::lock_guard g(t.lock);
        if (t.slots[instance] && !t.slots[instance]->removed) return false;
        back = std::move(t.unplugged[instance]);
        t.unplugged[instance] = {};
    }
    return back.device && AttachDevice(instance, back.device, back.instanceId);
}

bool UnplugAfter(int instance, long transfers) {
    if (instance < 0 || instance >= kMaxInstances || transfers < 0) return false;
    std::shared_ptr<Slot> slot;
    {
        auto& t = Devices();
        std::lock_guard g(t.lock);
        slot = t.slots[instance];
    }
    if (!slot || slot->removed) return false;
    if (transfers == 0) {
        RemoveDevice(instance);
        return true;
    }
    slot->unplugAfter = transfers;
    return true;
}

std::shared_ptr<UsbDevice> DeviceAt(int instance) {
    if (instance < 0 || instance >= kMaxInstances) return nullptr;
    auto& t = Devices();
    std::lock_guard g(t.lock);
    return t.slots[instance] ? t.slots[instance]->device : nullptr;
}

DeviceFactory SetDefaultDeviceFactory(DeviceFactory factory) {
    auto& t = Devices();
    std::lock_guard g(t.lock);
    std::swap(t.defaultFactory, factory);
    return factory;
}

void EnsureDefaultDevices() {
    DeviceFactory factory;
    {
        auto& t = Devices();
        std::lock_guard g(t.lock);
        if (t.defaultDone) return;
        t.defaultDone = true;
        const char* mode = std::getenv("ZOR_USB");
        if (mode && std::strcmp(mode, "none") == 0) return;
        factory = t.defaultFactory;
    }
    if (!factory) return;
    auto device = factory();
    if (!device) return;
    // A device with a serial number is known by it, as the system names USB devices.
    std::string instanceId = "5&2F0C1D0&0&1";
    std::vector<uint8_t> d = device->DeviceDescriptor();
    std::u16string serial;
    if (d.size() >= 18 && d[16] && device->StringDescriptor(d[16], 0x0409, serial) && !serial.empty())
        instanceId.assign(serial.begin(), serial.end());
    AttachDevice(0, device, instanceId);
}

void ResetDevices() {
    std::vector<std::shared_ptr<Slot>> slots(kMaxInstances);
    {
        auto& t = Devices();
        std::lock_guard g(t.lock);
        std::swap(slots, t.slots);
        t.defaultDone = false;
        for (auto& u : t.unplugged)
            u = {};
    }
    for (auto& slot : slots)
        if (slot) slot->Removed();
    WriteEnumKey();
}

} // namespace platform::usb
