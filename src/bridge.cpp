/* The controller bridge: brings SDL's gamepad support up and down, keeps the
 * table of open gamepads, turns SDL gamepad events into four-int records in
 * the caller's array, and gives controllers' printable names.
 *
 * Every entry point is called from one Java thread at a time; the bridge takes
 * no locks, allocates nothing and keeps no JNIEnv between calls. */
#include "quorvane_Kiravel_gamepad_DesktopGamepads.h"

#include "bridge_state.h"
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
    /* SDL_Quit frees the pretend controller's joystick; a handle kept past
     * it would point at memory a later SDL object may reuse. */
    pretend_joystick = NULL;
    SDL_Quit();
}

static bool slot_holds(int slot, SDL_JoystickID id)
{
    return open_gamepads[slot] && SDL_GetGamepadID(open_gamepads[slot]) == id;
}

static bool is_open(SDL_JoystickID id)
{
    for (int slot = 0; slot < MAX_OPEN_GAMEPADS; slot++) {
        if (slot_holds(slot, id)) {
            return true;
        }
    }
    return false;
}

/* Opens a newly announced gamepad into the lowest free slot and fills its
 * added record. False when there is nothing to report: SDL announces a device
 * again whenever a mapping is added for it, the open failed, or all slots
 * are taken. */
static bool open_added_gamepad(SDL_JoystickID id, jint record[RECORD_INTS])
{
    if (is_open(id)) {
        return false;
    }
    SDL_Gamepad *gamepad = SDL_OpenGamepad(id);
    if (!gamepad) {
        return false;
    }
    int slot = 0;
    while (slot < MAX_OPEN_GAMEPADS && open_gamepads[slot]) {
        slot++;
    }
    if (slot == MAX_OPEN_GAMEPADS) {
        SDL_CloseGamepad(gamepad);
        return false;
    }
    open_gamepads[slot] = gamepad;

    const Uint32 vendor = SDL_GetGamepadVendor(gamepad);
    const Uint32 product = SDL_GetGamepadProduct(gamepad);
    record[0] = RECORD_ADDED;
    record[1] = (jint)id;
    record[2] = (jint)((vendor << 16) | (product & 0xFFFFu));
    record[3] = (jint)SDL_GetRealGamepadType(gamepad);
    return true;
}

static void close_removed_gamepad(SDL_JoystickID id)
{
    /* Every match is closed, not only the first. */
    for (int slot = 0; slot < MAX_OPEN_GAMEPADS; slot++) {
        if (slot_holds(slot, id)) {
            SDL_CloseGamepad(open_gamepads[slot]);
            open_gamepads[slot] = NULL;
        }
    }
}

/* Turns one SDL event into a record; false for events that are not reported. */
static bool record_from_event(const SDL_Event *event, jint record[RECORD_INTS])
{
    switch (event->type) {
    case SDL_EVENT_GAMEPAD_ADDED:
        return open_added_gamepad(event->gdevice.which, record);
    case SDL_EVENT_GAMEPAD_REMOVED:
        close_removed_gamepad(event->gdevice.which);
        record[0] = RECORD_REMOVED;
        record[1] = (jint)event->gdevice.which;
        return true;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
        record[0] = RECORD_BUTTON;
        record[1] = (jint)event->gbutton.which;
        record[2] = (jint)event->gbutton.button;
        record[3] = event->gbutton.down ? 1 : 0;
        return true;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        record[0] = RECORD_AXIS;
        record[1] = (jint)event->gaxis.which;
        record[2] = (jint)event->gaxis.axis;
        record[3] = (jint)event->gaxis.value;
        return true;
    default:
        return false;
    }
}

JNIEXPORT jint JNICALL Java_quorvane_Kiravel_gamepad_DesktopGamepads_poll(JNIEnv *env, jclass, jintArray out)
{
    /* Null is outside the contract, but GetArrayLength would take the
     * whole JVM down with it. */
    if (!out) {
        return 0;
    }
    const jsize capacity = env->GetArrayLength(out) / RECORD_INTS;
    if (capacity <= 0) {
        return 0;
    }
    jint count = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        jint record[RECORD_INTS] = { 0, 0, 0, 0 };
        if (!record_from_event(&event, record)) {
            continue;
        }
        env->SetIntArrayRegion(out, count * RECORD_INTS, RECORD_INTS, record);
        count++;
        if (count == capacity) {
            break;
        }
    }
    return count;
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
