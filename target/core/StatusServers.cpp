#include "target/core/StatusServers.h"
