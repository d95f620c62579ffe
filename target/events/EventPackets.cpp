/*
 * Builds the requests that program the event and trace hardware through the emulator's firmware,
 * and decodes the replies. Each constructor appends its parameters in the order of the command's
 * layout and then calls BuildRequest, which adds the header. Replies share one shape: a big-endian
 * status word at bytes 6 and 7, where zero means success, and any data from byte 8. The Ex classes
 * send the same commands with differently packed bit fields.
 */
#include "target/events/EventPackets.h"

#include <algorithm>

#include "target/events/EventTraceController.h"

namespace {
constexpr BYTE kFirmwareCommand = 0x5A;
constexpr int kStatusReplyLength = 10;
} // namespace

CEventPacket::CEventPacket(CEmulatorSession* session, BYTE command, int padFlag, int requestLength, int replyLength)
    : CDirectPacketBase(session, command, padFlag, kTailEnd, requestLength, replyLength) {}

// The length field is big-endian and leaves out two bytes: a request of 26 is sent as 00 18. The
// request length given to the constructor must match what is appended: the parameter bytes plus 7,
// or plus 8 with kPadded, as in CAddressMatchPacket with 18 + 8 = 26.
void CEventPacket::BuildRequest() {
    const BYTE length[2] = {BYTE((m_requestLength - 2) >> 8), BYTE(m_requestLength - 2)};
    CDirectPacketBase::BuildRequest({kFirmwareCommand, BYTE(m_command), length[0], length[1]});
}

bool CEventPacket::CheckReply() {
    // A reply that ends before the bytes this command's reply carries holds no status word or data
    // of its own (what lies past its end is cleared): it fails rather than reading as a zero status
    // and zero records.
    if (LinkReplyLength(m_reply) < ShortestReply()) return false;
    return (m_reply[6] << 8 | m_reply[7]) == 0;
}

int CEventPacket::Transact() {
    return CDirectPacketBase::ExchangeDirect();
}

// Parameters go low byte first, unlike the header's length: 0x12345678 becomes 78 56 34 12.
void CEventPacket::AppendLong(unsigned value) {
    for (int i = 0; i < 4; ++i)
        AppendByte(value >> (8 * i));
}

// Sends the low 16 bits only; 32-bit addresses are therefore passed twice, the second time shifted
// right by 16.
void CEventPacket::AppendWord(unsigned value) {
    AppendByte(value);
    AppendByte(value >> 8);
}

CDebugUnitPacket::CDebugUnitPacket(CEmulatorSession* session, DWORD dataRegister, DWORD commandRegister)
    : CEventPacket(session, 0x50, kPadded, 16, kStatusReplyLength) {
    AppendLong(dataRegister);
    AppendLong(commandRegister);
    BuildRequest();
}

// The address is split between two registers: for 0x00123456, 0x3456 follows the low register and
// 0x0012 the high one.
CAddressMatchPacket::CAddressMatchPacket(CEmulatorSession* session, DWORD dcrFlag, DWORD lowRegister,
                                         DWORD highRegister, DWORD enableRegister, DWORD address, int enable)
    : CEventPacket(session, 0x51, kPadded, 26, kStatusReplyLength) {
    AppendByte(dcrFlag);
    AppendLong(lowRegister);
    AppendWord(address);
    AppendLong(highRegister);
    AppendWord(address >> 16);
    AppendLong(enableRegister);
    AppendByte(enable ? 1 : 0);
    BuildRequest();
}

// The BYTE casts keep a negative field from spreading sign bits over its neighbours. With size 1
// and access 2, shifts of 8 and 6 give 0x180, shifts of 6 and 4 give 0x60.
unsigned CEventConditionPacket::AccessWord(const EventCondition& condition, int sizeShift, int accessShift) {
    return unsigned(BYTE(condition.size)) << sizeShift | unsigned(BYTE(condition.access)) << accessShift;
}

