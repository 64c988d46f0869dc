package quorvane.Kiravel.gamepad.monitor;

import static quorvane.Kiravel.gamepad.monitor.PadLayout.*;

import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics2D;
import java.awt.Rectangle;
import java.awt.RenderingHints;
import java.awt.geom.Ellipse2D;
import java.awt.geom.Line2D;
import java.awt.geom.Path2D;
import quorvane.Kiravel.gamepad.GamepadAxis;
import quorvane.Kiravel.gamepad.GamepadButton;
import quorvane.Kiravel.gamepad.GamepadButtonLabel;
import quorvane.Kiravel.gamepad.GamepadType;

/**
 * Draws a {@link PadPicture} at {@link PadLayout}'s places. A held control is filled with
 * {@link #LIT}, one colour for every control, which nothing else on the window uses; a released
 * one with {@link #CONTROL}. Face buttons carry their pad type's labels in the label's own
 * colour, the same label drawn the same on every type.
 */
final class PadPainter {
    static final Color BACKGROUND = new Color(18, 20, 26);
    static final Color PANEL = new Color(42, 47, 58);
    static final Color EMPTY_PANEL = new Color(28, 30, 36);
    static final Color CONTROL = new Color(70, 76, 90);
    static final Color LIT = new Color(255, 176, 0);
    static final Color DOT = new Color(80, 200, 255);
    static final Color DEAD_ZONE = new Color(200, 90, 90);
    private static final Color OUTLINE = new Color(120, 128, 145);
    private static final Color TEXT = new Color(230, 232, 238);
    private static final Color DIM_TEXT = new Color(140, 146, 160);
    private static final Color ON_LIT = new Color(20, 20, 20);
    /** The colours of labels A, B, X, Y, Cross, Circle, Square and Triangle, by label number. */
    private static final Color[] LABEL_COLOURS = {
        DIM_TEXT,
        new Color(96, 200, 90), new Color(230, 80, 70), new Color(70, 140, 240), new Color(240, 210, 60),
        new Color(110, 150, 240), new Color(230, 90, 90), new Color(220, 120, 200), new Color(80, 200, 170),
    };

    /** The radial dead zone drawn in each stick's circle, as a distance from centre (0 to 1). */
    static final float STICK_DEAD_ZONE = 0.15f;

    private static final Font TITLE = new Font(Font.SANS_SERIF, Font.BOLD, 14);
    private static final Font SMALL = new Font(Font.SANS_SERIF, Font.PLAIN, 11);
    private static final Font LABEL = new Font(Font.SANS_SERIF, Font.BOLD, 14);

    private PadPainter() {
    }

    /** The whole window: the status bar, then every slot up to the rows shown. */
    static void paint(Graphics2D g, PadPicture picture, int rows, int width, int height) {
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
        g.setColor(BACKGROUND);
        g.fillRect(0, 0, width, height);
        int count = picture.count();
        g.setFont(TITLE);
        g.setColor(TEXT);
        g.drawString("Kiravel gamepad window   " + count + (count == 1 ? " controller" : " controllers"),
                MARGIN + 4, 24);
        g.setColor(DIM_TEXT);
        g.setFont(SMALL);
        FontMetrics metrics = g.getFontMetrics();
        g.drawString(picture.status, width - MARGIN - 4 - metrics.stringWidth(picture.status), 24);
        Rectangle clip = g.getClipBounds();
        for (int slot = 0; slot < rows * COLUMNS; slot++) {
            if (clip != null && !clip.intersects(panelX(slot), panelY(slot), PANEL_WIDTH, PANEL_HEIGHT)) {
                continue; // only the status line changed
            }
            Graphics2D panel = (Graphics2D) g.create(panelX(slot), panelY(slot), PANEL_WIDTH, PANEL_HEIGHT);
            try {
                if (picture.connected[slot]) {
                    pad(panel, picture, slot);
                } else {
                    empty(panel, slot);
                }
            } finally {
                panel.dispose();
            }
        }
    }

    private static void empty(Graphics2D g, int slot) {
        g.setColor(EMPTY_PANEL);
        g.fillRect(0, 0, PANEL_WIDTH, PANEL_HEIGHT);
        g.setFont(TITLE);
        g.setColor(DIM_TEXT);
        g.drawString("Player " + (slot + 1) + ": no controller", 16, TITLE_BASELINE);
    }

