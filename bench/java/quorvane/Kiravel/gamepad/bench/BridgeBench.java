package quorvane.Kiravel.gamepad.bench;

import java.io.IOException;
import java.io.StringReader;
import java.io.UncheckedIOException;
import java.io.Writer;
import java.lang.management.ManagementFactory;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.Locale;

import quorvane.Kiravel.gamepad.AnyPad;
import quorvane.Kiravel.gamepad.ButtonRepeat;
import quorvane.Kiravel.gamepad.DesktopGamepads;
import quorvane.Kiravel.gamepad.GamepadAxis;
import quorvane.Kiravel.gamepad.GamepadSlot;
import quorvane.Kiravel.gamepad.GamepadRecorder;
import quorvane.Kiravel.gamepad.GamepadReplay;
import quorvane.Kiravel.gamepad.GamepadState;
import quorvane.Kiravel.gamepad.MenuNavigation;
import quorvane.Kiravel.gamepad.PadAxis;
import quorvane.Kiravel.gamepad.PadButton;
import quorvane.Kiravel.gamepad.PadStick;
import quorvane.Kiravel.gamepad.StickAsDpad;

/**
 * The bridge called from Java against the same SDL calls made bare from C, in one JVM.
 *
 * <p>Every figure is the median of repeated trials after warm-up trials. Bridge and SDL trials
 * alternate, and which of the two goes first alternates too, so machine noise hits both alike;
 * a ratio is the median of the ratios of paired trials. Rows go to standard output as
 * tab-separated fields: measure, bridge, SDL, ratio (bridge cost over SDL cost), goal.
 *
 * <p>Usage: {@code BridgeBench run}, {@code BridgeBench rss-bridge} or {@code BridgeBench rss-sdl},
 * with the system properties {@code kiravel.gamepad.library} (the bridge) and
 * {@code kiravel.bench.rawsdl} (the reference library). The two rss modes are meant for a fresh
 * JVM each and print the resident memory gained by bringing SDL up, in KiB.
 */
public final class BridgeBench {
    private static final int VENDOR = 0x045e;
    private static final int PRODUCT = 0x028e;
    private static final int GUIDE_BUTTON = 5;
    private static final int BUTTONS = 26;
    private static final int AXES = 6;
    private static final int WARMUP = 5;
    private static final int TRIALS = 31;

    /** Keeps results alive so the JIT cannot drop the loops that make them. */
    private static volatile long sink;
    private static volatile float floatSink;
    private static int flips;
    /** Fed with every record the bench polls once the pretend pad is plugged. */
    private static final GamepadState state = new GamepadState();

    private BridgeBench() {
    }

    /** One timed trial; returns its figure (nanoseconds per operation, or similar). */
    private interface Trial {
        double run();
    }

    private static final class Paired {
        final double bridge;
        final double sdl;
        final double ratio;

        Paired(double bridge, double sdl, double ratio) {
            this.bridge = bridge;
            this.sdl = sdl;
            this.ratio = ratio;
        }
    }

    public static void main(String[] args) throws IOException {
        String mode = args.length == 1 ? args[0] : "";
        // Loaded by path here, so that the measurement needs nothing of the jar's loader.
        switch (mode) {
            case "run":
                System.load(property("kiravel.gamepad.library"));
                System.load(property("kiravel.bench.rawsdl"));
                run();
                break;
            case "rss-bridge":
                System.load(property("kiravel.gamepad.library"));
                rss(true);
                break;
            case "rss-sdl":
                System.load(property("kiravel.bench.rawsdl"));
                rss(false);
                break;
            default:
                throw new IllegalArgumentException("usage: BridgeBench run|rss-bridge|rss-sdl");
        }
    }

    private static String property(String name) {
        String value = System.getProperty(name);
        if (value == null) {
            throw new IllegalArgumentException("system property " + name + " is not set");
        }
        return value;
    }

