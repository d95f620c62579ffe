#include "target/breaks/EventPointStore.h"
