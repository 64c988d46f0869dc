/* A wired Xbox pad through /dev/uinput: the evdev path a pad driven by the
 * kernel's xpad driver takes, with xpad's codes and ranges. The first
 * argument picks the model: x360 or xboxone, which SDL classifies by their
 * USB identity, or steam, Steam's virtual pad, which SDL skips. Speaks the
 * protocol of pad_script.h. */
#include <fcntl.h>
#include <linux/uinput.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "pad_script.h"

/* evdev's BTN_NORTH and BTN_WEST are aliases of BTN_X and BTN_Y, named for
 * a layout where X is on top. xpad sends BTN_X for the left (west) face
 * button and BTN_Y for the top (north) one, so the names cross here. */
static const int key_codes[CONTROL_COUNT] = {
    [CONTROL_SOUTH] = BTN_A,
    [CONTROL_EAST] = BTN_B,
    [CONTROL_WEST] = BTN_X,
    [CONTROL_NORTH] = BTN_Y,
    [CONTROL_BACK] = BTN_SELECT,
    [CONTROL_GUIDE] = BTN_MODE,
    [CONTROL_START] = BTN_START,
    [CONTROL_LEFTSTICK] = BTN_THUMBL,
    [CONTROL_RIGHTSTICK] = BTN_THUMBR,
    [CONTROL_LEFTSHOULDER] = BTN_TL,
    [CONTROL_RIGHTSHOULDER] = BTN_TR,
    /* the d-pad is a hat; this pad has no touchpad */
};

struct axis_range {
    int code;
    int min, max, rest, part;
};

static const struct axis_range axes[AXIS_COUNT] = {
    [AXIS_LEFTX] = { ABS_X, -32768, 32767, 0, 20000 },
    [AXIS_LEFTY] = { ABS_Y, -32768, 32767, 0, 20000 },
    [AXIS_RIGHTX] = { ABS_RX, -32768, 32767, 0, 20000 },
    [AXIS_RIGHTY] = { ABS_RY, -32768, 32767, 0, 20000 },
    [AXIS_LEFTTRIGGER] = { ABS_Z, 0, 255, 0, 160 },
    [AXIS_RIGHTTRIGGER] = { ABS_RZ, 0, 255, 0, 160 },
};

struct model {
    const char *name;
    unsigned short vendor, product, version;
    const char *device_name;
};

static const struct model models[] = {
    { "x360", 0x045e, 0x028e, 0x0110, "Microsoft X-Box 360 pad" },
    { "xboxone", 0x045e, 0x02ea, 0x0301, "Microsoft X-Box One S pad" },
    /* Steam's virtual gamepad, which Steam makes through uinput for each pad
     * Steam Input drives; the number is its Steam slot. */
    { "steam", 0x28de, 0x11ff, 0x0001, "Microsoft X-Box 360 pad 0" },
};

static const struct model *model;
static int device = -1;
static int dpad_held[CONTROL_COUNT];
/* What the pad holds from its creation: set by commands sent while it is
 * unplugged, back at rest when it is unplugged. */
static int keys_held[CONTROL_COUNT];
static int axis_values[AXIS_COUNT];

static int emit(int type, int code, int value)
{
    struct input_event event;
    memset(&event, 0, sizeof(event));
    event.type = (unsigned short)type;
    event.code = (unsigned short)code;
    event.value = value;
    return write(device, &event, sizeof(event)) == (ssize_t)sizeof(event) ? 0 : -1;
}

static int emit_and_sync(int type, int code, int value)
{
    return emit(type, code, value) == 0 && emit(EV_SYN, SYN_REPORT, 0) == 0 ? 0 : -1;
}

static int setup_axis(int code, int min, int max, int fuzz, int flat, int value)
{
    struct uinput_abs_setup abs;
    memset(&abs, 0, sizeof(abs));
    abs.code = (unsigned short)code;
    abs.absinfo.value = value;
    abs.absinfo.minimum = min;
    abs.absinfo.maximum = max;
    abs.absinfo.fuzz = fuzz;
    abs.absinfo.flat = flat;
    return ioctl(device, UI_ABS_SETUP, &abs);
}

