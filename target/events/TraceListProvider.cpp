#include "target/events/TraceListProvider.h"
