#pragma once
// Typed configuration records "[T|NAME|VALUE] " of the communications component's open string, and
// the list that holds them as one text.
#include <cstdint>
#include <string>

class ConfigRecord {
public:
    enum Kind : uint32_t {
        kNone = 0,
        kString = 1,
        kInteger = 2,
        kUnsignedDecimal = 4,
        kUnsignedHex = 5,
        kByteDecimal = 6,
        kByteHex = 7,
        kOther = 8,
    };

    virtual ~ConfigRecord() = default;

    void SetName(const std::string& name) { name_ = name; }
    const std::string& Name() const { return name_; }
    // With `unescape`, "]]" stands for one "]" (any "]" but the last takes the next character literally).
    void SetString(const std::string& value, bool unescape);
    void SetInteger(int32_t value);
    void SetUnsigned(uint32_t value, bool hexadecimal);
    void SetByte(uint8_t value, bool hexadecimal);
    void SetOther(const std::string& value, char letter);
    bool GetString(std::string& value) const;
    bool GetInteger(int32_t& value) const;
    // The record text without its brackets; false for a record of no kind.
    bool Format(std::string& text) const;
    // Parses a record text; false when it is too short, lacks a separator or has an unknown letter
    // (the record then holds that letter and the value as kind 8).
    bool Parse(const std::string& text);

    uint32_t kind() const { return kind_; }
    uint32_t unsignedValue() const { return unsignedValue_; }
    uint8_t byteValue() const { return byteValue_; }
    char typeLetter() const { return typeLetter_; }

private:
    uint32_t unsignedValue_ = 0;
    uint8_t byteValue_ = 0;
    int32_t integerValue_ = 0;
    std::string stringValue_;
    std::string name_;
    uint32_t kind_ = kNone;
    char typeLetter_ = 0;
};

class ConfigRecordList {
public:
    virtual ~ConfigRecordList() = default;
    void SetText(const std::string& text) { text_ = text; }
    const std::string& Text() const { return text_; }
    void Append(const ConfigRecord& record);
    // Record n (from 0) parsed into `record`: 1 on success, 0 on failure.
    int GetRecord(unsigned n, ConfigRecord& record) const;

private:
    std::string text_;
};
