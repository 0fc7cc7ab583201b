#pragma once

#include "Phrase.h"

// What esiti-report says on its own: --help. The usage lines and the usage
// errors stay as they are in both languages.
#define ESITI_COMMAND_PHRASES(P)

namespace esiti::phrases {
ESITI_COMMAND_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
