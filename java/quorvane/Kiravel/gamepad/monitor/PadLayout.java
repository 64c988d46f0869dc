package quorvane.Kiravel.gamepad.monitor;

import quorvane.Kiravel.gamepad.GamepadButton;
import quorvane.Kiravel.gamepad.GamepadState;

/**
 * Where the window draws each thing, in pixels: a status bar across the top, then one panel per
 * slot, two to a row, in slot order; within a panel, a pad's controls where they sit on an
 * Xbox-style pad (left stick high, d-pad low, face buttons right). Plain numbers, no AWT, so
 * that whoever checks a picture of the window finds each control where it was drawn.
 */
final class PadLayout {
    static final int MARGIN = 8;
    static final int STATUS_HEIGHT = 40;
    static final int PANEL_WIDTH = 440;
    static final int PANEL_HEIGHT = 300;
    static final int COLUMNS = 2;
    /** Rows shown at least, so that the window does not jump when a second pair of pads joins. */
    static final int MIN_ROWS = 2;

    /** The two text lines at the top of a panel: player and name, then type, IDs. */
    static final int TITLE_BASELINE = 22;
    static final int DETAIL_BASELINE = 40;

    /** Trigger travel bars: left one at the left edge, right one at the right, both at one height. */
    static final int TRIGGER_Y = 54;
    static final int TRIGGER_HEIGHT = 12;
    static final int TRIGGER_WIDTH = 140;
    static final int LEFT_TRIGGER_X = 16;
    static final int RIGHT_TRIGGER_X = PANEL_WIDTH - 16 - TRIGGER_WIDTH;

    /** Shoulder buttons, under the triggers. */
    static final int SHOULDER_Y = 74;
    static final int SHOULDER_HEIGHT = 18;

    static final int STICK_RADIUS = 40;
    static final int LEFT_STICK_X = 72;
    static final int LEFT_STICK_Y = 148;
    static final int RIGHT_STICK_X = 290;
    static final int RIGHT_STICK_Y = 232;
    /** The stick's dot. */
    static final int DOT_RADIUS = 6;

    static final int FACE_X = 368;
    static final int FACE_Y = 148;
    static final int FACE_SPREAD = 28;
    static final int FACE_RADIUS = 13;

    static final int DPAD_X = 150;
    static final int DPAD_Y = 232;
    static final int DPAD_SPREAD = 22;
    /** Half the side of a d-pad square. */
    static final int DPAD_HALF = 10;

    /** Back, guide and start across the middle. */
    static final int MIDDLE_Y = 124;
    static final int BACK_X = 180;
    static final int GUIDE_X = 220;
    static final int START_X = 260;
    static final int SMALL_RADIUS = 10;

    /** The line naming held buttons that have no place of their own (paddles, misc, touchpad). */
    static final int OTHER_BASELINE = PANEL_HEIGHT - 10;

    private PadLayout() {
    }

    static int rows(int highestSlot) {
        return Math.max(MIN_ROWS, highestSlot / COLUMNS + 1);
    }

    static int width() {
        return MARGIN + COLUMNS * (PANEL_WIDTH + MARGIN);
    }

    static int height(int rows) {
        return STATUS_HEIGHT + MARGIN + rows * (PANEL_HEIGHT + MARGIN);
    }

    static int panelX(int slot) {
        return MARGIN + (slot % COLUMNS) * (PANEL_WIDTH + MARGIN);
    }

    static int panelY(int slot) {
        return STATUS_HEIGHT + MARGIN + (slot / COLUMNS) * (PANEL_HEIGHT + MARGIN);
    }

    /**
     * The centre, within its panel, of a button drawn as a round or square control: {x, y}, or
     * null for the shoulders (bars, see {@link #shoulderX}) and the buttons without a place.
     */
    static int[] centre(int button) {
        switch (button) {
            case GamepadButton.SOUTH:
                return new int[] {FACE_X, FACE_Y + FACE_SPREAD};
            case GamepadButton.EAST:
                return new int[] {FACE_X + FACE_SPREAD, FACE_Y};
            case GamepadButton.WEST:
                return new int[] {FACE_X - FACE_SPREAD, FACE_Y};
            case GamepadButton.NORTH:
                return new int[] {FACE_X, FACE_Y - FACE_SPREAD};
            case GamepadButton.BACK:
                return new int[] {BACK_X, MIDDLE_Y};
            case GamepadButton.GUIDE:
                return new int[] {GUIDE_X, MIDDLE_Y};
            case GamepadButton.START:
                return new int[] {START_X, MIDDLE_Y};
            case GamepadButton.LEFT_STICK:
                return new int[] {LEFT_STICK_X, LEFT_STICK_Y};
            case GamepadButton.RIGHT_STICK:
                return new int[] {RIGHT_STICK_X, RIGHT_STICK_Y};
            case GamepadButton.DPAD_UP:
                return new int[] {DPAD_X, DPAD_Y - DPAD_SPREAD};
            case GamepadButton.DPAD_DOWN:
                return new int[] {DPAD_X, DPAD_Y + DPAD_SPREAD};
            case GamepadButton.DPAD_LEFT:
                return new int[] {DPAD_X - DPAD_SPREAD, DPAD_Y};
            case GamepadButton.DPAD_RIGHT:
                return new int[] {DPAD_X + DPAD_SPREAD, DPAD_Y};
            default:
                return null;
        }
    }

    /** The left edge of a shoulder's bar, which spans {@link #TRIGGER_WIDTH}. */
    static int shoulderX(int button) {
        return button == GamepadButton.LEFT_SHOULDER ? LEFT_TRIGGER_X : RIGHT_TRIGGER_X;
    }

    /** Whether the button is drawn in a place of its own rather than named on the panel's last line. */
    static boolean hasPlace(int button) {
        return centre(button) != null || button == GamepadButton.LEFT_SHOULDER
                || button == GamepadButton.RIGHT_SHOULDER;
    }

    /** The highest connected slot of a picture, or -1. */
    static int highestSlot(PadPicture picture) {
        for (int slot = GamepadState.MAX_CONTROLLERS - 1; slot >= 0; slot--) {
            if (picture.connected[slot]) {
                return slot;
            }
        }
        return -1;
    }
}
