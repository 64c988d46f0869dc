package quorvane.Kiravel.gamepad.monitor;

import java.awt.Dimension;
import java.awt.Graphics;
import java.awt.Graphics2D;
import java.awt.Window;
import javax.swing.JComponent;
import javax.swing.SwingUtilities;

/**
 * The window's one component: paints the picture it was last handed. {@link #show} may be
 * called from any thread; it copies the picture and asks Swing for a repaint, so that the window
 * is painted when what it shows changes, and only then.
 */
final class PadsView extends JComponent {
    private static final long serialVersionUID = 1L;

    private final transient PadPicture shown = new PadPicture();
    private final transient PadPicture painting = new PadPicture();
    private long version;
    private int rows = PadLayout.MIN_ROWS;
    /** The version last painted, and how many paints there were, for whoever waits on the screen. */
    private volatile long paintedVersion;
    private volatile long paints;

    /** Hands the view a new picture; returns its version, which {@link #paintedVersion()} reaches once it is on screen. */
    long show(PadPicture picture) {
        long shownVersion;
        boolean grown;
        boolean statusOnly;
        synchronized (this) {
            statusOnly = version > 0 && shown.samePadsAs(picture);
            shown.copyFrom(picture);
            shownVersion = ++version;
            int wanted = PadLayout.rows(PadLayout.highestSlot(picture));
            grown = wanted != rows;
            rows = wanted;
        }
        if (grown) {
            SwingUtilities.invokeLater(() -> {
                Window window = SwingUtilities.getWindowAncestor(this);
                if (window != null) {
                    window.pack(); // room for a pad that joined past the rows shown, or less once it left
                }
            });
        }
        if (statusOnly && !grown) {
            repaint(0, 0, PadLayout.width(), PadLayout.STATUS_HEIGHT); // a replay's frame count, the script's step
        } else {
            repaint();
        }
        return shownVersion;
    }

    long paintedVersion() {
        return paintedVersion;
    }

    long paints() {
        return paints;
    }

    @Override
    public synchronized Dimension getPreferredSize() {
        return new Dimension(PadLayout.width(), PadLayout.height(rows));
    }

    @Override
    protected void paintComponent(Graphics g) {
        long paintingVersion;
        int paintingRows;
        synchronized (this) {
            painting.copyFrom(shown);
            paintingVersion = version;
            paintingRows = rows;
        }
        PadPainter.paint((Graphics2D) g, painting, paintingRows, getWidth(), getHeight());
        paints++;
        paintedVersion = paintingVersion;
    }
}
