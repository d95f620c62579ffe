// The replay of the corpora of the utility library's, driver's, installer's and generator's entries.
#include "fuzz/tests/CorpusReplay.h"
