/* What the application was told about each open gamepad; see told_state.h. */
#include "told_state.h"

#include "removal_watch.h"
#include "trigger_at_open.h"

/* Where a slot stands between its added record and its removed record. */
enum SlotPhase {
    PHASE_FREE,
    /* Opened and read: owes the records of its state. */
    PHASE_OWES_STATE,
    PHASE_LIVE,
    /* Reported removed and closed: owes rest records and the removed record. */
    PHASE_REMOVING
};

struct ToldSlot {
    SDL_JoystickID id;
    SlotPhase phase;
    bool has_work;
    /* Buttons told down, one bit per SDL_GamepadButton. */
    Uint32 buttons;
    Sint16 axes[SDL_GAMEPAD_AXIS_COUNT];
    /* Opening its gamepad was SDL's first reading of the pad. */
    bool read_at_open;
    /* Controls told from the pad's state at arrival with no event for them
     * since, whose return to rest SDL may make without an event:
     * - an axis told at full scale: SDL takes such a first value as the
     *   axis's rest and, if the next one lies within a quarter of centre,
     *   silently takes that one instead;
     * - a button told down: a d-pad held on a hat while the gamepad opened
     *   gives SDL's gamepad no hat state to compare with, so its release
     *   raises no gamepad event. */
    Uint8 watched_axes;
    Uint32 watched_buttons;
};

static ToldSlot told[MAX_OPEN_GAMEPADS];
int slots_with_work;

bool write_record(RecordSink *sink, jint kind, SDL_JoystickID id, jint first, jint second)
{
    if (sink->count >= sink->capacity) {
        return false;
    }
    const jint record[RECORD_INTS] = { kind, (jint)id, first, second };
    sink->env->SetIntArrayRegion(sink->out, sink->count * RECORD_INTS, RECORD_INTS, record);
    sink->count++;
    return true;
}

static void update_work(int slot)
{
    ToldSlot *s = &told[slot];
    const bool has_work =
        (s->phase != PHASE_LIVE && s->phase != PHASE_FREE) || s->watched_axes || s->watched_buttons;
    if (has_work != s->has_work) {
        s->has_work = has_work;
        slots_with_work += has_work ? 1 : -1;
    }
}

static void set_phase(int slot, SlotPhase phase)
{
    told[slot].phase = phase;
    update_work(slot);
}

void told_arrived(int slot, SDL_JoystickID id, bool read_at_open)
{
    ToldSlot *s = &told[slot];
    s->id = id;
    s->read_at_open = read_at_open;
    s->watched_buttons = 0;
    s->buttons = 0;
    for (int axis = 0; axis < SDL_GAMEPAD_AXIS_COUNT; axis++) {
        s->axes[axis] = 0;
    }
    s->watched_axes = 0;
    set_phase(slot, PHASE_OWES_STATE);
}

int told_slot_of(SDL_JoystickID id)
{
    for (int slot = 0; slot < MAX_OPEN_GAMEPADS; slot++) {
        if (told[slot].phase != PHASE_FREE && told[slot].phase != PHASE_REMOVING && told[slot].id == id) {
            return slot;
        }
    }
    return -1;
}

/* Events are taken only from a live pad that SDL still reports connected.
 * Before that, its state is read whole; once it is detached, SDL sends
 * releases and recentres axes to their first value, and the removed
 * record's rest records say it right. */
static bool takes_events(int slot)
{
    return told[slot].phase == PHASE_LIVE && (!removal_queued() || SDL_GamepadConnected(open_gamepads[slot]));
}

static bool tell_button(RecordSink *sink, int slot, int button, bool down)
{
    ToldSlot *s = &told[slot];
    const Uint32 bit = 1u << button;
    if (((s->buttons & bit) != 0) == down) {
        return true;
    }
    if (!write_record(sink, RECORD_BUTTON, s->id, button, down ? 1 : 0)) {
        return false;
    }
    s->buttons ^= bit;
    return true;
}

static bool tell_axis(RecordSink *sink, int slot, int axis, Sint16 value)
{
    ToldSlot *s = &told[slot];
    if (s->axes[axis] == value) {
        return true;
    }
    if (!write_record(sink, RECORD_AXIS, s->id, axis, value)) {
        return false;
    }
    s->axes[axis] = value;
    return true;
}

void told_button(RecordSink *sink, int slot, int button, bool down)
{
    if (button < 0 || button >= SDL_GAMEPAD_BUTTON_COUNT || !takes_events(slot)) {
        return;
    }
    if (told[slot].watched_buttons & (1u << button)) {
        told[slot].watched_buttons &= ~(1u << button);
        update_work(slot);
    }
    tell_button(sink, slot, button, down);
}

void told_axis(RecordSink *sink, int slot, int axis, Sint16 value)
{
    if (axis < 0 || axis >= SDL_GAMEPAD_AXIS_COUNT || !takes_events(slot)) {
        return;
    }
    /* An event for the axis means SDL has its second value: no silent
     * change can follow. */
    if (told[slot].watched_axes & (1u << axis)) {
        told[slot].watched_axes &= (Uint8)~(1u << axis);
        update_work(slot);
    }
    tell_axis(sink, slot, axis, value);
}

static bool is_trigger(int axis)
{
    return axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
}

