#pragma once
// One way to call a slot of a host service. Each argument says what kind it is (a text in, a text
// out, a list in, a flag out, ...), and its kind says how the caller's value becomes what the slot
// takes and how what the slot hands back reaches the caller; a plain value (a number, a GUID, a
// pointer the slot writes through itself) goes as it is. The answer's rule says which results keep
// the outs and what the caller is told, also when the service is missing. Nothing is converted
// before the service is known to be there.
//
//   int CHostDataManager::Slot19(const char* t0, const char* t1, CString& o2) {
//       return Forward<OneIfFailed>(m_pService, &IZDataManager4::Slot19, In(t0), In(t1), Out(o2));
//   }
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "common/CommandFile.h"
#include "common/CustomPlaceholderInfo.h"
#include "common/DownloadModule.h"
#include "common/StringRecordLists.h"
#include "frame/HostArgs.h"

namespace frame::fwd {

// ---- the answers ----

// Which results of the slot hand the outs to the caller.
enum class Keep { Always, IfSucceeded, IfSOk };

constexpr bool Keeps(Keep keep, HRESULT hr) {
    return keep == Keep::Always || (keep == Keep::IfSucceeded ? SUCCEEDED(hr) : hr == S_OK);
}

// Nothing is answered; the outs are kept by `k`.
template <Keep k> struct Silent {
    static constexpr Keep keep = k;
    static void Missing() {}
    static void From(HRESULT) {}
};
using Nothing = Silent<Keep::Always>;
// The slot's own HRESULT; without the service, `missing`.
template <Keep k = Keep::Always, HRESULT missing = E_FAIL> struct Hr {
    static constexpr Keep keep = k;
    static HRESULT Missing() { return missing; }
    static HRESULT From(HRESULT hr) { return hr; }
};
// Always 0, with or without the service; the outs are kept whatever the slot answered.
struct Zero {
    static constexpr Keep keep = Keep::Always;
    static int Missing() { return 0; }
    static int From(HRESULT) { return 0; }
};
// 1 when the call failed (a failure code, or with `IfSOk` anything but S_OK), else 0; without the
// service, 1. The outs are kept when it succeeded.
template <Keep k> struct OneOnFailure {
    static constexpr Keep keep = k;
    static int Missing() { return 1; }
    static int From(HRESULT hr) { return Keeps(k, hr) ? 0 : 1; }
};
// 1 when the call succeeded, else 0; without the service, 0. The outs are kept when it succeeded.
template <Keep k> struct OneOnSuccess {
    static constexpr Keep keep = k;
    static int Missing() { return 0; }
    static int From(HRESULT hr) { return Keeps(k, hr) ? 1 : 0; }
};
using OneIfFailed = OneOnFailure<Keep::IfSucceeded>;
using OneIfNotSOk = OneOnFailure<Keep::IfSOk>;
using OneIfSucceeded = OneOnSuccess<Keep::IfSucceeded>;
using OneIfSOk = OneOnSuccess<Keep::IfSOk>;

// ---- the argument kinds ----
// A kind holds the caller's argument. Its Held is made only once the service is there: Arg() is
// what the slot takes, Keep() hands the slot's answer to the caller when the answer's rule keeps it.

// A text in: a BSTR made for the call; the raising form throws the COM error exception when no
// memory is left, the other passes a null BSTR then.
template <bool raising> struct TextIn {
    const char* text;
    struct Held {
        explicit Held(const TextIn& k) : b(Make(k.text)) {}
        static BstrIn Make(const char* text) {
            if constexpr (raising)
                return BstrIn(text);
            else
                return BstrIn(text, std::nothrow);
        }
        BSTR Arg() { return b; }
        void Keep() {}
        BstrIn b;
    };
};
inline TextIn<true> In(const char* text) {
    return {text};
}
inline TextIn<false> InOrNull(const char* text) {
    return {text};
}

// The address of a text's BSTR, or a null address for a null or empty text (never raising).
struct TextAddressIn {
    const char* text;
    struct Held {
        explicit Held(const TextAddressIn& k) : b(k.text, std::nothrow), given(k.text && *k.text) {}
        BSTR* Arg() { return given ? b.Address() : nullptr; }
        void Keep() {}
        BstrIn b;
        bool given;
    };
};
inline TextAddressIn TextAddress(const char* text) {
    return {text};
}

// A text out; through a pointer it is written only when the pointer is set.
struct TextOut {
    CString* target;
    struct Held {
        explicit Held(const TextOut& k) : target(k.target) {}
        BSTR* Arg() { return &b; }
        void Keep() {
            if (target) *target = b.Text();
        }
        CString* target;
        BstrOut b;
    };
};
inline TextOut Out(CString& text) {
    return {&text};
}
inline TextOut Out(CString* text) {
    return {text};
}

// A number out, starting at 0; through a pointer it is written only when the pointer is set.
template <class T> struct NumberOut {
    T* target;
    struct Held {
        explicit Held(const NumberOut& k) : target(k.target) {}
        T* Arg() { return &x; }
        void Keep() {
            if (target) *target = x;
        }
        T* target;
        T x = 0;
    };
};
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0> NumberOut<T> Out(T& number) {
    return {&number};
}
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0> NumberOut<T> Out(T* number) {
    return {number};
}

// An answer the slot must be given room for and the caller does not want.
template <class T> struct UnusedOut {
    struct Held {
        explicit Held(const UnusedOut&) {}
        T* Arg() { return &x; }
        void Keep() {}
        T x = 0;
    };
};
template <class T> UnusedOut<T> Unused() {
    return {};
}

// A yes/no out: the slot writes a `Raw` (starting at 0), the caller gets 1 or 0 by `Test`.
struct IsTrue {
    static bool Counts(VARIANT_BOOL v) { return v == VARIANT_TRUE; }
};
struct IsNonZero {
    template <class Raw> static bool Counts(Raw v) { return v != 0; }
};
struct IsOne {
    template <class Raw> static bool Counts(Raw v) { return v == 1; }
};
template <class Raw, class Test, class T> struct YesNoOut {
    T* target;
    struct Held {
        explicit Held(const YesNoOut& k) : target(k.target) {}
        Raw* Arg() { return &x; }
        void Keep() { *target = Test::Counts(x) ? 1 : 0; }
        T* target;
        Raw x = 0;
    };
};
// A VARIANT_BOOL out that counts only as VARIANT_TRUE.
template <class T> YesNoOut<VARIANT_BOOL, IsTrue, T> FlagOut(T& flag) {
    return {&flag};
}
// An out of type `Raw` that counts when it is not 0.
template <class Raw, class T> YesNoOut<Raw, IsNonZero, T> NonZeroOut(T& flag) {
    return {&flag};
}
// An out of type `Raw` that counts only as 1.
template <class Raw, class T> YesNoOut<Raw, IsOne, T> IsOneOut(T& flag) {
    return {&flag};
}
template <class Raw, class T> YesNoOut<Raw, IsOne, T> IsOneOut(T* flag) {
    return {flag};
}

// A yes/no in, as VARIANT_TRUE or VARIANT_FALSE.
inline VARIANT_BOOL Flag(int on) {
    return on ? VARIANT_TRUE : VARIANT_FALSE;
}

// How each kind of list goes into a VARIANT and comes back out of one.
template <class List> struct ListRules;
template <> struct ListRules<CStringList> {
    static void Write(const CStringList& l, VARIANT* v) { CComUtils::StringListToVariantEx(&l, v); }
    static void Read(const VARIANT* v, CStringList& l) { CComUtils::VariantToStringListEx(v, &l); }
};
template <> struct ListRules<CDoubleStringList> {
    static void Write(const CDoubleStringList& l, VARIANT* v) { CComUtils::DoubleStringListToVariant(l, v); }
    static void Read(const VARIANT* v, CDoubleStringList& l) { CComUtils::VariantToDoubleStringList(v, l); }
};
template <> struct ListRules<CQuadStringPtrList> {
    static void Write(const CQuadStringPtrList& l, VARIANT* v) { QuadStringListToVariant(l, v); }
    static void Read(const VARIANT* v, CQuadStringPtrList& l) { VariantToQuadStringList(v, l); }
};
template <> struct ListRules<CStringPairNumberPtrList> {
    static void Write(const CStringPairNumberPtrList& l, VARIANT* v) { StringPairNumberListToVariant(l, v); }
    static void Read(const VARIANT* v, CStringPairNumberPtrList& l) { VariantToStringPairNumberList(v, l); }
};
template <> struct ListRules<CCustomPlaceholderMap> {
    static void Write(const CCustomPlaceholderMap& l, VARIANT* v) { CustomPlaceholdersToVariant(&l, v); }
    static void Read(const VARIANT* v, CCustomPlaceholderMap& l) { VariantToCustomPlaceholders(v, &l); }
};
template <> struct ListRules<CDownloadModuleList> {
    static void Write(const CDownloadModuleList& l, VARIANT* v) { DownloadModulesToVariant(l, v); }
    static void Read(const VARIANT* v, CDownloadModuleList& l) { VariantToDownloadModules(v, &l); }
};
template <> struct ListRules<CCommandFileList> {
    static void Read(const VARIANT* v, CCommandFileList& l) { VariantToCommandFiles(v, l); }
};
template <> struct ListRules<CDWordArray> {
    static void Write(const CDWordArray& l, VARIANT* v) { CComUtils::DWordArrayToVariant(&l, v); }
};

// A list in: a VARIANT filled for the call and cleared after it.
template <class List> struct ListIn {
    const List* list;
    struct Held {
        explicit Held(const ListIn& k) { ListRules<List>::Write(*k.list, &v); }
        VARIANT* Arg() { return &v; }
        void Keep() {}
        VariantHolder v;
    };
};
// The same, handed to a slot that takes the VARIANT itself.
template <class List> struct ListValueIn {
    const List* list;
    struct Held {
        explicit Held(const ListValueIn& k) { ListRules<List>::Write(*k.list, &v); }
        VARIANT Arg() { return *&v; }
        void Keep() {}
        VariantHolder v;
    };
};
// A list out: the VARIANT the slot fills, read into the caller's list.
template <class List> struct ListOut {
    List* list;
    struct Held {
        explicit Held(const ListOut& k) : list(k.list) {}
        VARIANT* Arg() { return &v; }
        void Keep() { ListRules<List>::Read(v.Get(), *list); }
        List* list;
        VariantHolder v;
    };
};
template <class List, class = decltype(ListRules<List>::Write)> ListIn<List> In(const List& list) {
    return {&list};
}
template <class List> ListValueIn<List> InByValue(const List& list) {
    return {&list};
}
template <class List, class = decltype(ListRules<List>::Read)> ListOut<List> Out(List& list) {
    return {&list};
}

// A list out read by `read` (a VARIANT and the caller's list), where the list's own rule does not
// fit the slot.
template <class List, class Read> struct ListReadOut {
    List* list;
    Read read;
    struct Held {
        explicit Held(const ListReadOut& k) : list(k.list), read(k.read) {}
        VARIANT* Arg() { return &v; }
        void Keep() { read(v.Get(), *list); }
        List* list;
        Read read;
        VariantHolder v;
    };
};
template <class List, class Read> ListReadOut<List, Read> OutBy(List& list, Read read) {
    return {&list, read};
}

// An argument made for the call by `make` (a VARIANT-holding value that clears itself); the slot
// gets its address.
template <class Make> struct MadeIn {
    Make make;
    struct Held {
        explicit Held(const MadeIn& k) : v(k.make()) {}
        auto Arg() { return &v; }
        void Keep() {}
        decltype(std::declval<Make>()()) v;
    };
};
template <class Make> MadeIn<Make> Made(Make make) {
    return {make};
}

// ---- the call ----

// A plain value goes as it is.
template <class T> struct Plain {
    T value;
    struct Held {
        Held(const Plain& k) : value(k.value) {}
        T Arg() { return value; }
        void Keep() {}
        T value;
    };
};
template <class K, class = void> struct HeldOf {
    using type = typename Plain<K>::Held;
    static Plain<K> Kind(const K& k) { return {k}; }
};
template <class K> struct HeldOf<K, std::void_t<typename K::Held>> {
    using type = typename K::Held;
    static const K& Kind(const K& k) { return k; }
};

// Calls `slot` of `service` with each argument made ready by its kind, hands the outs over when the
// rule keeps them, and answers by the rule; without the service, calls nothing and answers the
// rule's missing answer.
template <class Rule, class Service, class Slot, class... Kinds>
auto Forward(Service* service, Slot slot, const Kinds&... kinds) -> decltype(Rule::Missing()) {
    if (!service) return Rule::Missing();
    std::tuple<typename HeldOf<Kinds>::type...> held{HeldOf<Kinds>::Kind(kinds)...};
    HRESULT hr = std::apply([&](auto&... h) { return (service->*slot)(h.Arg()...); }, held);
    if (Keeps(Rule::keep, hr)) std::apply([](auto&... h) { (h.Keep(), ...); }, held);
    return Rule::From(hr);
}

// The service a host offers under `iid`, looked up now; null when the host has none or no host is given.
template <class T> T* ServiceOf(IZComponentHost* host, REFIID iid) {
    void* p = nullptr;
    if (!host || FAILED(host->GetService(iid, &p))) return nullptr;
    return static_cast<T*>(p);
}

} // namespace frame::fwd
