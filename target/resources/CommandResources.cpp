#include "target/resources/CommandResources.h"

#include <iterator>

namespace extres {

const platform::ResString kCommandTexts[] = {
    // Syntax of the break-condition commands of the channel devices.
    {1543, "[<\"channel\"> <channel_number>] | [<\"address\"> <address>]"},
    {1544, "none"},
    {1545, "<mode> [<\"channel\"> <channel_number>] | [<\"address\"> <address>]"},
    {1546, "[<\"channel\"> <channel_number>] <\"address\"> <address> [<\"pcbefore\">]"},
    {1557, "[<\"channel\"> <channel_number>] | [<\"address\"> <address>]"},
    {1558, "[<channel>] <option> [<option>...]\n<channel> = channel <channel_number>\n"
           "<option> = <addropt> | <dataopt> | <r/wopt>\n"
           "<addropt> = address <address> [<addrcycle>] [<addr_mask>]\n<dataopt> = data <data>\n"
           "<r/wopt> = direction <r/w>"},
    // What breakcondition_set takes on protocol type 1, the options after the address in this order:
    // on a four-channel device (BC3 watches the data and direction) and on the others.
    {1564, "[<\"channel\"> <channel_number>] <\"address\"> <address> [<\"pcbefore\"> | <\"access\"> [<addrcycle>] "
           "[<\"data\"> <data>] [<\"direction\"> <r/w>]]"},
    {1565, "[<\"channel\"> <channel_number>] <\"address\"> <address> [<\"pcbefore\"> | <\"access\"> [<addrcycle>]]"},
    {1559, "<mode> [<\"channel\"> <channel_number>] | [<\"address\"> <address>]"},
    // Refused parameters.
    {51600, "Parameter value [%s] \"%s\" must be in range H'%I64x (D'%I64u ) to H'%I64x (D'%I64u )."},
    {51603, "Paramater value [%s] is empty."},
    {51604, "Paramater value [%s] is empty."},
    {51605, "Paramater value [%s] is empty."},
    {51606, "Paramater value [%s] is empty."},
    {51607, "Parameter keyword [%s] is a mistake. input keyword %s."},
    {51608, "Parameter value [%s] \"%s\" must be in range H'%I64x(D'%I64d) to H'%I64x(D'%I64d)."},
    {51609, "Register %s not found"},
    {51610, "Parameter value [%s] \"%s\" must be ALL or in range H'%I64x(D'%I64d) to H'%I64x(D'%I64d)."},
    // The event controller's commands: syntax and messages.
    {1560, "<eva> <\"address\"> <address> [<\"mask\"> <mask>] [<\"data\"> <data> [<\"mask\"> <mask>]] "
           "<\"access\"> <size_opt> <access_opt>\n"
           "<evb> <\"address\"> <address> [<\"mask\"> <mask>] <\"access\"> <size_opt> <access_opt>\n"},
    {1561, "none"},
    {1562, "[<\"mode\"> <mode_opt>] [<\"tracefull\"> <tracefull_opt>]"},
    {1563, "[<\"type\"> <type_opt>] [<\"start\"> <start_opt>] [<\"stop\"> <stop_opt>] [<\"extract\"> <extract_opt>]"},
    {62075, "Parameter '%s' is invalid"},
    {62081, "Invalid address"},
    {62082, "Too many parameters"},
    {62089, "Too few parameters"},
    {62107, "Invalid address mask"},
    {62108, "Invalid data"},
    {62109, "Invalid data mask"},
    {62110, "Parameter '%s' must be in range %I64u to %I64u."},
};
const size_t kCommandTextCount = std::size(kCommandTexts);

} // namespace extres
