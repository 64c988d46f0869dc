/* How SDL finds controllers that are plugged in after start. */
#ifndef KIRAVEL_DEVICE_DISCOVERY_H
#define KIRAVEL_DEVICE_DISCOVERY_H

/* The socket every udev daemon (systemd-udevd, eudev) creates. */
#define UDEV_CONTROL_PATH "/run/udev/control"

/* With libudev installed but no udev daemon running, SDL's udev discovery
 * waits for announcements that never come, and a controller plugged in
 * later is never seen. When udev_control_path does not exist, this asks SDL
 * (with normal priority, so that an environment variable of the same name
 * still wins) to watch /dev/input and /dev/hidraw* with inotify instead.
 * Where a daemon runs it changes nothing. */
#ifdef __cplusplus
extern "C" {
#endif
void choose_device_discovery(const char *udev_control_path);
#ifdef __cplusplus
}
#endif

#endif