    private static void pad(Graphics2D g, PadPicture picture, int slot) {
        int type = picture.types[slot];
        g.setColor(PANEL);
        g.fillRect(0, 0, PANEL_WIDTH, PANEL_HEIGHT);
        g.setFont(TITLE);
        g.setColor(TEXT);
        String name = picture.names[slot];
        g.drawString("Player " + (slot + 1) + "   " + (name == null ? "(no name)" : name), 16, TITLE_BASELINE);
        g.setFont(SMALL);
        g.setColor(DIM_TEXT);
        g.drawString(GamepadType.name(type) + "   "
                + EventLines.vendorProduct(picture.vendors[slot], picture.products[slot])
                + "   id " + Integer.toUnsignedString(picture.ids[slot]), 16, DETAIL_BASELINE);

        String[] shoulders = shoulderNames(type);
        trigger(g, LEFT_TRIGGER_X, picture.axis(slot, GamepadAxis.LEFT_TRIGGER), shoulders[2], false);
        trigger(g, RIGHT_TRIGGER_X, picture.axis(slot, GamepadAxis.RIGHT_TRIGGER), shoulders[3], true);
        shoulder(g, GamepadButton.LEFT_SHOULDER, picture.isDown(slot, GamepadButton.LEFT_SHOULDER), shoulders[0]);
        shoulder(g, GamepadButton.RIGHT_SHOULDER, picture.isDown(slot, GamepadButton.RIGHT_SHOULDER), shoulders[1]);

        stick(g, GamepadButton.LEFT_STICK, picture.isDown(slot, GamepadButton.LEFT_STICK),
                picture.axis(slot, GamepadAxis.LEFTX), picture.axis(slot, GamepadAxis.LEFTY),
                LEFT_STICK_X - STICK_RADIUS, LEFT_STICK_Y + STICK_RADIUS + 16);
        stick(g, GamepadButton.RIGHT_STICK, picture.isDown(slot, GamepadButton.RIGHT_STICK),
                picture.axis(slot, GamepadAxis.RIGHTX), picture.axis(slot, GamepadAxis.RIGHTY),
                RIGHT_STICK_X + STICK_RADIUS + 8, RIGHT_STICK_Y - 4);

        for (int button = GamepadButton.SOUTH; button <= GamepadButton.NORTH; button++) {
            face(g, button, picture.isDown(slot, button), GamepadButtonLabel.forType(type, button));
        }
        small(g, GamepadButton.BACK, picture.isDown(slot, GamepadButton.BACK), "back");
        small(g, GamepadButton.GUIDE, picture.isDown(slot, GamepadButton.GUIDE), "guide");
        small(g, GamepadButton.START, picture.isDown(slot, GamepadButton.START), "start");
        for (int button = GamepadButton.DPAD_UP; button <= GamepadButton.DPAD_RIGHT; button++) {
            int[] c = centre(button);
            g.setColor(picture.isDown(slot, button) ? LIT : CONTROL);
            g.fillRect(c[0] - DPAD_HALF, c[1] - DPAD_HALF, 2 * DPAD_HALF, 2 * DPAD_HALF);
            g.setColor(OUTLINE);
            g.drawRect(c[0] - DPAD_HALF, c[1] - DPAD_HALF, 2 * DPAD_HALF, 2 * DPAD_HALF);
        }

        StringBuilder others = new StringBuilder();
        for (int button = 0; button < GamepadButton.COUNT; button++) {
            if (!hasPlace(button) && picture.isDown(slot, button)) {
                others.append(' ').append(GamepadButton.name(button));
            }
        }
        if (others.length() > 0) {
            g.setFont(SMALL);
            g.setColor(LIT);
            g.drawString("also held:" + others, 16, OTHER_BASELINE);
        }
    }

    /** Shoulder and trigger names as the pad type prints them: left and right shoulder, left and right trigger. */
    private static String[] shoulderNames(int type) {
        switch (type) {
            case GamepadType.PS3:
            case GamepadType.PS4:
            case GamepadType.PS5:
                return new String[] {"L1", "R1", "L2", "R2"};
            case GamepadType.NINTENDO_SWITCH_PRO:
            case GamepadType.NINTENDO_SWITCH_JOYCON_LEFT:
            case GamepadType.NINTENDO_SWITCH_JOYCON_RIGHT:
            case GamepadType.NINTENDO_SWITCH_JOYCON_PAIR:
                return new String[] {"L", "R", "ZL", "ZR"};
            default:
                return new String[] {"LB", "RB", "LT", "RT"};
        }
    }

    /** A trigger's travel: filled from the left, all of it at 32767; its value beside it, towards the middle. */
    private static void trigger(Graphics2D g, int x, int value, String name, boolean textOnLeft) {
        int filled = (int) Math.round(Math.max(0, Math.min(32767, value)) * TRIGGER_WIDTH / 32767.0);
        g.setColor(CONTROL);
        g.fillRect(x, TRIGGER_Y, TRIGGER_WIDTH, TRIGGER_HEIGHT);
        g.setColor(LIT);
        g.fillRect(x, TRIGGER_Y, filled, TRIGGER_HEIGHT);
        g.setFont(SMALL);
        g.setColor(TEXT);
        String text = name + " " + value;
        int textX = textOnLeft ? x - 6 - g.getFontMetrics().stringWidth(text) : x + TRIGGER_WIDTH + 6;
        g.drawString(text, textX, TRIGGER_Y + TRIGGER_HEIGHT - 1);
    }

