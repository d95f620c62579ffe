#pragma once
// String-table ids of the refusals several of the target's commands give.
#include "platform/win/WinTypes.h"

enum : UINT {
    kTextInvalidAddress = 62081,
    kTextTooMany = 62082,
    kTextTooFew = 62089,
    kTextBadKeyword = 51607,
};
