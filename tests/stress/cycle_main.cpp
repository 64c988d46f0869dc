// Start/stop cycles, each plugging the pretend controller, pressing a button,
// polling and unplugging, with the records of every cycle checked. Leaks are
// caught by LeakSanitizer at exit in the sanitizer build; the resident memory
// growth between an early and the last cycle is printed for the record.
//
//   kiravel_cycles [cycles]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bridge_state.h"
#include "quorvane_Kiravel_gamepad_DesktopGamepads.h"
#include "recording_jni_env.h"

#define J(fn) Java_quorvane_Kiravel_gamepad_DesktopGamepads_##fn

namespace {

long resident_kib()
{
    FILE *file = std::fopen("/proc/self/statm", "r");
    long pages = 0;
    long resident = 0;
    if (!file || std::fscanf(file, "%ld %ld", &pages, &resident) != 2) {
        std::fprintf(stderr, "kiravel_cycles: cannot read /proc/self/statm\n");
        std::exit(2);
    }
    std::fclose(file);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

[[noreturn]] void fail(int cycle, const char *what)
{
    std::fprintf(stderr, "cycle %d: %s\n", cycle, what);
    std::exit(1);
}

// Polls until a record of the given kind for id arrives; false if SDL's
// queue runs dry first.
bool poll_for(RecordingJniEnv &jni, jint kind, jint id, jint data, jint value)
{
    FakeIntArray out(64);
    for (;;) {
        const jint count = J(poll)(jni.env(), nullptr, out.array());
        if (count == 0) {
            return false;
        }
        for (jint i = 0; i < count; i++) {
            const jint *r = &out.ints[static_cast<size_t>(i) * 4];
            if (r[0] == kind && r[1] == id && (kind == RECORD_ADDED || (r[2] == data && r[3] == value))) {
                return true;
            }
        }
    }
}

void one_cycle(int cycle)
{
    RecordingJniEnv jni;
    if (J(start)(jni.env(), nullptr) != nullptr) {
        fail(cycle, "start failed");
    }
    const jint id = J(pretendPlug)(jni.env(), nullptr, 0x045e, 0x028e);
    if (id == 0) {
        fail(cycle, "pretendPlug failed");
    }
    if (!poll_for(jni, RECORD_ADDED, id, 0, 0)) {
        fail(cycle, "no added record");
    }
    if (!J(pretendButton)(jni.env(), nullptr, SDL_GAMEPAD_BUTTON_SOUTH, JNI_TRUE)) {
        fail(cycle, "pretendButton failed");
    }
    if (!poll_for(jni, RECORD_BUTTON, id, SDL_GAMEPAD_BUTTON_SOUTH, 1)) {
        fail(cycle, "no button record");
    }
    J(pretendUnplug)(jni.env(), nullptr);
    if (!poll_for(jni, RECORD_REMOVED, id, 0, 0)) {
        fail(cycle, "no removed record");
    }
    J(stop)(jni.env(), nullptr);
    if (!jni.faults.empty()) {
        fail(cycle, jni.faults.front().c_str());
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (cycles < 20) {
        std::fprintf(stderr, "usage: %s [cycles, at least 20]\n", argv[0]);
        return 2;
    }
    // The first cycles fill SDL's and the allocator's one-time state.
    const int warm_up = 10;
    long early = 0;
    for (int cycle = 1; cycle <= cycles; cycle++) {
        one_cycle(cycle);
        if (cycle == warm_up) {
            early = resident_kib();
        }
    }
    const long last = resident_kib();
    std::printf("%d cycles; resident memory after cycle %d: %ld KiB, after cycle %d: %ld KiB, growth %ld KiB\n",
                cycles, warm_up, early, cycles, last, last - early);
    return 0;
}
