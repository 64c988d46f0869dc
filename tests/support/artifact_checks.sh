# What the checks of the shipped natives (tests/elf, tests/pe) share, sourced
# by them after they set label: counted failures, the file that must be there,
# the eight entry points that must be exported and nothing else.
failures=0

fail() {
    echo "FAIL ($label): $*" >&2
    failures=$((failures + 1))
}

require_file() {
    if [ ! -f "$1" ]; then
        echo "FAIL ($label): $1 does not exist" >&2
        exit 1
    fi
}

# check_exports <exported names, one a line>: exactly the eight entry points;
# SDL's stub JNI_OnLoad in particular must stay hidden, or the JVM refuses
# the library.
check_exports() {
    local expected
    expected=$(printf 'Java_quorvane_Kiravel_gamepad_DesktopGamepads_%s\n' \
        name pretendAxis pretendButton pretendPlug pretendUnplug poll start stop | LC_ALL=C sort)
    local exports
    exports=$(LC_ALL=C sort <<<"$1")
    if [ "$exports" != "$expected" ]; then
        fail "exported names differ from the eight entry points:"
        diff <(echo "$expected") <(echo "$exports") | sed -n 's/^[<>]/    &/p' >&2
    fi
}

# finish <summary>: the exit status of the check, the summary when it passed.
finish() {
    [ "$failures" -eq 0 ] || exit 1
    echo "$*"
}
