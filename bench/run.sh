#!/usr/bin/env bash
# Builds the benchmarks optimised (CMake preset "bench", in build/bench), runs
# them, prints one table and writes it to bench/RESULTS.md with the date and
# the machine it ran on. Every figure is a median over repeated trials after
# warm-up; every ratio comes from trials interleaved in this same run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
results="${KIRAVEL_BENCH_RESULTS:-$root/bench/RESULTS.md}"
rss_runs=9
cd "$root"

log="$root/build/bench-build.log"
mkdir -p "$root/build"
if ! cmake --workflow --preset bench >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "bench: the build failed; full log in $log" >&2
    exit 1
fi
# shellcheck source=/dev/null
. "$root/build/bench/bench/paths.env"

rows="$(mktemp)"
trap 'rm -f "$rows" "$rows".*' EXIT
java_run=("$JAVA" -cp "$BENCH_CLASSES"
    "-Dkiravel.gamepad.library=$BRIDGE_glibc" "-Dkiravel.bench.rawsdl=$RAWSDL"
    quorvane.Kiravel.gamepad.bench.BridgeBench)

echo "bench: running (about a minute)..." >&2
"${java_run[@]}" run >>"$rows"
"$DRAIN_BENCH" >>"$rows"
echo "bench: start times against a hello-world JVM (about three minutes)..." >&2
JAVA="$JAVA" JAR="$JAR" BENCH_CLASSES="$BENCH_CLASSES" BENCH_CLASS_DIR="$BENCH_CLASS_DIR" GAME_JAR="$GAME_JAR" START_TIMER="$START_TIMER" \
    BRIDGE_glibc="$BRIDGE_glibc" bash "$root/bench/start.sh" >>"$rows"

# Resident memory: fresh JVMs, bridge and bare SDL alternating.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for ((i = 0; i < rss_runs; i++)); do
    "${java_run[@]}" rss-bridge >>"$rows.rss-bridge"
    "${java_run[@]}" rss-sdl >>"$rows.rss-sdl"
done
for column in 1 2; do
    bridge_kib="$(cut -f$column "$rows.rss-bridge" | median)"
    sdl_kib="$(cut -f$column "$rows.rss-sdl" | median)"
    what="start"
    [ "$column" = 2 ] && what="start and 1,000 idle polls"
    printf 'JVM resident memory gained by %s, KiB (median of %d fresh JVMs)\t%s\t%s\t%s\t-\n' \
        "$what" "$rss_runs" "$bridge_kib" "$sdl_kib" "$(awk -v b="$bridge_kib" -v s="$sdl_kib" 'BEGIN { printf "%.3f", (s > 0 ? b / s : 0) }')" >>"$rows"
done

# Sizes: each artifact against a shared object holding the same static SDL
# with one trivial export, linked the same way.
size_of() { stat -c %s "$1"; }
stripped_size() { local copy="$rows.strip"; strip --strip-all -o "$copy" "$1"; size_of "$copy"; }
for libc in $LIBCS; do
    bridge_var="BRIDGE_$libc" baseline_var="BASELINE_$libc"
    for kind in unstripped stripped; do
        if [ "$kind" = stripped ]; then
            b="$(stripped_size "${!bridge_var}")" s="$(stripped_size "${!baseline_var}")"
        else
            b="$(size_of "${!bridge_var}")" s="$(size_of "${!baseline_var}")"
        fi
        printf 'Size, %s artifact %s, bytes (bridge'"'"'s own share %d)\t%d\t%d\t%s\ta few KiB of its own\n' \
            "$libc" "$kind" "$((b - s))" "$b" "$s" "$(awk -v b="$b" -v s="$s" 'BEGIN { printf "%.3f", b / s }')" >>"$rows"
    done
done

echo "bench: the latency from a device to a record, in the lab's guest (a few minutes)..." >&2
JAVA="$JAVA" JAR="$JAR" LAB_CLASSES="$LAB_CLASSES" LAB_DEVICES="$LAB_DEVICES" LAB_LATENCY="$LAB_LATENCY" \
    BRIDGE_glibc="$BRIDGE_glibc" bash "$root/bench/lab_latency.sh" >>"$rows"

cpu="$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
{
    echo "# Benchmark results"
    echo
    echo "Written by \`make bench\` (bench/run.sh); do not edit by hand."
    echo
    echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "- CPU: ${cpu:-unknown}, $(nproc) cores; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "- System: $(uname -sr), $("$JAVA" -version 2>&1 | head -n 1)"
    echo
    echo "\"SDL\" is the same static SDL build called bare from C. In the JVM rows it runs in a"
    echo "reference library loaded beside the bridge (one JNI call per trial); in the recording"
    echo "JNIEnv row it shares one C++ process and one SDL with the bridge; for sizes it is a shared"
    echo "object holding the SDL functions the bridge calls, with one trivial export. In the lab"
    echo "guest's rows bare SDL is a C program playing the device script, which in the same process"
    echo "drives the bridge through a JNIEnv of its own, the two timed first by turns (the bridge's"
    echo "cost alone); the JVM rows run the lab's Java scenario on the same script in the same guest."
    echo "Ratio: the bridge's cost over SDL's (time, memory or size), for timings the median of"
    echo "paired trials."
    echo
    echo "The idle poll's floor: SDL's loop pays one JNI call per trial, the bridge one per poll."
    echo "The floor rows call the reference library's SDL_PollEvent once per JNI call, after"
    echo "GetArrayLength on the array (which every poll reads once), in a static native"
    echo "synchronized on its class as the bridge's natives are, and in one that is not. The"
    echo "bridge against the synchronized floor is its own cost; the floor's ratio is what the"
    echo "JNI call, GetArrayLength and the class monitor add to an idle SDL_PollEvent."
    echo
    echo "The start rows time whole processes: the JVM starting with the library as a game or the"
    echo "monitor does, against a JVM that prints hello world (in the SDL column), the two by turns on"
    echo "one pinned core (bench/start.sh); the ratio is the median of the paired runs' ratios. The"
    echo "goals are read against hello world from a jar of its own, as a game ships its classes; the"
    echo "last rows start the same programs from a class directory, where the JDK's cost of opening"
    echo "a first jar falls on ours."
    echo
    echo "| Measure | Bridge | SDL | Ratio | Goal |"
    echo "| --- | ---: | ---: | ---: | --- |"
    awk -F'\t' '{ printf "| %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5 }' "$rows"
} >"$results"
cat "$results"
