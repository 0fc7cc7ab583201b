/*
 * Keeps the ending flag, set before quit() so that whatever quit() runs already sees it.
 */
#include "Termination.h"

#include "Desktop.h"

namespace esiti {

namespace {

bool requested = false;

} // namespace

void requestTermination()
{
    requested = true;
    desktop().quit();
}

bool terminationRequested()
{
    return requested;
}

void resetTermination()
{
    requested = false;
}

} // namespace esiti
