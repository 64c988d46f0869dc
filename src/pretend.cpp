/* The pretend controller: one SDL virtual joystick of gamepad type that the
 * application plugs in, drives and unplugs. It never touches the bridge's
 * table; SDL announces it like any device and poll reports it from there. */
#include "quorvane_Kiravel_gamepad_DesktopGamepads.h"

#include "bridge_state.h"

SDL_Joystick *pretend_joystick;

/* The axis values last set on pretend_joystick, as SDL's virtual pad holds
 * them (it starts with sticks at 0 and triggers at their minimum). */
static Sint16 pretend_axes[SDL_GAMEPAD_AXIS_COUNT];

static void reset_pretend_axes(void)
{
    for (int axis = 0; axis < SDL_GAMEPAD_AXIS_COUNT; axis++) {
        const bool trigger = axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
        pretend_axes[axis] = trigger ? SDL_JOYSTICK_AXIS_MIN : 0;
    }
}

/* Opening a gamepad sets SDL's idea of its triggers to released, whatever
 * they are at, and a virtual pad sends its axes only when one is set: a
 * trigger pulled before the first poll would stay lost. Setting every axis
 * to the value it holds changes nothing but has SDL read them all again.
 * The events that reading queues repeat the state poll reports at arrival. */
void pretend_opened(SDL_Gamepad *gamepad)
{
    if (!pretend_joystick || SDL_GetGamepadJoystick(gamepad) != pretend_joystick) {
        return;
    }
    for (int axis = 0; axis < SDL_GAMEPAD_AXIS_COUNT; axis++) {
        SDL_SetJoystickVirtualAxis(pretend_joystick, axis, pretend_axes[axis]);
    }
    SDL_UpdateJoysticks();
}

JNIEXPORT jint JNICALL Java_quorvane_Kiravel_gamepad_DesktopGamepads_pretendPlug(JNIEnv *, jclass, jint vendor, jint product)
{
    /* SDL attaches and opens a virtual joystick even with its joystick
     * subsystem down. SDL_Quit then invalidates that handle but leaves it in
     * SDL's joystick list, and the next start/stop spins forever in
     * SDL_QuitJoysticks trying to close it. So plug only while started. */
    if (!SDL_WasInit(SDL_INIT_GAMEPAD)) {
        return 0;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.vendor_id = (Uint16)(vendor & 0xFFFF);
    desc.product_id = (Uint16)(product & 0xFFFF);
    /* Every gamepad axis and button, masks left 0: SDL then lays the device
     * out so that joystick button n is gamepad button n, axis n is axis n. */
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    desc.name = "Pretend controller";

    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    /* A controller plugged earlier and still attached is left to SDL_Quit:
     * it stays connected but can no longer be driven from here. */
    pretend_joystick = id ? SDL_OpenJoystick(id) : NULL;
    reset_pretend_axes();
    return (jint)id;
}

JNIEXPORT jboolean JNICALL Java_quorvane_Kiravel_gamepad_DesktopGamepads_pretendButton(JNIEnv *, jclass, jint button, jboolean down)
{
    /* With no controller plugged or a button out of range SDL refuses. */
    return SDL_SetJoystickVirtualButton(pretend_joystick, button, down == JNI_TRUE) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_quorvane_Kiravel_gamepad_DesktopGamepads_pretendAxis(JNIEnv *, jclass, jint axis, jint value)
{
    const Sint16 position = (Sint16)(value & 0xFFFF);
    if (!SDL_SetJoystickVirtualAxis(pretend_joystick, axis, position)) {
        return JNI_FALSE;
    }
    pretend_axes[axis] = position;
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_quorvane_Kiravel_gamepad_DesktopGamepads_pretendUnplug(JNIEnv *, jclass)
{
    if (!pretend_joystick) {
        return;
    }
    const SDL_JoystickID id = SDL_GetJoystickID(pretend_joystick);
    SDL_CloseJoystick(pretend_joystick);
    pretend_joystick = NULL;
    SDL_DetachVirtualJoystick(id);
}
