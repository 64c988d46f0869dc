#!/usr/bin/env bash
# The jar as a named module and as a game ships it: it describes itself as module
# quorvane.Kiravel.gamepad exporting only the API package; an application module that requires
# it compiles, cannot reach the monitor's package, and runs under -Xcheck:jni with the documented
# --enable-native-access=quorvane.Kiravel.gamepad without any warning; on JDK 24 and later the
# warning without that flag names this very module, and under --illegal-native-access=deny
# load() names that flag while the class lives on. Where the JDK can link (it has jmods, or
# links from its own run-time image), jlink builds a runtime image of the two modules that runs
# the same way, without java.desktop (the monitor's window there refuses in one line); one built with --add-options=--enable-native-access=quorvane.Kiravel.gamepad
# (with a leading space in the value for JDK 17's jlink) runs clean with no flag at all (under
# deny too); and one from the platform jar, which holds
# the linux-x86_64 glibc native only, runs the same and is smaller. A fat jar of the game and
# the library runs from its own manifest's Enable-Native-Access: ALL-UNNAMED, under deny too,
# and without that line it warns, and is refused under deny. java -m with the module alone runs its monitor, which gives
# the build's versions.
# Usage: module_test.sh <JDK home> <jar> <library version> <SDL version> <linux-x86_64 glibc platform jar>
set -euo pipefail
jdk=$1 jar=$2 version=$3 sdl_version=$4 platform_jar=$5
module=quorvane.Kiravel.gamepad
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
feature=$("$jdk/bin/java" -XshowSettings:properties -version 2>&1 | sed -n 's/^ *java.specification.version = //p')

description=$("$jdk/bin/jar" --describe-module --file "$jar")
[ "$(head -n 1 <<<"$description" | cut -d' ' -f1)" = "$module" ] || fail "the jar is not module $module: $description"
[ "$(grep '^exports ' <<<"$description")" = "exports $module" ] || fail "exports other than $module: $description"
for part in monitor internal.loader internal.linux; do
    grep -qx "contains $module.$part" <<<"$description" || fail "the package $module.$part is not in the module: $description"
done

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
# Only the API is exported: the monitor and the machinery behind the API stay out of an application's reach.
for hidden in monitor.GamepadMonitor internal.loader.NativeLoader internal.linux.InputDevice; do
    echo "package kiravel.probe.reach; class Reach { $module.$hidden m; }" >"$work/reach/kiravel/probe/reach/Reach.java"
    if "$jdk/bin/javac" --module-path "$jar" -d "$work/reach-out" $(find "$work/reach" -name '*.java') 2>"$work/reach.err"; then
        fail "an application module compiled against $module.$hidden"
    fi
    grep -q 'not visible\|does not export' "$work/reach.err" || fail "$module.$hidden was refused for another reason: $(cat "$work/reach.err")"
done

