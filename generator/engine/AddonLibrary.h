#pragma once
// The generator's extension library, loaded for each use.
class CAddonLibrary {
public:
    CAddonLibrary() = default;
    CAddonLibrary(const CAddonLibrary&) = delete;
    CAddonLibrary& operator=(const CAddonLibrary&) = delete;
    virtual ~CAddonLibrary() = default;
};
