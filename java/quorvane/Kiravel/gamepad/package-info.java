/**
 * Game-controller input for desktop Java through SDL 3's gamepad support.
 *
 * <p>{@link quorvane.Kiravel.gamepad.DesktopGamepads} is the bridge: start it, poll it every
 * frame for event records, stop it. {@link quorvane.Kiravel.gamepad.GamepadState} keeps what the
 * records say about each connected controller, and {@link quorvane.Kiravel.gamepad.GamepadSlot}
 * reads one slot of it through {@link quorvane.Kiravel.gamepad.PadButton} and
 * {@link quorvane.Kiravel.gamepad.PadAxis}, which cannot be swapped for each other or a slot.
 * {@link quorvane.Kiravel.gamepad.MenuNavigation}, {@link quorvane.Kiravel.gamepad.ButtonRepeat},
 * {@link quorvane.Kiravel.gamepad.StickAsDpad} and {@link quorvane.Kiravel.gamepad.AnyPad} drive
 * menus from it. {@link quorvane.Kiravel.gamepad.GamepadRecords} takes a record's words apart
 * without loading the native. {@link quorvane.Kiravel.gamepad.GamepadButton},
 * {@link quorvane.Kiravel.gamepad.GamepadAxis} and {@link quorvane.Kiravel.gamepad.GamepadType}
 * name the numbers in the records, in SDL's numbering, and
 * {@link quorvane.Kiravel.gamepad.GamepadButtonLabel} what the face buttons are labelled on each
 * type of controller. {@link quorvane.Kiravel.gamepad.GamepadRecorder} and
 * {@link quorvane.Kiravel.gamepad.GamepadReplay} record what a state is fed and play it back. {@link quorvane.Kiravel.gamepad.GamepadDiagnosis}
 * says, on Linux, why a controller does not show up.
 */
package quorvane.Kiravel.gamepad;