    private static void run() {
        check(DesktopGamepads.start() == null, "start failed");
        check(RawSdl.init(), "SDL_Init failed in the reference library");
        int[] out = new int[64];

        Paired idle = interleave(
                () -> idleBridge(out, 100_000),
                () -> idleSdl(100_000));
        row("Idle poll, ns per call", idle, "%.1f", "<= 1.05");
        // The floor under it: SDL's call with the JNI call, GetArrayLength and the class
        // monitor that every poll pays, and the bridge against that floor.
        Paired lockedFloor = interleave(
                () -> idleFloor(out, 100_000, true),
                () -> idleSdl(100_000));
        row("Idle poll's floor: SDL_PollEvent in a synchronized JNI call that reads the array's length, ns per call",
                lockedFloor, "%.1f", "-");
        Paired floor = interleave(
                () -> idleFloor(out, 100_000, false),
                () -> idleSdl(100_000));
        row("Idle poll's floor without the class monitor, ns per call", floor, "%.1f", "-");
        Paired overFloor = interleave(
                () -> idleBridge(out, 100_000),
                () -> idleFloor(out, 100_000, true));
        row("Idle poll against its floor (SDL column: the synchronized floor), ns per call", overFloor, "%.1f", "-");

        plugBoth(out);
        Paired roundTrip = interleave(
                () -> roundTripBridge(out, 20_000),
                () -> roundTripSdl(20_000));
        row("Event round trip (pretendAxis + poll), ns per iteration", roundTrip, "%.1f", "<= 1.20");

        int[] big = new int[4 * 256];
        Paired drain = interleave(
                () -> drainBridge(big, 200),
                () -> drainSdl(200));
        row("Drain through a real JVM, M records/s (31-record bursts)",
                new Paired(1e3 / drain.bridge, 1e3 / drain.sdl, drain.ratio), "%.2f", "-");

        // Garbage: the pad is plugged and idle, so the first loop sees an empty queue.
        drainAll(out);
        double idleBytes = garbage(() -> {
            for (int i = 0; i < 1_000_000; i++) {
                sink += DesktopGamepads.poll(out);
            }
        });
        double roundTripBytes = garbage(() -> {
            for (int i = 0; i < 1_000_000; i++) {
                DesktopGamepads.pretendAxis(0, (++flips & 1) != 0 ? 32767 : -32768);
                sink += DesktopGamepads.poll(out);
            }
        });
        double frameBytes = garbage(() -> {
            for (int i = 0; i < 1_000_000; i++) {
                DesktopGamepads.pretendAxis(0, (++flips & 1) != 0 ? 32767 : -32768);
                state.update();
                floatSink += GamepadState.deadZone(state.axis(0, 0), 0.1f) + state.buttonsDown(0)
                        + (state.wasPressed(0, 0) ? 1 : 0)
                        + state.radialAxis(0, GamepadAxis.LEFTX, 0.15f) + state.radialAxis(0, GamepadAxis.LEFTY, 0.15f)
                        + (state.joined(0) ? 1 : 0) + (state.left(1) ? 1 : 0) + state.slotsJoined() + state.slotsLeft();
            }
        });
        // The menu helpers and a slot's view, every frame: the stick swings from end to end and
        // south goes down and up, so steps, repeats and presses happen all along.
        MenuNavigation menu = new MenuNavigation(state, PadStick.LEFT, 24, 6);
        ButtonRepeat repeat = new ButtonRepeat(state, PadButton.SOUTH, 24, 6);
        StickAsDpad stick = new StickAsDpad(state, PadStick.RIGHT, 0.5f, 0.3f);
        GamepadSlot view = state.slot(0);
        double menuBytes = garbage(() -> {
            for (int i = 0; i < 1_000_000; i++) {
                DesktopGamepads.pretendAxis(GamepadAxis.LEFTY, (++flips & 1) != 0 ? 32767 : -32768);
                DesktopGamepads.pretendButton(0, (flips & 2) != 0);
                state.update();
                menu.update(i);
                repeat.update(i);
                stick.update();
                floatSink += menu.stepAny().dy() + menu.step(0).dx() + (repeat.fired(0) ? 1 : 0) + repeat.slotsFired()
                        + AnyPad.pressed(state, PadButton.SOUTH) + AnyPad.slotsPressed(state, PadButton.EAST)
                        + stick.direction(0).ordinal() + (view.isDown(PadButton.SOUTH) ? 1 : 0)
                        + (view.wasPressed(PadButton.SOUTH) ? 1 : 0) + view.axis(PadAxis.LEFTY)
                        + view.radialAxis(PadAxis.LEFTX, 0.15f) + view.label(PadButton.SOUTH) + view.type();
            }
        });
        DesktopGamepads.pretendButton(0, false);
        drainAll(out);
        rowText("Java heap bytes allocated per poll, empty queue (1,000,000 calls)",
                format("%.6f", idleBytes / 1e6), "-", "-", "0");
        rowText("Java heap bytes allocated per poll, round-trip loop (1,000,000 calls)",
                format("%.6f", roundTripBytes / 1e6), "-", "-", "0");
        rowText("Java heap bytes allocated per frame, poll + GamepadState update and reads, edges, joined/left, radial dead zone (1,000,000 frames)",
                format("%.6f", frameBytes / 1e6), "-", "-", "0");
        rowText("Java heap bytes allocated per frame, poll + GamepadState update + menu navigation, button repeat, stick as d-pad, any-pad press and a slot's view (1,000,000 frames)",
                format("%.6f", menuBytes / 1e6), "-", "-", "0");
        rowText("Java heap bytes allocated per frame, GamepadState fed a record a frame with a GamepadRecorder attached (1,000,000 frames)",
                format("%.6f", recordingGarbage(1_000_000) / 1e6), "-", "-", "0");
        rowText("Java heap bytes allocated per frame, GamepadReplay.next of a timed recording, a record a frame (1,000,000 frames)",
                format("%.6f", replayGarbage(1_000_000) / 1e6), "-", "-", "0");

        DesktopGamepads.pretendUnplug();
        drainAll(out);
        DesktopGamepads.stop();
        RawSdl.quit();
        startStop();
    }

