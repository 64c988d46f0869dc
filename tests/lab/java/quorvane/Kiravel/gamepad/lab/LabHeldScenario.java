package quorvane.Kiravel.gamepad.lab;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.locks.LockSupport;

import quorvane.Kiravel.gamepad.DesktopGamepads;
import quorvane.Kiravel.gamepad.lab.LabScenario.Failure;
import quorvane.Kiravel.gamepad.lab.LabScenario.Rec;

/**
 * A pad that holds controls from the moment the kernel creates it (a player holding accelerate
 * while plugging in, or while the game starts), then lets go of them one by one, holds two again
 * and is unplugged. The application must see the held state before the pad lets go, each
 * control's values in the order the pad took them, each letting go in the first poll after the
 * kernel had it, and only rest values at the removal. Prints
 * what came back and ends with "PASS" or "FAIL: reason".
 *
 * <p>Usage: {@code LabHeldScenario DEVICES_DIR cold|hot}
 */
public final class LabHeldScenario {
    private static final long HOLD_NS = 1_500_000_000L;
    private static final long STEP_TIMEOUT_NS = 20_000_000_000L;
    /** SDL may give a stick's centre a few counts off 0 once it is read through evdev. */
    private static final int STICK_TOLERANCE = 256;
    /** In an expected value sequence: a position strictly between rest and the value held. */
    private static final int PART = Integer.MIN_VALUE;

    /**
     * A control the pad holds from its creation: the command that holds it, the commands that let
     * it go, and the value held. A trigger is let go as a real one is, through a position part
     * of the way.
     */
    record Held(String name, boolean button, int number, String hold, List<String> letGo, int value) {
    }

    /**
     * Let go in this order. lefty rests one count short of its minimum, which SDL takes as full
     * scale as it does the maximum. The d-pad lets go last, when nothing else held is still
     * waiting for its release: SDL raises no gamepad event for a direction held on the hat when
     * the pad opened, so its release must be found on its own.
     */
    private static final List<Held> HELD = List.of(
            new Held("south", true, 0, "press south", List.of("release south"), 1),
            new Held("leftx", false, 0, "axis leftx part", List.of("axis leftx rest"), 20000),
            new Held("righty", false, 3, "axis righty max", List.of("axis righty rest"), 32767),
            new Held("lefty", false, 1, "axis lefty edge", List.of("axis lefty rest"), -32767),
            new Held("lefttrigger", false, 4, "axis lefttrigger max",
                    List.of("axis lefttrigger part", "axis lefttrigger rest"), 32767),
            new Held("dpleft", true, 13, "press dpleft", List.of("release dpleft"), 1));

    private final int[] buffer = new int[64 * DesktopGamepads.RECORD_INTS];
    private final List<Rec> records = new ArrayList<>();
    private final PrintStream out = System.out;

    public static void main(String[] args) throws Exception {
        if (args.length != 2) {
            System.err.println("usage: LabHeldScenario DEVICES_DIR cold|hot");
            System.exit(2);
        }
        LabHeldScenario scenario = new LabHeldScenario();
        try (PadDevice pad = new PadDevice(PadFamily.X360, Path.of(args[0]))) {
            scenario.run(pad, args[1].equals("cold"));
            System.out.println("PASS");
        } catch (Failure | IOException e) {
            System.out.println("records: " + scenario.records);
            System.out.println("FAIL: " + e.getMessage());
        } finally {
            DesktopGamepads.stop();
        }
    }

