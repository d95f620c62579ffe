#include "target/resources/LinkResources.h"

#include <iterator>

namespace extres {

const platform::ResString kLinkTexts[] = {
    {51664, "Please turn off power once before reconnecting the debugger when the user system use the external power."},
};
const size_t kLinkTextCount = std::size(kLinkTexts);

} // namespace extres
