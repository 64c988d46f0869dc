#!/usr/bin/env bash
# run_junit.sh against stand-ins for a JUnit run: it passes a run that reports successes and no
# failure, and fails each other kind of run with its own reason; a run that outlives its bound
# is sent SIGQUIT (a JVM's thread dump) and stopped.
set -u
runner=$(dirname "$0")/run_junit.sh
ok='echo "[         3 tests successful      ]"; echo "[         0 tests failed          ]"'
failures=0
# case <label> <expected exit> <expected last line> <bound> <shell script of the run>
case_of() {
    local label=$1 want_status=$2 want_last=$3 bound=$4 script=$5 output status
    # The runner's own bound is under test: this one is the test's.
    output=$(timeout 120 sh "$runner" --within "$bound" sh -c "$script" 2>&1)
    status=$?
    if [ "$status" -eq 124 ]; then
        echo "FAIL: $label: the runner had not ended after 120 s"
        failures=$((failures + 1))
    elif [ "$status" -ne "$want_status" ] || [ "$(tail -n 1 <<<"$output")" != "$want_last" ]; then
        echo "FAIL: $label: exit $status (want $want_status), output:"
        echo "$output"
        failures=$((failures + 1))
    else
        echo "ok: $label"
    fi
    LAST_OUTPUT=$output
}
case_of "a passing run" 0 "[         0 tests failed          ]" 60 "$ok"
case_of "a run with a failed test" 1 "FAILED: no successful tests, or some failed" 60 \
    'echo "[         3 tests successful      ]"; echo "[         1 tests failed          ]"'
case_of "a run with no test" 1 "FAILED: no successful tests, or some failed" 60 \
    'echo "[         0 tests successful      ]"; echo "[         0 tests failed          ]"'
case_of "a launcher that exits with an error" 1 "FAILED: the JUnit launcher exited with 2" 60 "$ok; exit 2"
case_of "a JNI warning" 1 "FAILED: the JVM printed a warning (see above)" 60 "echo 'WARNING in native method: JNI call made'; $ok"
case_of "a run that outlives its bound" 1 \
    "FAILED: the JUnit run had not ended after 1 s (the thread dump above shows what each thread waited on)" 1 \
    'trap "echo thread dump here; exit 3" QUIT; while :; do sleep 1; done'
grep -qx "thread dump here" <<<"$LAST_OUTPUT" || { echo "FAIL: the run was not sent SIGQUIT at its bound"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || { echo "FAILED: $failures case(s)"; exit 1; }
