#include "target/events/BreakConditionManager.h"
