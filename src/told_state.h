/* What poll has told the application about each open gamepad, and the
 * records still owed to it.
 *
 * SDL reports changes only, and only for an open gamepad, so a control held
 * while a pad arrives would never reach the application; at removal SDL
 * recentres axes to the first value it ever read, which need not be rest.
 * poll therefore keeps, beside every slot of open_gamepads, the state the
 * application was last told, and writes records as differences from it:
 * SDL's state once the pad is read after opening, each event that changes a
 * control, and rest for every control at removal. */
#ifndef KIRAVEL_TOLD_STATE_H
#define KIRAVEL_TOLD_STATE_H

#include <jni.h>

#include "bridge_state.h"

/* Where poll writes its records: the caller's array, one record at a time. */
struct RecordSink {
    JNIEnv *env;
    jintArray out;
    jint count;
    jint capacity;
};

/* Writes one record; false when it would not fit (nothing is written). */
bool write_record(RecordSink *sink, jint kind, SDL_JoystickID id, jint first, jint second);

/* Nonzero while some slot owes records or watches a control: poll's one
 * check when it has nothing else to do. */
extern int slots_with_work;

/* A gamepad just opened into slot: the application has been told it is at
 * rest, and is owed the records of its state.
 * read_at_open: no joystick of the pad was open before, so opening it was
 * SDL's first reading of the pad. */
void told_arrived(int slot, SDL_JoystickID id, bool read_at_open);

/* Writes the records of an arrived pad's state, after its added record:
 * a record for each button SDL reports down and each axis away from rest.
 * False when the array filled first; the rest stays owed. */
bool told_arrival(RecordSink *sink, int slot);

/* The slot of an open gamepad with this ID, or -1; costs no SDL call. */
int told_slot_of(SDL_JoystickID id);

/* The event records of a live slot, written only when they change what the
 * application was told. */
void told_button(RecordSink *sink, int slot, int button, bool down);
void told_axis(RecordSink *sink, int slot, int axis, Sint16 value);

/* The gamepad in slot was reported removed and its handle closed: writes a
 * rest record for each control told away from rest, then the removed
 * record, and frees the slot. What does not fit stays owed. */
void told_removed(RecordSink *sink, int slot);

/* Writes what slots owe, in slot order: the state of a pad that arrived, a
 * removal, a watched control that SDL brought back to rest without an
 * event. False when the array filled first; the rest stays owed for the
 * next poll. */
bool told_write_owed(RecordSink *sink);

/* Forgets every slot (stop). */
void told_clear(void);

#endif
