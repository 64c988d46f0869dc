/* The position of a trigger held while SDL opened its gamepad; see
 * trigger_at_open.h. */
#include "trigger_at_open.h"

static bool within(int value, int from, int to)
{
    return from < to ? value >= from && value <= to : value >= to && value <= from;
}

/* The trigger's position for the joystick value of one binding, scaled from
 * the binding's input range to its output range. */
static Sint16 from_binding(SDL_Joystick *joystick, const SDL_GamepadBinding *binding)
{
    const int input = binding->input.axis.axis;
    const int input_min = binding->input.axis.axis_min;
    const int input_max = binding->input.axis.axis_max;
    Sint16 initial = 0;
    /* Still where opening the gamepad put it: no move since. */
    if (SDL_GetJoystickAxis(joystick, input) != input_min ||
        !SDL_GetJoystickAxisInitialState(joystick, input, &initial) ||
        initial == input_min || !within(initial, input_min, input_max)) {
        return 0;
    }
    const Sint64 output_min = binding->output.axis.axis_min;
    const Sint64 output_max = binding->output.axis.axis_max;
    const Sint64 value = output_min + (initial - input_min) * (output_max - output_min) / (input_max - input_min);
    return (Sint16)value;
}

Sint16 trigger_held_at_open(SDL_Gamepad *gamepad, SDL_GamepadAxis trigger)
{
    SDL_Joystick *joystick = SDL_GetGamepadJoystick(gamepad);
    int count = 0;
    SDL_GamepadBinding **bindings = SDL_GetGamepadBindings(gamepad, &count);
    if (!joystick || !bindings) {
        return 0;
    }
    Sint16 value = 0;
    for (int i = 0; i < count && value == 0; i++) {
        const SDL_GamepadBinding *binding = bindings[i];
        if (binding->input_type == SDL_GAMEPAD_BINDTYPE_AXIS && binding->output_type == SDL_GAMEPAD_BINDTYPE_AXIS &&
            binding->output.axis.axis == trigger && binding->input.axis.axis_min != binding->input.axis.axis_max) {
            value = from_binding(joystick, binding);
        }
    }
    SDL_free(bindings);
    return value;
}
