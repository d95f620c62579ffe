#pragma once
// The concrete requests of the monitor protocol and of the flash-write program. Monitor command
// packets (the 0x5A frame with a status word) and relayed microcontroller commands run through the
// locked transaction of CMonitorPacket; the masked register write and the flash-write program's
// commands have small bases of their own that exchange directly, without the lock.
#include <cstdint>
#include <memory>
#include <vector>

#include "target/link/MonitorPacket.h"

// Tail modes: 2 appends 0xA5 0x81, 1 appends 0x81 alone.
inline constexpr int kTailPadEnd = 2;
inline constexpr int kTailEnd = 1;

// E2 data-flash access codes of the monitor memory commands.
inline constexpr BYTE kAccessE2Word = 0x30;
inline constexpr BYTE kAccessE2Byte = 0x31;

class CMonitorCommandPacket : public CMonitorPacket {
public:
    CMonitorCommandPacket(CEmulatorSession* session, int command, int32_t requestLength, int32_t replyLength);
    void BuildHead() override;
    void BuildTail() override;
    int CheckReply() override;
    virtual int CheckStatus(uint16_t word);

protected:
    int32_t m_command;
    int32_t m_tailMode = kTailEnd;
    int32_t m_endCheck = 1;
};

class CMonitorReadPacket : public CMonitorCommandPacket {
public:
    // count is fitted to the unit (1, 2 or 4) and to 128 bytes; the read-data buffer is made ready.
    CMonitorReadPacket(CEmulatorSession* session, uint32_t address, int count, int unit, BYTE accessCode);
    void Decode() override;
    uint16_t RequestedCount() const { return m_requested; }
    uint16_t TransferredCount() const { return m_transferred; }
    uint32_t AddressEcho() const { return m_addressEcho; }

private:
    uint16_t m_requested = 0;
    uint16_t m_transferred = 0;
    uint32_t m_addressEcho = 0;
};

class CMonitorWritePacket : public CMonitorCommandPacket {
public:
    CMonitorWritePacket(CEmulatorSession* session, uint32_t address, int count, int unit, const BYTE* data,
                        BYTE option, BYTE accessCode);
    void Decode() override;
    uint16_t Count() const { return m_count; }
    uint32_t AddressEcho() const { return m_addressEcho; }

private:
    uint16_t m_count = 0;
    uint32_t m_addressEcho = 0;
};

class CDataFlashBlockPacket : public CMonitorCommandPacket {
public:
    CDataFlashBlockPacket(CEmulatorSession* session, uint32_t first, uint32_t second, uint16_t size,
                          BYTE accessCode);
};

// A microcontroller command relayed by the emulator: k parameter bytes out, m reply bytes back.
class CMcuRelayPacket : public CMonitorPacket {
public:
    CMcuRelayPacket(CEmulatorSession* session, BYTE command, std::vector<BYTE> parameters, int32_t replyCount,
                    int32_t tailMode);
    void BuildHead() override;
    void BuildTail() override;
    int CheckReply() override;

protected:
    int32_t m_parameterCount;
    int32_t m_replyCount;
    int32_t m_command;
    int32_t m_tailMode;
};

class CDataFlashModePacket : public CMcuRelayPacket {
public:
    CDataFlashModePacket(CEmulatorSession* session, BYTE mode);
};

class CDataFlashProgramPacket : public CMcuRelayPacket {
public:
    CDataFlashProgramPacket(CEmulatorSession* session, uint16_t address, uint16_t value);
};

class CDataFlashEraseBlockPacket : public CMcuRelayPacket {
public:
    CDataFlashEraseBlockPacket(CEmulatorSession* session, uint16_t address);
};

class CDataFlashReadPacket : public CMcuRelayPacket {
public:
    CDataFlashReadPacket(CEmulatorSession* session, uint16_t address);
    void Decode() override;
    uint16_t Value() const { return m_value; }

private:
    uint16_t m_value = 0xFF;
};

class CDataFlashStatusPacket : public CMcuRelayPacket {
public:
    explicit CDataFlashStatusPacket(CEmulatorSession* session);
    void Decode() override;
    BYTE First() const { return m_first; }
    BYTE Second() const { return m_second; }

private:
    BYTE m_first = 0;
    BYTE m_second = 0;
};

