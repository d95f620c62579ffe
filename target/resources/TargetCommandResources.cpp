/*
 * Holds the argument syntax of the target's commands and the messages of the memory-extension
 * commands as one table of id and text. ExtResTable.cpp merges it into the sorted string table, so
 * the ids must not occur in another family.
 */
#include "target/resources/TargetCommandResources.h"

#include <iterator>

namespace extres {

// Message 62077 takes a string and four 64-bit values, each bound given twice, for hexadecimal and
// for decimal: bounds 0 and 255 read "H'0 (0) to H'FF (255)". Passing 32-bit values would misalign
// the arguments. Message 62086 starts with a full stop because it continues another text.
const platform::ResString kTargetCommandTexts[] = {
    // The software breakpoint commands. The breakpoint command takes the address alone (1502); the
    // counts and actions of 1503 to 1506 are not offered.
    {1502, "<address>"},
    {1503, "<address> [<count>] [<\"stop\">]"},
    {1504, "<address> [<count>] <\"input\"> <filename> <addr> <size> <count>"},
    {1505, "<address> [<count>] <\"output\"> <filename> <addr> <size> <count> [<option>]"},
    {1506, "<address> [<count>] <\"Interrupt\"> <interrupt type1> <interrupt type2> [<priority>]"},
    {1511, "[<address>]"},
    {1520, "none"},
    {1521, "<address> <mode>"},
    // The option, state and memory-extension commands.
    {1541, "none"},
    {1547, "none"},
    {1548, "[<\"eml_mode\"> <eml_mode>]"},
    {1549, "none"},
    {1550, "[<\"disable\">]"},
    {1551, "<bank> <offsetbit> <address> [<length>] [<mode>]"},
    {1553, "<bank> <offsetbit> <start> <end> <data> [<mode>] [<verify>]"},
    {1554, "<bank> <offsetbit> <start> <end> <destination> [<mode>]"},
    {1555, "<bank> <offsetbit> <start> <end> <string> [<mode>]"},
    {1556, "<bank> <offsetbit> <start> <end> <destination> [<verify>] [<mode>]"},
    // The memory-extension commands' messages.
    {62074, "Parameter is invalid"},
    {62075, "Parameter '%s' is invalid"},
    {62076, "Parameter '%s' is empty"},
    {62077, "Parameter '%s' must be in range H'%I64X (%I64u) to H'%I64X (%I64u)"},
    {62078, "Unknown error code %d"},
    {62079, "Command '%s' is invalid"},
    {62082, "Too many parameters"},
    {62084, "Memory range must at least be big enough to contain a %s"},
    {62085, "Command not supported"},
    {62086, ". Address: %s"},
    {62087, "Compare successful"},
    {62088, "String found at memory address H'%08X"},
    {62089, "Too few parameters"},
};
const size_t kTargetCommandTextCount = std::size(kTargetCommandTexts);

} // namespace extres
