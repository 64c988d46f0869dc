package quorvane.Kiravel.gamepad.monitor;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.io.StringReader;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import quorvane.Kiravel.gamepad.GamepadRecorder;
import quorvane.Kiravel.gamepad.GamepadReplay;
import quorvane.Kiravel.gamepad.GamepadState;

/** When --replay shows each update (the recorded gaps, no pause longer than a second), and how far in it is. */
class ReplayPaceTest {
    /** Recorded times, each with a q when nothing was fed to that update, and when each is shown. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = ';', value = {
        "a steady 60 a second;              0 16 33 50 66;                       0 16 33 50 66",
        "a late start;                      5000 5016 5033;                      0 16 33",
        "a pause of two seconds;            0 16 2016 2032;                      0 16 1016 1032",
        "a pause of exactly a second;       0 1000 1010;                         0 1000 1010",
        "updates at the same time;          10 10 10 26;                         0 0 0 16",
        "a hostile jump in time;            0 999999999999 999999999999;         0 1000 1000",
        "three quiet seconds;               0 1000q 2000q 3000q 3016;            0 1000 1000 1000 1016",
        "two quiet seconds, update by update; 0 500q 1000q 1500q 2000q 2016;     0 500 1000 1000 1000 1016",
        "an idle run with hostile times;    0 1000000q 2000000q 2000016;         0 1000 1000 1016",
        "input ends a quiet stretch;        0 800q 816 1616q 1632;               0 800 816 1616 1632",
    })
    void eachUpdateWaitsForItsRecordedGapAndNoPauseForMoreThanASecond(String label, String recorded, String shown) {
        ReplayPace pace = new ReplayPace();
        List<Long> due = new ArrayList<>();
        for (String update : recorded.split(" ")) {
            boolean quiet = update.endsWith("q");
            due.add(pace.due(Long.parseLong(quiet ? update.substring(0, update.length() - 1) : update), quiet) / 1_000_000);
        }
        List<Long> expected = new ArrayList<>();
        for (String millis : shown.split(" ")) {
            expected.add(Long.parseLong(millis));
        }
        assertEquals(expected, due, "milliseconds after the first update is shown");
    }

    /** The view's status line names when the recording was made and how far into it the update is. */
    @Test
    void theStatusSaysWhenTheShownUpdateHappened() throws IOException {
        GamepadReplay timed = new GamepadReplay(new StringReader(GamepadRecorder.HEADER
                + "\nbegan 2026-12-31T23:07:40.123Z\nframe 0\nidle 2 12340\nend\n"));
        GamepadReplay untimed = new GamepadReplay(new StringReader("kiravel-gamepad records 1\nframe\n"));
        GamepadState pads = new GamepadState();
        List<String> shown = new ArrayList<>();
        while (timed.next(pads)) {
            shown.add(GamepadMonitor.replayStatus(timed));
        }
        untimed.next(pads);
        shown.add(GamepadMonitor.replayStatus(untimed));
        assertEquals(List.of(
                "replaying a recording made 2026-12-31T23:07:40.123Z: 0.0 s in",
                "replaying a recording made 2026-12-31T23:07:40.123Z: 6.2 s in",
                "replaying a recording made 2026-12-31T23:07:40.123Z: 12.3 s in",
                "replaying a recording"), shown);
    }
}
