#pragma once
// The IDE's error-text service: the IDE's fixed table of texts, and texts added at run time under
// codes that no fixed text uses.
#include <map>
#include <string>

#include "host/ServiceFace.h"
#include "platform/ide/Services.h"

namespace host {

class ErrorTextService : public IZErrorTextService {
public:
    virtual ~ErrorTextService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    // A fixed text, else an added one, else "Unknown Error"; always S_OK.
    HRESULT GetErrorText(HRESULT code, BSTR* text) override;
    // The lowest code from 0x80040201 up that neither table holds (the first is 0x8004020A);
    // E_FAIL when every code up to 0x8004FFFF is taken.
    HRESULT AddErrorText(BSTR text, HRESULT* code) override;
    // S_OK when the code was added, else E_FAIL.
    HRESULT RemoveErrorText(HRESULT code) override;

    // The text GetErrorText answers, for the console.
    std::string TextOf(HRESULT code) const;
    // The text of the fixed table, or null for a code it does not hold.
    static const char* FixedText(HRESULT code);

private:
    std::map<HRESULT, std::string> m_added;
};

} // namespace host