    private void run(PadDevice pad, boolean cold) throws Failure, IOException {
        for (Held held : HELD) {
            pad.send(held.hold);
        }
        if (cold) {
            pad.send("plug");
        }
        String error = DesktopGamepads.start();
        if (error != null) {
            throw new Failure("start() failed: " + error);
        }
        if (!cold) {
            pollFor(HOLD_NS / 3);
            if (!records.isEmpty()) {
                throw new Failure("records before the pad was plugged: " + records);
            }
            pad.send("plug");
        }
        pollFor(HOLD_NS);
        int id = addedId();
        out.println("held at arrival: " + records);

        Map<Held, Long> letGoAt = new LinkedHashMap<>();
        for (Held held : HELD) {
            for (String command : held.letGo) {
                long at = pad.send(command);
                letGoAt.putIfAbsent(held, at);
                // The kernel has the change, so the next poll reads it and must tell it, even
                // when SDL takes it without an event.
                List<Rec> told = pollOnce();
                if (told.stream().noneMatch(r -> matches(r, held))) {
                    throw new Failure(held.name + ": the first poll after \"" + command + "\" told nothing of it: "
                            + told);
                }
                pollFor(HOLD_NS / 5);
            }
        }
        pad.send("press south");
        pad.send("axis leftx part");
        pollFor(HOLD_NS / 2);
        int beforeUnplug = records.size();
        pad.send("unplug");
        long deadline = System.nanoTime() + STEP_TIMEOUT_NS;
        while (records.stream().noneMatch(r -> r.kind() == DesktopGamepads.RECORD_REMOVED)) {
            if (System.nanoTime() > deadline) {
                throw new Failure("no removed record");
            }
            pollFor(HOLD_NS / 10);
        }
        pollFor(HOLD_NS / 3);
        out.println("all records: " + records);

        for (Held held : HELD) {
            checkHeld(id, held, letGoAt.get(held));
        }
        checkRemoval(id, records.subList(beforeUnplug, records.size()));
        for (Rec r : records) {
            if (r.id() != id) {
                throw new Failure("a record for another controller: " + r);
            }
            boolean known = r.kind() != DesktopGamepads.RECORD_BUTTON && r.kind() != DesktopGamepads.RECORD_AXIS
                    || HELD.stream().anyMatch(h -> matches(r, h));
            if (!known) {
                throw new Failure("a record for a control the pad never moved: " + r);
            }
        }
    }

    private int addedId() throws Failure {
        if (records.isEmpty() || records.get(0).kind() != DesktopGamepads.RECORD_ADDED
                || records.get(0).first() != PadFamily.X360.vendorProduct) {
            throw new Failure("the first record is not the pad's added record: " + records);
        }
        return records.get(0).id();
    }

    private static boolean matches(Rec r, Held held) {
        int kind = held.button ? DesktopGamepads.RECORD_BUTTON : DesktopGamepads.RECORD_AXIS;
        return r.kind() == kind && r.first() == held.number;
    }

    private static boolean near(Held held, int value, int expected) {
        int tolerance = held.button || Math.abs(expected) >= 32767 ? 0 : STICK_TOLERANCE;
        return Math.abs(value - expected) <= tolerance;
    }

    /** Held, seen before the pad let go, then back at rest: the values the pad itself took. */
    private void checkHeld(int id, Held held, long letGo) throws Failure {
        List<Rec> seen = records.stream().filter(r -> matches(r, held)).toList();
        boolean heldAgain = held.name.equals("south") || held.name.equals("leftx");
        // Held, any positions part of the way, rest; then held and rest again for the two held again.
        List<Integer> values = new ArrayList<>(List.of(held.value));
        for (int i = 1; i < held.letGo.size(); i++) {
            values.add(PART);
        }
        values.add(0);
        if (heldAgain) {
            values.addAll(List.of(held.value, 0));
        }
        if (seen.size() != values.size()) {
            throw new Failure(held.name + ": " + values.size() + " records expected, got " + seen);
        }
        for (int i = 0; i < seen.size(); i++) {
            int value = seen.get(i).second();
            boolean ok = values.get(i) == PART ? value > 0 && value < held.value : near(held, value, values.get(i));
            if (!ok) {
                throw new Failure(held.name + ": record " + i + " is " + seen.get(i) + ", expected " + values);
            }
        }
        if (seen.get(0).at() >= letGo) {
            throw new Failure(held.name + ": its held value came only after the pad let go");
        }
        out.printf("%s: %s, held value seen %.1f ms before the pad let go%n", held.name, seen,
                (letGo - seen.get(0).at()) / 1e6);
    }

    /** From the unplug on: exact rest values for what was held, then the removed record. */
    private static void checkRemoval(int id, List<Rec> leaving) throws Failure {
        List<String> expected = List.of("[3 " + id + " 0 0]", "[4 " + id + " 0 0]", "[2 " + id + " 0 0]");
        List<String> got = leaving.stream().map(Rec::toString).toList();
        if (!got.equals(expected)) {
            throw new Failure("at the removal " + got + ", expected " + expected);
        }
    }

    private void pollFor(long nanos) {
        long end = System.nanoTime() + nanos;
        while (System.nanoTime() < end) {
            if (pollOnce().isEmpty()) {
                LockSupport.parkNanos(1_000_000L);
            }
        }
    }

    /** One poll; its records are kept and returned. */
    private List<Rec> pollOnce() {
        int count = DesktopGamepads.poll(buffer);
        long at = System.nanoTime();
        int from = records.size();
        for (int i = 0; i < count; i++) {
            int at4 = i * DesktopGamepads.RECORD_INTS;
            records.add(new Rec(buffer[at4], buffer[at4 + 1], buffer[at4 + 2], buffer[at4 + 3], at));
        }
        return List.copyOf(records.subList(from, records.size()));
    }
}
