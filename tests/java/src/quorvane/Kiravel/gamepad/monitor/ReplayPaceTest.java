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

/** When --replay shows each update (the recorded gaps, none longer than a second), and how far in it is. */
class ReplayPaceTest {
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = ';', value = {
        "a steady 60 a second;           0 16 33 50 66;           0 16 33 50 66",
        "a late start;                   5000 5016 5033;          0 16 33",
        "a pause of two seconds;         0 16 2016 2032;          0 16 1016 1032",
        "a pause of exactly a second;    0 1000 1010;             0 1000 1010",
        "updates at the same time;       10 10 10 26;             0 0 0 16",
        "a hostile jump in time;         0 999999999999 999999999999; 0 1000 1000",
    })
    void eachUpdateWaitsForItsRecordedGapUpToASecond(String label, String recorded, String shown) {
        ReplayPace pace = new ReplayPace();
        List<Long> due = new ArrayList<>();
        for (String millis : recorded.split(" ")) {
            due.add(pace.due(Long.parseLong(millis)) / 1_000_000);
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