    private static double idleBridge(int[] out, int calls) {
        long records = 0;
        long start = System.nanoTime();
        for (int i = 0; i < calls; i++) {
            records += DesktopGamepads.poll(out);
        }
        long took = System.nanoTime() - start;
        check(records == 0, "idle poll found events");
        return (double) took / calls;
    }

    private static double idleFloor(int[] out, int calls, boolean locked) {
        long records = 0;
        long start = System.nanoTime();
        if (locked) {
            for (int i = 0; i < calls; i++) {
                records += RawSdl.pollOnceLocked(out);
            }
        } else {
            for (int i = 0; i < calls; i++) {
                records += RawSdl.pollOnce(out);
            }
        }
        long took = System.nanoTime() - start;
        check(records == 0, "idle SDL_PollEvent found events");
        return (double) took / calls;
    }

    private static double idleSdl(int calls) {
        long start = System.nanoTime();
        long events = RawSdl.idlePoll(calls);
        long took = System.nanoTime() - start;
        check(events == 0, "idle SDL_PollEvent found events");
        return (double) took / calls;
    }

    private static void plugBoth(int[] out) {
        int id = DesktopGamepads.pretendPlug(VENDOR, PRODUCT);
        check(id != 0, "pretendPlug failed");
        int added = 0;
        for (int n; (n = DesktopGamepads.poll(out)) > 0; ) {
            state.update(out, n);
            for (int r = 0; r < n; r++) {
                added += out[4 * r] == DesktopGamepads.RECORD_ADDED && out[4 * r + 1] == id ? 1 : 0;
            }
        }
        check(added == 1, "the pretend controller was not reported added once");
        check(state.slotOf(id) == 0, "the controller state did not take the pretend controller");
        flipInputs();
        drainAll(out);
        check(RawSdl.plug(VENDOR, PRODUCT), "the reference library could not plug its pad");
    }

    private static double roundTripBridge(int[] out, int iterations) {
        long records = 0;
        long start = System.nanoTime();
        for (int i = 0; i < iterations; i++) {
            DesktopGamepads.pretendAxis(0, (++flips & 1) != 0 ? 32767 : -32768);
            records += DesktopGamepads.poll(out);
        }
        long took = System.nanoTime() - start;
        check(records == iterations, "round trip: expected one record per iteration, got " + records);
        return (double) took / iterations;
    }

    private static double roundTripSdl(int iterations) {
        long start = System.nanoTime();
        long records = RawSdl.roundTrip(iterations);
        long took = System.nanoTime() - start;
        check(records == iterations, "SDL round trip: expected one event per iteration, got " + records);
        return (double) took / iterations;
    }

    /** Every button but guide (whose quick release SDL delays) and every axis moved once. */
    private static void flipInputs() {
        boolean on = (++flips & 1) != 0;
        for (int button = 0; button < BUTTONS; button++) {
            if (button != GUIDE_BUTTON) {
                DesktopGamepads.pretendButton(button, on);
            }
        }
        for (int axis = 0; axis < AXES; axis++) {
            DesktopGamepads.pretendAxis(axis, on ? 32767 : -32768);
        }
    }

    private static void drainAll(int[] out) {
        while (DesktopGamepads.poll(out) > 0) {
            sink++;
        }
    }

