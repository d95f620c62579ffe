#pragma once
// The COM error exception: what the platform's text conversions raise when memory runs out.
#include "platform/com/HResult.h"

class _com_error {
public:
    explicit _com_error(HRESULT hr) : m_hr(hr) {}
    HRESULT Error() const { return m_hr; }

private:
    HRESULT m_hr;
};

[[noreturn]] void _com_issue_error(HRESULT hr);
