#pragma once
// The IDE's margin-column service: one object with two faces. The main face (the one the IDE hands
// out for the interface id) attaches columns to views and redraws them; the registry face, the
// object's second interface, adds and finds columns. A component reaches the registry face by
// converting the main face's pointer to IZMarginColumnService.
#include "platform/ide/HostServices.h"

inline constexpr IID IID_IZMarginColumnService = platform::GuidOf("{654BBB46-8848-4D7A-BD93-0B77D291FF3D}");

struct IZMarginColumnFace : public IUnknown {
    // Redraws the column in the view from the first line to the last (-1: to the end).
    /*   3 */ virtual HRESULT RefreshLines(BSTR view, int id, int first, int last) = 0;
    /*   4 */ virtual HRESULT RemoveColumn(int id) = 0;
    /*   5 */ virtual HRESULT ActivateColumn(int id) = 0;
    /*   6 */ virtual HRESULT AttachToView(BSTR view, int id, int enabled, int visible) = 0;
    /*   7 */ virtual HRESULT DetachFromView(BSTR view, int id) = 0;
    // view: null for every view.
    /*   8 */ virtual HRESULT SetColumnVisible(BSTR* view, int id, int visible) = 0;

protected:
    ~IZMarginColumnFace() = default;
};

struct IZMarginColumnRegistry : public IUnknown {
    // views: which views the column belongs to (2 the source views, 4 and 8 the disassembly view).
    /*   3 */ virtual HRESULT AddColumn(BSTR key, IZColumnClient* column, int* id, int category, int flag, BSTR name,
                                        int markKinds, int position, int width, int pictureWidth,
                                        int pictureHeight, int views, const IID* clientIid) = 0;
    // S_OK with the id when a column with the key exists.
    /*   4 */ virtual HRESULT FindColumn(BSTR key, int* id) = 0;
    /*   5 */ virtual HRESULT ReattachColumn(int id, IZColumnClient* column) = 0;

protected:
    ~IZMarginColumnRegistry() = default;
};

struct IZMarginColumnService : public IZMarginColumnFace, public IZMarginColumnRegistry {
protected:
    ~IZMarginColumnService() = default;
};

// The view kinds of a margin column.
inline constexpr int kMarginSourceViews = 2;
inline constexpr int kMarginDisassemblyViews = 12;
