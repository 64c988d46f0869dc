package quorvane.Kiravel.gamepad.lab;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.locks.LockSupport;
import java.util.function.Predicate;

import quorvane.Kiravel.gamepad.DesktopGamepads;

/**
 * One lab scenario inside the guest: real kernel pads, played by device programs, seen through
 * the shipped jar exactly as an application sees them. Prints what came back and ends with a
 * line "PASS" or "FAIL: reason".
 *
 * <p>Usage: {@code LabScenario DEVICES_DIR cold|hot FAMILY[,FAMILY] [LATENCY_FILE]}
 */
public final class LabScenario {
    private static final long STEP_TIMEOUT_NS = 20_000_000_000L;
    private static final long QUIET_NS = 1_500_000_000L;
    /** How close to 0 a stick must come back; SDL gives a DS4's centre byte 128 as 128. */
    private static final int STICK_REST_TOLERANCE = 256;
    private static final String[] STICKS = {"leftx", "lefty", "rightx", "righty"};
    private static final String[] TRIGGERS = {"lefttrigger", "righttrigger"};

    record Rec(int kind, int id, int first, int second, long at) {
        @Override
        public String toString() {
            return "[" + kind + " " + id + " " + first + " " + second + "]";
        }
    }

    static final class Failure extends Exception {
        private static final long serialVersionUID = 1L;

        Failure(String message) {
            super(message);
        }
    }

    private final int[] buffer = new int[64 * DesktopGamepads.RECORD_INTS];
    private final List<Rec> records = new ArrayList<>();
    private int consumed;
    private final Map<PadDevice, Integer> ids = new HashMap<>();
    private final List<Long> latencies = new ArrayList<>();
    private final PrintStream out = System.out;

    public static void main(String[] args) throws Exception {
        if (args.length < 3) {
            System.err.println("usage: LabScenario DEVICES_DIR cold|hot FAMILY[,FAMILY] [LATENCY_FILE]");
            System.exit(2);
        }
        Path devices = Path.of(args[0]);
        boolean cold = args[1].equals("cold");
        List<PadDevice> pads = new ArrayList<>();
        LabScenario scenario = new LabScenario();
        try {
            for (String family : args[2].split(",")) {
                pads.add(new PadDevice(PadFamily.named(family), devices));
            }
            scenario.run(pads, cold);
            if (args.length > 3) {
                scenario.writeLatencies(Path.of(args[3]));
            }
            System.out.println("PASS");
        } catch (Failure | IOException e) {
            scenario.printTail();
            System.out.println("FAIL: " + e.getMessage());
        } finally {
            for (PadDevice pad : pads) {
                pad.close();
            }
            DesktopGamepads.stop();
        }
    }

    private void run(List<PadDevice> pads, boolean cold) throws Failure, IOException {
        if (cold) {
            for (PadDevice pad : pads) {
                pad.send("plug");
            }
        }
        String error = DesktopGamepads.start();
        if (error != null) {
            throw new Failure("start() failed: " + error);
        }
        if (!cold) {
            expectQuiet("before any pad is plugged");
            for (PadDevice pad : pads) {
                pad.send("plug");
            }
        }
        expectAdded(pads);

        for (int step = 0; ; step++) {
            boolean any = false;
            for (PadDevice pad : pads) {
                List<String> script = script(pad.family);
                if (step < script.size()) {
                    any = true;
                    play(pad, script.get(step));
                }
            }
            if (!any) {
                break;
            }
        }
        for (PadDevice pad : pads) {
            unplugWhileHeld(pad);
        }
        expectQuiet("after every pad left");
        out.println("latency samples: " + latencies.size());
    }

    /** Every button pressed and released, every stick to both ends and back, both triggers. */
    private static List<String> script(PadFamily family) {
        List<String> script = new ArrayList<>();
        for (String control : family.buttons.keySet()) {
            script.add("press " + control);
            script.add("release " + control);
        }
        for (String stick : STICKS) {
            script.add("axis " + stick + " min");
            script.add("axis " + stick + " max");
            script.add("axis " + stick + " rest");
        }
        for (String trigger : TRIGGERS) {
            script.add("axis " + trigger + " max");
            script.add("axis " + trigger + " rest");
        }
        return script;
    }

    private void expectAdded(List<PadDevice> pads) throws Failure {
        long deadline = System.nanoTime() + STEP_TIMEOUT_NS;
        while (ids.size() < pads.size()) {
            Rec r = next(deadline, "the added records of " + pads.size() + " pad(s)");
            PadDevice pad = pads.stream()
                    .filter(p -> r.kind == DesktopGamepads.RECORD_ADDED && r.first == p.family.vendorProduct
                            && !ids.containsKey(p))
                    .findFirst()
                    .orElseThrow(() -> new Failure("unexpected record " + r + " while waiting for added records"));
            if (ids.containsValue(r.id)) {
                throw new Failure("controller " + r.id + " reported twice");
            }
            if (r.second != pad.family.sdlType) {
                throw new Failure(pad.family + " came with type " + r.second + ", expected " + pad.family.sdlType);
            }
            String name = DesktopGamepads.name(r.id);
            if (name == null || !name.chars().allMatch(c -> c >= 0x20 && c <= 0x7e)) {
                throw new Failure(pad.family + " has no printable name: " + name);
            }
            ids.put(pad, r.id);
            out.printf("added %s: id %d, word %08x, type %d, name \"%s\"%n", pad.family, r.id, r.first, r.second, name);
            skipStateAtRest();
        }
    }