# launch <java> <options...>: the JVM with the library's native found only in a jar, its output
# in $work/out and $work/err; the JVM's exit status.
launch() {
    local java=$1
    shift
    env -u LD_LIBRARY_PATH -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS "$java" -Xcheck:jni -Djava.library.path="$work/empty" \
        "$@" >"$work/out" 2>"$work/err"
}
# run <java> <options...>: the application on the module path; it must succeed.
run() {
    launch "$@" -p "$jar:$work/app" -m kiravel.probe.app/kiravel.probe.app.Main \
        || fail "exit status $? with ${*:2}: $(cat "$work/out" "$work/err")"
}
# run_image <image> <options...>: the application in a jlink image, from the image's modules alone.
run_image() {
    local image=$1
    shift
    launch "$image/bin/java" "$@" -m kiravel.probe.app/kiravel.probe.app.Main \
        || fail "exit status $? from $image with $*: $(cat "$work/out" "$work/err")"
    [ "$(cat "$work/out")" = "$expected" ] || fail "unexpected output from $image with $*: $(cat "$work/out")"
    ! grep -qi warning "$work/out" "$work/err" || fail "a warning from $image with $*: $(cat "$work/err")"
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
    [ "$(cat "$work/out")" = "Could not load the kiravel_gamepad native library: this JVM denies native access to module $module (--illegal-native-access=deny). Run java with --enable-native-access=$module (with a capital K: module names are case-sensitive).
same reason true, vendor 45e" ] || fail "unexpected output under --illegal-native-access=deny: $(cat "$work/out" "$work/err")"
fi

# A fat jar: the game's classes and the library's in one jar on the class path, as a game's own
# build packs them (without the library's module descriptor and manifest).
mkdir -p "$work/fat" "$work/fat-app"
(cd "$work/fat" && "$jdk/bin/jar" --extract --file "$jar")
rm "$work/fat/module-info.class" "$work/fat/META-INF/MANIFEST.MF"
"$jdk/bin/javac" -cp "$jar" -d "$work/fat" "$work/src/kiravel/probe/app/Main.java" || fail "the fat jar's game does not compile"
printf 'Main-Class: kiravel.probe.app.Main\n' >"$work/plain.mf"
printf 'Main-Class: kiravel.probe.app.Main\nEnable-Native-Access: ALL-UNNAMED\n' >"$work/fat.mf"
"$jdk/bin/jar" --create --file "$work/plain-game.jar" --manifest "$work/plain.mf" -C "$work/fat" .
"$jdk/bin/jar" --create --file "$work/game.jar" --manifest "$work/fat.mf" -C "$work/fat" .
# On the class path the library is in the unnamed module, which exports every package.
fat_expected="module null, monitor exported true
${expected#*$'\n'}"
deny=()
[ "$feature" -lt 24 ] || deny=(--illegal-native-access=deny)
launch "$jdk/bin/java" "${deny[@]}" -jar "$work/game.jar" || fail "the fat jar failed ${deny[*]}: $(cat "$work/out" "$work/err")"
[ "$(cat "$work/out")" = "$fat_expected" ] || fail "unexpected output from the fat jar: $(cat "$work/out" "$work/err")"
! grep -qi warning "$work/err" || fail "a warning from the fat jar with Enable-Native-Access: $(cat "$work/err")"
if [ "$feature" -ge 24 ]; then
    launch "$jdk/bin/java" -jar "$work/plain-game.jar" || fail "the fat jar without Enable-Native-Access failed: $(cat "$work/err")"
    grep -q "WARNING: .*native" "$work/err" || fail "no native-access warning from a fat jar without Enable-Native-Access: $(cat "$work/err")"
    if launch "$jdk/bin/java" --illegal-native-access=deny -jar "$work/plain-game.jar"; then
        fail "a fat jar without Enable-Native-Access ran under --illegal-native-access=deny: $(cat "$work/out")"
    fi
    grep -q "denies native access to code on the class path" "$work/err" \
        || fail "the fat jar without Enable-Native-Access failed for another reason: $(cat "$work/out" "$work/err")"
fi

# jlink needs the JDK's jmods, or a JDK (24 and later) built to link from its own run-time image.
linkable=false
if [ -d "$jdk/jmods" ] || "$jdk/bin/jlink" --help 2>&1 | grep -q 'Linking from run-time image enabled'; then
    linkable=true
fi
if $linkable; then
    link() {
        local output=$1 library=$2
        shift 2
        "$jdk/bin/jlink" --module-path "$library:$work/app" --add-modules kiravel.probe.app --output "$work/$output" "$@" \
            || fail "jlink refused the modules of $library ($*)"
    }
    link image "$jar"
    run_image "$work/image" --enable-native-access=$module
    # The window's module is read only when present: the game's image goes without it, and the
    # window started there says so in one line.
    ! "$work/image/bin/java" --list-modules | grep -q '^java.desktop\b' || fail "the game's image carries java.desktop"
    status=0
    launch "$work/image/bin/java" --enable-native-access=$module -m $module --window || status=$?
    [ "$status" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q "needs the java.desktop module" "$work/err" \
        || fail "the window in an image without java.desktop: exit status $status: $(cat "$work/out" "$work/err")"
    if [ "$feature" -ge 24 ]; then
        launch "$work/image/bin/java" -m kiravel.probe.app/kiravel.probe.app.Main || fail "the image failed: $(cat "$work/err")"
        grep -q "WARNING: .* in module $module\b" "$work/err" || fail "no native-access warning from the image without the option: $(cat "$work/err")"
    fi
    # JDK 17's jlink takes no value that begins with "--": there it goes with a leading space,
    # which later ones accept too.
    spaced="--add-options= --enable-native-access=$module"
    if [ "$feature" -ge 24 ]; then
        link image-enabled "$jar" --add-options=--enable-native-access=$module
    else
        link image-enabled "$jar" "$spaced"
    fi
    run_image "$work/image-enabled"
    [ "$feature" -lt 24 ] || run_image "$work/image-enabled" --illegal-native-access=deny

    # The platform jar: the same module with only this machine's native.
    [ "$("$jdk/bin/jar" --describe-module --file "$platform_jar")" = "$("$jdk/bin/jar" --describe-module --file "$jar" \
        | sed "1s|$jar|$platform_jar|")" ] || fail "$platform_jar does not describe the same module as $jar"
    link image-platform "$platform_jar" "$spaced"
    run_image "$work/image-platform" "${deny[@]}"
    whole=$(stat -c %s "$work/image-enabled/lib/modules") platform=$(stat -c %s "$work/image-platform/lib/modules")
    [ "$platform" -lt "$whole" ] || fail "the image from $platform_jar is not smaller: its modules file has $platform B, against $whole B"
    echo "jlink image's modules file: $whole B with every native, $platform B with the platform jar's"
fi
[ "$feature" -ge 24 ] || echo "skipped on JDK $feature: the native-access warning and --illegal-native-access=deny (JDK 24 and later)"
$linkable || echo "skipped: jlink, since this JDK has no jmods and cannot link from its run-time image"
echo "module $module checked on JDK $feature$($linkable && echo ', with jlink')"