static int plug(void)
{
    device = open("/dev/uinput", O_WRONLY | O_CLOEXEC);
    if (device < 0) {
        return -1;
    }
    int failed = ioctl(device, UI_SET_EVBIT, EV_KEY) | ioctl(device, UI_SET_EVBIT, EV_ABS);
    for (int control = 0; control < CONTROL_COUNT; control++) {
        if (key_codes[control]) {
            failed |= ioctl(device, UI_SET_KEYBIT, key_codes[control]);
        }
    }
    for (int axis = 0; axis < AXIS_COUNT; axis++) {
        const int stick = axes[axis].min < 0;
        failed |= ioctl(device, UI_SET_ABSBIT, axes[axis].code);
        failed |= setup_axis(axes[axis].code, axes[axis].min, axes[axis].max, stick ? 16 : 0, stick ? 128 : 0,
                             axis_values[axis]);
    }
    int hat_x, hat_y;
    dpad_to_hat_axes(dpad_held, &hat_x, &hat_y);
    failed |= ioctl(device, UI_SET_ABSBIT, ABS_HAT0X) | setup_axis(ABS_HAT0X, -1, 1, 0, 0, hat_x);
    failed |= ioctl(device, UI_SET_ABSBIT, ABS_HAT0Y) | setup_axis(ABS_HAT0Y, -1, 1, 0, 0, hat_y);

    struct uinput_setup setup;
    memset(&setup, 0, sizeof(setup));
    setup.id.bustype = BUS_USB;
    setup.id.vendor = model->vendor;
    setup.id.product = model->product;
    setup.id.version = model->version;
    snprintf(setup.name, sizeof(setup.name), "%s", model->device_name);
    failed |= ioctl(device, UI_DEV_SETUP, &setup);
    failed |= ioctl(device, UI_DEV_CREATE);
    /* Keys have no initial value in the setup: held ones go down at once,
     * before anything can have opened the new device. */
    for (int control = 0; !failed && control < CONTROL_COUNT; control++) {
        if (keys_held[control]) {
            failed |= emit(EV_KEY, key_codes[control], 1);
        }
    }
    failed |= emit(EV_SYN, SYN_REPORT, 0);
    return failed ? -1 : 0;
}

static void let_go(void)
{
    memset(keys_held, 0, sizeof(keys_held));
    memset(dpad_held, 0, sizeof(dpad_held));
    for (int axis = 0; axis < AXIS_COUNT; axis++) {
        axis_values[axis] = axes[axis].rest;
    }
}

static int unplug(void)
{
    if (device < 0) {
        return -1;
    }
    const int failed = ioctl(device, UI_DEV_DESTROY);
    close(device);
    device = -1;
    let_go();
    return failed ? -1 : 0;
}

static int set_control(int control, int down)
{
    if (control >= CONTROL_DPUP && control <= CONTROL_DPRIGHT) {
        int x, y;
        dpad_held[control] = down;
        if (device < 0) {
            return 0;
        }
        dpad_to_hat_axes(dpad_held, &x, &y);
        const int vertical = control == CONTROL_DPUP || control == CONTROL_DPDOWN;
        return emit_and_sync(EV_ABS, vertical ? ABS_HAT0Y : ABS_HAT0X, vertical ? y : x);
    }
    if (!key_codes[control]) {
        return -1;
    }
    keys_held[control] = down;
    return device < 0 ? 0 : emit_and_sync(EV_KEY, key_codes[control], down);
}

static int set_axis(int axis, enum pad_position position)
{
    const struct axis_range *range = &axes[axis];
    const int value = position == POSITION_MIN   ? range->min
                      : position == POSITION_MAX ? range->max
                      : position == POSITION_PART ? range->part
                      : position == POSITION_EDGE ? range->min + 1
                                                  : range->rest;
    axis_values[axis] = value;
    return device < 0 ? 0 : emit_and_sync(EV_ABS, range->code, value);
}

int main(int argc, char **argv)
{
    for (size_t i = 0; argc == 2 && i < sizeof(models) / sizeof(models[0]); i++) {
        if (strcmp(argv[1], models[i].name) == 0) {
            model = &models[i];
        }
    }
    if (!model) {
        fprintf(stderr, "usage: uinput_xpad x360|xboxone|steam\n");
        return 2;
    }
    char line[128];
    for (;;) {
        while (!take_command_line(line, sizeof(line))) {
            if (fill_command_lines() < 0) {
                unplug();
                return 0;
            }
        }
        struct pad_command command;
        if (parse_pad_command(line, &command) < 0) {
            answer_error("unknown command");
            continue;
        }
        int failed = 0;
        switch (command.verb) {
        case VERB_PLUG:
            failed = device >= 0 || plug() < 0;
            break;
        case VERB_UNPLUG:
            failed = unplug() < 0;
            break;
        case VERB_QUIT:
            unplug();
            answer_ok();
            return 0;
        case VERB_PRESS:
        case VERB_RELEASE:
            failed = set_control(command.control, command.verb == VERB_PRESS) < 0;
            break;
        case VERB_AXIS:
            failed = set_axis(command.axis, command.position) < 0;
            break;
        }
        if (failed) {
            answer_error("the device refused");
        } else {
            answer_ok();
        }
    }
}