    private static void shoulder(Graphics2D g, int button, boolean down, String name) {
        int x = shoulderX(button);
        g.setColor(down ? LIT : CONTROL);
        g.fillRoundRect(x, SHOULDER_Y, TRIGGER_WIDTH, SHOULDER_HEIGHT, 8, 8);
        g.setFont(SMALL);
        g.setColor(down ? ON_LIT : TEXT);
        centred(g, name, x + TRIGGER_WIDTH / 2, SHOULDER_Y + SHOULDER_HEIGHT / 2);
    }

    /**
     * A stick: its circle (lit while clicked), the radial dead zone as a ring, and a dot where its
     * axes put it, SDL's positive Y being down as on the screen; its raw values at the given place.
     */
    private static void stick(Graphics2D g, int button, boolean clicked, int x, int y, int textX, int textY) {
        int[] c = centre(button);
        disc(g, c[0], c[1], STICK_RADIUS, clicked ? LIT : CONTROL);
        g.setColor(OUTLINE);
        g.setStroke(new BasicStroke(1.5f));
        g.draw(new Ellipse2D.Float(c[0] - STICK_RADIUS, c[1] - STICK_RADIUS, 2 * STICK_RADIUS, 2 * STICK_RADIUS));
        float zone = STICK_DEAD_ZONE * STICK_RADIUS;
        g.setColor(DEAD_ZONE);
        g.draw(new Ellipse2D.Float(c[0] - zone, c[1] - zone, 2 * zone, 2 * zone));
        disc(g, c[0] + Math.round(unit(x) * STICK_RADIUS), c[1] + Math.round(unit(y) * STICK_RADIUS), DOT_RADIUS, DOT);
        g.setFont(SMALL);
        g.setColor(TEXT);
        g.drawString("x " + x, textX, textY);
        g.drawString("y " + y, textX, textY + 14);
    }

    /** A raw stick value as -1 to 1. */
    private static float unit(int value) {
        return Math.max(-1f, Math.min(1f, value / 32767f));
    }

    private static void face(Graphics2D g, int button, boolean down, int label) {
        int[] c = centre(button);
        disc(g, c[0], c[1], FACE_RADIUS, down ? LIT : CONTROL);
        Color colour = down ? ON_LIT : LABEL_COLOURS[label < LABEL_COLOURS.length ? label : 0];
        g.setColor(colour);
        g.setStroke(new BasicStroke(2f));
        int s = 6;
        switch (label) {
            case GamepadButtonLabel.CROSS:
                g.draw(new Line2D.Float(c[0] - s, c[1] - s, c[0] + s, c[1] + s));
                g.draw(new Line2D.Float(c[0] - s, c[1] + s, c[0] + s, c[1] - s));
                break;
            case GamepadButtonLabel.CIRCLE:
                g.draw(new Ellipse2D.Float(c[0] - s, c[1] - s, 2 * s, 2 * s));
                break;
            case GamepadButtonLabel.SQUARE:
                g.drawRect(c[0] - s + 1, c[1] - s + 1, 2 * s - 2, 2 * s - 2);
                break;
            case GamepadButtonLabel.TRIANGLE:
                Path2D.Float triangle = new Path2D.Float();
                triangle.moveTo(c[0], c[1] - s);
                triangle.lineTo(c[0] + s, c[1] + s - 1);
                triangle.lineTo(c[0] - s, c[1] + s - 1);
                triangle.closePath();
                g.draw(triangle);
                break;
            default:
                g.setFont(LABEL);
                centred(g, GamepadButtonLabel.text(label), c[0], c[1]);
                break;
        }
    }

    private static void small(Graphics2D g, int button, boolean down, String name) {
        int[] c = centre(button);
        disc(g, c[0], c[1], SMALL_RADIUS, down ? LIT : CONTROL);
        g.setFont(SMALL);
        g.setColor(DIM_TEXT);
        centred(g, name, c[0], c[1] + SMALL_RADIUS + 9);
    }

    private static void disc(Graphics2D g, int x, int y, int radius, Color colour) {
        g.setColor(colour);
        g.fill(new Ellipse2D.Float(x - radius, y - radius, 2 * radius, 2 * radius));
    }

    /** Text centred on a point, at whole pixels, so that the same text looks the same wherever it is drawn. */
    private static void centred(Graphics2D g, String text, int x, int y) {
        FontMetrics metrics = g.getFontMetrics();
        g.drawString(text, x - metrics.stringWidth(text) / 2, y + (metrics.getAscent() - metrics.getDescent()) / 2);
    }
}
