#pragma once
// The simulator's option items of a project, from the template of its CPU or family.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

#include <optional>

// "<folder>\Hardware\<family>\<cpu>.sim", else "...\Default.sim"; empty when neither exists.
CString FindSimulatorTemplate(const CString& folder, CString family, CString cpu);
// The bracketed item of one "Settings" line (its number and "=" already gone): a line is a
// description, a tab run and the item; a line written item first (the item, a tab, the
// description) is read too. Empty when the line holds no item.
CString SimulatorTemplateItem(const CString& line);
// True when the item value holds one of the placeholders the wizard's option pages fill.
bool HasPagePlaceholder(const CString& value);
CString FillSimulatorTemplate(const CString& folder, const CString& simIoText, const CString& simIoAddress,
                              const CStringArray& romModes, const CString& currentRomMode, const CString& family,
                              const CString& cpu, int operatingMode, bool multiplier, bool divider,
                              int addressSpace, CDWordArray& itemIndexes, const CStringArray& currentValues,
                              CStringArray& values);
// The value to show for one item (KIND, KEY, VALUE); a choice item's value is rewritten into the
// template form when it carries a current value.
CString FormatSimulatorChoice(CStringArray& fields, bool templateOnly);

// The words of the target option rows, by the positions the settings keep.
inline constexpr const char* kEndianWords[] = {"Big", "Little"};
inline constexpr const char* kOperatingModeWords[] = {"Normal", "Advanced", "Middle", "Maximum"};
inline constexpr const char* kAddressSpaceWords[] = {"64k Byte", "1M Byte", "16M Byte", "256M Byte", "4G Byte"};
inline constexpr const char* kSwitchWords[] = {"disable", "enable"};

// The simulated I/O switch as every option text and setup file of a project holds it.
const char* SimulatorIoText(bool enabled);
// What a stored switch says: "enable" or "disable" in any case, or "1" or "0", the form sessions
// once wrote into the IDE's project file. Nothing for any other text, which the caller keeps as it is.
std::optional<bool> ReadSimulatorIoText(const CString& text);
// What a read of the CPU data answers for a key the data lacks.
inline constexpr char kAbsentCpuValue[] = "*";
