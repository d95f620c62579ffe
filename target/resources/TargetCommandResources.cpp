#include "target/resources/TargetCommandResources.h"

#include <iterator>

namespace extres {

const platform::ResString kTargetCommandTexts[] = {
    // The software breakpoint commands.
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
};
const size_t kTargetCommandTextCount = std::size(kTargetCommandTexts);

} // namespace extres
