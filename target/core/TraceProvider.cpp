#include "target/core/TraceProvider.h"
