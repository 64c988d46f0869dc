// libFuzzer target: the input is a list of operations in the format of
// decode_operations, run against the bridge and checked by the same model as
// the stress driver. A broken invariant prints the operations and aborts, so
// libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "operations.h"
#include "session_checker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<Operation> ops = decode_operations(data, size);
    const SessionResult result = run_session(ops);
    if (result.ok) {
        return 0;
    }
    std::fprintf(stderr, "invariant broken at operation %zu: %s\n", result.failed_at, result.message.c_str());
    for (size_t i = 0; i <= result.failed_at && i < ops.size(); i++) {
        std::fprintf(stderr, "  %zu: %s\n", i, describe(ops[i]).c_str());
    }
    std::abort();
}
