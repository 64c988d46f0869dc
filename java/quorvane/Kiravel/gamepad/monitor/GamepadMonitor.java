package quorvane.Kiravel.gamepad.monitor;

import java.io.PrintStream;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import quorvane.Kiravel.gamepad.DesktopGamepads;
import quorvane.Kiravel.gamepad.GamepadDiagnosis;
import quorvane.Kiravel.gamepad.GamepadState;

/**
 * The jar's main class: a live terminal view of every connected controller.
 *
 * <pre>
 * java -jar kiravel-gamepad.jar [--pretend] [--events] [--seconds N] | --diagnose | --version
 * </pre>
 *
 * <p>The bridge is single-threaded, so every native call is made from the thread running
 * {@link #main}. Ctrl-C only raises a flag through a shutdown hook; the loop sees it, stops the
 * bridge and puts the terminal back, and the hook waits for that before the JVM goes down.
 */
public final class GamepadMonitor {
    private static final String USAGE = String.join("\n",
            "usage: java -jar kiravel-gamepad.jar [--pretend] [--events] [--seconds N] | --diagnose | --version",
            "  --pretend    plug in the pretend controller and play a short scripted session",
            "               through it, then exit (about ten seconds)",
            "  --events     print one plain line per event instead of the live view",
            "  --seconds N  exit after N seconds",
            "  --diagnose   say what keeps controllers from showing up, and exit: status 0 when",
            "               nothing is wrong, 1 otherwise",
            "  --version    print the library's version and the SDL version linked in",
            "Without --pretend or --seconds it runs until Ctrl-C.");

    /** About 60 polls a second. */
    private static final long TICK_NANOS = 1_000_000_000L / 60;
    /** Records taken per poll call; the loop polls again while the array comes back full. */
    private static final int RECORDS_PER_POLL = 64;
    /** When standard output is not a terminal, the view is printed at most this often. */
    private static final long PLAIN_FRAME_NANOS = 1_000_000_000L;
    /** How often the live view asks for the terminal's size. */
    private static final long SIZE_NANOS = 2_000_000_000L;
    /** How often the diagnosis is run again while no controller is connected (never per frame). */
    private static final long DIAGNOSIS_NANOS = 2_000_000_000L;
    /** How long the shutdown hook waits for the loop to stop the bridge. */
    private static final long HOOK_WAIT_MILLIS = 3000;

    private static volatile boolean stopRequested;
    private static final CountDownLatch loopFinished = new CountDownLatch(1);

    private final boolean pretend;
    private final boolean events;
    private final double seconds;
    private final PrintStream out = System.out;

    private GamepadMonitor(boolean pretend, boolean events, double seconds) {
        this.pretend = pretend;
        this.events = events;
        this.seconds = seconds;
    }

