/* A flight stick through /dev/uinput: a trigger and thumb buttons, X and Y,
 * a twist (RZ), a throttle and a hat, and none of the kernel's gamepad
 * buttons, so that SDL's Linux driver takes it for a joystick but makes no
 * gamepad mapping for it. Its identity (1209:f15e, a test ID) is in no
 * controller database. Answers "plug" as the programs of pad_script.h do;
 * it has no gamepad controls to press, and leaves when its input ends. */
#include <fcntl.h>
#include <linux/uinput.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "pad_script.h"

static const int key_codes[] = { BTN_TRIGGER, BTN_THUMB, BTN_THUMB2, BTN_TOP, BTN_TOP2, BTN_PINKIE };

struct axis_range {
    int code;
    int min, max;
};

static const struct axis_range axes[] = {
    { ABS_X, 0, 65535 }, { ABS_Y, 0, 65535 }, { ABS_RZ, 0, 255 },
    { ABS_THROTTLE, 0, 255 }, { ABS_HAT0X, -1, 1 }, { ABS_HAT0Y, -1, 1 },
};

static int device = -1;

static int plug(void)
{
    device = open("/dev/uinput", O_WRONLY | O_CLOEXEC);
    if (device < 0) {
        return -1;
    }
    int failed = ioctl(device, UI_SET_EVBIT, EV_KEY) | ioctl(device, UI_SET_EVBIT, EV_ABS);
    for (size_t i = 0; i < sizeof(key_codes) / sizeof(key_codes[0]); i++) {
        failed |= ioctl(device, UI_SET_KEYBIT, key_codes[i]);
    }
    for (size_t i = 0; i < sizeof(axes) / sizeof(axes[0]); i++) {
        struct uinput_abs_setup abs;
        memset(&abs, 0, sizeof(abs));
        abs.code = (unsigned short)axes[i].code;
        abs.absinfo.minimum = axes[i].min;
        abs.absinfo.maximum = axes[i].max;
        failed |= ioctl(device, UI_SET_ABSBIT, axes[i].code) | ioctl(device, UI_ABS_SETUP, &abs);
    }
    struct uinput_setup setup;
    memset(&setup, 0, sizeof(setup));
    setup.id.bustype = BUS_USB;
    setup.id.vendor = 0x1209;
    setup.id.product = 0xf15e;
    setup.id.version = 0x0100;
    snprintf(setup.name, sizeof(setup.name), "Kiravel lab flight stick");
    failed |= ioctl(device, UI_DEV_SETUP, &setup) | ioctl(device, UI_DEV_CREATE);
    return failed ? -1 : 0;
}

static void unplug(void)
{
    if (device >= 0) {
        ioctl(device, UI_DEV_DESTROY);
        close(device);
        device = -1;
    }
}

/* Commands come one a line: plug makes the device, end of input removes it. */
int main(void)
{
    char line[128];
    while (fgets(line, sizeof(line), stdin)) {
        if (strcmp(line, "plug\n") != 0) {
            answer_error("a flight stick here only plugs in");
        } else if (device >= 0 || plug() < 0) {
            answer_error("the device refused");
        } else {
            answer_ok();
        }
    }
    unplug();
    return 0;
}
