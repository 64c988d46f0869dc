// Drain throughput without a JVM: the bridge's poll draining a large queue of
// gamepad events through the recording JNIEnv, against bare SDL_PollEvent
// draining the same queue, in one process over one SDL. Trials alternate
// between the two, and which goes first, so that machine noise cancels.
//
// Prints one tab-separated row: measure, bridge, SDL, ratio, goal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bridge_state.h"
#include "quorvane_Kiravel_gamepad_DesktopGamepads.h"
#include "recording_jni_env.h"

namespace {

// 31 inputs move per pump (every button but guide, every axis), each giving a
// gamepad event and the joystick event behind it: about 25,000 queued events,
// well under SDL's cap of 65,535.
constexpr int kPumps = 400;
constexpr int kWarmup = 3;
constexpr int kTrials = 31;
constexpr jsize kArrayInts = 4 * 1024;

int flips;

void flip_inputs(JNIEnv *env)
{
    const bool on = (++flips & 1) != 0;
    for (int button = 0; button < SDL_GAMEPAD_BUTTON_COUNT; button++) {
        if (button != SDL_GAMEPAD_BUTTON_GUIDE) {
            Java_quorvane_Kiravel_gamepad_DesktopGamepads_pretendButton(env, nullptr, button, on ? JNI_TRUE : JNI_FALSE);
        }
    }
    for (int axis = 0; axis < SDL_GAMEPAD_AXIS_COUNT; axis++) {
        Java_quorvane_Kiravel_gamepad_DesktopGamepads_pretendAxis(env, nullptr, axis, on ? 32767 : -32768);
    }
}

// The virtual pad's changes become events only when SDL pumps.
void build_burst(JNIEnv *env)
{
    for (int pump = 0; pump < kPumps; pump++) {
        flip_inputs(env);
        SDL_PumpEvents();
    }
}

bool is_record_event(Uint32 type)
{
    return type == SDL_EVENT_GAMEPAD_AXIS_MOTION || type == SDL_EVENT_GAMEPAD_BUTTON_DOWN ||
           type == SDL_EVENT_GAMEPAD_BUTTON_UP || type == SDL_EVENT_GAMEPAD_ADDED ||
           type == SDL_EVENT_GAMEPAD_REMOVED;
}

long drain_sdl()
{
    long records = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        records += is_record_event(event.type);
    }
    return records;
}

// Polls until a call comes back short of a full array: the queue is empty.
long drain_bridge(JNIEnv *env, FakeIntArray &out)
{
    const jint capacity = kArrayInts / RECORD_INTS;
    long records = 0;
    jint written;
    do {
        written = Java_quorvane_Kiravel_gamepad_DesktopGamepads_poll(env, nullptr, out.array());
        records += written;
    } while (written == capacity);
    return records;
}

struct Trial {
    double records_per_second;
    long records;
};

template <typename Drain>
Trial timed_drain(RecordingJniEnv &jni, Drain drain)
{
    build_burst(jni.env());
    jni.clear();
    const auto start = std::chrono::steady_clock::now();
    const long records = drain();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {records / took.count(), records};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main()
{
    RecordingJniEnv jni;
    JNIEnv *env = jni.env();
    if (Java_quorvane_Kiravel_gamepad_DesktopGamepads_start(env, nullptr) != nullptr) {
        std::fprintf(stderr, "drain_bench: start failed: %s\n", SDL_GetError());
        return 1;
    }
    if (Java_quorvane_Kiravel_gamepad_DesktopGamepads_pretendPlug(env, nullptr, 0x045e, 0x028e) == 0) {
        std::fprintf(stderr, "drain_bench: pretendPlug failed: %s\n", SDL_GetError());
        return 1;
    }
    FakeIntArray out(kArrayInts);
    // Open the pad, then settle it: the first axis change reports each axis twice.
    drain_bridge(env, out);
    flip_inputs(env);
    drain_bridge(env, out);

    std::vector<double> bridge, sdl, ratios;
    long records = 0;
    for (int i = 0; i < kWarmup + kTrials; i++) {
        Trial b, s;
        if (i % 2 == 0) {
            b = timed_drain(jni, [&] { return drain_bridge(env, out); });
            s = timed_drain(jni, drain_sdl);
        } else {
            s = timed_drain(jni, drain_sdl);
            b = timed_drain(jni, [&] { return drain_bridge(env, out); });
        }
        if (b.records != s.records || b.records == 0 || !jni.faults.empty()) {
            std::fprintf(stderr, "drain_bench: the two drains differ: bridge %ld records, SDL %ld\n", b.records, s.records);
            return 1;
        }
        records = b.records;
        if (i >= kWarmup) {
            bridge.push_back(b.records_per_second);
            sdl.push_back(s.records_per_second);
            ratios.push_back(s.records_per_second / b.records_per_second);
        }
    }
    Java_quorvane_Kiravel_gamepad_DesktopGamepads_stop(env, nullptr);

    std::printf("Drain through the recording JNIEnv, M records/s (%ld records per drain)\t%.2f\t%.2f\t%.3f\t-\n",
                records, median(bridge) / 1e6, median(sdl) / 1e6, median(ratios));
    return 0;
}
