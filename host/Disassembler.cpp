#include "host/Disassembler.h"

#include <cstdio>
#include <string>

#include "host/ServiceFace.h"

namespace host {
namespace {

// The instruction at the bytes, or its first byte as data when the form needs more bytes than given.
std::string Decode(WORD count, const BYTE* b, DWORD address) {
    auto at = [&](const char* mnemonic, DWORD target) {
        return Formatted("%s %05X", mnemonic, unsigned(target & 0xFFFFF));
    };
    auto relative = [&](int8_t d) { return address + 2 + DWORD(int32_t(d)); };
    // The 24-bit devices' calls reach their whole address space.
    auto far = [&](const char* mnemonic, DWORD target) {
        return Formatted("%s %06X", mnemonic, unsigned(target & 0xFFFFFF));
    };
    if (count == 0) return "";
    const BYTE op = b[0];
    switch (op) {
    case 0x00: return "BRK";
    case 0x04: return "NOP";
    // The returns by the names the target's step out looks for.
    case 0xF3: return "RTS";
    case 0xFB: return "REIT";
    case 0x7D:
        if (count >= 2 && b[1] == 0xF2) return "EXITD";
        break;
    case 0xEF:
        if (count >= 2) return at("CALL", relative(int8_t(b[1])));
        break;
    case 0xFE:
        if (count >= 2) return at("JMP", relative(int8_t(b[1])));
        break;
    case 0xF5:
        if (count >= 3) return at("CALL", DWORD(b[1] | b[2] << 8));
        break;
    case 0xFD:
        if (count >= 4) return at("CALL", DWORD(b[1] | b[2] << 8 | b[3] << 16));
        break;
    case 0xFC:
        if (count >= 4) return at("JMP", DWORD(b[1] | b[2] << 8 | b[3] << 16));
        break;
    // The calls and the return the 24-bit devices run besides the forms above (no other device's
    // processor uses these first bytes).
    case 0xDF: return "RTS";
    case 0xDD:
        if (count >= 2) return far("CALL", relative(int8_t(b[1])));
        break;
    case 0xCF:
        if (count >= 3) return far("CALL", address + 3 + DWORD(int32_t(int16_t(uint16_t(b[1] | b[2] << 8)))));
        break;
    case 0xCD:
        if (count >= 4) return far("CALL", DWORD(b[1] | b[2] << 8 | b[3] << 16));
        break;
    default: break;
    }
    return Formatted("DB %02X", op);
}

} // namespace

HRESULT DisassemblerService::QueryInterface(REFIID riid, void** ppv) {
    return AnswerFace<DisassemblerService, IZDisassemblerService>(this, riid, ppv, {IID_IZDisassemblerService});
}

HRESULT DisassemblerService::Disassemble(WORD count, const BYTE* bytes, DWORD address, DisassemblyResult* result) {
    if (!result || (count && !bytes)) return E_POINTER;
    {
        std::lock_guard hold(m_mutex);
        m_calls.push_back({count, address});
    }
    thread_local std::string text;
    text = Decode(count, bytes, address);
    *result = {};
    result->text = text.c_str();
    return S_OK;
}

HRESULT DisassemblerService::GetInstructionLengths(LONG* shortest, LONG* longest) {
    if (!shortest || !longest) return E_POINTER;
    *shortest = kShortest;
    *longest = kLongest;
    return S_OK;
}

std::vector<DisassemblerService::Call> DisassemblerService::Calls() {
    std::lock_guard hold(m_mutex);
    return m_calls;
}

} // namespace host
