#pragma once
// The stand-in's answer to every slot that no working service serves: each call is logged with
// its decoded arguments and answered from a script (S_OK unless scripted otherwise), with scripted
// values written through the out arguments. The services are made from the interfaces' slot
// tables, so that every listed slot reaches the responder with the arguments the IDE would see.
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/com/Com.h"
#include "platform/ide/SlotTable.h"

namespace host {

// One argument of a slot call: its decoded text, and for out arguments a way to write a value.
class SlotArg {
public:
    enum Kind { Number, Pointer, Text, TextOut, List, NumberOut, UNumberOut, BoolOut, Guid, GuidValue };
    SlotArg(int v) : m_kind(Number), m_number(v) {}
    SlotArg(unsigned v) : m_kind(Number), m_number(v) {}
    SlotArg(unsigned long v) : m_kind(Number), m_number(static_cast<long long>(v)) {}
    SlotArg(short v) : m_kind(Number), m_number(v) {}
    SlotArg(unsigned short v) : m_kind(Number), m_number(v) {}
    SlotArg(BSTR v) : m_kind(Text), m_pointer(v) {}
    SlotArg(BSTR* v) : m_kind(TextOut), m_pointer(v) {}
    SlotArg(VARIANT* v) : m_kind(List), m_pointer(v) {}
    SlotArg(const VARIANT& v) : m_kind(List), m_pointer(&v) {} // a list passed by value, read only
    SlotArg(int* v) : m_kind(NumberOut), m_pointer(v) {}
    SlotArg(unsigned* v) : m_kind(UNumberOut), m_pointer(v) {}
    SlotArg(short* v) : m_kind(BoolOut), m_pointer(v) {}
    SlotArg(const GUID* v) : m_kind(Guid), m_pointer(v) {}
    SlotArg(GUID v) : m_kind(GuidValue), m_guid(v) {}
    template <class T> SlotArg(T* v) : m_kind(Pointer), m_pointer(v) {}

    Kind GetKind() const { return m_kind; }
    std::string Decode() const;
    long long AsNumber() const { return m_number; }
    const void* AsPointer() const { return m_pointer; }
    std::string AsText() const;                   // Text: the BSTR's text; TextOut: what it points at
    std::vector<std::string> AsTexts() const;     // List: the texts of a text list
    std::vector<unsigned> AsNumbers() const;      // List: the numbers of a number list
    GUID AsGuid() const;

    // Out arguments; ignored for an argument of another kind or a null pointer.
    void SetNumber(long long value) const;
    void SetText(const std::string& value) const; // a new BSTR; the caller frees it
    void SetTexts(const std::vector<std::string>& values) const;
    void SetNumbers(const std::vector<unsigned>& values) const;

private:
    Kind m_kind;
    long long m_number = 0;
    const void* m_pointer = nullptr;
    GUID m_guid{};
};

using OutValue = std::variant<long long, std::string, std::vector<std::string>, std::vector<unsigned>>;

struct ScriptedAnswer {
    HRESULT hr = S_OK;
    std::map<int, OutValue> outs; // argument index (from 0) -> value written through it
};

struct SlotCall {
    std::string iface;
    int slot;
    std::string name;
    std::vector<std::string> args;
    HRESULT answer;
};

class SlotResponder {
public:
    // A working service sees every call of its interface first: it may change the answer and fill
    // the outs. It runs only when no answer is scripted for the slot.
    using Handler = std::function<HRESULT(int slot, const std::vector<SlotArg>& args)>;

    // The answer of a slot until scripted again or cleared.
    void Script(const std::string& iface, int slot, ScriptedAnswer answer);
    void Unscript(const std::string& iface, int slot);
    void SetHandler(const std::string& iface, Handler handler);

    HRESULT Respond(const char* iface, int slot, const char* name, std::vector<SlotArg> args);
    // Makes the call form used by the slot tables: Begin(...)(arguments...).
    auto Begin(const char* iface, int slot, const char* name) {
        return [this, iface, slot, name](auto... args) { return Respond(iface, slot, name, {SlotArg(args)...}); };
    }

    std::vector<SlotCall> Calls() const { return m_calls; }
    std::vector<SlotCall> Calls(const std::string& iface, int slot) const;
    void ClearCalls() { m_calls.clear(); }

private:
    std::map<std::pair<std::string, int>, ScriptedAnswer> m_script;
    std::map<std::string, Handler> m_handlers;
    std::vector<SlotCall> m_calls;
};

// The slot-table form that answers every slot of an interface through a responder.
#define ZOR_RESPOND_SLOT(iface, slot, name, params, args)                                                  \
    HRESULT name params override { return m_responder.Begin(#iface, slot, #name) args; }

} // namespace host
