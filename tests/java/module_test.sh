#!/usr/bin/env bash
# The jar as a named module, as an application on the module path uses it: it describes itself
# as module quorvane.Kiravel.gamepad exporting only the API package; an application module that
# requires it compiles, cannot reach the monitor's package, and runs under -Xcheck:jni with the
# README's --enable-native-access=quorvane.Kiravel.gamepad without any warning; on JDK 24 and
# later the warning without that flag names this very module, and under
# --illegal-native-access=deny load() names that flag while the class lives on; where the JDK
# has jmods, jlink builds a runtime image of the two modules that runs the same way; and java -m
# with the module alone runs its monitor, which gives the build's versions.
# Usage: module_test.sh <JDK home> <jar> <library version> <SDL version>
set -euo pipefail
jdk=$1 jar=$2 version=$3 sdl_version=$4
module=quorvane.Kiravel.gamepad
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
feature=$("$jdk/bin/java" -XshowSettings:properties -version 2>&1 | sed -n 's/^ *java.specification.version = //p')

description=$("$jdk/bin/jar" --describe-module --file "$jar")
[ "$(head -n 1 <<<"$description" | cut -d' ' -f1)" = "$module" ] || fail "the jar is not module $module: $description"
[ "$(grep '^exports ' <<<"$description")" = "exports $module" ] || fail "exports other than $module: $description"
grep -qx "contains $module.monitor" <<<"$description" || fail "the monitor's package is not in the module: $description"

mkdir -p "$work/src/kiravel/probe/app" "$work/reach/kiravel/probe/reach" "$work/empty"
echo 'module kiravel.probe.app { requires quorvane.Kiravel.gamepad; }' >"$work/src/module-info.java"
cat >"$work/src/kiravel/probe/app/Main.java" <<'JAVA'
package kiravel.probe.app;

import quorvane.Kiravel.gamepad.DesktopGamepads;
import quorvane.Kiravel.gamepad.GamepadState;
import quorvane.Kiravel.gamepad.GamepadType;

public final class Main {
    public static void main(String[] args) {
        if (Boolean.getBoolean("probe.denied")) {
            // The JVM refuses the module native access: the class must live on, and say why.
            String first = reason();
            System.out.println(first);
            System.out.println("same reason " + first.equals(reason()) + ", vendor "
                    + Integer.toHexString(DesktopGamepads.vendorOf(0x045e028e)));
            return;
        }
        DesktopGamepads.load();
        Module library = DesktopGamepads.class.getModule();
        System.out.println("module " + library.getName() + ", monitor exported "
                + library.isExported("quorvane.Kiravel.gamepad.monitor"));
        System.out.println("start " + DesktopGamepads.start());
        int id = DesktopGamepads.pretendPlug(0x045e, 0x028e);
        GamepadState pads = new GamepadState();
        for (int i = 0; i < 20 && pads.count() == 0; i++) {
            pads.update(); // polls the bridge, which names each controller that arrives
        }
        System.out.println("pads " + pads.count() + ": " + pads.name(0) + ", " + GamepadType.name(pads.type(0))
                + ", its id " + (pads.id(0) == id));
        DesktopGamepads.stop();
    }

    private static String reason() {
        try {
            DesktopGamepads.load();
            return "loaded";
        } catch (UnsatisfiedLinkError e) {
            return e.getMessage();
        }
    }
}
JAVA
expected="module $module, monitor exported false
start null
pads 1: Pretend controller, xbox360, its id true"
"$jdk/bin/javac" --module-path "$jar" -d "$work/app" $(find "$work/src" -name '*.java') || fail "the application module does not compile"

echo 'module kiravel.probe.reach { requires quorvane.Kiravel.gamepad; }' >"$work/reach/module-info.java"
echo 'package kiravel.probe.reach; class Reach { quorvane.Kiravel.gamepad.monitor.GamepadMonitor m; }' \
    >"$work/reach/kiravel/probe/reach/Reach.java"
if "$jdk/bin/javac" --module-path "$jar" -d "$work/reach-out" $(find "$work/reach" -name '*.java') 2>"$work/reach.err"; then
    fail "an application module compiled against the monitor's package"
fi
grep -q 'not visible\|does not export' "$work/reach.err" || fail "the monitor's package was refused for another reason: $(cat "$work/reach.err")"

# run <java> <options...>: the application on the module path, the jar unpacking its own native.
run() {
    local java=$1
    shift
    env -u LD_LIBRARY_PATH -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS "$java" -Xcheck:jni "$@" \
        -Djava.library.path="$work/empty" -p "$jar:$work/app" -m kiravel.probe.app/kiravel.probe.app.Main \
        >"$work/out" 2>"$work/err" || fail "exit status $? with $*: $(cat "$work/out" "$work/err")"
}

run "$jdk/bin/java" --enable-native-access=$module
[ "$(cat "$work/out")" = "$expected" ] || fail "unexpected output: $(cat "$work/out")"
! grep -qi warning "$work/out" "$work/err" || fail "a warning with the documented flag: $(cat "$work/err")"

# The module's own main class: the monitor, run by module name alone.
env -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS "$jdk/bin/java" -Xcheck:jni --enable-native-access=$module \
    -Djava.library.path="$work/empty" -p "$jar" -m $module --version >"$work/out" 2>"$work/err" \
    || fail "java -m $module --version: exit status $?: $(cat "$work/out" "$work/err")"
[ "$(cat "$work/out")" = "kiravel-gamepad $version
SDL $sdl_version (linked in)" ] || fail "java -m $module --version printed: $(cat "$work/out" "$work/err")"
! grep -qi warning "$work/err" || fail "a warning from java -m: $(cat "$work/err")"

if [ "$feature" -ge 24 ]; then
    run "$jdk/bin/java"
    grep -q "WARNING: .* in module $module\b" "$work/err" || fail "the native-access warning does not name $module: $(cat "$work/err")"
    run "$jdk/bin/java" --illegal-native-access=deny -Dprobe.denied=true
    [ "$(cat "$work/out")" = "Could not load the kiravel_gamepad native library: this JVM denies native access to module $module (--illegal-native-access=deny). Run java with --enable-native-access=$module.
same reason true, vendor 45e" ] || fail "unexpected output under --illegal-native-access=deny: $(cat "$work/out" "$work/err")"
fi

if [ -d "$jdk/jmods" ]; then
    "$jdk/bin/jlink" --module-path "$jar:$work/app" --add-modules kiravel.probe.app --output "$work/image" \
        || fail "jlink refused the module"
    run "$work/image/bin/java" --enable-native-access=$module
    [ "$(cat "$work/out")" = "$expected" ] || fail "unexpected output from the jlink image: $(cat "$work/out")"
fi
echo "module $module checked on JDK $feature$([ -d "$jdk/jmods" ] && echo ', with jlink')"
