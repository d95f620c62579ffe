/*
 * Turns error codes into texts, from either side of the host's error-text service. The reporter
 * looks the service up at each request and passes the code on. The provider registers itself as
 * that service for its whole lifetime and answers from a fixed table of string numbers first, then
 * from the texts added at run time. Added codes are chosen so that they collide with neither list,
 * which makes the search order harmless. Neither class counts references, so whoever creates an
 * object must keep it alive while others hold its pointer.
 */
#include "frame/ErrorReporter.h"

#include "frame/FrameModule.h"

namespace {
// The IDE's error codes with the numbers of their texts in the component's string table.
const CErrorTextProvider::FixedEntry kFixedTable[] = {
    {static_cast<HRESULT>(0x00000000), 51440}, {static_cast<HRESULT>(0x80040201), 51441},
    {static_cast<HRESULT>(0x80040202), 51442}, {static_cast<HRESULT>(0x80040203), 51443},
    {static_cast<HRESULT>(0x80040204), 51444}, {static_cast<HRESULT>(0x80040205), 51445},
    {static_cast<HRESULT>(0x80040206), 51446}, {static_cast<HRESULT>(0x80040207), 51447},
    {static_cast<HRESULT>(0x80040208), 51448}, {static_cast<HRESULT>(0x80040209), 51449},
    {static_cast<HRESULT>(0x80040210), 51450}, {static_cast<HRESULT>(0x80040211), 51451},
    {static_cast<HRESULT>(0x80040212), 51452}, {static_cast<HRESULT>(0x80040213), 51453},
    {static_cast<HRESULT>(0x80040214), 51454}, {static_cast<HRESULT>(0x80040215), 51455},
    {static_cast<HRESULT>(0x80040216), 51456}, {static_cast<HRESULT>(0x80040217), 51457},
    {static_cast<HRESULT>(0x80040300), 51458}, {static_cast<HRESULT>(0x80040301), 51459},
    {static_cast<HRESULT>(0x80040900), 51460}, {static_cast<HRESULT>(0x80040901), 51461},
    {static_cast<HRESULT>(0x80040902), 51462}, {static_cast<HRESULT>(0x80040903), 51463},
    {static_cast<HRESULT>(0x80040904), 51464}, {static_cast<HRESULT>(0x80040905), 51465},
    {static_cast<HRESULT>(0x80040906), 51466}, {static_cast<HRESULT>(0x80040907), 51467},
    {static_cast<HRESULT>(0x80040908), 51468}, {static_cast<HRESULT>(0x80040909), 51469},
    {static_cast<HRESULT>(0x80040910), 51470}, {static_cast<HRESULT>(0x80040911), 51471},
    {static_cast<HRESULT>(0x80040912), 51472}, {static_cast<HRESULT>(0x80041000), 51473},
    {static_cast<HRESULT>(0x80041001), 51474}, {static_cast<HRESULT>(0x80041002), 51475},
    {static_cast<HRESULT>(0x80041003), 51476}, {static_cast<HRESULT>(0x80041004), 51477},
    {static_cast<HRESULT>(0x80041005), 51478}, {static_cast<HRESULT>(0x80041006), 51479},
    {static_cast<HRESULT>(0x80041007), 51480}, {static_cast<HRESULT>(0x80041008), 51481},
    {static_cast<HRESULT>(0x80041010), 51482}, {static_cast<HRESULT>(0x80041011), 51483},
    {static_cast<HRESULT>(0x80041012), 51484}, {static_cast<HRESULT>(0x80041013), 51485},
    {static_cast<HRESULT>(0x80041014), 51486}, {static_cast<HRESULT>(0x80041015), 51487},
    {static_cast<HRESULT>(0x80041016), 51488}, {static_cast<HRESULT>(0x80041017), 51489},
    {static_cast<HRESULT>(0x80041018), 51490}, {static_cast<HRESULT>(0x80041019), 51491},
    {static_cast<HRESULT>(0x80042000), 51492}, {static_cast<HRESULT>(0x80042001), 51493},
    {static_cast<HRESULT>(0x80042002), 51494}, {static_cast<HRESULT>(0x80042010), 51495},
    {static_cast<HRESULT>(0x80042011), 51496}, {static_cast<HRESULT>(0x80042012), 51497},
    {static_cast<HRESULT>(0x80042013), 51498}, {static_cast<HRESULT>(0x80042019), 51499},
    {static_cast<HRESULT>(0x80042020), 51500}, {static_cast<HRESULT>(0x80042021), 51501},
    {static_cast<HRESULT>(0x80042022), 51502}, {static_cast<HRESULT>(0x80042023), 51503},
    {static_cast<HRESULT>(0x80042030), 51504}, {static_cast<HRESULT>(0x80042035), 51505},
    {static_cast<HRESULT>(0x80042040), 51506}, {static_cast<HRESULT>(0x80042050), 51507},
    {static_cast<HRESULT>(0x80042051), 51508}, {static_cast<HRESULT>(0x80042052), 51509},
    {static_cast<HRESULT>(0x80042053), 51510}, {static_cast<HRESULT>(0x80043001), 51511},
    {static_cast<HRESULT>(0x80043002), 51512}, {static_cast<HRESULT>(0x80043003), 51513},
    {static_cast<HRESULT>(0x80043004), 51514}, {static_cast<HRESULT>(0x80043005), 51515},
    {static_cast<HRESULT>(0x80043006), 51516}, {static_cast<HRESULT>(0x80043010), 51517},
    {static_cast<HRESULT>(0x80043011), 51518}, {static_cast<HRESULT>(0x80043012), 51519},
    {static_cast<HRESULT>(0x80043020), 51520}, {static_cast<HRESULT>(0x80043021), 51521},
    {static_cast<HRESULT>(0x80043022), 51522}, {static_cast<HRESULT>(0x80043023), 51523},
    {static_cast<HRESULT>(0x80043024), 51524}, {static_cast<HRESULT>(0x80043025), 51525},
    {static_cast<HRESULT>(0x80043026), 51526}, {static_cast<HRESULT>(0x80043027), 51527},
    {static_cast<HRESULT>(0x80043028), 51528}, {static_cast<HRESULT>(0x80043030), 51529},
    {static_cast<HRESULT>(0x80043040), 51530}, {static_cast<HRESULT>(0x80043041), 51531},
    {static_cast<HRESULT>(0x80043050), 51532}, {static_cast<HRESULT>(0x80043051), 51533},
    {static_cast<HRESULT>(0x80043060), 51534}, {static_cast<HRESULT>(0x80043070), 51535}};
} // namespace