CEventConditionPacket::CEventConditionPacket(CEmulatorSession* session, const EventComparatorIndexes& indexes,
                                             const EventCondition& condition)
    : CEventConditionPacket(session, indexes, condition, AccessWord(condition, 8, 6)) {}

// Takes the finished access word so that both layouts share one parameter order; the word comes
// from a static function because the object does not exist yet.
CEventConditionPacket::CEventConditionPacket(CEmulatorSession* session, const EventComparatorIndexes& indexes,
                                             const EventCondition& condition, unsigned accessWord)
    : CEventPacket(session, 0x52, kUnpadded, 26, kStatusReplyLength) {
    AppendByte(unsigned(condition.addressOnly));
    AppendByte(indexes.control);
    AppendWord(accessWord);
    AppendByte(indexes.addressLow);
    AppendWord(condition.address);
    AppendByte(indexes.addressHigh);
    AppendWord(condition.address >> 16);
    AppendByte(indexes.addressMask);
    AppendWord(unsigned(condition.maskBits));
    AppendByte(indexes.data);
    AppendWord(condition.data);
    AppendByte(indexes.dataMask);
    AppendWord(condition.dataMask);
    BuildRequest();
}

CEventConditionPacketEx::CEventConditionPacketEx(CEmulatorSession* session, const EventComparatorIndexes& indexes,
                                                 const EventCondition& condition)
    : CEventConditionPacket(session, indexes, condition, AccessWord(condition, 6, 4)) {}

CCombinationPacket::CCombinationPacket(CEmulatorSession* session, BYTE triggerIndex, int code)
    : CCombinationPacket(session, triggerIndex, BYTE(code), 0) {}

// The unnamed int carries nothing; it only tells this constructor apart from the one that takes a
// code.
CCombinationPacket::CCombinationPacket(CEmulatorSession* session, BYTE triggerIndex, unsigned word, int)
    : CEventPacket(session, 0x53, kUnpadded, 10, kStatusReplyLength) {
    AppendByte(triggerIndex);
    AppendWord(word);
    BuildRequest();
}

// This layout knows a single bit: code 4 sends 1, every other code 0.
CCombinationPacketEx::CCombinationPacketEx(CEmulatorSession* session, BYTE triggerIndex, int code)
    : CCombinationPacket(session, triggerIndex, code == 4 ? 1u : 0u, 0) {}

// Bit 0 is inverted: it is set when traceFullBreak is 0. Start 2, stop 1, type 1, pickUp 0 with
// traceOn set and traceFullBreak 0 gives 0x2000 + 0x100 + 0x20 + 0x80 + 1 = 0x21A1.
unsigned CTraceConditionPacket::ModeWord(const TraceCondition& v) {
    unsigned word = unsigned(BYTE(v.start)) << 12 | unsigned(BYTE(v.stop)) << 8 | unsigned(BYTE(v.type)) << 5 |
                    unsigned(BYTE(v.pickUp)) << 4;
    if (v.traceOn) word |= 0x80;
    if (v.traceFullBreak == 0) word |= 1;
    return word & 0xFFFF;
}

// Only start 0 or 4 and stop 0, 2 or 4 can be expressed; other values fall back to 0. Start 4,
// stop 2, type 1 with traceOn and traceFullBreak set gives 0x80 + 0x20 + 0x04 + 0x10 = 0xB4. The
// pickUp field is not sent.
unsigned CTraceConditionPacketEx::ModeWord(const TraceCondition& v) {
    const unsigned start = v.start == 0 || v.start == 4 ? unsigned(v.start) : 0;
    const unsigned stop = v.stop == 0 || v.stop == 2 || v.stop == 4 ? unsigned(v.stop) : 0;
    unsigned word = BYTE((start >> 2) << 7) | BYTE((stop >> 1) << 5) | unsigned(BYTE(v.type)) << 2;
    if (v.traceOn) word |= 0x10;
    if (v.traceFullBreak == 0) word |= 1;
    return word & 0xFF;
}

