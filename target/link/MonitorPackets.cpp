/*
 * Lays out the bytes of each request and judges its reply. Three framings are used: monitor
 * commands with a marked head and a repeated length, microcontroller commands relayed with
 * parameter and reply counts, and packets exchanged directly without the transaction lock or the
 * link-down latch. Constructors fix the request and reply lengths and collect the parameters; head
 * and tail are added when the packet runs. The declared lengths must equal the bytes really
 * appended, because the length fields and the position of the end byte are derived from them.
 */
#include "target/link/MonitorPackets.h"

#include <algorithm>
#include <cstring>

#include "target/link/EmulatorSession.h"

namespace {

constexpr BYTE kFrameMark = 0x5A;
constexpr BYTE kPad = 0xA5;
constexpr BYTE kEnd = 0x81;
constexpr int kMaxMonitorChunk = 128;

// kTailPadEnd adds 0xA5 and 0x81, another positive mode only 0x81, and zero nothing. Request
// lengths have to count these one or two bytes.
void AppendTail(std::vector<BYTE>& list, int32_t mode) {
    if (mode == kTailPadEnd) list.push_back(kPad);
    if (mode > 0) list.push_back(kEnd);
}

void AppendU16LE(std::vector<BYTE>& list, uint16_t value) {
    list.push_back(BYTE(value));
    list.push_back(BYTE(value >> 8));
}

uint32_t U32LE(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

BYTE SizeLetter(int unit) {
    return unit == 2 ? 'W' : unit == 4 ? 'L' : 'B';
}

// The count raised to the unit, cut to one packet and, for word units, to whole units.
int FitCount(int count, int unit) {
    // Examples: count 1 with unit 4 becomes 4, count 7 with unit 2 becomes 6, and count 300
    // becomes 128. Raising the count comes first so that rounding down cannot reach 0 for a word
    // unit.
    count = std::min(std::max(count, unit), kMaxMonitorChunk);
    if (unit == 2 || unit == 4) count -= count % unit;
    return count;
}

} // namespace

// ---- Monitor command packets ----

CMonitorCommandPacket::CMonitorCommandPacket(CEmulatorSession* session, int command, int32_t requestLength,
                                             int32_t replyLength)
    : CMonitorPacket(session), m_command(command) {
    m_requestLength = requestLength;
    m_replyLength = replyLength;
}

void CMonitorCommandPacket::BuildHead() {
    // The length field leaves out its own two bytes. A 16-byte read request therefore starts 00 0E
    // 5A 11 00 0E, with the length repeated after the command.
    const uint16_t length = uint16_t(m_requestLength - 2);
    AppendU16BE(m_head, length);
    m_head.push_back(kFrameMark);
    m_head.push_back(BYTE(m_command));
    AppendU16BE(m_head, length);
}

void CMonitorCommandPacket::BuildTail() {
    AppendTail(m_tail, m_tailMode);
}

int CMonitorCommandPacket::CheckStatus(uint16_t word) {
    if (word == 0) return 1;
    m_status = word == kLinkBreak ? kMonitorBreak : kMonitorStatusError;
    return 0;
}

int CMonitorCommandPacket::CheckReply() {
    // A packet that expects no reply has no receive pointer and counts as successful once
    // exchanged.
    if (!m_pReceive) return 1;
    // The status word follows the six head bytes, low byte first. It is tested before the end
    // byte, so an error status is reported as such even when the reply also ends wrongly.
    m_replyStatus = uint16_t(m_pReceive[6] | m_pReceive[7] << 8);
    if (!CheckStatus(m_replyStatus)) return 0;
    if (m_endCheck > 0 && m_pReceive[m_replyLength - 1] != kEnd) {
        m_status = kMonitorBadEnd;
        return 0;
    }
    return 1;
}

CMonitorReadPacket::CMonitorReadPacket(CEmulatorSession* session, uint32_t address, int count, int unit,
                                       BYTE accessCode)
    : CMonitorCommandPacket(session, 0x11, 16, 0) {
    m_tailMode = kTailPadEnd;
    m_endCheck = 2;
    const int fitted = FitCount(count, unit);
    m_requested = uint16_t(fitted);
    // Byte reads travel in whole words; the extra byte is not taken.
    m_transferred = uint16_t(unit == 1 ? (fitted + 1) & ~1 : fitted);
    // The 14 extra bytes are six of head, two of status, four of echoed address and two of tail. A
    // 5-byte read transfers 6, so the reply is 20 bytes long with data at offsets 12 to 17.
    m_replyLength = m_transferred + 14;
    AppendU32LE(m_body, address);
    AppendU16LE(m_body, m_transferred);
    m_body.push_back(accessCode);
    m_body.push_back(SizeLetter(unit));
    // Sizes the shared buffer for Decode and clears it, so building a read packet already discards
    // the previous read's data.
    MonitorReadDataBuffer().Prepare(m_transferred);
}

void CMonitorReadPacket::Decode() {
    m_addressEcho = U32LE(m_pReceive + 8);
    // Copies the requested count, not the transferred one, which drops the padding byte of an odd
    // byte read.
    std::memcpy(MonitorReadDataBuffer().Data(), m_pReceive + 12, m_requested);
}

CMonitorWritePacket::CMonitorWritePacket(CEmulatorSession* session, uint32_t address, int count, int unit,
                                         const BYTE* data, BYTE option, BYTE accessCode)
    : CMonitorCommandPacket(session, 0x12, 0, 14) {
    m_tailMode = kTailPadEnd;
    m_endCheck = 2;
    // The fitted count decides how much is taken from `data`, and it can exceed `count`: count 1
    // with unit 4 reads 4 bytes, which the caller must provide.
    m_count = uint16_t(FitCount(count, unit));
    // The 18 bytes around the data are six of head, ten of address, access code, size letter,
    // count and option, and two of tail.
    m_requestLength = m_count + 18;
    AppendU32LE(m_body, address);
    m_body.push_back(accessCode);
    m_body.push_back(SizeLetter(unit));
    AppendU16LE(m_body, m_count);
    AppendU16BE(m_body, option);
    m_body.insert(m_body.end(), data, data + m_count);
}

void CMonitorWritePacket::Decode() {
    m_addressEcho = U32LE(m_pReceive + 8);
}

CDataFlashBlockPacket::CDataFlashBlockPacket(CEmulatorSession* session, uint32_t first, uint32_t second,
                                             uint16_t size, BYTE accessCode)
    : CMonitorCommandPacket(session, 0x60, 19, 10) {
    m_tailMode = kTailPadEnd;
    m_endCheck = 2;
    m_body.push_back(accessCode == kAccessE2Byte ? 1 : 0);
    AppendU16LE(m_body, size);
    AppendU32LE(m_body, first);
    AppendU32LE(m_body, second);
}

// ---- Relayed microcontroller commands ----

CMcuRelayPacket::CMcuRelayPacket(CEmulatorSession* session, BYTE command, std::vector<BYTE> parameters,
                                 int32_t replyCount, int32_t tailMode)
    : CMonitorPacket(session), m_parameterCount(int32_t(parameters.size())), m_replyCount(replyCount),
      m_command(command), m_tailMode(tailMode) {
    // The parameter count was already taken in the initialiser list; after this move the argument
    // can no longer supply it.
    m_body = std::move(parameters);
    m_requestLength = 7 + m_parameterCount + (tailMode == kTailPadEnd ? 2 : 1);
    m_replyLength = replyCount + 4;
}

// The second word counts the command byte along with the parameters, and the third is the number
// of data bytes expected back. A program command with four parameters starts 00 0A 00 05 00 00 C1.
void CMcuRelayPacket::BuildHead() {
    AppendU16BE(m_head, uint16_t(m_requestLength - 2));
    AppendU16BE(m_head, uint16_t(m_parameterCount + 1));
    AppendU16BE(m_head, uint16_t(m_replyCount));
    m_head.push_back(BYTE(m_command));
}

void CMcuRelayPacket::BuildTail() {
    AppendTail(m_tail, m_tailMode);
}

// Relayed replies carry no status word, so only the end byte is checked. Whether an erase or
// program worked is learned from a separate status command.
int CMcuRelayPacket::CheckReply() {
    if (m_pReceive[m_replyLength - 1] != kEnd) {
        m_status = kMonitorBadEnd;
        return 0;
    }
    return 1;
}

CDataFlashModePacket::CDataFlashModePacket(CEmulatorSession* session, BYTE mode)
    : CMcuRelayPacket(session, 0xC0, {mode}, 0, kTailPadEnd) {}

// Address and value travel low byte first, unlike the counts in the head: address 0x1234 with
// value 0xABCD gives 34 12 CD AB.
CDataFlashProgramPacket::CDataFlashProgramPacket(CEmulatorSession* session, uint16_t address, uint16_t value)
    : CMcuRelayPacket(session, 0xC1, {BYTE(address), BYTE(address >> 8), BYTE(value), BYTE(value >> 8)}, 0,
                      kTailEnd) {}

CDataFlashEraseBlockPacket::CDataFlashEraseBlockPacket(CEmulatorSession* session, uint16_t address)
    : CMcuRelayPacket(session, 0xC2, {BYTE(address), BYTE(address >> 8), 0xD0}, 0, kTailPadEnd) {}

CDataFlashReadPacket::CDataFlashReadPacket(CEmulatorSession* session, uint16_t address)
    : CMcuRelayPacket(session, 0xC3, {BYTE(address), BYTE(address >> 8)}, 2, kTailEnd) {}

void CDataFlashReadPacket::Decode() {
    // Reply data starts at offset 2, directly behind the length word.
    m_value = uint16_t(m_pReceive[2] | m_pReceive[3] << 8);
}

CDataFlashStatusPacket::CDataFlashStatusPacket(CEmulatorSession* session)
    : CMcuRelayPacket(session, 0xC4, {}, 2, kTailEnd) {}

void CDataFlashStatusPacket::Decode() {
    m_first = m_pReceive[2];
    m_second = m_pReceive[3];
}

CDataFlashClearStatusPacket::CDataFlashClearStatusPacket(CEmulatorSession* session)
    : CMcuRelayPacket(session, 0xC5, {}, 0, kTailEnd) {}

// ---- Directly exchanged packets ----

void CDirectPacketBase::BuildRequest(std::initializer_list<BYTE> prefix) {
    std::vector<BYTE> bytes;
    AppendU16BE(bytes, uint16_t(m_requestLength - 2));
    bytes.insert(bytes.end(), prefix);
    bytes.insert(bytes.end(), m_parameters.begin(), m_parameters.end());
    AppendTail(bytes, m_requestTail);
    // The request gets exactly its declared length: missing bytes would be zeros and surplus ones
    // cut, either of which would displace the end byte.
    m_request.assign(size_t(m_requestLength), 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), m_request.size()), m_request.begin());
}

