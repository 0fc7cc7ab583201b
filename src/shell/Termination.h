#pragma once

namespace esiti {

// Asks the program to end: a run under way stops at its next lot, and the event
// loop ends once the current handler returns.
void requestTermination();
bool terminationRequested();
// For tests, which end the program many times.
void resetTermination();

// Thrown by a run that stops because the program is ending; not an error.
struct RunAborted {};

} // namespace esiti
