/* The controller bridge: brings SDL's gamepad support up and down, keeps the
 * table of open gamepads, turns SDL gamepad events into four-int records in
 * the caller's array, and gives controllers' printable names.
 *
 * Every entry point is called from one Java thread at a time; the bridge takes
 * no locks, allocates nothing and keeps no JNIEnv between calls. */
#include "quorvane_Kiravel_gamepad_DesktopGamepads.h"

#include "bridge_state.h"
#include "removal_watch.h"
#include "told_state.h"
#include "sdl_setup.h"
#include "error_text.h"

/* Only for SDL_SetMainReady: the JVM owns main. */
#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

SDL_Gamepad *open_gamepads[MAX_OPEN_GAMEPADS];

/* Longest name handed to Java, in bytes, without the terminator. */
#define NAME_MAX_BYTES 127

static jstring new_error_string(JNIEnv *env, const char *text)
{
    if (is_modified_utf8(text)) {
        return env->NewStringUTF(text);
    }
    char repaired[ERROR_TEXT_CAPACITY];
    repair_modified_utf8(text, repaired, sizeof(repaired));
    return env->NewStringUTF(repaired);
}

JNIEXPORT jstring JNICALL Java_quorvane_Kiravel_gamepad_DesktopGamepads_start(JNIEnv *env, jclass)
{
    /* Normal priority on purpose: a variable of the same name in the
     * process environment wins, and SDL's refusal is not our failure. */
    configure_sdl_hints();
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_GAMEPAD)) {
        removal_watch_start();
        return NULL;
    }
    return new_error_string(env, SDL_GetError());
}

JNIEXPORT void JNICALL Java_quorvane_Kiravel_gamepad_DesktopGamepads_stop(JNIEnv *, jclass)
{
    for (int slot = 0; slot < MAX_OPEN_GAMEPADS; slot++) {
        if (open_gamepads[slot]) {
            SDL_CloseGamepad(open_gamepads[slot]);
            open_gamepads[slot] = NULL;
        }
    }
    told_clear();
    removal_watch_stop();
    /* SDL_Quit frees the pretend controller's joystick; a handle kept past
     * it would point at memory a later SDL object may reuse. */
    pretend_joystick = NULL;
    SDL_Quit();
}

/* Opens a newly announced gamepad into the lowest free slot and writes its
 * added record. Nothing is reported when SDL announces a device again
 * (it does whenever a mapping is added for it), the open fails, or all
 * slots are taken. */
static void open_added_gamepad(RecordSink *sink, SDL_JoystickID id)
{
    if (told_slot_of(id) >= 0) {
        return;
    }
    const bool read_at_open = SDL_GetJoystickFromID(id) == NULL;
    SDL_Gamepad *gamepad = SDL_OpenGamepad(id);
    if (!gamepad) {
        return;
    }
    int slot = 0;
    while (slot < MAX_OPEN_GAMEPADS && open_gamepads[slot]) {
        slot++;
    }
    if (slot == MAX_OPEN_GAMEPADS) {
        SDL_CloseGamepad(gamepad);
        return;
    }
    open_gamepads[slot] = gamepad;
    told_arrived(slot, id, read_at_open);

    /* SDL sends gamepad events only for an open gamepad, and none for what
     * it read while opening it (it reads a pad as it opens its joystick),
     * so the state it holds now follows the added record. */
    pretend_opened(gamepad);

    const Uint32 vendor = SDL_GetGamepadVendor(gamepad);
    const Uint32 product = SDL_GetGamepadProduct(gamepad);
    write_record(sink, RECORD_ADDED, id, (jint)((vendor << 16) | (product & 0xFFFFu)),
                 (jint)SDL_GetRealGamepadType(gamepad));
    told_arrival(sink, slot);
}

static void close_removed_gamepad(RecordSink *sink, SDL_JoystickID id)
{
    const int slot = told_slot_of(id);
    if (slot < 0) {
        write_record(sink, RECORD_REMOVED, id, 0, 0);
        return;
    }
    SDL_CloseGamepad(open_gamepads[slot]);
    open_gamepads[slot] = NULL;
    told_removed(sink, slot);
}

static void record_event(RecordSink *sink, const SDL_Event *event)
{
    switch (event->type) {
    case SDL_EVENT_GAMEPAD_ADDED:
        open_added_gamepad(sink, event->gdevice.which);
        break;
    case SDL_EVENT_GAMEPAD_REMOVED:
        removal_taken();
        close_removed_gamepad(sink, event->gdevice.which);
        break;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP: {
        const int slot = told_slot_of(event->gbutton.which);
        if (slot >= 0) {
            told_button(sink, slot, event->gbutton.button, event->gbutton.down);
        }
        break;
    }
    case SDL_EVENT_GAMEPAD_AXIS_MOTION: {
        const int slot = told_slot_of(event->gaxis.which);
        if (slot >= 0) {
            told_axis(sink, slot, event->gaxis.axis, event->gaxis.value);
        }
        break;
    }
    default:
        break;
    }
}

JNIEXPORT jint JNICALL Java_quorvane_Kiravel_gamepad_DesktopGamepads_poll(JNIEnv *env, jclass, jintArray out)
{
    /* Null is outside the contract, but GetArrayLength would take the
     * whole JVM down with it. */
    if (!out) {
        return 0;
    }
    RecordSink sink = { env, out, 0, env->GetArrayLength(out) / RECORD_INTS };
    if (sink.capacity <= 0) {
        return 0;
    }
    /* Records owed from the last poll come before anything SDL queued. */
    if (slots_with_work && !told_write_owed(&sink)) {
        return sink.count;
    }
    SDL_Event event;
    while (sink.count < sink.capacity) {
        if (!SDL_PollEvent(&event)) {
            /* Drained: SDL's state is up to date for the watched axes. */
            if (slots_with_work) {
                told_write_owed(&sink);
            }
            break;
        }
        record_event(&sink, &event);
    }
    return sink.count;
}

JNIEXPORT jstring JNICALL Java_quorvane_Kiravel_gamepad_DesktopGamepads_name(JNIEnv *env, jclass, jint id)
{
    SDL_Gamepad *gamepad = SDL_GetGamepadFromID((SDL_JoystickID)id);
    if (!gamepad) {
        return NULL;
    }
    const char *name = SDL_GetGamepadName(gamepad);
    if (!name) {
        return NULL;
    }
    /* Plain printable ASCII only: every other byte, each byte of a
     * multi-byte character included, becomes a space. */
    char text[NAME_MAX_BYTES + 1];
    int length = 0;
    while (length < NAME_MAX_BYTES && name[length]) {
        const unsigned char c = (unsigned char)name[length];
        text[length] = (c >= 0x20 && c <= 0x7E) ? (char)c : ' ';
        length++;
    }
    text[length] = '\0';
    return env->NewStringUTF(text);
}