// The length word must match the expected reply exactly. An accepted 4-byte answer is 00 02 06 81.
bool CDirectPacketBase::FrameAndTailGood() const {
    const size_t n = size_t(m_replyLength);
    if ((m_reply[0] << 8 | m_reply[1]) != m_replyLength - 2) return false;
    return (m_replyTail != kTailPadEnd || m_reply[n - 2] == kPad) && m_reply[n - 1] == kEnd;
}

int CDirectPacketBase::ExchangeDirect() {
    // The request is built on first use and kept, so a repeated exchange sends the same bytes.
    if (m_request.empty()) Build();
    // The buffer is larger than the expected reply and zeroed, so every index used by the checks
    // is in range and a short reply leaves zeros.
    m_reply.assign(size_t(std::max(5 * m_replyLength, kLargestLinkReply)), 0);
    if (!m_pSession || m_pSession->TransactPacket(m_request.data(), m_reply) != 0) {
        TakeStatusOfFailedExchange();
        return 0;
    }
    if (!Check()) return 0;
    Decode();
    return 1;
}

void CDirectMonitorPacket::Build() {
    const uint16_t length = uint16_t(m_requestLength - 2);
    BuildRequest({kFrameMark, BYTE(m_command), BYTE(length >> 8), BYTE(length)});
}

