#!/usr/bin/env bash
# The time from a real device's event to the application's record, measured
# in one lab guest for the bridge from Java (the lab's own scenario) and for
# bare SDL from C, in alternating rounds, per pad family. Prints rows for
# run.sh's table: median and p99 in microseconds, and their ratio.
# Needs the variables of build/bench/bench/paths.env in the environment.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$root/build/bench/lab-latency"
rounds=3
families=(x360 ds4)

# The JVM compiles every method on its first call: under the guest's emulation
# the JIT would otherwise still be warming up when the session ends, and the
# figure would be the interpreter's rather than the steady state of a game
# that has run for a while.
java_options="-Xcomp -XX:TieredStopAtLevel=1 -XX:-UsePerfData"
steps="set -e"
for ((round = 1; round <= rounds; round++)); do
    for family in "${families[@]}"; do
        steps+="
$JAVA $java_options -Djava.io.tmpdir=/run/tmp -Djava.library.path=/nonexistent -cp $JAR:$LAB_CLASSES \
quorvane.Kiravel.gamepad.lab.LabScenario $LAB_DEVICES hot $family /run/lab/bridge-$family-$round.txt | tail -n 1 | grep -qx PASS
$LAB_SDL $LAB_DEVICES $family /run/lab/sdl-$family-$round.txt | tail -n 1 | grep -qx PASS"
    done
done
steps+="
echo PASS"

if ! bash "$root/tests/lab/run_scenario.sh" "$work" none sh -c "$steps" >"$work.log" 2>&1; then
    tail -n 30 "$work.log" >&2
    echo "bench: the lab's latency run failed or was skipped; log in $work.log" >&2
    exit 0
fi

# Percentile p (0..100) of the numbers on stdin, nearest rank.
percentile() { sort -n | awk -v p="$1" '{ v[NR] = $1 } END { r = int((p * NR + 99) / 100); if (r < 1) r = 1; print v[r] }'; }
for family in "${families[@]}"; do
    for p in 50 99; do
        bridge=$(cat "$work"/bridge-"$family"-*.txt | percentile "$p")
        sdl=$(cat "$work"/sdl-"$family"-*.txt | percentile "$p")
        count=$(cat "$work"/bridge-"$family"-*.txt | wc -l)
        label=median
        [ "$p" = 99 ] && label=p99
        printf 'Device event to record in the lab guest, %s, %s of %d, us\t%.0f\t%.0f\t%s\t-\n' \
            "$family" "$label" "$count" "$(awk -v n="$bridge" 'BEGIN { print n / 1000 }')" "$(awk -v n="$sdl" 'BEGIN { print n / 1000 }')" \
            "$(awk -v b="$bridge" -v s="$sdl" 'BEGIN { printf "%.3f", b / s }')"
    done
done