class CDataFlashClearStatusPacket : public CMcuRelayPacket {
public:
    explicit CDataFlashClearStatusPacket(CEmulatorSession* session);
};

// The common shape of the two directly exchanged families: a request and a reply buffer of the
// packet's own.
class CDirectPacketBase {
public:
    virtual ~CDirectPacketBase() = default;
    CDirectPacketBase(const CDirectPacketBase&) = delete;
    CDirectPacketBase& operator=(const CDirectPacketBase&) = delete;

    virtual void Build() = 0;
    virtual int Check() = 0;
    // 1 when the exchange and the check succeed (the reply is then decoded), else 0.
    virtual int ExchangeDirect();
    virtual void Decode() = 0;

    const std::vector<BYTE>& Request() const { return m_request; }

protected:
    CDirectPacketBase(CEmulatorSession* session, int command, int32_t requestTail, int32_t replyTail,
                      int32_t requestLength, int32_t replyLength)
        : m_pSession(session), m_command(command), m_requestTail(requestTail), m_replyTail(replyTail),
          m_requestLength(requestLength), m_replyLength(replyLength) {}
    // Writes the length word, `prefix`, the parameters and the tail into a fresh request.
    void BuildRequest(std::initializer_list<BYTE> prefix);
    // The reply's length word names the expected reply, and its tail is right.
    bool FrameAndTailGood() const;
    // Called when the exchange failed: a reply of the expected size may still carry a status.
    virtual void TakeStatusOfFailedExchange() {}

    CEmulatorSession* m_pSession;
    int32_t m_command;
    int32_t m_requestTail;
    int32_t m_replyTail;
    int32_t m_requestLength;
    int32_t m_replyLength;
    std::vector<BYTE> m_request;
    std::vector<BYTE> m_reply;
    std::vector<BYTE> m_parameters;
};

class CDirectMonitorPacket : public CDirectPacketBase {
public:
    void Build() override;
    int Check() override;

protected:
    CDirectMonitorPacket(CEmulatorSession* session, int command, int32_t requestTail, int32_t replyTail,
                         int32_t requestLength, int32_t replyLength, bool statusWord)
        : CDirectPacketBase(session, command, requestTail, replyTail, requestLength, replyLength),
          m_statusWord(statusWord) {}
    bool m_statusWord;
};

struct MaskedRegisterItem {
    uint32_t address;
    char sizeLetter;
    uint16_t first;
    uint16_t second;
};

class CMaskedRegisterWritePacket : public CDirectMonitorPacket {
public:
    CMaskedRegisterWritePacket(CEmulatorSession* session, BYTE mode, int count,
                               const MaskedRegisterItem* items);
    void Decode() override {}
};

class CWriterPacket : public CDirectPacketBase {
public:
    void Build() override;
    int Check() override;
    void Decode() override {}
    int StatusByte() const { return m_statusByte; }

protected:
    CWriterPacket(CEmulatorSession* session, int command, int32_t requestTail, int32_t replyTail,
                  int32_t requestLength, int32_t replyLength, bool statusByte)
        : CDirectPacketBase(session, command, requestTail, replyTail, requestLength, replyLength),
          m_statusByteFlag(statusByte) {}
    void TakeStatusOfFailedExchange() override { Check(); }

    int m_statusByte = 6;
    bool m_statusByteFlag;
};

class CWriterBeginPacket : public CWriterPacket {
public:
    explicit CWriterBeginPacket(CEmulatorSession* session);
};

class CWriterWritePacket : public CWriterPacket {
public:
    CWriterWritePacket(CEmulatorSession* session, uint32_t address, const BYTE* data128);
};

class CWriterEndPacket : public CWriterPacket {
public:
    explicit CWriterEndPacket(CEmulatorSession* session);
};

class CWriterErasePacket : public CWriterPacket {
public:
    CWriterErasePacket(CEmulatorSession* session, uint32_t address);
};

class CWriterReadPacket : public CWriterPacket {
public:
    CWriterReadPacket(CEmulatorSession* session, uint32_t address);
    void Decode() override;
    const BYTE* Page() const { return m_page; }

private:
    BYTE m_page[256] = {};
};

class CWriterJumpPacket : public CWriterPacket {
public:
    CWriterJumpPacket(CEmulatorSession* session, uint32_t address);
};
