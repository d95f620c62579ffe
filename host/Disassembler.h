#pragma once
// The IDE's disassembler as far as the target asks it: the instruction lengths it reads code by,
// and the text of one instruction of the simulated processor (the branch forms, no operation and
// the break code by name, the returns by the names the target looks for, any other first byte as a
// data byte).
#include <mutex>
#include <vector>

#include "host/ServiceFace.h"
#include "platform/ide/Services.h"

namespace host {

class DisassemblerService : public IZDisassemblerService {
public:
    virtual ~DisassemblerService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    // The text stays valid on the calling thread until its next call.
    HRESULT Disassemble(WORD count, const BYTE* bytes, DWORD address, DisassemblyResult* result) override;
    HRESULT GetInstructionLengths(LONG* shortest, LONG* longest) override;

    struct Call {
        WORD count;
        DWORD address;
    };
    // The disassembly requests so far (the run worker asks too).
    std::vector<Call> Calls();

    static constexpr LONG kShortest = 1;
    static constexpr LONG kLongest = 4;

private:
    std::mutex m_mutex;
    std::vector<Call> m_calls;
};

} // namespace host
