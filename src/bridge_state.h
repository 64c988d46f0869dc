/* State shared by the controller bridge and the pretend controller.
 *
 * All of it is process-wide static storage, empty when the library is loaded.
 * The entry points are called from one Java thread at a time, so nothing here
 * is locked. */
#ifndef KIRAVEL_BRIDGE_STATE_H
#define KIRAVEL_BRIDGE_STATE_H

#include <SDL3/SDL.h>

#define MAX_OPEN_GAMEPADS 16

/* Event record kinds written by poll; the Java host class mirrors them. */
enum {
    RECORD_ADDED = 1,
    RECORD_REMOVED = 2,
    RECORD_BUTTON = 3,
    RECORD_AXIS = 4
};

#define RECORD_INTS 4

/* Gamepads opened by poll, owned here until SDL reports them removed or stop
 * closes them. Slot order means nothing outside the bridge. */
extern SDL_Gamepad *open_gamepads[MAX_OPEN_GAMEPADS];

/* The virtual joystick plugged in last through pretendPlug, or null. */
extern SDL_Joystick *pretend_joystick;

/* poll has just opened this gamepad; when it is the pretend controller, its
 * axes are set again so that SDL's next reading finds them (see pretend.cpp). */
void pretend_opened(SDL_Gamepad *gamepad);

#endif
