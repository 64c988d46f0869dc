/* Bare SDL driven from Java: the reference the bridge is measured against.
 *
 * Each native runs a whole trial in a C loop, so the single JNI transition
 * per trial is lost in the noise and what is timed is SDL itself. It holds its
 * own copy of the same static SDL build as the bridge; the two never share
 * state. The pad it plugs has the same description the bridge's pretend
 * controller uses, so both queues fill with the same events. */
#include <jni.h>
#include <time.h>

#include <SDL3/SDL.h>

#include "sdl_setup.h"

#define EXPORT __attribute__((visibility("default")))

static SDL_Joystick *joystick;
static SDL_Gamepad *gamepad;
static Uint32 flips;
static jlong last_records;

static jlong now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (jlong)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

static int is_record_event(Uint32 type)
{
    return type == SDL_EVENT_GAMEPAD_AXIS_MOTION || type == SDL_EVENT_GAMEPAD_BUTTON_DOWN ||
           type == SDL_EVENT_GAMEPAD_BUTTON_UP || type == SDL_EVENT_GAMEPAD_ADDED ||
           type == SDL_EVENT_GAMEPAD_REMOVED;
}

static jlong drain_records(void)
{
    jlong records = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        records += is_record_event(event.type);
    }
    return records;
}

/* Moves every input but the guide button, whose quick release SDL delays. */
static void flip_inputs(void)
{
    const bool on = (++flips & 1) != 0;
    for (int button = 0; button < SDL_GAMEPAD_BUTTON_COUNT; button++) {
        if (button != SDL_GAMEPAD_BUTTON_GUIDE) {
            SDL_SetJoystickVirtualButton(joystick, button, on);
        }
    }
    for (int axis = 0; axis < SDL_GAMEPAD_AXIS_COUNT; axis++) {
        SDL_SetJoystickVirtualAxis(joystick, axis, on ? 32767 : -32768);
    }
}

EXPORT jboolean JNICALL Java_quorvane_Kiravel_gamepad_bench_RawSdl_init(JNIEnv *env, jclass cls)
{
    (void)env; (void)cls;
    /* The same configuration of SDL as the bridge, so that both pump alike. */
    configure_sdl_hints();
    return SDL_Init(SDL_INIT_GAMEPAD) ? JNI_TRUE : JNI_FALSE;
}

EXPORT void JNICALL Java_quorvane_Kiravel_gamepad_bench_RawSdl_quit(JNIEnv *env, jclass cls)
{
    (void)env; (void)cls;
    joystick = NULL;
    gamepad = NULL;
    SDL_Quit();
}

EXPORT jlong JNICALL Java_quorvane_Kiravel_gamepad_bench_RawSdl_idlePoll(JNIEnv *env, jclass cls, jint iterations)
{
    (void)env; (void)cls;
    jlong events = 0;
    SDL_Event event;
    for (jint i = 0; i < iterations; i++) {
        events += SDL_PollEvent(&event);
    }
    return events;
}

/* One SDL_PollEvent on an empty queue behind the fixed costs of every call
 * of the bridge's poll that SDL's own loop above does not pay: a JNI call of
 * a static native with the array, and GetArrayLength on it. RawSdl.java
 * declares one of the two synchronized on its class, as the bridge's natives
 * are, so that the bench can tell the monitor's share. */
static jint poll_once(JNIEnv *env, jintArray out)
{
    if ((*env)->GetArrayLength(env, out) <= 0) {
        return 0;
    }
    SDL_Event event;
    return SDL_PollEvent(&event) ? 1 : 0;
}

EXPORT jint JNICALL Java_quorvane_Kiravel_gamepad_bench_RawSdl_pollOnce(JNIEnv *env, jclass cls, jintArray out)
{
    (void)cls;
    return poll_once(env, out);
}

EXPORT jint JNICALL Java_quorvane_Kiravel_gamepad_bench_RawSdl_pollOnceLocked(JNIEnv *env, jclass cls, jintArray out)
{
    (void)cls;
    return poll_once(env, out);
}

/* Attaches the pad, opens it as a gamepad and settles it: the first axis
 * change after attaching reports every axis twice. */
EXPORT jboolean JNICALL Java_quorvane_Kiravel_gamepad_bench_RawSdl_plug(JNIEnv *env, jclass cls, jint vendor, jint product)
{
    (void)env; (void)cls;
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.vendor_id = (Uint16)vendor;
    desc.product_id = (Uint16)product;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    desc.name = "Pretend controller";
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    if (!id) {
        return JNI_FALSE;
    }
    joystick = SDL_OpenJoystick(id);
    gamepad = SDL_OpenGamepad(id);
    if (!joystick || !gamepad) {
        return JNI_FALSE;
    }
    drain_records();
    flip_inputs();
    drain_records();
    return JNI_TRUE;
}

EXPORT jlong JNICALL Java_quorvane_Kiravel_gamepad_bench_RawSdl_roundTrip(JNIEnv *env, jclass cls, jint iterations)
{
    (void)env; (void)cls;
    jlong records = 0;
    for (jint i = 0; i < iterations; i++) {
        SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_LEFTX, (++flips & 1) ? 32767 : -32768);
        records += drain_records();
    }
    return records;
}

/* Per burst: every input moved once, then the queue drained; only the drains
 * are timed. Returns their total in nanoseconds; records() gives the count. */
EXPORT jlong JNICALL Java_quorvane_Kiravel_gamepad_bench_RawSdl_drainBursts(JNIEnv *env, jclass cls, jint bursts)
{
    (void)env; (void)cls;
    jlong total = 0;
    last_records = 0;
    for (jint b = 0; b < bursts; b++) {
        flip_inputs();
        const jlong start = now_ns();
        last_records += drain_records();
        total += now_ns() - start;
    }
    return total;
}

EXPORT jlong JNICALL Java_quorvane_Kiravel_gamepad_bench_RawSdl_records(JNIEnv *env, jclass cls)
{
    (void)env; (void)cls;
    return last_records;
}
