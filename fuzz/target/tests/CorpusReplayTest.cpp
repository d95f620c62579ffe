// The replay of the corpora of the target component's entries.
#include "fuzz/tests/CorpusReplay.h"
