#pragma once
// Logging stand-ins for the target's products that later parts of the component make: each notes
// its initialisation, exit and deletion in the test's log.
#include <string>

#include "frame/TargetHandler.h"
#include "frame/tests/TestTarget.h"

namespace targettest {

using frametest::Log;

class LogHandler : public CTargetHandler {
public:
    LogHandler(const char* name, Log& log) : CTargetHandler(nullptr), m_name(name), m_log(log) {}
    ~LogHandler() override { m_log.push_back("delete " + m_name); }
    HRESULT Initialise() override {
        m_log.push_back("init " + m_name);
        return S_OK;
    }
    HRESULT Exit() override {
        m_log.push_back("exit " + m_name);
        return S_OK;
    }

private:
    std::string m_name;
    Log& m_log;
};

class LogObject : public CObject {
public:
    LogObject(const char* name, Log& log) : m_name(name), m_log(log) {}
    ~LogObject() override { m_log.push_back("delete " + m_name); }

private:
    std::string m_name;
    Log& m_log;
};

class LogPage : public CTargetStatus {
public:
    LogPage(const char* name, IZComponentHost* host, Log& log) : CTargetStatus(name, host, 0), m_name(name), m_log(log) {}
    ~LogPage() override { m_log.push_back("delete " + m_name); }
    // A status page and nothing else: the host asks every client whether it takes events.
    HRESULT QueryInterface(REFIID iid, void** ppv) override {
        *ppv = iid == IID_IZStatusClient || iid == IID_IUnknown ? static_cast<IZStatusClient*>(this) : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetItemCount(GUID id, LONG* count) override { return DefaultGetItemCount(id, count); }
    HRESULT GetItemText(GUID id, LONG index, BSTR* text) override { return DefaultGetItemText(id, index, text); }
    HRESULT GetPageInfo(GUID* id, BSTR* t, BSTR* h1, BSTR* h2, LONG* w1, LONG* w2) override {
        return DefaultGetPageInfo(id, t, h1, h2, w1, w2);
    }

private:
    std::string m_name;
    Log& m_log;
};

} // namespace targettest
