// The utilities' view of the component (common/ComponentLink.h), answered from its target object.
#include "common/ComponentLink.h"

#include "common/MaskedValue.h"
#include "frame/Target.h"

// A program without the component (a utility's own tests, a fuzz entry) has no target object.
IZComponentHost* ComponentHost() {
    CTarget* target = TheTarget();
    return target ? target->GetHost() : nullptr;
}

CRegisterTable* ComponentRegisterTable() {
    CTarget* target = TheTarget();
    return target ? dynamic_cast<CRegisterTable*>(target->GetExec()) : nullptr;
}
