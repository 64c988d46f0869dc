package quorvane.Kiravel.gamepad.monitor;

import java.awt.event.ActionEvent;
import java.awt.event.KeyEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.lang.reflect.InvocationTargetException;
import javax.swing.AbstractAction;
import javax.swing.InputMap;
import javax.swing.JComponent;
import javax.swing.JFrame;
import javax.swing.KeyStroke;
import javax.swing.SwingUtilities;
import javax.swing.WindowConstants;

/**
 * The window on screen: a frame holding the {@link PadsView}, with Space to pause a replay and
 * the right arrow (or the full stop) to step it one frame.
 */
final class PadWindow {
    static final String TITLE = "Kiravel gamepad window";

    final PadsView view = new PadsView();
    private final ReplayControls controls;
    private JFrame frame;
    private volatile boolean closed;

    private PadWindow(ReplayControls controls) {
        this.controls = controls;
    }

    /**
     * Opens the window at the screen's top-left corner, on Swing's thread, and waits for that.
     * Errors opening it (no display to be had) come back as thrown by AWT.
     */
    static PadWindow open(ReplayControls controls) throws InterruptedException {
        PadWindow window = new PadWindow(controls);
        try {
            SwingUtilities.invokeAndWait(window::build);
        } catch (InvocationTargetException e) {
            Throwable cause = e.getCause();
            if (cause instanceof RuntimeException) {
                throw (RuntimeException) cause;
            }
            if (cause instanceof Error) {
                throw (Error) cause;
            }
            throw new IllegalStateException(cause);
        }
        return window;
    }

    private void build() {
        frame = new JFrame(TITLE);
        frame.setDefaultCloseOperation(WindowConstants.DISPOSE_ON_CLOSE);
        frame.addWindowListener(new WindowAdapter() {
            @Override
            public void windowClosed(WindowEvent e) {
                closed = true;
            }
        });
        InputMap keys = view.getInputMap(JComponent.WHEN_IN_FOCUSED_WINDOW);
        keys.put(KeyStroke.getKeyStroke(KeyEvent.VK_SPACE, 0), "pause");
        keys.put(KeyStroke.getKeyStroke(KeyEvent.VK_RIGHT, 0), "step");
        keys.put(KeyStroke.getKeyStroke(KeyEvent.VK_PERIOD, 0), "step");
        view.getActionMap().put("pause", action(controls::togglePause));
        view.getActionMap().put("step", action(controls::step));
        frame.setContentPane(view);
        frame.setResizable(false);
        frame.pack();
        frame.setLocation(0, 0);
        frame.setVisible(true);
    }

    private static AbstractAction action(Runnable what) {
        return new AbstractAction() {
            private static final long serialVersionUID = 1L;

            @Override
            public void actionPerformed(ActionEvent e) {
                what.run();
            }
        };
    }

    boolean closed() {
        return closed;
    }

    void close() {
        SwingUtilities.invokeLater(() -> {
            if (frame != null) {
                frame.dispose();
            }
        });
    }
}
