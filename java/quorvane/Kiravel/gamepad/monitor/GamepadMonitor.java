package quorvane.Kiravel.gamepad.monitor;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import quorvane.Kiravel.gamepad.DesktopGamepads;
import quorvane.Kiravel.gamepad.GamepadDiagnosis;
import quorvane.Kiravel.gamepad.GamepadRecorder;
import quorvane.Kiravel.gamepad.GamepadReplay;
import quorvane.Kiravel.gamepad.GamepadState;
import quorvane.Kiravel.gamepad.GamepadVersions;

/**
 * The jar's main class: a live terminal view of every connected controller, or with
 * {@code --window} a window that draws them ({@link GamepadWindow}).
 *
 * <pre>
 * java -jar kiravel-gamepad.jar [--pretend | --replay FILE] [--record FILE] [--events | --window] [--seconds N] | --diagnose | --version
 * </pre>
 *
 * <p>Each pass of the loop, about 60 a second, is one update of the monitor's
 * {@link GamepadState}: {@code --record} writes them to a file, and {@code --replay} plays such a
 * file back one update a pass, without the native library, each pass as long after the one before
 * as the recording's times say, pauses shortened to a second ({@link ReplayPace}; a recording of
 * the first format has no times: 60 a second).
 *
 * <p>The bridge is single-threaded, so every native call is made from the thread running
 * {@link #main}. Ctrl-C only raises a flag through a shutdown hook; the loop sees it, stops the
 * bridge and puts the terminal back, and the hook waits for that before the JVM goes down.
 */
public final class GamepadMonitor {
    private static final String USAGE = String.join("\n",
            "usage: java -jar kiravel-gamepad.jar [--pretend | --replay FILE] [--record FILE] [--events | --window]",
            "                                     [--seconds N] | --diagnose | --version",
            "  --pretend    plug in the pretend controller and play a short scripted session",
            "               through it, then exit (about ten seconds)",
            "  --record FILE  write what the monitor is fed, update by update, to FILE",
            "  --replay FILE  show a recording instead of the controllers, at the pace it was",
            "               made, then exit; needs no native library. A pause of over a second",
            "               (between two updates, or with no input) is shown as one second; a",
            "               recording of the first format, which has no times, plays 60 updates",
            "               a second",
            "  --events     print one plain line per event instead of the live view",
            "  --window     draw the controllers in a window instead, which stays until closed",
            "               (after --pretend and --replay too); a replay there pauses with",
            "               Space and steps a frame with Right",
            "  --seconds N  exit after N seconds",
            "  --diagnose   say what keeps controllers from showing up, and exit: status 0 when",
            "               nothing is wrong, 1 otherwise",
            "  --version    print the library's version and the SDL version linked in",
            "Without --pretend or --seconds it runs until Ctrl-C (the window: until closed).");

    /** About 60 polls a second. */
    private static final long TICK_NANOS = 1_000_000_000L / 60;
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
    private final boolean window;
    private final double seconds;
    private final Path record;
    private final Path replay;
    private final PrintStream out = System.out;
    private boolean replayFailed;

    private GamepadMonitor(boolean pretend, boolean events, boolean window, double seconds, Path record, Path replay) {
        this.pretend = pretend;
        this.events = events;
        this.window = window;
        this.seconds = seconds;
        this.record = record;
        this.replay = replay;
    }