CTraceConditionPacket::CTraceConditionPacket(CEmulatorSession* session, BYTE countIndex, BYTE pointerOutIndex,
                                             BYTE dataIndex, DWORD bufferAddress, const TraceCondition& values,
                                             int traceSize)
    : CTraceConditionPacket(session, countIndex, pointerOutIndex, dataIndex, bufferAddress, ModeWord(values),
                            traceSize) {}

CTraceConditionPacket::CTraceConditionPacket(CEmulatorSession* session, BYTE countIndex, BYTE pointerOutIndex,
                                             BYTE dataIndex, DWORD bufferAddress, unsigned modeWord, int traceSize)
    : CEventPacket(session, 0x54, kPadded, 18, kStatusReplyLength) {
    AppendByte(countIndex);
    AppendWord(modeWord);
    AppendByte(unsigned(traceSize));
    AppendLong(bufferAddress);
    AppendByte(pointerOutIndex);
    AppendByte(dataIndex);
    BuildRequest();
}

// ModeWord here is this class's own version, which hides the base's; the base constructor receives
// the finished word.
CTraceConditionPacketEx::CTraceConditionPacketEx(CEmulatorSession* session, BYTE countIndex, BYTE pointerOutIndex,
                                                 BYTE dataIndex, DWORD bufferAddress,
                                                 const TraceCondition& values, int traceSize)
    : CTraceConditionPacket(session, countIndex, pointerOutIndex, dataIndex, bufferAddress, ModeWord(values),
                            traceSize) {}

CTracePointerPacket::CTracePointerPacket(CEmulatorSession* session, BYTE pointerIndex)
    : CEventPacket(session, 0x55, kUnpadded, 8, 12) {
    AppendByte(pointerIndex);
    BuildRequest();
}

// Data bytes 80 25 mean wrapped, with the pointer at 0x25. The low seven bits of byte 8 are
// ignored.
void CTracePointerPacket::OnReply() {
    m_wrap = (m_reply[8] >> 7) & 1;
    m_pointer = m_reply[9];
}

namespace {
// The trace size comes from the device file: no more records are asked for than one link reply
// can carry behind its header, status word and tail.
int TraceRecordsAsked(int count) {
    // A negative count becomes 0.
    return std::clamp(count, 0, (kLargestLinkReply - kStatusReplyLength) / 4);
}
} // namespace

// The reply length and m_count use the same limited count, so 16 records ask for 74 bytes.
CTraceReadPacket::CTraceReadPacket(CEmulatorSession* session, BYTE pointerOutIndex, BYTE dataIndex, int count)
    : CEventPacket(session, 0x56, kPadded, 10, 4 * TraceRecordsAsked(count) + kStatusReplyLength),
      m_count(TraceRecordsAsked(count)) {
    AppendByte(pointerOutIndex);
    AppendByte(dataIndex);
    BuildRequest();
}

// Accepts a reply with fewer records than asked for, even none. OnReply subtracts the same ten
// bytes and counts on this minimum.
size_t CTraceReadPacket::ShortestReply() const {
    return kStatusReplyLength;
}

void CTraceReadPacket::OnReply() {
    m_records.clear();
    // Only whole records that really arrived are read: a 30-byte reply yields 5, even if 16 were
    // asked for.
    const int carried = int((LinkReplyLength(m_reply) - kStatusReplyLength) / 4);
    for (int i = 0; i < std::min(m_count, carried); ++i) {
        const BYTE* r = &m_reply[size_t(8 + 4 * i)];
        // A record is one byte followed by a 24-bit big-endian value: 02 01 23 45 gives 0x02 and
        // 0x012345.
        m_records.push_back({r[0], DWORD(r[1]) << 16 | DWORD(r[2]) << 8 | r[3]});
    }
}
