/**
 * Not API: what {@code GamepadDiagnosis} reads on Linux (the input devices in sysfs, the process's
 * identity, a device node's access, the sandbox or container). The module does not export this
 * package; on the class path its classes are visible but may change in any release.
 */
package quorvane.Kiravel.gamepad.internal.linux;