    /**
     * Runs the monitor; see the class comment for the options.
     *
     * @param args the command line
     */
    public static void main(String[] args) {
        boolean pretend = false;
        boolean events = false;
        boolean window = false;
        double seconds = 0;
        Path record = null;
        Path replay = null;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--pretend":
                    pretend = true;
                    break;
                case "--events":
                    events = true;
                    break;
                case "--window":
                    window = true;
                    break;
                case "--seconds":
                    seconds = i + 1 < args.length ? parseSeconds(args[++i]) : -1;
                    if (seconds <= 0) {
                        usageError("--seconds needs a positive number");
                    }
                    break;
                case "--record":
                    record = fileArgument(args, ++i, "--record");
                    break;
                case "--replay":
                    replay = fileArgument(args, ++i, "--replay");
                    break;
                case "-h":
                case "--help":
                    System.out.println(USAGE);
                    return;
                case "--diagnose":
                    System.exit(diagnose());
                    return;
                case "--version":
                    System.out.println("kiravel-gamepad " + GamepadVersions.library());
                    System.out.println("SDL " + GamepadVersions.sdl() + " (linked in)");
                    return;
                default:
                    usageError("unknown option " + args[i]);
            }
        }
        if (pretend && replay != null) {
            usageError("--pretend and --replay do not go together");
        }
        if (record != null && replay != null && sameFile(record, replay)) {
            usageError("--record " + record + " is the recording that --replay reads: recording would destroy it");
        }
        if (events && window) {
            usageError("--events and --window do not go together");
        }
        if (window) {
            String problem = WindowCheck.problem();
            if (problem != null) {
                System.err.println("kiravel-gamepad: " + problem);
                System.exit(1);
            }
        }
        int status;
        try {
            status = new GamepadMonitor(pretend, events, window, seconds, record, replay).run();
        } finally {
            loopFinished.countDown();
        }
        if (status != 0 || window) {
            System.exit(status); // a window leaves AWT's threads behind, which would keep the JVM up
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

    private static Path fileArgument(String[] args, int at, String option) {
        if (at >= args.length || args[at].isEmpty()) {
            usageError(option + " needs a file");
        }
        return Paths.get(args[at]);
    }

    /** Whether two names reach one file, through links or another spelling; false when either is missing. */
    private static boolean sameFile(Path one, Path other) {
        try {
            return Files.isSameFile(one, other);
        } catch (IOException e) {
            return false;
        }
    }

    /** What is wrong with a file, in words: for some failures the JDK's message is only the file's name. */
    static String fileProblem(Path file, IOException e) {
        if (e instanceof NoSuchFileException) {
            Path folder = file.toAbsolutePath().getParent();
            return folder != null && !Files.isDirectory(folder) ? "there is no folder " + folder : "there is no such file";
        }
        if (e instanceof AccessDeniedException) {
            return "permission denied";
        }
        if (e instanceof FileSystemException && ((FileSystemException) e).getReason() != null) {
            return ((FileSystemException) e).getReason();
        }
        return e.getMessage();
    }

    private static void usageError(String problem) {
        System.err.println("kiravel-gamepad: " + problem);
        System.err.println(USAGE);
        System.exit(2);
    }

    private int run() {
        Runtime.getRuntime().addShutdownHook(new Thread(GamepadMonitor::onShutdown, "kiravel-monitor-exit"));
        if (replay != null) {
            try (GamepadReplay source = GamepadReplay.open(replay)) {
                return recorded(source);
            } catch (FileSystemException e) {
                System.err.println("kiravel-gamepad: cannot replay " + replay + ": " + fileProblem(replay, e));
                return 1;
            } catch (IOException e) {
                System.err.println("kiravel-gamepad: cannot replay: " + e.getMessage()); // it names the file and line
                return 1;
            }
        }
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
            return recorded(null);
        } finally {
            DesktopGamepads.stop();
        }
    }

    /** The loop, fed by the bridge or by {@code source}, with what it is fed written to the --record file. */
    private int recorded(GamepadReplay source) {
        GamepadState pads = new GamepadState();
        if (record == null) {
            return feed(pads, source);
        }
        GamepadRecorder recorder;
        try {
            // A replay recorded again keeps its times, so that the copy matches it.
            recorder = source != null && source.began() != null
                    ? GamepadRecorder.create(record, source.began(), source::millis)
                    : GamepadRecorder.create(record);
        } catch (IOException e) {
            System.err.println("kiravel-gamepad: cannot record to " + record + ": " + fileProblem(record, e));
            return 1;
        }
        pads.recordTo(recorder);
        int status = feed(pads, source);
        try {
            recorder.close();
        } catch (IOException e) {
            System.err.println("kiravel-gamepad: the recording in " + record + " is incomplete: " + e.getMessage());
            return status != 0 ? status : 1;
        }
        return status;
    }

    /** The terminal view or the window, fed by the bridge or by {@code source}. */
    private int feed(GamepadState pads, GamepadReplay source) {
        return window ? GamepadWindow.run(pads, source, pretend, seconds, () -> stopRequested) : loop(pads, source);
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

    private int loop(GamepadState pads, GamepadReplay source) {
        boolean terminal = !events && Terminal.takesEscapes();
        MonitorState state = new MonitorState(pads);
        PretendSession session = pretend ? PretendSession.plugIn() : null;
        if (pretend && session == null) {
            return 1;
        }
        long begun = System.nanoTime();
        boolean paced = source != null && source.began() != null;
        ReplayPace pace = new ReplayPace();
        long deadline = seconds > 0 ? begun + (long) (seconds * 1e9) : Long.MAX_VALUE;
        int[] records = new int[BridgeFeed.RECORDS_PER_POLL * DesktopGamepads.RECORD_INTS];
        StringBuilder lines = new StringBuilder();
        List<String> shown = null;
        long shownAt = 0;
        boolean pending = false;
        Terminal.Size size = new Terminal.Size(0, 0);
        long sizeAskedAt = begun - SIZE_NANOS;
        long diagnosedAt = begun - DIAGNOSIS_NANOS;
        long builtAt = begun - TICK_NANOS;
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
                if (source == null) {
                    BridgeFeed.drain(records, state, session, events ? lines : null, now);
                } else {
                    int played = replayed(source, records, state, events ? lines : null);
                    if (played < 0) {
                        break;
                    }
                    if (paced) {
                        long wait = Math.min(begun + pace.due(source.millis(), played == 0), deadline) - System.nanoTime();
                        if (wait > 0) {
                            sleep(wait);
                        }
                        now = System.nanoTime();
                    }
                }
                if (source == null && session == null && !events && state.pads.count() == 0) {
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
                    if (paced && now - builtAt < TICK_NANOS) {
                        pending = true; // a recording faster than the screen: drawn at most 60 times a second
                    } else {
                        builtAt = now;
                        List<String> frame = frame(state, session, source, now, width(size));
                        pending = !frame.equals(shown);
                        if (pending && (terminal || now - shownAt >= PLAIN_FRAME_NANOS)) {
                            show(terminal ? Terminal.fit(frame, size.rows()) : frame, terminal);
                            shown = frame;
                            shownAt = now;
                            pending = false;
                        }
                    }
                }
                if (out.checkError()) {
                    break; // the reader went away, for example a pipe into head
                }
                if (paced) {
                    continue; // the next update waits for its own time
                }
                nextTick += TICK_NANOS;
                long wait = nextTick - System.nanoTime();
                if (wait > 0) {
                    sleep(wait);
                } else {
                    nextTick = System.nanoTime();
                }
            }
            if (pending) { // the last state, even if early
                List<String> frame = frame(state, session, source, System.nanoTime(), terminal ? width(size) : LiveView.DEFAULT_WIDTH);
                show(terminal ? Terminal.fit(frame, size.rows()) : frame, terminal);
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
        return replayFailed ? 1 : 0;
    }

    /** One update of the state from a recording: the records it fed, or -1 at its end or where it is damaged. */
    private int replayed(GamepadReplay source, int[] records, MonitorState state, StringBuilder lines) {
        int count;
        try {
            count = source.next(state.pads, records);
        } catch (IOException e) {
            System.err.println("kiravel-gamepad: the replay stops: " + e.getMessage()); // it names the file and line
            replayFailed = true;
            return -1;
        }
        for (int at = 0; at < count * DesktopGamepads.RECORD_INTS; at += DesktopGamepads.RECORD_INTS) {
            state.note(records[at], records[at + 1], records[at + 2], records[at + 3]);
            BridgeFeed.eventLine(records, at, state, lines);
        }
        return count;
    }

    private static List<String> frame(MonitorState state, PretendSession session, GamepadReplay source, long now,
            int width) {
        String status = session != null ? session.status(now) : source != null ? replayStatus(source) : "";
        String empty = session != null ? LiveView.NONE_PRETEND : source != null ? LiveView.NONE_REPLAY : LiveView.NONE_LIVE;
        return LiveView.frame(state, status, width, empty);
    }

    /** Which recording is shown and how far into it: what a bug report says about when. */
    static String replayStatus(GamepadReplay source) {
        if (source.began() == null || source.millis() < 0) {
            return "replaying a recording";
        }
        return String.format(Locale.ROOT, "replaying a recording made %s: %.1f s in", source.began(), source.millis() / 1000.0);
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