    /**
     * A pad's state at arrival follows its added record: for a pad at rest, at most sticks a few
     * counts off centre (SDL gives a DS4's centre byte 128 as 128).
     */
    private void skipStateAtRest() {
        while (consumed < records.size()) {
            Rec r = records.get(consumed);
            if (r.kind != DesktopGamepads.RECORD_AXIS || !ids.containsValue(r.id)
                    || Math.abs(r.second) > STICK_REST_TOLERANCE) {
                return;
            }
            consumed++;
        }
    }

    private void play(PadDevice pad, String command) throws Failure, IOException {
        int id = ids.get(pad);
        String[] words = command.split(" ");
        long sent = pad.send(command);
        Rec last;
        if (words[0].equals("axis")) {
            int axis = axisNumber(words[1]);
            Predicate<Integer> target = axisTarget(words[1], words[2]);
            last = expectSequence(command, r -> r.kind == DesktopGamepads.RECORD_AXIS && r.id == id && r.first == axis,
                    r -> target.test(r.second));
        } else {
            int button = pad.family.buttons.get(words[1]);
            int down = words[0].equals("press") ? 1 : 0;
            last = expectSequence(command, r -> false,
                    r -> r.kind == DesktopGamepads.RECORD_BUTTON && r.id == id && r.first == button && r.second == down);
            if (down == 1) {
                out.printf("button %s %s -> %d%n", pad.family, words[1], button);
            }
        }
        latencies.add(last.at - sent);
    }

    /**
     * Reads records until one matches done; before it, only records that allowed accepts may come.
     * Returns the matching record.
     */
    private Rec expectSequence(String what, Predicate<Rec> allowed, Predicate<Rec> done) throws Failure {
        long deadline = System.nanoTime() + STEP_TIMEOUT_NS;
        for (;;) {
            Rec r = next(deadline, "the records of \"" + what + "\"");
            if (done.test(r)) {
                return r;
            }
            if (!allowed.test(r)) {
                throw new Failure("unexpected record " + r + " for \"" + what + "\"");
            }
        }
    }

    /** A button held and a stick away from rest when the pad leaves: release and rest come first. */
    private void unplugWhileHeld(PadDevice pad) throws Failure, IOException {
        int id = ids.get(pad);
        play(pad, "press south");
        play(pad, "axis leftx max");
        pad.send("unplug");
        boolean released = false;
        boolean leftxRest = false;
        long deadline = System.nanoTime() + STEP_TIMEOUT_NS;
        for (;;) {
            Rec r = next(deadline, "the removal of " + pad.family);
            if (r.kind == DesktopGamepads.RECORD_BUTTON && r.id == id && r.first == 0 && r.second == 0) {
                released = true;
            } else if (r.kind == DesktopGamepads.RECORD_AXIS && r.id == id
                    && Math.abs(r.second) <= STICK_REST_TOLERANCE) {
                // SDL may recentre an axis twice: to the device's own centre, then to 0.
                leftxRest |= r.first == 0;
            } else if (r.kind == DesktopGamepads.RECORD_REMOVED && r.id == id) {
                if (!released || !leftxRest) {
                    throw new Failure(pad.family + " removed before its held button and stick came back to rest");
                }
                break;
            } else {
                throw new Failure("unexpected record " + r + " while " + pad.family + " was unplugged");
            }
        }
        if (DesktopGamepads.name(id) != null) {
            throw new Failure("name(" + id + ") is not null after the removed record");
        }
        out.printf("removed %s: release and rest first, removed last, name null%n", pad.family);
    }

    private void expectQuiet(String when) throws Failure {
        long end = System.nanoTime() + QUIET_NS;
        while (System.nanoTime() < end) {
            pollOnce();
            if (consumed < records.size()) {
                throw new Failure("unexpected record " + records.get(consumed) + " " + when);
            }
            LockSupport.parkNanos(1_000_000L);
        }
    }

    private Rec next(long deadline, String waitingFor) throws Failure {
        while (consumed == records.size()) {
            if (System.nanoTime() > deadline) {
                throw new Failure("timed out waiting for " + waitingFor);
            }
            if (pollOnce() == 0) {
                LockSupport.parkNanos(200_000L);
            }
        }
        return records.get(consumed++);
    }

    private int pollOnce() {
        int count = DesktopGamepads.poll(buffer);
        long at = System.nanoTime();
        for (int i = 0; i < count; i++) {
            int at4 = i * DesktopGamepads.RECORD_INTS;
            records.add(new Rec(buffer[at4], buffer[at4 + 1], buffer[at4 + 2], buffer[at4 + 3], at));
        }
        return count;
    }

    private static int axisNumber(String axis) {
        List<String> axes = Arrays.asList("leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger");
        return axes.indexOf(axis);
    }

    private static Predicate<Integer> axisTarget(String axis, String position) {
        boolean trigger = axis.endsWith("trigger");
        return switch (position) {
            case "min" -> v -> v == -32768;
            case "max" -> v -> v == 32767;
            default -> trigger ? v -> v == 0 : v -> Math.abs(v) <= STICK_REST_TOLERANCE;
        };
    }

    private void printTail() {
        int from = Math.max(0, records.size() - 24);
        out.println("last records: " + records.subList(from, records.size()));
    }

    private void writeLatencies(Path file) throws IOException {
        StringBuilder text = new StringBuilder();
        for (long latency : latencies) {
            text.append(latency).append('\n');
        }
        Files.writeString(file, text);
    }
}
