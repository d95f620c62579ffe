#include "host/SlotResponder.h"

#include "host/ServiceFace.h"

namespace host {

namespace {
std::string Quote(const std::string& s) {
    std::string quoted(1, '"');
    quoted.append(s).push_back('"');
    return quoted;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
}

VARIANT* Elements(const VARIANT* v, ULONG& count) {
    count = v->parray ? v->parray->rgsabound[0].cElements : 0;
    return v->parray ? static_cast<VARIANT*>(v->parray->pvData) : nullptr;
}
} // namespace

std::string SlotArg::AsText() const {
    if (m_kind == Text) return platform::BstrToAnsi(static_cast<BSTR>(const_cast<void*>(m_pointer)));
    if (m_kind == TextOut && m_pointer) return platform::BstrToAnsi(*static_cast<BSTR const*>(m_pointer));
    return {};
}

std::vector<std::string> SlotArg::AsTexts() const {
    std::vector<std::string> out;
    auto* v = static_cast<const VARIANT*>(m_pointer);
    if (m_kind != List || !v || v->vt != (VT_ARRAY | VT_BSTR)) return out;
    ULONG n = 0;
    VARIANT* e = Elements(v, n);
    for (ULONG i = 0; i < n; ++i) out.push_back(platform::BstrToAnsi(e[i].bstrVal));
    return out;
}

std::vector<unsigned> SlotArg::AsNumbers() const {
    std::vector<unsigned> out;
    auto* v = static_cast<const VARIANT*>(m_pointer);
    if (m_kind != List || !v || (v->vt & VT_ARRAY) == 0 || v->vt == (VT_ARRAY | VT_BSTR)) return out;
    ULONG n = 0;
    VARIANT* e = Elements(v, n);
    for (ULONG i = 0; i < n; ++i) out.push_back(e[i].uintVal);
    return out;
}

GUID SlotArg::AsGuid() const {
    if (m_kind == GuidValue) return m_guid;
    if (m_kind == Guid && m_pointer) return *static_cast<const GUID*>(m_pointer);
    return GUID{};
}

std::string SlotArg::Decode() const {
    switch (m_kind) {
    case Number:
        return std::to_string(m_number);
    case Pointer:
        if (!m_pointer) return "null";
        return Formatted("%p", m_pointer);
    case Text:
        return m_pointer ? Quote(AsText()) : "null";
    case TextOut:
        if (!m_pointer) return "null";
        return std::string("&").append(*static_cast<BSTR const*>(m_pointer) ? Quote(AsText()) : "null");
    case List: {
        auto* v = static_cast<const VARIANT*>(m_pointer);
        if (!v) return "null";
        if (v->vt == VT_EMPTY) return "empty";
        if (v->vt == (VT_ARRAY | VT_BSTR)) {
            std::vector<std::string> texts;
            for (const std::string& t : AsTexts()) texts.push_back(Quote(t));
            return Joined(texts);
        }
        if (v->vt & VT_ARRAY) {
            std::vector<std::string> numbers;
            for (unsigned n : AsNumbers()) numbers.push_back(std::to_string(n));
            return Joined(numbers);
        }
        return Formatted("vt=0x%04X", v->vt);
    }
    case NumberOut:
    case UNumberOut:
    case BoolOut:
        return m_pointer ? "&number" : "null";
    case Guid:
    case GuidValue: {
        if (m_kind == Guid && !m_pointer) return "null";
        return GuidText(AsGuid());
    }
    }
    return "?";
}

void SlotArg::SetNumber(long long value) const {
    if (!m_pointer) return;
    if (m_kind == NumberOut) *static_cast<int*>(const_cast<void*>(m_pointer)) = static_cast<int>(value);
    if (m_kind == UNumberOut) *static_cast<unsigned*>(const_cast<void*>(m_pointer)) = static_cast<unsigned>(value);
    if (m_kind == BoolOut) *static_cast<short*>(const_cast<void*>(m_pointer)) = static_cast<short>(value);
}

void SlotArg::SetText(const std::string& value) const {
    if (m_kind != TextOut || !m_pointer) return;
    *static_cast<BSTR*>(const_cast<void*>(m_pointer)) = platform::AnsiToBstr(value.c_str());
}

namespace {
template <class Fill> void WriteList(const void* target, VARTYPE kind, ULONG n, Fill fill) {
    auto* v = static_cast<VARIANT*>(const_cast<void*>(target));
    SAFEARRAYBOUND bound{n, 0};
    SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 1, &bound);
    VARIANT* e = nullptr;
    SafeArrayAccessData(psa, reinterpret_cast<void**>(&e));
    for (ULONG i = 0; i < n; ++i) {
        e[i].vt = kind;
        fill(e[i], i);
    }
    SafeArrayUnaccessData(psa);
    VariantClear(v);
    v->vt = static_cast<VARTYPE>(VT_ARRAY | kind);
    v->parray = psa;
}
} // namespace

void SlotArg::SetTexts(const std::vector<std::string>& values) const {
    if (m_kind != List || !m_pointer) return;
    WriteList(m_pointer, VT_BSTR, static_cast<ULONG>(values.size()),
              [&](VARIANT& e, ULONG i) { e.bstrVal = platform::AnsiToBstr(values[i].c_str()); });
}

void SlotArg::SetNumbers(const std::vector<unsigned>& values) const {
    if (m_kind != List || !m_pointer) return;
    WriteList(m_pointer, VT_UINT, static_cast<ULONG>(values.size()),
              [&](VARIANT& e, ULONG i) { e.uintVal = values[i]; });
}

void SlotResponder::Script(const std::string& iface, int slot, ScriptedAnswer answer) {
    m_script[{iface, slot}] = std::move(answer);
}

void SlotResponder::Unscript(const std::string& iface, int slot) {
    m_script.erase({iface, slot});
}

void SlotResponder::SetHandler(const std::string& iface, Handler handler) {
    m_handlers[iface] = std::move(handler);
}

HRESULT SlotResponder::Respond(const char* iface, int slot, const char* name, std::vector<SlotArg> args) {
    SlotCall call{iface, slot, name, {}, S_OK};
    for (const SlotArg& a : args) call.args.push_back(a.Decode());
    auto scripted = m_script.find({iface, slot});
    if (scripted != m_script.end()) {
        call.answer = scripted->second.hr;
        for (const auto& [index, value] : scripted->second.outs) {
            // A negative index turns into one past every argument.
            if (static_cast<size_t>(index) >= args.size()) continue;
            const SlotArg& a = args[static_cast<size_t>(index)];
            if (auto* n = std::get_if<long long>(&value)) a.SetNumber(*n);
            if (auto* t = std::get_if<std::string>(&value)) a.SetText(*t);
            if (auto* ts = std::get_if<std::vector<std::string>>(&value)) a.SetTexts(*ts);
            if (auto* ns = std::get_if<std::vector<unsigned>>(&value)) a.SetNumbers(*ns);
        }
    } else if (auto h = m_handlers.find(iface); h != m_handlers.end()) {
        call.answer = h->second(slot, args);
    }
    m_calls.push_back(call);
    return call.answer;
}

std::vector<SlotCall> SlotResponder::Calls(const std::string& iface, int slot) const {
    std::vector<SlotCall> out;
    for (const SlotCall& c : m_calls)
        if (c.iface == iface && c.slot == slot) out.push_back(c);
    return out;
}

} // namespace host
