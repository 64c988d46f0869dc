/* The position of a trigger held while SDL opened its gamepad. */
#ifndef KIRAVEL_TRIGGER_AT_OPEN_H
#define KIRAVEL_TRIGGER_AT_OPEN_H

#include <SDL3/SDL.h>

/* SDL reads a pad when it first opens its joystick, then, while opening the
 * gamepad, sets each trigger's joystick axis to the bottom of the trigger's
 * range, whatever it read: a trigger held from then on reads 0 until it
 * moves. What SDL read is still the axis's initial state. For a gamepad
 * whose joystick this open read first, gives the trigger's position from
 * that initial state in the gamepad's range, or 0 when it rests. */
Sint16 trigger_held_at_open(SDL_Gamepad *gamepad, SDL_GamepadAxis trigger);

#endif
