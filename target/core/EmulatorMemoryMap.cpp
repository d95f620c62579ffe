/*
 * Reports the target's address range to the IDE through a face object registered with the host,
 * and sets up the mapping list at initialisation. Settings travel as space-separated text: the
 * setters split it into words for virtual hooks to apply, and the getters join the words that
 * matching hooks fill in.
 */
#include "target/core/EmulatorMemoryMap.h"

#include "platform/afx/App.h"
#include "target/settings/DeviceDescription.h"
#include "target/core/TargetPlatform.h"

HRESULT CMemoryRangeFace::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IZTMemoryRange)
        *ppv = static_cast<IZTMemoryRange*>(this);
    else if (riid == IID_IZErrorReporter)
        *ppv = static_cast<IZErrorReporter*>(m_pOwner->GetErrorReporter());
    return *ppv ? S_OK : E_NOINTERFACE;
}

// The low end is 0 whatever the range start is, and the high end is the larger of the two bounds:
// a start of 0xFFFF with an end of 0x0FFF still reports 0xFFFF. Either pointer may be null.
HRESULT CMemoryRangeFace::GetRange(DWORD* low, DWORD* high) {
    if (low) *low = 0;
    if (high) *high = std::max(m_pOwner->GetRangeStart(), m_pOwner->GetRangeEnd());
    return S_OK;
}

CEmulatorMemoryMapBase::CEmulatorMemoryMapBase(IZComponentHost* host, DWORD rangeStart, DWORD rangeEnd)
    : CTargetMemoryMap(host), m_rangeFace(this), m_dwRangeStart(rangeStart), m_dwRangeEnd(rangeEnd),
      m_pErrorReporter(nullptr) {
    if (m_pHost) m_pHost->RegisterServer(IID_IZTMemoryRange, &m_rangeFace);
    m_pErrorReporter = new CErrorReporter(host);
}

CEmulatorMemoryMapBase::~CEmulatorMemoryMapBase() {
    // The face is a member whose AddRef and Release count nothing, so the host must let go of it
    // before it is destroyed with the map.
    if (m_pHost) m_pHost->UnregisterServer(IID_IZTMemoryRange, &m_rangeFace);
    delete m_pErrorReporter;
}

HRESULT CEmulatorMemoryMapBase::Initialise() {
    HRESULT result = CTargetMemoryMap::Initialise();
    PrepareMappings();
    if (LoadMappings() == 0) AddDefaultMapping();
    return result;
}

HRESULT CEmulatorMemoryMapBase::Exit() {
    return CTargetMemoryMap::Exit();
}

int CEmulatorMemoryMapBase::LoadMappings() {
    LoadDefaultMapping();
    return 0;
}

void CEmulatorMemoryMapBase::AddDefaultMapping() {
    AddMapping(0, TheDevice().maxAddr, 1, 1, 1, 1, 1, 1);
}

void CEmulatorMemoryMapBase::SetMapText(LPCSTR text) {
    // Text equal to the current joined words is not applied again; null counts as empty.
    if (GetMapText() == (text ? text : "")) return;
    CStringArray words;
    SplitWords(text, words);
    ApplyMapWords(words);
}

CString CEmulatorMemoryMapBase::GetMapText() {
    CStringArray words;
    FillMapWords(words);
    return JoinWords(words);
}

void CEmulatorMemoryMapBase::SetResourceText(LPCSTR text) {
    CStringArray words;
    SplitWords(text, words);
    ApplyResourceWords(words);
}

CString CEmulatorMemoryMapBase::GetResourceText() {
    CStringArray words;
    FillResourceWords(words);
    return JoinWords(words);
}

void CEmulatorMemoryMapBase::SplitWords(LPCSTR text, CStringArray& words) {
    // The added space ends the last word too, so Find always succeeds below. "a  b" gives "a" and
    // "b"; null or blank text adds nothing.
    CString rest = CString(text ? text : "") + " ";
    while (!rest.IsEmpty()) {
        rest.TrimLeft(' ');
        if (rest.IsEmpty()) break;
        int space = rest.Find(' ');
        words.Add(rest.Left(space));
        rest = rest.Mid(space + 1);
    }
}

LPCSTR CEmulatorMemoryMapBase::JoinWords(const CStringArray& words) {
    static CString joined;
    joined.Empty();
    for (INT_PTR i = 0; i < words.GetSize(); ++i)
        joined += words[i] + " ";
    joined.TrimRight(' ');
    return joined;
}

CEmulatorMemoryMapFamily::~CEmulatorMemoryMapFamily() {
    // The list holds untyped pointers, so whatever is put in it must be stored as a CObject
    // pointer for this cast and delete to be valid.
    while (!m_owned.IsEmpty())
        delete static_cast<CObject*>(m_owned.RemoveHead());
}

// The target platform serves the three menu commands once a connection made it.
void CEmulatorMemoryMap::ShowConfigurationSheet() {
    // Makes this module's MFC state current until the function returns.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (CTargetPlatform* platform = TheTargetPlatform()) platform->ShowConfiguration();
}

void CEmulatorMemoryMap::ShowEmulatorSettingSheet() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (CTargetPlatform* platform = TheTargetPlatform()) platform->ViewEmulatorSetting();
}

void CEmulatorMemoryMap::ShowStartStopFunctionDialog() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (CTargetPlatform* platform = TheTargetPlatform()) platform->ShowStartStopFunction();
}
