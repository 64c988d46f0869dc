#!/usr/bin/env bash
# The time from a real device's event to the application's record, measured
# in one lab guest on one device script, per pad family: the bridge driven
# from C through a JNIEnv of its own against bare SDL, both in one program
# and timed first by turns (the bridge's cost alone), and, in rounds between
# those, the bridge from Java (the lab's own scenario, the emulated JVM's
# cost included). Prints rows for run.sh's table: median and p99 in
# microseconds, and their ratio.
# Needs the variables of build/bench/bench/paths.env in the environment.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$root/build/bench/lab-latency"
# A C round takes a few seconds and the JVM's about half a minute, so the C
# program gets more rounds (an even number: each source is timed first on
# every step once in two), the JVM a round after every fourth.
rounds=14
java_every=4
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
$LAB_LATENCY $LAB_DEVICES $family $BRIDGE_glibc $round /run/lab/bridge-c-$family-$round.txt \
/run/lab/sdl-$family-$round.txt | tail -n 1 | grep -qx PASS"
        ((round % java_every == 0)) || continue
        steps+="
$JAVA $java_options -Djava.io.tmpdir=/run/tmp -Djava.library.path=/nonexistent -cp $JAR:$LAB_CLASSES \
quorvane.Kiravel.gamepad.lab.LabScenario $LAB_DEVICES hot $family /run/lab/bridge-java-$family-$round.txt | tail -n 1 | grep -qx PASS"
    done
done
steps+="
echo PASS"

if ! LAB_VM_TIMEOUT="${LAB_VM_TIMEOUT:-900}" bash "$root/tests/lab/run_scenario.sh" "$work" none sh -c "$steps" >"$work.log" 2>&1; then
    tail -n 30 "$work.log" >&2
    echo "bench: the lab's latency run failed or was skipped; log in $work.log" >&2
    exit 0
fi

# Percentile p (0..100) of the numbers on stdin, nearest rank.
percentile() { sort -n | awk -v p="$1" '{ v[NR] = $1 } END { r = int((p * NR + 99) / 100); if (r < 1) r = 1; print v[r] }'; }
# The C program's bridge and SDL samples of one family, paired step by step:
# in two neighbouring rounds each source was timed first on the other's steps.
paired_ratios() {
    for ((round = 1; round < rounds; round += 2)); do
        paste "$work/bridge-c-$1-$round.txt" "$work/sdl-$1-$((round + 1)).txt"
        paste "$work/bridge-c-$1-$((round + 1)).txt" "$work/sdl-$1-$round.txt"
    done | awk 'NF == 2 { print $1 / $2 }'
}
# row LABEL BRIDGE_FILES_PREFIX GOAL: a median and a p99 row per family. The
# C program's median ratio is the median of its paired samples' ratios; the
# others are the ratio of the two figures.
row() {
    for family in "${families[@]}"; do
        for p in 50 99; do
            bridge=$(cat "$work"/"$2"-"$family"-*.txt | percentile "$p")
            sdl=$(cat "$work"/sdl-"$family"-*.txt | percentile "$p")
            count=$(cat "$work"/"$2"-"$family"-*.txt | wc -l)
            ratio=$(awk -v b="$bridge" -v s="$sdl" 'BEGIN { printf "%.3f", b / s }')
            label=median
            if [ "$p" = 99 ]; then
                label=p99
            elif [ "$2" = bridge-c ]; then
                ratio=$(paired_ratios "$family" | percentile 50 | awk '{ printf "%.3f", $1 }')
            fi
            printf 'Device event to record in the lab guest, %s, %s, %s of %d, us\t%.0f\t%.0f\t%s\t%s\n' \
                "$1" "$family" "$label" "$count" "$(awk -v n="$bridge" 'BEGIN { print n / 1000 }')" \
                "$(awk -v n="$sdl" 'BEGIN { print n / 1000 }')" "$ratio" "$3"
        done
    done
}
row "bridge from C" bridge-c "<= 1.05"
row "bridge from an emulated JVM" bridge-java -
