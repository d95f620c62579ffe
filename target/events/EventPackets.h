#pragma once
// The firmware commands 0x50 to 0x56 of the on-chip event and trace unit. Each packet is made on
// the stack for one exchange: its constructor lays the request out, `Transact` sends it and checks
// the reply's status word, and the two trace packets take their replies apart.
#include <cstdint>
#include <vector>

#include "target/link/MonitorPackets.h"

class CEmulatorSession;
struct EventCondition;
struct TraceCondition;

class CEventPacket : public CDirectPacketBase {
public:
    // The pad flag: 2 when a 0xA5 byte goes before the closing 0x81, 1 when not.
    static constexpr int kPadded = 2;
    static constexpr int kUnpadded = 1;

    ~CEventPacket() override = default;

    // Lays the request out from the parameter list into a fresh, zeroed buffer.
    virtual void BuildRequest();
    // True when the reply's status word is 0.
    virtual bool CheckReply();
    // 1 when the reply came and its status word is 0 (then OnReply has run), else 0.
    virtual int Transact();
    virtual void OnReply() {}
    // The shortest reply that holds what this command's reply must carry: all of it, unless the
    // command takes what it can of a reply that may come shorter.
    virtual size_t ShortestReply() const { return size_t(m_replyLength); }

    // The four bytes of a 32-bit value, least significant first.
    void AppendLong(unsigned value);

    BYTE Command() const { return BYTE(m_command); }
    int RequestLength() const { return m_requestLength; }
    int ReplyLength() const { return m_replyLength; }

protected:
    CEventPacket(CEmulatorSession* session, BYTE command, int padFlag, int requestLength, int replyLength);
    void AppendByte(unsigned value) { m_parameters.push_back(BYTE(value)); }
    // A 16-bit value, least significant byte first.
    void AppendWord(unsigned value);

private:
    void Build() final { BuildRequest(); }
    int Check() final { return CheckReply() ? 1 : 0; }
    void Decode() final { OnReply(); }
    int ExchangeDirect() final { return CDirectPacketBase::ExchangeDirect(); }
};

// 0x50: where the DCR data and command registers of the debug unit are.
class CDebugUnitPacket : public CEventPacket {
public:
    CDebugUnitPacket(CEmulatorSession* session, DWORD dataRegister, DWORD commandRegister);
};

// 0x51: one address-match channel.
class CAddressMatchPacket : public CEventPacket {
public:
    CAddressMatchPacket(CEmulatorSession* session, DWORD dcrFlag, DWORD lowRegister, DWORD highRegister,
                        DWORD enableRegister, DWORD address, int enable);
};

// The six comparator indexes an event condition is written to.
struct EventComparatorIndexes {
    BYTE control, addressLow, addressHigh, addressMask, data, dataMask;
};

// 0x52: one event comparator.
class CEventConditionPacket : public CEventPacket {
public:
    CEventConditionPacket(CEmulatorSession* session, const EventComparatorIndexes& indexes,
                          const EventCondition& condition);

protected:
    CEventConditionPacket(CEmulatorSession* session, const EventComparatorIndexes& indexes,
                          const EventCondition& condition, unsigned accessWord);
    static unsigned AccessWord(const EventCondition& condition, int sizeShift, int accessShift);
};

// The second kind's comparator: its access word packs size and access two bits lower.
class CEventConditionPacketEx : public CEventConditionPacket {
public:
    CEventConditionPacketEx(CEmulatorSession* session, const EventComparatorIndexes& indexes,
                            const EventCondition& condition);
};

// 0x53: the break combination.
class CCombinationPacket : public CEventPacket {
public:
    CCombinationPacket(CEmulatorSession* session, BYTE triggerIndex, int code);

protected:
    CCombinationPacket(CEmulatorSession* session, BYTE triggerIndex, unsigned word, int);
};

// The second kind breaks on event A or not at all.
class CCombinationPacketEx : public CCombinationPacket {
public:
    CCombinationPacketEx(CEmulatorSession* session, BYTE triggerIndex, int code);
};

// 0x54: trace control.
class CTraceConditionPacket : public CEventPacket {
public:
    CTraceConditionPacket(CEmulatorSession* session, BYTE countIndex, BYTE pointerOutIndex, BYTE dataIndex,
                          DWORD bufferAddress, const TraceCondition& values, int traceSize);
    static unsigned ModeWord(const TraceCondition& values);

protected:
    CTraceConditionPacket(CEmulatorSession* session, BYTE countIndex, BYTE pointerOutIndex, BYTE dataIndex,
                          DWORD bufferAddress, unsigned modeWord, int traceSize);
};

class CTraceConditionPacketEx : public CTraceConditionPacket {
public:
    CTraceConditionPacketEx(CEmulatorSession* session, BYTE countIndex, BYTE pointerOutIndex, BYTE dataIndex,
                            DWORD bufferAddress, const TraceCondition& values, int traceSize);
    static unsigned ModeWord(const TraceCondition& values);
};

// 0x55: the trace pointer and the wrap flag.
class CTracePointerPacket : public CEventPacket {
public:
    CTracePointerPacket(CEmulatorSession* session, BYTE pointerIndex);
    void OnReply() override;

    int m_wrap = 0;
    int m_pointer = 0;
};

// 0x56: the whole trace buffer, n records of a status byte and a 24-bit value.
class CTraceReadPacket : public CEventPacket {
public:
    struct RawRecord {
        BYTE status;
        DWORD value;
    };
    CTraceReadPacket(CEmulatorSession* session, BYTE pointerOutIndex, BYTE dataIndex, int count);
    // The records the reply carries, at most `count`: a unit whose buffer is smaller answers fewer.
    void OnReply() override;
    size_t ShortestReply() const override;

    int m_count;
    std::vector<RawRecord> m_records;
};
