package quorvane.Kiravel.gamepad.lab;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.locks.LockSupport;

import quorvane.Kiravel.gamepad.DesktopGamepads;
import quorvane.Kiravel.gamepad.GamepadDiagnosis;
import quorvane.Kiravel.gamepad.GamepadDiagnosis.Finding;
import quorvane.Kiravel.gamepad.GamepadDiagnosis.Kind;
import quorvane.Kiravel.gamepad.lab.LabScenario.Failure;

/**
 * The diagnosis beside the bridge in the lab's guest, with devices that diagnosis_scenario.sh
 * has plugged in: what the bridge reports (or does not) and what the diagnosis says about it must
 * agree. Prints the findings and ends with "PASS" or "FAIL: reason".
 *
 * <p>Usage: {@code DiagnosisProbe unreadable FLAG_FILE | hidden | flightstick | steam}. For
 * {@code unreadable} it creates FLAG_FILE once it has checked the unreadable pad, and the script
 * then makes the pad's node readable.
 */
public final class DiagnosisProbe {
    private static final long QUIET_NS = 3_000_000_000L;
    private static final long ARRIVAL_NS = 30_000_000_000L;
    private static final int X360 = 0x045e028e;
    private static final String X360_NAME = "\"Microsoft X-Box 360 pad\" (045e:028e)";

    private final int[] buffer = new int[64 * DesktopGamepads.RECORD_INTS];
    private final List<Integer> added = new ArrayList<>();

    public static void main(String[] args) throws Exception {
        DiagnosisProbe probe = new DiagnosisProbe();
        try {
            String error = DesktopGamepads.start();
            if (error != null) {
                throw new Failure("start() failed: " + error);
            }
            switch (args[0]) {
                case "unreadable" -> probe.unreadableThenReadable(Path.of(args[1]));
                case "hidden" -> probe.hidden();
                case "flightstick" -> probe.flightStick();
                case "steam" -> probe.steamBesideReal();
                default -> throw new Failure("no case " + args[0]);
            }
            System.out.println("PASS");
        } catch (Failure e) {
            System.out.println("FAIL: " + e.getMessage());
        } finally {
            DesktopGamepads.stop();
        }
    }

    /** Unreadable: no record, a finding naming the pad and the fix; readable: it arrives, the finding goes. */
    private void unreadableThenReadable(Path flag) throws Exception {
        pollFor(QUIET_NS);
        expectAdded(List.of(), "while the pad's node is readable only by root");
        Finding unreadable = expect(diagnose(), Kind.UNREADABLE_NODE, X360_NAME);
        for (String words : new String[] {"cannot read its node /dev/input/event", "owned by root and group root",
                "mode rw------- (0600)", "is not in group root", "udev rule", "TAG+=\"uaccess\"", "usermod -aG input",
                "next login"}) {
            if (!unreadable.text().contains(words)) {
                throw new Failure("the unreadable pad's finding lacks \"" + words + "\"");
            }
        }
        Files.createFile(flag);
        long deadline = System.nanoTime() + ARRIVAL_NS;
        while (added.isEmpty() && System.nanoTime() < deadline) {
            pollFor(100_000_000L);
        }
        expectAdded(List.of(X360), "once the pad's node is readable");
        System.out.println("the pad arrived once its node was made readable");
        List<Finding> after = diagnose();
        if (after.stream().anyMatch(f -> f.kind() == Kind.UNREADABLE_NODE)) {
            throw new Failure("the unreadable-node finding stayed after the node was made readable");
        }
        expect(after, Kind.NOTHING_WRONG, X360_NAME);
    }

    private void hidden() throws Exception {
        pollFor(QUIET_NS);
        expectAdded(List.of(), "with /dev/input hidden");
        Finding missing = expect(diagnose(), Kind.MISSING_NODE, X360_NAME);
        if (!missing.text().contains("has no device node /dev/input/event")) {
            throw new Failure("the missing node is not named");
        }
    }

    private void flightStick() throws Exception {
        pollFor(QUIET_NS);
        expectAdded(List.of(), "for a flight stick");
        Finding stick = expect(diagnose(), Kind.NOT_A_GAMEPAD, "\"Kiravel lab flight stick\" (1209:f15e)");
        if (!stick.text().contains("flight stick rather than a gamepad")) {
            throw new Failure("the stick is not called a flight stick");
        }
    }

    /** SDL skips Steam's virtual pad: the real pad arrives once, and the diagnosis names both. */
    private void steamBesideReal() throws Exception {
        long deadline = System.nanoTime() + ARRIVAL_NS;
        while (added.isEmpty() && System.nanoTime() < deadline) {
            pollFor(100_000_000L);
        }
        pollFor(QUIET_NS);
        expectAdded(List.of(X360), "with Steam's virtual pad beside the real one");
        List<Finding> findings = diagnose();
        Finding steam = expect(findings, Kind.STEAM_VIRTUAL_PAD, "(28de:11ff)");
        if (!steam.text().contains("beside " + X360_NAME) || !steam.text().contains("shows up once")) {
            throw new Failure("the Steam note does not name the real pad or what it means for duplicates");
        }
        expect(findings, Kind.NOTHING_WRONG, X360_NAME);
    }

    private List<Finding> diagnose() {
        List<Finding> findings = GamepadDiagnosis.run();
        for (Finding finding : findings) {
            System.out.println("finding " + finding.kind() + ": " + finding.text());
        }
        return findings;
    }

    private static Finding expect(List<Finding> findings, Kind kind, String naming) throws Failure {
        return findings.stream()
                .filter(f -> f.kind() == kind && f.text().contains(naming))
                .findFirst()
                .orElseThrow(() -> new Failure("no " + kind + " finding naming " + naming));
    }

    private void expectAdded(List<Integer> words, String when) throws Failure {
        if (!added.equals(words)) {
            throw new Failure("added records " + hex(added) + " " + when + ", expected " + hex(words));
        }
    }

    private static String hex(List<Integer> words) {
        List<String> text = new ArrayList<>();
        for (int word : words) {
            text.add(String.format("%08x", word));
        }
        return text.toString();
    }

    /** Polls for {@code nanos}, keeping the first data word of every added record. */
    private void pollFor(long nanos) {
        long end = System.nanoTime() + nanos;
        while (System.nanoTime() < end) {
            int count = DesktopGamepads.poll(buffer);
            for (int i = 0; i < count; i++) {
                int at = i * DesktopGamepads.RECORD_INTS;
                if (buffer[at] == DesktopGamepads.RECORD_ADDED) {
                    added.add(buffer[at + 2]);
                }
            }
            LockSupport.parkNanos(2_000_000L);
        }
    }
}