    /**
     * Nanoseconds per record. SDL turns a virtual pad's changes into events only when it pumps,
     * and poll pumps only once per drained queue, so a burst from Java holds one change of each
     * input; only the polls are timed.
     */
    private static double drainBridge(int[] big, int bursts) {
        long took = 0;
        long records = 0;
        for (int b = 0; b < bursts; b++) {
            flipInputs();
            long start = System.nanoTime();
            records += DesktopGamepads.poll(big);
            took += System.nanoTime() - start;
        }
        check(records == 31L * bursts, "drain: expected 31 records per burst, got " + records);
        return (double) took / records;
    }

    private static double drainSdl(int bursts) {
        long took = RawSdl.drainBursts(bursts);
        long records = RawSdl.records();
        check(records == 31L * bursts, "SDL drain: expected 31 events per burst, got " + records);
        return (double) took / records;
    }

    /** Bytes allocated while a recorded state is fed {@code frames} updates, each with a stick record. */
    private static double recordingGarbage(int frames) {
        GamepadState recorded = new GamepadState();
        recorded.recordTo(new GamepadRecorder(Writer.nullWriter()));
        recorded.update(new int[] {DesktopGamepads.RECORD_ADDED, 1, (VENDOR << 16) | PRODUCT, 2}, 1);
        int[] axis = {DesktopGamepads.RECORD_AXIS, 1, 0, 0};
        return garbage(() -> {
            for (int frame = 0; frame < frames; frame++) {
                axis[3] = (frame & 1) != 0 ? 32767 : -32768;
                recorded.update(axis, 1);
            }
        });
    }