int CDirectMonitorPacket::Check() {
    const int length = m_replyLength - 2;
    if (m_reply[2] != kFrameMark || m_reply[3] != BYTE(m_command) || (m_reply[4] << 8 | m_reply[5]) != length)
        return 0;
    // Only a zero status passes, so the byte order of this word does not affect the result.
    const int status = m_statusWord ? m_reply[6] << 8 | m_reply[7] : 0;
    return FrameAndTailGood() && status == 0;
}

// Each item takes 10 bytes, and the other 8 are the length word, mark, command, repeated length,
// mode and end byte; three items make 38 bytes.
CMaskedRegisterWritePacket::CMaskedRegisterWritePacket(CEmulatorSession* session, BYTE mode, int count,
                                                       const MaskedRegisterItem* items)
    : CDirectMonitorPacket(session, 0x23, kTailEnd, kTailPadEnd, 10 * count + 8, 10, true) {
    m_parameters.push_back(mode);
    for (int i = 0; i < count; ++i) {
        AppendU32LE(m_parameters, items[i].address);
        m_parameters.push_back(0x20);
        m_parameters.push_back(BYTE(items[i].sizeLetter));
        AppendU16LE(m_parameters, items[i].first);
        AppendU16LE(m_parameters, items[i].second);
    }
}

