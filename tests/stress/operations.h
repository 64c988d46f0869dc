// One step of a randomized session against the bridge: a call of one of the
// eight entry points, or a virtual gamepad attached, driven or detached
// directly through SDL behind the bridge's back. The stress driver makes these
// from a seeded generator, the fuzz target decodes them from its input; both
// hand them to the same checker.
#ifndef KIRAVEL_TESTS_OPERATIONS_H
#define KIRAVEL_TESTS_OPERATIONS_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct Operation {
    enum Kind : uint8_t {
        START,
        STOP,
        POLL,          // a: array length, -1 for a null array
        NAME,          // a: how the ID is chosen (see IdChoice), b: index or raw ID
        PRETEND_PLUG,  // a: vendor, b: product, any 32-bit values
        PRETEND_BUTTON,  // a: button, b: the jboolean byte
        PRETEND_AXIS,    // a: axis, b: value, any 32-bit value
        PRETEND_UNPLUG,
        EXTRA_ATTACH,  // a: vendor, b: product (16 bits each), c: name choice
        EXTRA_DETACH,  // a: which extra gamepad
        EXTRA_BUTTON,  // a: which extra, b: button, c: down
        EXTRA_AXIS,    // a: which extra, b: axis, c: value
        KIND_COUNT
    };
    // How NAME picks its ID.
    enum IdChoice : int32_t { ID_REPORTED, ID_SEEN, ID_RAW, ID_ZERO, ID_CHOICE_COUNT };

    Kind kind;
    int32_t a;
    int32_t b;
    int32_t c;
};

// Names given to the extra gamepads: plain, with a tab, with a two-byte UTF-8
// letter, empty, longer than the 127 bytes name keeps, and none at all.
extern const char *const EXTRA_NAMES[];
extern const size_t EXTRA_NAME_COUNT;

// Decodes fuzzer input: one kind byte, then the arguments that kind takes, in
// a few bytes each. Missing bytes read as 0; every input decodes.
std::vector<Operation> decode_operations(const uint8_t *data, size_t size);

// The inverse of decode_operations for the operations it can produce, so a
// shrunk failing list can be saved as a fuzz corpus file.
std::vector<uint8_t> encode_operations(const std::vector<Operation> &ops);

// A random operation, weighted so that long runs plug, press, poll and
// unplug often and stop/start now and then.
Operation random_operation(std::mt19937_64 &rng);

std::string describe(const Operation &op);

#endif
