#pragma once
// The COM basics in one include.
#include "platform/com/BStr.h"
#include "platform/com/ComError.h"
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"
