// Randomized stress driver: seeded sessions of random operations against the
// bridge, every poll and name checked against the model. On a failure it
// prints the seed and a shrunk operation list, and writes that list in the
// fuzz target's input format so it can join the corpus.
//
//   kiravel_stress [--first-seed N] [--seeds N] [--ops N] [--save-dir DIR]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "operations.h"
#include "session_checker.h"

namespace {

// Base 0 lets strtoull read the prefix, so "16", "0x10" and "020" all give 16. Empty text needs
// its own test: strtoull then leaves end on the terminator, and *end alone would accept it as 0.
// Trailing characters, as in "40x", end the process with status 2, the same as a usage error.
unsigned long long number_argument(const char *text)
{
    char *end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (!text[0] || *end) {
        std::fprintf(stderr, "kiravel_stress: not a number: %s\n", text);
        std::exit(2);
    }
    return value;
}

// Each session gets a fresh generator seeded from its own number, so its random stream does not
// depend on which seeds ran before it. That is what lets a failing seed be rerun alone with
// --first-seed N --seeds 1, given the same --ops.
std::vector<Operation> session_operations(unsigned long long seed, unsigned long long count)
{
    std::mt19937_64 rng(seed);
    std::vector<Operation> ops;
    ops.reserve(count);
    for (unsigned long long i = 0; i < count; i++) {
        ops.push_back(random_operation(rng));
    }
    return ops;
}

void report_failure(unsigned long long seed, const SessionResult &result, const std::vector<Operation> &ops,
                    const char *save_dir)
{
    std::printf("FAILED seed %llu at operation %zu: %s\n", seed, result.failed_at, result.message.c_str());
    const std::vector<Operation> shrunk = shrink_failure(ops);
    // The shrunk list is run once more because result describes the full list: its message and
    // index need not match the shorter one. A failure that does not repeat shows up here as "no
    // longer fails".
    const SessionResult again = run_session(shrunk);
    std::printf("shrunk to %zu operations (%s):\n", shrunk.size(), again.ok ? "no longer fails" : again.message.c_str());
    for (size_t i = 0; i < shrunk.size(); i++) {
        std::printf("  %zu: %s\n", i, describe(shrunk[i]).c_str());
    }
    const std::vector<uint8_t> bytes = encode_operations(shrunk);
    std::printf("as fuzz input:");
    for (uint8_t b : bytes) {
        std::printf(" %02x", b);
    }
    std::printf("\n");
    if (save_dir) {
        const std::string path = std::string(save_dir) + "/seed-" + std::to_string(seed) + ".bin";
        FILE *file = std::fopen(path.c_str(), "wb");
        // The tests run left to right, so nothing is written to a null file. fclose counts as part
        // of the write because buffered bytes may only reach the disk there. The directory must
        // already exist, since fopen does not create it; a failed save is only printed.
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
            std::printf("could not write %s\n", path.c_str());
        } else {
            std::printf("written to %s\n", path.c_str());
        }
    }
}

}  // namespace

// Exits with 0 when every session passed, 1 when at least one failed and 2 for bad arguments. A
// failing seed does not stop the run; the later seeds are still tried.
int main(int argc, char **argv)
{
    unsigned long long first_seed = 1;
    unsigned long long seeds = 40;
    unsigned long long ops_per_seed = 5000;
    const char *save_dir = nullptr;
    for (int i = 1; i < argc; i++) {
        // An option given last without its value fails the i + 1 < argc test in every branch and
        // so ends in the usage message. The ++i inside each branch steps over the value.
        if (i + 1 < argc && std::strcmp(argv[i], "--first-seed") == 0) {
            first_seed = number_argument(argv[++i]);
        } else if (i + 1 < argc && std::strcmp(argv[i], "--seeds") == 0) {
            seeds = number_argument(argv[++i]);
        } else if (i + 1 < argc && std::strcmp(argv[i], "--ops") == 0) {
            ops_per_seed = number_argument(argv[++i]);
        } else if (i + 1 < argc && std::strcmp(argv[i], "--save-dir") == 0) {
            save_dir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--first-seed N] [--seeds N] [--ops N] [--save-dir DIR]\n", argv[0]);
            return 2;
        }
    }

    const auto began = std::chrono::steady_clock::now();
    unsigned long long failures = 0;
    for (unsigned long long seed = first_seed; seed < first_seed + seeds; seed++) {
        const std::vector<Operation> ops = session_operations(seed, ops_per_seed);
        const SessionResult result = run_session(ops);
        if (!result.ok) {
            failures++;
            report_failure(seed, result, ops, save_dir);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // The operation total is seeds times length, 40 * 5000 = 200000 by default, and the seed range
    // is printed inclusively, 1 to 40.
    std::printf("%llu operations in %llu seeds (%llu to %llu), %llu failed, %.1f s\n", seeds * ops_per_seed, seeds,
                first_seed, first_seed + seeds - 1, failures, seconds);
    return failures == 0 ? 0 : 1;
}