// The output is cleared before the comparison, so a caller that asks for an unsupported interface
// gets null along with E_NOINTERFACE.
HRESULT CErrorReporter::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IZErrorReporter) {
        *ppv = static_cast<IZErrorReporter*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

// The host must not be null. Because the service is fetched anew for each call, a provider
// registered after this reporter was made is found as well.
HRESULT CErrorReporter::GetErrorText(HRESULT code, BSTR* text) {
    void* service = nullptr;
    HRESULT hr = m_pHost->GetService(IID_IZErrorTextService, &service);
    if (FAILED(hr)) return hr;
    // Covers a host that reports success but delivers no pointer.
    if (!service) return E_NOINTERFACE;
    return static_cast<IZErrorTextService*>(service)->GetErrorText(code, text);
}

// The count is worked out from the array, so a new row needs no other change. The rows present use
// the string numbers 51440 to 51535, which makes 96.
const CErrorTextProvider::FixedEntry* CErrorTextProvider::GetFixedTable(int* count) {
    *count = static_cast<int>(sizeof kFixedTable / sizeof kFixedTable[0]);
    return kFixedTable;
}

CErrorTextProvider::CErrorTextProvider(IZComponentHost* host) : m_pHost(host) {
    // The table is set before the registration, because from then on the host can hand this object
    // to callers, and GetErrorText needs both the pointer and the count.
    m_pFixed = GetFixedTable(&m_nFixed);
    m_pHost->RegisterServer(IID_IZErrorTextService, static_cast<IZErrorTextService*>(this));
}

CErrorTextProvider::~CErrorTextProvider() {
    // The registration holds a plain pointer to this object, so it is withdrawn with the same
    // identifier and pointer before the members go. The host must therefore outlive the provider.
    m_pHost->UnregisterServer(IID_IZErrorTextService, static_cast<IZErrorTextService*>(this));
}

HRESULT CErrorTextProvider::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IZErrorTextService) {
        *ppv = static_cast<IZErrorTextService*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

// An unknown code is not a failure: the caller gets "Unknown Error" and S_OK. Code 0 is an
// ordinary row of the fixed table and has a text of its own. The string returned is newly
// allocated, and the caller has to free it.
HRESULT CErrorTextProvider::GetErrorText(HRESULT code, BSTR* text) {
    CString s = "Unknown Error";
    bool found = false;
    for (int i = 0; i < m_nFixed && !found; ++i) {
        if (m_pFixed[i].code == code) {
            CFrameModuleScope scope;
            s.LoadString(m_pFixed[i].stringId);
            found = true;
        }
    }
    // This loop is skipped when the fixed table had the code, since found is then already set.
    for (size_t i = 0; i < m_added.size() && !found; ++i) {
        if (m_added[i]->code == code) {
            s = m_added[i]->text;
            found = true;
        }
    }
    *text = _com_util::ConvertStringToBSTR(s);
    return S_OK;
}

// Looks through both lists, which is what keeps each code unique across them.
bool CErrorTextProvider::IsTaken(HRESULT code) const {
    for (int i = 0; i < m_nFixed; ++i)
        if (m_pFixed[i].code == code) return true;
    for (const auto& a : m_added)
        if (a->code == code) return true;
    return false;
}

// Hands out the lowest free code from 0x80040201 to 0x8004FFFF. With nothing added yet, 0x201 to
// 0x209 are taken by the fixed table, so the first text gets 0x8004020A. Five more calls reach
// 0x8004020F, and the next one skips 0x210 to 0x217 and gives 0x80040218. E_FAIL means that the
// whole range is used up, and the output code is then left untouched.
HRESULT CErrorTextProvider::AddErrorText(BSTR text, HRESULT* code) {
    for (DWORD n = 0x201; n <= 0xFFFF; ++n) {
        auto candidate = static_cast<HRESULT>(0x80040000u | n);
        if (IsTaken(candidate)) continue;
        *code = candidate;
        // The text is converted and kept as a copy, so the entry does not depend on the caller's
        // string.
        m_added.push_back(std::make_unique<Added>(Added{candidate, CString(platform::BstrToAnsi(text))}));
        return S_OK;
    }
    return E_FAIL;
}

HRESULT CErrorTextProvider::RemoveErrorText(HRESULT code) {
    for (size_t i = 0; i < m_added.size(); ++i) {
        if (m_added[i]->code == code) {
            // Only run-time texts are searched, so a fixed code cannot be removed. The erased code
            // becomes free, and a later AddErrorText may give it to a different text. Leaving the
            // loop at once is enough because a code occurs only once in the list.
            m_added.erase(m_added.begin() + static_cast<long>(i));
            break;
        }
    }
    return E_FAIL;
}
