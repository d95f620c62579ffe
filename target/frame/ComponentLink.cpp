// The utilities' view of the component (common/ComponentLink.h), answered from its target object.
#include "common/ComponentLink.h"

#include "common/MaskedValue.h"
#include "target/frame/Target.h"

IZComponentHost* ComponentHost() {
    return TheTarget()->GetHost();
}

CRegisterTable* ComponentRegisterTable() {
    return dynamic_cast<CRegisterTable*>(TheTarget()->GetExec());
}
