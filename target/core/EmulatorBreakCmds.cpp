#include "target/core/EmulatorBreakCmds.h"
