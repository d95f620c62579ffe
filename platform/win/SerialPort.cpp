#include "platform/win/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/win/Error.h"
#include "platform/win/Sync.h"

namespace platform {

// In SerialSpeed.cpp: the line speed as a plain number (the kernel headers of termios2 do not
// mix with <termios.h>).
bool SetLineSpeed(int fd, unsigned rate);
unsigned GetLineSpeed(int fd);

namespace {

using SteadyClock = std::chrono::steady_clock;

speed_t ClassicSpeed(DWORD rate) {
    static const std::pair<DWORD, speed_t> rates[] = {
        {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
        {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
        {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
    };
    for (auto& [r, s] : rates)
        if (r == rate) return s;
    return 0;
}

struct PortConfig {
    std::string path;
    DWORD subType = PST_RS232;
    bool inUse = false;
    DWORD modemStatus = 0;
    DWORD lines = 0; // MS_DSR_ON: DTR up, MS_CTS_ON: RTS up
};

struct Ports {
    std::mutex lock;
    std::map<int, PortConfig> table;
    bool environmentRead = false;
};

Ports& AllPorts() {
    static Ports* p = new Ports;
    return *p;
}

// Under the table lock.
void ReadEnvironment(Ports& p) {
    if (p.environmentRead) return;
    p.environmentRead = true;
    const char* text = std::getenv("ZOR_SERIAL");
    if (!text) return;
    std::string all = text;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find(',', start);
        if (end == std::string::npos) end = all.size();
        std::string item = all.substr(start, end - start);
        size_t eq = item.find('=');
        if (eq != std::string::npos && eq > 3 && strncasecmp(item.c_str(), "COM", 3) == 0) {
            int n = std::atoi(item.c_str() + 3);
            if (n > 0 && !p.table.count(n)) p.table[n].path = item.substr(eq + 1);
        }
        start = end + 1;
    }
}

struct Request {
    OVERLAPPED* ov;
    uint8_t* buffer;
    DWORD size;
    DWORD done = 0;
    std::thread::id issuer;
    SteadyClock::time_point lastByte{};
    SteadyClock::time_point deadline = SteadyClock::time_point::max();
    bool started = false;
};

class SerialFile : public FileObject {
public:
    SerialFile(int number, int fd, bool pty) : number_(number), fd_(fd), pty_(pty) {
        wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        dcb_.DCBlength = sizeof(DCB);
        dcb_.BaudRate = GetLineSpeed(fd);
        dcb_.ByteSize = 8;
        dcb_.fBinary = 1;
        worker_ = std::thread([this] { Run(); });
    }

    ~SerialFile() override {
        {
            std::lock_guard g(lock_);
            stop_ = true;
        }
        Wake();
        worker_.join();
        for (auto& r : reads_)
            CompleteOverlapped(r.ov, ERROR_OPERATION_ABORTED, r.done);
        for (auto& w : writes_)
            CompleteOverlapped(w.ov, ERROR_OPERATION_ABORTED, w.done);
        close(wake_);
        close(fd_);
        auto& p = AllPorts();
        std::lock_guard g(p.lock);
        auto it = p.table.find(number_);
        if (it != p.table.end()) it->second.inUse = false;
    }

    BOOL Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) override {
        return Submit(true, static_cast<uint8_t*>(buffer), size, done, ov);
    }
    BOOL Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) override {
        return Submit(false, static_cast<uint8_t*>(const_cast<void*>(buffer)), size, done, ov);
    }

    // As on Windows, only the requests the calling thread issued.
    BOOL Cancel() override {
        auto self = std::this_thread::get_id();
        std::lock_guard g(lock_);
        for (auto* q : {&reads_, &writes_})
            for (auto it = q->begin(); it != q->end();) {
                if (it->issuer != self) {
                    ++it;
                    continue;
                }
                CompleteOverlapped(it->ov, ERROR_OPERATION_ABORTED, it->done);
                it = q->erase(it);
            }
        return TRUE;
    }

    BOOL Purge(DWORD flags) {
        std::lock_guard g(lock_);
        if (flags & PURGE_RXABORT) {
            for (auto& r : reads_)
                CompleteOverlapped(r.ov, ERROR_OPERATION_ABORTED, r.done);
            reads_.clear();
        }
        if (flags & PURGE_TXABORT) {
            for (auto& w : writes_)
                CompleteOverlapped(w.ov, ERROR_OPERATION_ABORTED, w.done);
            writes_.clear();
        }
        if ((flags & (PURGE_RXCLEAR | PURGE_TXCLEAR)) == (PURGE_RXCLEAR | PURGE_TXCLEAR))
            tcflush(fd_, TCIOFLUSH);
        else if (flags & PURGE_RXCLEAR)
            tcflush(fd_, TCIFLUSH);
        else if (flags & PURGE_TXCLEAR)
            tcflush(fd_, TCOFLUSH);
        return TRUE;
    }

    BOOL GetState(DCB* dcb) {
        std::lock_guard g(lock_);
        *dcb = dcb_;
        return TRUE;
    }

    BOOL SetState(const DCB* dcb) {
        if (dcb->BaudRate == 0 || dcb->ByteSize < 5 || dcb->ByteSize > 8 || dcb->Parity > SPACEPARITY ||
            dcb->StopBits > TWOSTOPBITS || (dcb->StopBits == ONE5STOPBITS && dcb->ByteSize != 5)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        termios t{};
        if (tcgetattr(fd_, &t) != 0) return FailErrno();
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CMSPAR);
        static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
        t.c_cflag |= sizes[dcb->ByteSize - 5];
        if (dcb->Parity != NOPARITY) t.c_cflag |= PARENB;
        if (dcb->Parity == ODDPARITY || dcb->Parity == MARKPARITY) t.c_cflag |= PARODD;
        if (dcb->Parity >= MARKPARITY) t.c_cflag |= CMSPAR;
        if (dcb->StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;
        if (dcb->fParity && dcb->Parity != NOPARITY) t.c_iflag |= INPCK;
        if (dcb->fOutxCtsFlow || dcb->fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
        t.c_iflag &= ~(IXON | IXOFF | IXANY);
        if (dcb->fOutX) t.c_iflag |= IXON;
        if (dcb->fInX) t.c_iflag |= IXOFF;
        t.c_cc[VSTART] = static_cast<cc_t>(dcb->XonChar);
        t.c_cc[VSTOP] = static_cast<cc_t>(dcb->XoffChar);
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        speed_t classic = ClassicSpeed(dcb->BaudRate);
        cfsetspeed(&t, classic ? classic : B38400);
        // A pseudo-terminal keeps 8 bits without parity and refuses to be asked again for parity
        // once it has dropped it: there the state is only kept.
        if (pty_) {
            t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR);
            t.c_cflag |= CS8;
            t.c_iflag &= ~INPCK;
        }
        if (tcsetattr(fd_, TCSANOW, &t) != 0) return FailErrno();
        // Other rates through the kernel's own number of bits per second.
        if (!classic && !SetLineSpeed(fd_, dcb->BaudRate)) return FailErrno();
        std::lock_guard g(lock_);
        dcb_ = *dcb;
        dcb_.DCBlength = sizeof(DCB);
        DWORD lines = 0;
        if (dcb->fDtrControl != DTR_CONTROL_DISABLE) lines |= MS_DSR_ON;
        if (dcb->fRtsControl != RTS_CONTROL_DISABLE) lines |= MS_CTS_ON;
        SetLines(lines, MS_DSR_ON | MS_CTS_ON);
        return TRUE;
    }

    BOOL GetTimeouts(COMMTIMEOUTS* t) {
        std::lock_guard g(lock_);
        *t = timeouts_;
        return TRUE;
    }
    BOOL SetTimeouts(const COMMTIMEOUTS* t) {
        std::lock_guard g(lock_);
        timeouts_ = *t;
        return TRUE;
    }

    BOOL Escape(DWORD function) {
        switch (function) {
        case SETDTR:
            return SetLines(MS_DSR_ON, MS_DSR_ON);
        case CLRDTR:
            return SetLines(0, MS_DSR_ON);
        case SETRTS:
            return SetLines(MS_CTS_ON, MS_CTS_ON);
        case CLRRTS:
            return SetLines(0, MS_CTS_ON);
        case SETBREAK:
            return ioctl(fd_, TIOCSBRK) == 0 || pty_ ? TRUE : FailErrno();
        case CLRBREAK:
            return ioctl(fd_, TIOCCBRK) == 0 || pty_ ? TRUE : FailErrno();
        case SETXOFF:
            return tcflow(fd_, TCOOFF) == 0 ? TRUE : FailErrno();
        case SETXON:
            return tcflow(fd_, TCOON) == 0 ? TRUE : FailErrno();
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }

    BOOL ModemStatus(DWORD* status) {
        if (pty_) {
            auto& p = AllPorts();
            std::lock_guard g(p.lock);
            *status = p.table[number_].modemStatus;
            return TRUE;
        }
        int bits = 0;
        if (ioctl(fd_, TIOCMGET, &bits) != 0) return FailErrno();
        *status = (bits & TIOCM_CTS ? MS_CTS_ON : 0) | (bits & TIOCM_DSR ? MS_DSR_ON : 0) |
                  (bits & TIOCM_RI ? MS_RING_ON : 0) | (bits & TIOCM_CD ? MS_RLSD_ON : 0);
        return TRUE;
    }

    DWORD SubType() {
        auto& p = AllPorts();
        std::lock_guard g(p.lock);
        return p.table[number_].subType;
    }

private:
    static BOOL FailErrno() {
        SetLastError(errno == EIO || errno == ENXIO ? ERROR_DEVICE_NOT_CONNECTED : ERROR_GEN_FAILURE);
        return FALSE;
    }

    BOOL SetLines(DWORD value, DWORD mask) {
        if (!pty_) {
            int bits = (mask & MS_DSR_ON ? TIOCM_DTR : 0) | (mask & MS_CTS_ON ? TIOCM_RTS : 0);
            int set = (value & MS_DSR_ON ? TIOCM_DTR : 0) | (value & MS_CTS_ON ? TIOCM_RTS : 0);
            if (set && ioctl(fd_, TIOCMBIS, &set) != 0) return FailErrno();
            int clear = bits & ~set;
            if (clear && ioctl(fd_, TIOCMBIC, &clear) != 0) return FailErrno();
        }
        auto& p = AllPorts();
        std::lock_guard g(p.lock);
        auto& lines = p.table[number_].lines;
        lines = (lines & ~mask) | (value & mask);
        return TRUE;
    }

    BOOL Submit(bool read, uint8_t* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) {
        OVERLAPPED local{};
        HANDLE event = nullptr;
        if (!ov) {
            event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            local.hEvent = event;
            local.Internal = STATUS_PENDING;
            ov = &local;
        }
        {
            std::lock_guard g(lock_);
            Request r{ov, buffer, size, 0, std::this_thread::get_id()};
            if (read) {
                // All totals 0 with an interval of MAXDWORD: what is there now, possibly nothing.
                if (timeouts_.ReadIntervalTimeout == 0xFFFFFFFFu && !timeouts_.ReadTotalTimeoutMultiplier &&
                    !timeouts_.ReadTotalTimeoutConstant && reads_.empty()) {
                    ssize_t n = size ? ::read(fd_, buffer, size) : 0;
                    DWORD got = n > 0 ? static_cast<DWORD>(n) : 0;
                    if (done) *done = got;
                    CompleteOverlapped(ov, 0, got);
                    if (event) CloseHandle(event);
                    return TRUE;
                }
                DWORD total = timeouts_.ReadTotalTimeoutMultiplier * size + timeouts_.ReadTotalTimeoutConstant;
                if (total) r.deadline = SteadyClock::now() + std::chrono::milliseconds(total);
                reads_.push_back(r);
            } else {
                writes_.push_back(r);
            }
        }
        Wake();
        if (!event) {
            SetLastError(ERROR_IO_PENDING);
            return FALSE;
        }
        WaitForSingleObject(event, INFINITE);
        CloseHandle(event);
        if (done) *done = static_cast<DWORD>(local.InternalHigh);
        if (local.Internal != 0) {
            SetLastError(static_cast<DWORD>(local.Internal & 0x0FFFFFFFu));
            return FALSE;
        }
        return TRUE;
    }

    void Wake() {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
    }

    // Under lock_: moves the front read on; true when it ended.
    bool ServeRead(Request& r, SteadyClock::time_point now) {
        while (r.done < r.size) {
            ssize_t n = ::read(fd_, r.buffer + r.done, r.size - r.done);
            if (n > 0) {
                r.done += static_cast<DWORD>(n);
                r.lastByte = now;
                r.started = true;
                continue;
            }
            // With no bytes waiting a raw terminal answers 0 (or EAGAIN); a hung-up one EIO.
            if (n == 0 || errno == EAGAIN || errno == EINTR) break;
            CompleteOverlapped(r.ov, ERROR_DEVICE_NOT_CONNECTED, r.done);
            return true;
        }
        DWORD interval = timeouts_.ReadIntervalTimeout;
        bool intervalOver = r.started && interval && interval != 0xFFFFFFFFu &&
                            now - r.lastByte >= std::chrono::milliseconds(interval);
        if (r.done == r.size || intervalOver || now >= r.deadline) {
            CompleteOverlapped(r.ov, 0, r.done);
            return true;
        }
        return false;
    }

    // Under lock_: true when the front write ended.
    bool ServeWrite(Request& w) {
        while (w.done < w.size) {
            ssize_t n = ::write(fd_, w.buffer + w.done, w.size - w.done);
            if (n > 0) {
                w.done += static_cast<DWORD>(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
            CompleteOverlapped(w.ov, ERROR_DEVICE_NOT_CONNECTED, w.done);
            return true;
        }
        CompleteOverlapped(w.ov, 0, w.done);
        return true;
    }

    void Run() {
        for (;;) {
            int timeoutMs = -1;
            short events = 0;
            {
                std::unique_lock g(lock_);
                if (stop_) return;
                auto now = SteadyClock::now();
                while (!reads_.empty() && ServeRead(reads_.front(), now))
                    reads_.pop_front();
                while (!writes_.empty() && ServeWrite(writes_.front()))
                    writes_.pop_front();
                if (!reads_.empty()) {
                    events |= POLLIN;
                    auto& r = reads_.front();
                    auto due = r.deadline;
                    DWORD interval = timeouts_.ReadIntervalTimeout;
                    if (r.started && interval && interval != 0xFFFFFFFFu)
                        due = std::min(due, r.lastByte + std::chrono::milliseconds(interval));
                    if (due != SteadyClock::time_point::max()) {
                        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
                        timeoutMs = static_cast<int>(std::max<long long>(0, left) + 1);
                    }
                }
                if (!writes_.empty()) events |= POLLOUT;
            }
            pollfd fds[2] = {{wake_, POLLIN, 0}, {fd_, events, 0}};
            int n = poll(fds, events ? 2 : 1, timeoutMs);
            if (n > 0 && (fds[0].revents & POLLIN)) {
                uint64_t v;
                [[maybe_unused]] ssize_t r = ::read(wake_, &v, sizeof v);
            }
            // A hung-up peer: the reads waiting end with the device error at once (a hung-up terminal
            // also reports itself readable, and its reads find no byte), and the next write reports
            // it, rather than spinning here.
            if (n > 0 && (fds[1].revents & (POLLHUP | POLLERR))) {
                std::lock_guard g(lock_);
                for (auto& r : reads_)
                    CompleteOverlapped(r.ov, ERROR_DEVICE_NOT_CONNECTED, r.done);
                reads_.clear();
                if (writes_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    int number_;
    int fd_;
    bool pty_;
    int wake_ = -1;
    std::mutex lock_;
    bool stop_ = false;
    DCB dcb_{};
    COMMTIMEOUTS timeouts_{};
    std::deque<Request> reads_;
    std::deque<Request> writes_;
    std::thread worker_;
};

int PortNumber(const char* name) {
    if (strncasecmp(name, "COM", 3) != 0) return -1;
    const char* p = name + 3;
    if (*p < '1' || *p > '9') return -1;
    int n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > 255) return -1;
    }
    if (*p == ':') ++p;
    return *p ? -1 : n;
}

std::shared_ptr<FileObject> OpenPort(const char* name, DWORD, DWORD) {
    int number = PortNumber(name);
    if (number < 0) return nullptr;
    std::string path;
    {
        auto& p = AllPorts();
        std::lock_guard g(p.lock);
        ReadEnvironment(p);
        auto it = p.table.find(number);
        if (it == p.table.end()) return nullptr;
        if (it->second.inUse) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        path = it->second.path;
        it->second.inUse = true;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || !isatty(fd)) {
        if (fd >= 0) close(fd);
        auto& p = AllPorts();
        std::lock_guard g(p.lock);
        p.table[number].inUse = false;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // A port moves bytes as they are: no line editing, echo or translation.
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &t);
    }
    int bits = 0;
    bool pty = ioctl(fd, TIOCMGET, &bits) != 0;
    return std::make_shared<SerialFile>(number, fd, pty);
}

struct OpenerRegistration {
    OpenerRegistration() { RegisterDeviceOpener(OpenPort); }
} registration;

std::shared_ptr<SerialFile> PortOf(HANDLE h) {
    auto port = HandleAs<SerialFile>(h);
    if (!port) SetLastError(ERROR_INVALID_HANDLE);
    return port;
}

} // namespace

void ConfigureSerialPort(int number, const std::string& unixPath, DWORD providerSubType) {
    auto& p = AllPorts();
    std::lock_guard g(p.lock);
    auto& port = p.table[number];
    port.path = unixPath;
    port.subType = providerSubType;
}

void RemoveSerialPort(int number) {
    auto& p = AllPorts();
    std::lock_guard g(p.lock);
    p.table.erase(number);
}

void ResetSerialPorts() {
    auto& p = AllPorts();
    std::lock_guard g(p.lock);
    p.table.clear();
    p.environmentRead = false;
}

void SetSerialModemStatus(int number, DWORD status) {
    auto& p = AllPorts();
    std::lock_guard g(p.lock);
    p.table[number].modemStatus = status;
}

DWORD SerialOutputLines(int number) {
    auto& p = AllPorts();
    std::lock_guard g(p.lock);
    auto it = p.table.find(number);
    return it == p.table.end() ? 0 : it->second.lines;
}

} // namespace platform

BOOL GetCommState(HANDLE h, LPDCB dcb) {
    auto port = platform::PortOf(h);
    return port && dcb ? port->GetState(dcb) : FALSE;
}

BOOL SetCommState(HANDLE h, LPDCB dcb) {
    auto port = platform::PortOf(h);
    return port && dcb ? port->SetState(dcb) : FALSE;
}

BOOL GetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS timeouts) {
    auto port = platform::PortOf(h);
    return port && timeouts ? port->GetTimeouts(timeouts) : FALSE;
}

BOOL SetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS timeouts) {
    auto port = platform::PortOf(h);
    return port && timeouts ? port->SetTimeouts(timeouts) : FALSE;
}

BOOL GetCommConfig(HANDLE h, LPCOMMCONFIG config, LPDWORD size) {
    auto port = platform::PortOf(h);
    if (!port || !size) return FALSE;
    if (!config || *size < sizeof(COMMCONFIG)) {
        *size = sizeof(COMMCONFIG);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memset(config, 0, sizeof(COMMCONFIG));
    config->dwSize = sizeof(COMMCONFIG);
    config->wVersion = 1;
    port->GetState(&config->dcb);
    config->dwProviderSubType = port->SubType();
    *size = sizeof(COMMCONFIG);
    return TRUE;
}

BOOL SetupComm(HANDLE h, DWORD, DWORD) {
    return platform::PortOf(h) ? TRUE : FALSE;
}

BOOL PurgeComm(HANDLE h, DWORD flags) {
    auto port = platform::PortOf(h);
    return port ? port->Purge(flags) : FALSE;
}

BOOL EscapeCommFunction(HANDLE h, DWORD function) {
    auto port = platform::PortOf(h);
    return port ? port->Escape(function) : FALSE;
}

BOOL GetCommModemStatus(HANDLE h, LPDWORD status) {
    auto port = platform::PortOf(h);
    return port && status ? port->ModemStatus(status) : FALSE;
}
