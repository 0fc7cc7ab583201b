#pragma once

#include "Phrase.h"

// What the windows say that is the program's own (not the form's labels, which
// are Italian and German already): boxes and messages of their runs.
#define ESITI_WINDOW_PHRASES(P)

namespace esiti::phrases {
ESITI_WINDOW_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
