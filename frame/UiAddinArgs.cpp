/*
 * Packs id and text lists into VARIANT arguments and collects command ids from resources. Each
 * wrapper initialises its VARIANT before anything can fill it and clears it on destruction. The
 * three resource readers take the same path: switch the resource module, load, switch back, then
 * collect the ids and append them to the caller's list.
 */
#include "frame/UiAddinArgs.h"

#include <vector>

#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "frame/FrameUtil.h"

namespace frame {

IdList::IdList(const CUintList& ids) {
    VariantInit(&m_v);
    CComUtils::UIntListToVariant(&ids, &m_v);
}

IdList::IdList(int count, const UINT* array, bool always) {
    VariantInit(&m_v);
    // Returning here leaves VT_EMPTY, which differs from an array with no elements.
    if (!array && !always) return;
    CArray<UINT, UINT> values;
    for (int i = 0; array && i < count; ++i) values.Add(array[i]);
    CComUtils::UIntArrayToVariant(&values, &m_v);
}

IdList IdList::Zeros(int count) {
    std::vector<UINT> zeros(static_cast<size_t>(count), 0);
    // Passing true yields an array even for a count of 0, when data() may be null. The count must
    // not be negative.
    return IdList(count, zeros.data(), true);
}

IdList::IdList(IdList&& other) noexcept : m_v(other.m_v) {
    // The source is reset to VT_EMPTY, otherwise both destructors would clear the same array.
    VariantInit(&other.m_v);
}

StringList::StringList(const CStringArray* strings) {
    VariantInit(&m_v);
    if (strings) CComUtils::StringArrayToVariant(strings, &m_v);
}

StringList::StringList(const CStringList* strings) {
    VariantInit(&m_v);
    if (strings) CComUtils::StringListToVariant(strings, &m_v);
}

namespace {

// Makes a module the current resource module for one search and puts the old one back.
class ResourceModuleSwitch {
public:
    // The old handle is read in the initialiser, before the body replaces it.
    explicit ResourceModuleSwitch(HINSTANCE module) : m_old(AfxGetResourceHandle()) { AfxSetResourceHandle(module); }
    ~ResourceModuleSwitch() { AfxSetResourceHandle(m_old); }
    ResourceModuleSwitch(const ResourceModuleSwitch&) = delete;
    ResourceModuleSwitch& operator=(const ResourceModuleSwitch&) = delete;

private:
    HINSTANCE m_old;
};

// Appends only, so ids already in the list stay in front.
void AddIds(const CDWordArray& found, CUintList& ids) {
    for (int i = 0; i < found.GetSize(); ++i) ids.AddTail(static_cast<UINT>(found[i]));
}

} // namespace

bool MenuCommandIds(HINSTANCE module, UINT menuId, CUintList& ids) {
    HMENU menu = nullptr;
    {
        ResourceModuleSwitch use(module);
        // Resource ids are 16 bits wide, so the upper half of menuId is ignored.
        LPCSTR name = MAKEINTRESOURCE(LOWORD(menuId));
        menu = LoadMenuA(AfxFindResourceHandle(name, RT_MENU), name);
    }
    if (!menu) return false;
    CMenu loaded;
    loaded.m_hMenu = menu; // destroyed with the object
    CDWordArray found;
    CollectMenuCommands(&loaded, nullptr, &found);
    AddIds(found, ids);
    return true;
}

bool ToolbarCommandIds(HINSTANCE module, UINT toolbarId, CUintList& ids) {
    const platform::ResToolbar* bar = nullptr;
    {
        ResourceModuleSwitch use(module);
        LPCSTR name = MAKEINTRESOURCE(LOWORD(toolbarId));
        bar = platform::FindToolbar(AfxFindResourceHandle(name, RT_TOOLBAR), LOWORD(toolbarId));
    }
    // By now the block has ended and the previous module is current again, whether or not the
    // toolbar was found.
    if (!bar) return false;
    // The resource's word form: version, button width and height, item count, the ids.
    std::vector<WORD> words{bar->version, bar->width, bar->height, static_cast<WORD>(bar->buttons.size())};
    for (UINT id : bar->buttons) words.push_back(static_cast<WORD>(id));
    CDWordArray found;
    AddToolbarCommandIds(words.data(), &found, TRUE);
    AddIds(found, ids);
    return true;
}

bool AcceleratorCommandIds(HINSTANCE module, UINT tableId, CUintList& ids) {
    HACCEL table = nullptr;
    {
        ResourceModuleSwitch use(module);
        LPCSTR name = MAKEINTRESOURCE(LOWORD(tableId));
        table = LoadAcceleratorsA(AfxFindResourceHandle(name, RT_ACCELERATOR), name);
    }
    // Unlike the menu above, a table loaded from a resource needs no destroy call; Windows frees
    // it.
    if (!table) return false;
    CDWordArray found;
    AddAcceleratorCommandIds(table, &found);
    AddIds(found, ids);
    return true;
}

} // namespace frame