    /**
     * Bytes allocated while replaying a recording of {@code frames} updates, each with a stick
     * record: the replays and states are made before, so only playing is counted.
     */
    private static double replayGarbage(int frames) {
        StringBuilder text = new StringBuilder(GamepadRecorder.HEADER).append("\nbegan 2026-12-31T23:07:40Z\n")
                .append("frame 0\n1 1 ").append((VENDOR << 16) | PRODUCT).append(" 2\n");
        for (int frame = 1; frame <= frames; frame++) {
            text.append("frame ").append(frame * 16L).append("\n4 1 0 ").append((frame & 1) != 0 ? 32767 : -32768).append('\n');
        }
        String recording = text.append("end\n").toString();
        GamepadReplay[] replays = new GamepadReplay[4]; // garbage() runs the loop four times
        GamepadState[] states = new GamepadState[replays.length];
        try {
            for (int i = 0; i < replays.length; i++) {
                replays[i] = new GamepadReplay(new StringReader(recording));
                states[i] = new GamepadState();
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        int[] run = {0};
        return garbage(() -> {
            GamepadReplay replay = replays[run[0]];
            GamepadState replayed = states[run[0]++];
            try {
                while (replay.next(replayed)) {
                    floatSink += replayed.axis(0, GamepadAxis.LEFTX);
                }
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
            check(replayed.count() == 1 && replay.millis() == frames * 16L, "the replay did not play to its end");
        });
    }

    /** Median bytes allocated on this thread by the loop, over three runs after one warm-up. */
    private static double garbage(Runnable loop) {
        com.sun.management.ThreadMXBean threads =
                (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
        check(threads.isThreadAllocatedMemorySupported() && threads.isThreadAllocatedMemoryEnabled(),
                "this JVM does not count allocated bytes per thread");
        long thread = Thread.currentThread().getId();
        loop.run();
        double[] bytes = new double[3];
        for (int i = 0; i < bytes.length; i++) {
            long before = threads.getThreadAllocatedBytes(thread);
            loop.run();
            long after = threads.getThreadAllocatedBytes(thread);
            bytes[i] = after - before;
        }
        return median(bytes);
    }

    private static void startStop() {
        double[][] bridge = new double[2][TRIALS];
        double[][] sdl = new double[2][TRIALS];
        double[][] ratio = new double[3][TRIALS];
        for (int i = -WARMUP; i < TRIALS; i++) {
            double[] b = new double[2];
            double[] s = new double[2];
            if ((i & 1) == 0) {
                startStopBridge(b);
                startStopSdl(s);
            } else {
                startStopSdl(s);
                startStopBridge(b);
            }
            if (i >= 0) {
                for (int k = 0; k < 2; k++) {
                    bridge[k][i] = b[k];
                    sdl[k][i] = s[k];
                    ratio[k][i] = b[k] / s[k];
                }
                ratio[2][i] = (b[0] + b[1]) / (s[0] + s[1]);
            }
        }
        row("start, ms", new Paired(median(bridge[0]), median(sdl[0]), median(ratio[0])), "%.3f", "<= 1.10");
        row("stop, ms", new Paired(median(bridge[1]), median(sdl[1]), median(ratio[1])), "%.3f", "<= 1.10");
        double[] bridgeBoth = new double[TRIALS];
        double[] sdlBoth = new double[TRIALS];
        for (int i = 0; i < TRIALS; i++) {
            bridgeBoth[i] = bridge[0][i] + bridge[1][i];
            sdlBoth[i] = sdl[0][i] + sdl[1][i];
        }
        row("start + stop, ms", new Paired(median(bridgeBoth), median(sdlBoth), median(ratio[2])), "%.3f", "<= 1.10");
    }

    private static void startStopBridge(double[] ms) {
        long t0 = System.nanoTime();
        String error = DesktopGamepads.start();
        long t1 = System.nanoTime();
        DesktopGamepads.stop();
        long t2 = System.nanoTime();
        check(error == null, "start failed: " + error);
        ms[0] = (t1 - t0) / 1e6;
        ms[1] = (t2 - t1) / 1e6;
    }

    private static void startStopSdl(double[] ms) {
        long t0 = System.nanoTime();
        boolean ok = RawSdl.init();
        long t1 = System.nanoTime();
        RawSdl.quit();
        long t2 = System.nanoTime();
        check(ok, "SDL_Init failed in the reference library");
        ms[0] = (t1 - t0) / 1e6;
        ms[1] = (t2 - t1) / 1e6;
    }

    private static Paired interleave(Trial bridge, Trial sdl) {
        double[] b = new double[TRIALS];
        double[] s = new double[TRIALS];
        double[] r = new double[TRIALS];
        for (int i = -WARMUP; i < TRIALS; i++) {
            double bt;
            double st;
            if ((i & 1) == 0) {
                bt = bridge.run();
                st = sdl.run();
            } else {
                st = sdl.run();
                bt = bridge.run();
            }
            if (i >= 0) {
                b[i] = bt;
                s[i] = st;
                r[i] = bt / st;
            }
        }
        return new Paired(median(b), median(s), median(r));
    }

    /**
     * Resident memory gained by start (or bare SDL_Init) in a fresh JVM, and by that plus the
     * first thousand polls. The classes are initialised before the first reading, so that only
     * what SDL and the bridge take is counted.
     */
    private static void rss(boolean bridge) throws IOException {
        int[] out = new int[64];
        sink += bridge ? DesktopGamepads.vendorOf(out.length) : RawSdl.records();
        sink += residentKiB();
        long before = residentKiB();
        // Read before the results are checked: a failure message would load classes.
        boolean up = bridge ? DesktopGamepads.start() == null : RawSdl.init();
        long started = residentKiB();
        check(up, "SDL did not come up");
        if (bridge) {
            for (int i = 0; i < 1000; i++) {
                sink += DesktopGamepads.poll(out);
            }
        } else {
            sink += RawSdl.idlePoll(1000);
        }
        long polled = residentKiB();
        System.out.println((started - before) + "\t" + (polled - before));
        if (bridge) {
            DesktopGamepads.stop();
        } else {
            RawSdl.quit();
        }
    }

    private static long residentKiB() throws IOException {
        for (String line : Files.readAllLines(Paths.get("/proc/self/status"))) {
            if (line.startsWith("VmRSS:")) {
                return Long.parseLong(line.replaceAll("[^0-9]", ""));
            }
        }
        throw new IOException("no VmRSS in /proc/self/status");
    }

    private static double median(double[] values) {
        double[] sorted = values.clone();
        Arrays.sort(sorted);
        int n = sorted.length;
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

    private static void row(String measure, Paired p, String figure, String goal) {
        rowText(measure, format(figure, p.bridge), format(figure, p.sdl), format("%.3f", p.ratio), goal);
    }

    private static void rowText(String measure, String bridge, String sdl, String ratio, String goal) {
        System.out.println(measure + "\t" + bridge + "\t" + sdl + "\t" + ratio + "\t" + goal);
        System.out.flush();
    }

    private static String format(String pattern, double value) {
        return String.format(Locale.ROOT, pattern, value);
    }

    private static void check(boolean condition, String message) {
        if (!condition) {
            throw new IllegalStateException(message);
        }
    }
}
