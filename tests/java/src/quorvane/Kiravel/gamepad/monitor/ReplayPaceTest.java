package quorvane.Kiravel.gamepad.monitor;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** When --replay shows each update: the recorded gaps between updates, none longer than a second. */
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
}