// Command 0 means no command byte is sent, as in the 128-byte write, whose address follows the
// length word directly.
void CWriterPacket::Build() {
    if (m_command)
        BuildRequest({BYTE(m_command)});
    else
        BuildRequest({});
}

int CWriterPacket::Check() {
    if ((m_reply[0] << 8 | m_reply[1]) != m_replyLength - 2) return 0;
    // The status byte is stored before the tail is checked, so a refusal's code is available to
    // RunWriter. Packets without a status byte pass only if the member already holds 6.
    if (m_statusByteFlag) m_statusByte = m_reply[2];
    return FrameAndTailGood() && m_statusByte == 6;
}

CWriterBeginPacket::CWriterBeginPacket(CEmulatorSession* session)
    : CWriterPacket(session, 'W', kTailEnd, kTailEnd, 4, 4, true) {}

CWriterWritePacket::CWriterWritePacket(CEmulatorSession* session, uint32_t address, const BYTE* data128)
    : CWriterPacket(session, 0, kTailEnd, kTailEnd, 136, 4, true) {
    AppendU32LE(m_parameters, address);
    m_parameters.insert(m_parameters.end(), data128, data128 + 128);
    BYTE sum = 0;
    // The checksum is the low byte of the sum over address and data. For address 0x1000 and 128
    // bytes of 0xFF it is 0x10 + 0x80 = 0x90.
    for (BYTE b : m_parameters)
        sum = BYTE(sum + b);
    m_parameters.push_back(sum);
}

CWriterEndPacket::CWriterEndPacket(CEmulatorSession* session)
    : CWriterPacket(session, 0x11, kTailEnd, kTailEnd, 4, 4, true) {}

CWriterErasePacket::CWriterErasePacket(CEmulatorSession* session, uint32_t address)
    : CWriterPacket(session, 'E', kTailEnd, kTailEnd, 8, 4, true) {
    AppendU32LE(m_parameters, address);
}

CWriterReadPacket::CWriterReadPacket(CEmulatorSession* session, uint32_t address)
    : CWriterPacket(session, 'R', kTailPadEnd, kTailPadEnd, 8, 260, false) {
    // The lowest address byte is left out, so the address must be a multiple of 256: 0x00012300 is
    // sent as 23 01 00.
    m_parameters = {BYTE(address >> 8), BYTE(address >> 16), BYTE(address >> 24)};
}

void CWriterReadPacket::Decode() {
    // The page lies between the length word and the two tail bytes, which is why the reply is 260
    // bytes long.
    std::memcpy(m_page, m_reply.data() + 2, sizeof m_page);
}

CWriterJumpPacket::CWriterJumpPacket(CEmulatorSession* session, uint32_t address)
    : CWriterPacket(session, 'F', kTailEnd, kTailEnd, 8, 4, true) {
    AppendU32LE(m_parameters, address);
}