    /**
     * Runs the monitor; see the class comment for the options.
     *
     * @param args the command line
     */
    public static void main(String[] args) {
        boolean pretend = false;
        boolean events = false;
        double seconds = 0;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--pretend":
                    pretend = true;
                    break;
                case "--events":
                    events = true;
                    break;
                case "--seconds":
                    seconds = i + 1 < args.length ? parseSeconds(args[++i]) : -1;
                    if (seconds <= 0) {
                        usageError("--seconds needs a positive number");
                    }
                    break;
                case "-h":
                case "--help":
                    System.out.println(USAGE);
                    return;
                case "--diagnose":
                    System.exit(diagnose());
                    return;
                case "--version":
                    System.out.println("kiravel-gamepad " + DesktopGamepads.version());
                    System.out.println("SDL " + DesktopGamepads.sdlVersion() + " (linked in)");
                    return;
                default:
                    usageError("unknown option " + args[i]);
            }
        }
        int status;
        try {
            status = new GamepadMonitor(pretend, events, seconds).run();
        } finally {
            loopFinished.countDown();
        }
        if (status != 0) {
            System.exit(status);
        }
    }

    /** Prints the diagnosis's findings; the exit status: 0 when none is a problem, 1 otherwise. */
    private static int diagnose() {
        List<GamepadDiagnosis.Finding> findings = GamepadDiagnosis.run();
        for (String line : DiagnosisText.lines(findings, LiveView.DEFAULT_WIDTH)) {
            System.out.println(line);
        }
        for (GamepadDiagnosis.Finding finding : findings) {
            if (finding.kind().isProblem()) {
                return 1;
            }
        }
        return 0;
    }

    private static double parseSeconds(String text) {
        try {
            double value = Double.parseDouble(text);
            return Double.isFinite(value) ? value : -1;
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    private static void usageError(String problem) {
        System.err.println("kiravel-gamepad: " + problem);
        System.err.println(USAGE);
        System.exit(2);
    }

    private int run() {
        Runtime.getRuntime().addShutdownHook(new Thread(GamepadMonitor::onShutdown, "kiravel-monitor-exit"));
        try {
            // The loader's own reasons, not the JVM's bare text about the first native called.
            for (String refused : DesktopGamepads.load()) {
                System.err.println("kiravel-gamepad: passed over " + refused);
            }
        } catch (UnsatisfiedLinkError e) {
            System.err.println("kiravel-gamepad: cannot load the native library: " + e.getMessage());
            return 1;
        }
        String error = DesktopGamepads.start();
        if (error != null) {
            System.err.println("kiravel-gamepad: SDL's gamepad support did not start: "
                    + (error.isEmpty() ? "SDL gave no reason" : error));
            return 1;
        }
        try {
            return loop();
        } finally {
            DesktopGamepads.stop();
        }
    }

    /** Runs on the JVM's exit thread: never touches the bridge, only asks the loop to finish. */
    private static void onShutdown() {
        stopRequested = true;
        try {
            loopFinished.await(HOOK_WAIT_MILLIS, TimeUnit.MILLISECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private int loop() {
        boolean terminal = !events && Terminal.takesEscapes();
        MonitorState state = new MonitorState(new GamepadState());
        PretendSession session = null;
        if (pretend) {
            session = new PretendSession();
            if (!session.begin()) {
                System.err.println("kiravel-gamepad: SDL refused to plug in the pretend controller");
                return 1;
            }
        }
        long begun = System.nanoTime();
        long deadline = seconds > 0 ? begun + (long) (seconds * 1e9) : Long.MAX_VALUE;
        int[] records = new int[RECORDS_PER_POLL * DesktopGamepads.RECORD_INTS];
        StringBuilder lines = new StringBuilder();
        List<String> shown = null;
        long shownAt = 0;
        boolean pending = false;
        Terminal.Size size = new Terminal.Size(0, 0);
        long sizeAskedAt = begun - SIZE_NANOS;
        long diagnosedAt = begun - DIAGNOSIS_NANOS;
        if (terminal) {
            out.print(Terminal.HIDE_CURSOR + Terminal.CLEAR_SCREEN);
        }
        try {
            long nextTick = begun;
            while (!stopRequested) {
                long now = System.nanoTime();
                if (now - deadline >= 0 || (session != null && session.finished(now))) {
                    break;
                }
                if (session != null) {
                    session.advance(now);
                }
                drain(records, state, session, events ? lines : null, now);
                if (session == null && !events && state.pads.count() == 0) {
                    if (now - diagnosedAt >= DIAGNOSIS_NANOS) {
                        state.findings = GamepadDiagnosis.run(); // the screen follows what changes
                        diagnosedAt = now;
                    }
                } else {
                    diagnosedAt = now - DIAGNOSIS_NANOS; // fresh findings as soon as the last pad leaves
                }
                if (events) {
                    if (lines.length() > 0) {
                        out.print(lines);
                        out.flush();
                        lines.setLength(0);
                    }
                } else {
                    if (terminal && now - sizeAskedAt >= SIZE_NANOS) {
                        size = Terminal.size(); // follows the terminal being resized
                        sizeAskedAt = now;
                    }
                    List<String> frame = frame(state, session, now, width(size));
                    pending = !frame.equals(shown);
                    if (pending && (terminal || now - shownAt >= PLAIN_FRAME_NANOS)) {
                        show(terminal ? Terminal.fit(frame, size.rows()) : frame, terminal);
                        shown = frame;
                        shownAt = now;
                        pending = false;
                    }
                }
                if (out.checkError()) {
                    break; // the reader went away, for example a pipe into head
                }
                nextTick += TICK_NANOS;
                long wait = nextTick - System.nanoTime();
                if (wait > 0) {
                    sleep(wait);
                } else {
                    nextTick = System.nanoTime();
                }
            }
            if (pending && !terminal) {
                show(frame(state, session, System.nanoTime(), LiveView.DEFAULT_WIDTH), false); // the last state, even if early
            }
        } finally {
            if (terminal) {
                out.print(Terminal.SHOW_CURSOR);
                out.flush();
            }
        }
        if (session != null && !session.arrived()) {
            System.err.println("kiravel-gamepad: the pretend controller was plugged in but never reported");
            return 1;
        }
        return 0;
    }

    /**
     * Polls until SDL's queue is empty, applying every record to {@code state}, showing it to the
     * pretend session, and, with {@code lines} given, appending its event line there. The state
     * asks for a new controller's name at once, while the bridge surely still holds it.
     */
    private static void drain(int[] records, MonitorState state, PretendSession session,
            StringBuilder lines, long now) {
        int count;
        do {
            count = DesktopGamepads.poll(records);
            for (int at = 0; at < count * DesktopGamepads.RECORD_INTS; at += DesktopGamepads.RECORD_INTS) {
                int kind = records[at];
                int id = records[at + 1];
                int first = records[at + 2];
                int second = records[at + 3];
                state.apply(kind, id, first, second);
                if (session != null) {
                    session.observe(kind, id, now);
                }
                if (lines != null) {
                    int slot = kind == DesktopGamepads.RECORD_ADDED ? state.pads.slotOf(id) : -1;
                    String name = slot >= 0 ? state.pads.name(slot) : null;
                    lines.append(EventLines.format(kind, id, first, second, name)).append('\n');
                }
            }
        } while (count == RECORDS_PER_POLL);
    }

    private static List<String> frame(MonitorState state, PretendSession session, long now, int width) {
        return LiveView.frame(state, session == null ? "" : session.status(now), width);
    }

    /** The terminal's width, leaving its last column free: writing there wraps on some terminals. */
    private static int width(Terminal.Size size) {
        return size.columns() > 1 ? size.columns() - 1 : LiveView.DEFAULT_WIDTH;
    }

    private void show(List<String> frame, boolean terminal) {
        out.print(terminal ? Terminal.redraw(frame) : String.join("\n", frame) + "\n\n");
        out.flush();
    }

    private static void sleep(long nanos) {
        try {
            TimeUnit.NANOSECONDS.sleep(nanos);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            stopRequested = true;
        }
    }
}
