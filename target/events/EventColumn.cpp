#include "target/events/EventColumn.h"