static bool is_full_scale(int axis, Sint16 value)
{
    if (is_trigger(axis)) {
        return value == SDL_JOYSTICK_AXIS_MAX;
    }
    return value <= SDL_JOYSTICK_AXIS_MIN + 1 || value == SDL_JOYSTICK_AXIS_MAX;
}

/* The records that take the application from rest to SDL's state of the
 * pad, buttons first; resumable, since it writes differences only. */
static bool tell_state(RecordSink *sink, int slot)
{
    SDL_Gamepad *gamepad = open_gamepads[slot];
    /* Gone already: SDL has released its controls, and its removed event,
     * still queued, tells what was held. */
    if (!SDL_GamepadConnected(gamepad)) {
        set_phase(slot, PHASE_LIVE);
        return true;
    }
    for (int button = 0; button < SDL_GAMEPAD_BUTTON_COUNT; button++) {
        const bool down = SDL_GetGamepadButton(gamepad, (SDL_GamepadButton)button);
        if (((told[slot].buttons >> button) & 1u) == (down ? 1u : 0u)) {
            continue;
        }
        if (!tell_button(sink, slot, button, down)) {
            return false;
        }
        if (down) {
            told[slot].watched_buttons |= 1u << button;
        }
    }
    for (int axis = 0; axis < SDL_GAMEPAD_AXIS_COUNT; axis++) {
        Sint16 value = SDL_GetGamepadAxis(gamepad, (SDL_GamepadAxis)axis);
        /* SDL's own state says the trigger rests until it moves, so only
         * its first move can show it let go: not watched. */
        bool watch = is_full_scale(axis, value);
        if (value == 0 && is_trigger(axis) && told[slot].read_at_open) {
            value = trigger_held_at_open(gamepad, (SDL_GamepadAxis)axis);
            watch = false;
        }
        if (told[slot].axes[axis] == value) {
            continue;
        }
        if (!tell_axis(sink, slot, axis, value)) {
            return false;
        }
        if (watch) {
            told[slot].watched_axes |= (Uint8)(1u << axis);
        }
    }
    set_phase(slot, PHASE_LIVE);
    return true;
}

static bool tell_watched(RecordSink *sink, int slot)
{
    ToldSlot *s = &told[slot];
    /* A detached pad reads as SDL recentred it; its removal is queued. */
    if (!SDL_GamepadConnected(open_gamepads[slot])) {
        return true;
    }
    for (int button = 0; button < SDL_GAMEPAD_BUTTON_COUNT; button++) {
        const Uint32 bit = 1u << button;
        if (!(s->watched_buttons & bit) || SDL_GetGamepadButton(open_gamepads[slot], (SDL_GamepadButton)button)) {
            continue;
        }
        if (!tell_button(sink, slot, button, false)) {
            return false;
        }
        s->watched_buttons &= ~bit;
        update_work(slot);
    }
    for (int axis = 0; axis < SDL_GAMEPAD_AXIS_COUNT; axis++) {
        const Uint8 bit = (Uint8)(1u << axis);
        if (!(s->watched_axes & bit)) {
            continue;
        }
        const Sint16 value = SDL_GetGamepadAxis(open_gamepads[slot], (SDL_GamepadAxis)axis);
        if (value == s->axes[axis]) {
            continue;
        }
        if (!tell_axis(sink, slot, axis, value)) {
            return false;
        }
        s->watched_axes &= (Uint8)~bit;
        update_work(slot);
    }
    return true;
}

static bool tell_removal(RecordSink *sink, int slot)
{
    for (int button = 0; button < SDL_GAMEPAD_BUTTON_COUNT; button++) {
        if (!tell_button(sink, slot, button, false)) {
            return false;
        }
    }
    for (int axis = 0; axis < SDL_GAMEPAD_AXIS_COUNT; axis++) {
        if (!tell_axis(sink, slot, axis, 0)) {
            return false;
        }
    }
    if (!write_record(sink, RECORD_REMOVED, told[slot].id, 0, 0)) {
        return false;
    }
    told[slot].id = 0;
    told[slot].watched_axes = 0;
    told[slot].watched_buttons = 0;
    set_phase(slot, PHASE_FREE);
    return true;
}

void told_removed(RecordSink *sink, int slot)
{
    told[slot].watched_axes = 0;
    told[slot].watched_buttons = 0;
    set_phase(slot, PHASE_REMOVING);
    tell_removal(sink, slot);
}

bool told_arrival(RecordSink *sink, int slot)
{
    return tell_state(sink, slot);
}

bool told_write_owed(RecordSink *sink)
{
    for (int slot = 0; slot < MAX_OPEN_GAMEPADS && slots_with_work; slot++) {
        if (!told[slot].has_work) {
            continue;
        }
        bool done = true;
        switch (told[slot].phase) {
        case PHASE_OWES_STATE:
            done = tell_state(sink, slot);
            break;
        case PHASE_REMOVING:
            done = tell_removal(sink, slot);
            break;
        case PHASE_LIVE:
            done = tell_watched(sink, slot);
            break;
        default:
            break;
        }
        if (!done) {
            return false;
        }
    }
    return true;
}

void told_clear(void)
{
    for (int slot = 0; slot < MAX_OPEN_GAMEPADS; slot++) {
        told[slot].id = 0;
        told[slot].watched_axes = 0;
        told[slot].watched_buttons = 0;
        set_phase(slot, PHASE_FREE);
    }
}
