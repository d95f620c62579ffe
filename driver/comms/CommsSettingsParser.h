#pragma once
// The settings text of the communications component: records <KEY|value>, applied through the key
// table of the current device and written back from it.
#include <cstdint>
#include <string>

class CommsInterface;

// Parse and write codes.
enum : int {
    kSettingsOk = 0,
    kSettingsUnknownKey = 3,
    kSettingsTooLong = 4,
    kSettingsBadParameter = 5,
    kSettingsNoDevice = 6,
    kSettingsNoRoom = 7,
};

struct CommsSettingKey {
    const char* name;
    int (*set)(CommsInterface& context, const char* value);
    // Null: the key gives no value.
    int (*get)(CommsInterface& context, char* out, size_t size);
};

// The key tables by device: none, USB, serial; each ends with a null name.
extern const CommsSettingKey kBaseSettingKeys[];
extern const CommsSettingKey kUsbSettingKeys[];
extern const CommsSettingKey kSerialSettingKeys[];

class CommsSettingsParser {
public:
    int ParseSettings(const std::string& text);
    int WriteSettings(std::string& output, size_t size);
    // The message of the last failed record, which goes back to "No error".
    std::string TakeMessage();
    void SetKeyTable(const CommsSettingKey* table) { keyTable_ = table; }
    void SetContext(CommsInterface* context) { context_ = context; }

private:
    std::string message_ = "No error";
    char recordBuffer_[1024] = {};
    uint32_t recordLength_ = 0;
    bool inRecord_ = false;
    const CommsSettingKey* keyTable_ = kBaseSettingKeys;
    CommsInterface* context_ = nullptr;
};
