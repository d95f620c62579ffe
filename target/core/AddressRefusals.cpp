#include "target/core/AddressRefusals.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "platform/ide/Host.h"
#include "frame/HostForward.h"
#include "platform/com/BStr.h"
#include "platform/ide/Services.h"
#include "target/base/TargetAccess.h"
#include "target/core/EmulatorMemory.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/FirmwareLocationPage.h"

namespace {

// The firmware's place on the Firmware Location page: the whole area the firmware would take must
// be memory the device has (the page stands below the judge and asks it through this hook).
const bool kFirmwarePlaceJudged = [] {
    FirmwarePlaceJudge() = [](DWORD start, DWORD end) { return AddressRefusal(MemoryUse::Read, start, end); };
    return true;
}();

} // namespace

HRESULT FailureSaying(const std::string& text, HRESULT otherwise) {
    HRESULT hr = E_FAIL;
    if (auto* memory = dynamic_cast<CEmulatorMemoryBase*>(TheTargetMemory())) {
        // The memory server keeps the codes of the last texts it was given.
        hr = memory->AddressFailure(text);
        if (hr == kMemErrArea) hr = E_FAIL;
    } else if (auto* texts = frame::fwd::ServiceOf<IZErrorTextService>(TheTargetHost(), IID_IZErrorTextService)) {
        BSTR added = platform::AnsiToBstr(text.c_str());
        if (FAILED(texts->AddErrorText(added, &hr))) hr = E_FAIL;
        SysFreeString(added);
    }
    return FAILED(hr) && hr != E_FAIL ? hr : otherwise;
}
