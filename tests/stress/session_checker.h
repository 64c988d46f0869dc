// Runs operations against the real bridge and real SDL while keeping a model
// of what the application must observe, and checks every record poll writes
// and every name against it.
//
// The model knows which virtual gamepads are attached, the state each was set
// to, which controller IDs the application has been told about and not yet
// told are gone, and what each of those last reported for every button and
// axis. Every record must be a change from what the application was told,
// a pad's state at arrival is reported after its added record, and a pad
// that left is only brought back to rest. SDL's own habits are part of it: a
// pad's state reaches SDL only when SDL reads the pads (in a poll that begins
// with the queue drained), opening a gamepad makes SDL take its triggers as
// released (the bridge has the pretend pad's axes read again), trigger axes
// rest at -32768 and read from 0 to 32767, the guide button's release may be
// held back, and a pad attached while all 16 slots are taken may stay
// unreported.
#ifndef KIRAVEL_TESTS_SESSION_CHECKER_H
#define KIRAVEL_TESTS_SESSION_CHECKER_H

#include <string>
#include <vector>

#include "operations.h"

struct SessionResult {
    bool ok = true;
    size_t failed_at = 0;  // index of the operation that broke an invariant
    std::string message;
};

// Runs ops from a stopped bridge and stops it again at the end, so that
// sessions can be replayed one after another in the same process.
SessionResult run_session(const std::vector<Operation> &ops);

// Drops operations from a failing list while it still fails, in halving
// chunks and then one by one: a cheap, usually short reproduction.
std::vector<Operation> shrink_failure(std::vector<Operation> ops);

#endif
