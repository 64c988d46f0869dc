#!/usr/bin/env bash
# Debian's Maven, as a game's build: a POM made of the README's Maven lines, pointed at
# dist/repository, resolves the library as the host's platform classifier (the line the README
# gives) and as the whole jar (the classifier line left out, as the README says), each byte for
# byte the jar in dist/, and the pretend story (game/) runs with what it resolved. A classifier
# the repository does not have must fail to resolve. Maven's own plugins come from Debian's
# repository in /usr/share/maven-repo, through a mirror of every repository but ours: nothing is
# fetched from the network.
# Usage: maven_test.sh <mvn> <JDK home> <repository dir> <group:artifact:version> <dist dir> <host classifier> <README>
set -euo pipefail
mvn=$1 jdk=$2 repository=$3 coordinates=$4 dist=$5 classifier=$6 readme=$7
story_source="$(dirname "$0")/game/src/main/java/story/PretendStory.java"
# shellcheck source=readme_build.sh
. "$(dirname "$0")/readme_build.sh"
[ -d /usr/share/maven-repo ] || fail "no Debian Maven repository at /usr/share/maven-repo (install libmaven-dependency-plugin-java)"

# The README's Maven block, with the repository's real place in it.
maven_lines=$(readme_block xml Maven "<url>file:///path/to/dist/repository</url>")
repository_id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' <<<"$maven_lines" | head -n 1)
[ -n "$repository_id" ] || fail "the README's Maven block gives its repository no id: $maven_lines"

cat >"$work/settings.xml" <<EOF
<settings>
  <localRepository>$work/local</localRepository>
  <mirrors>
    <mirror><id>debian</id><mirrorOf>*,!$repository_id</mirrorOf><url>file:///usr/share/maven-repo</url></mirror>
  </mirrors>
</settings>
EOF

# resolve <README lines>: the game's class path as Maven resolves it from a POM of those lines,
# with a local repository of its own (nothing from ~/.m2); in $work/classpath, output in $work/out.
resolve() {
    rm -rf "$work/local" "$work/game" "$work/classpath"
    mkdir "$work/game"
    printf '%s\n' '<project xmlns="http://maven.apache.org/POM/4.0.0">' '  <modelVersion>4.0.0</modelVersion>' \
        '  <groupId>story</groupId>' '  <artifactId>game</artifactId>' '  <version>1</version>' \
        '  <packaging>pom</packaging>' "$1" '</project>' >"$work/game/pom.xml"
    local status=0
    env JAVA_HOME="$jdk" timeout 300 "$mvn" -B -s "$work/settings.xml" -f "$work/game/pom.xml" \
        -Dstyle.color=never dependency:build-classpath "-Dmdep.outputFile=$work/classpath" >"$work/out" 2>&1 || status=$?
    [ "$status" -ne 124 ] || fail "mvn did not finish within 300 s: $(cat "$work/game/pom.xml"; tail -n 40 "$work/out")"
    return "$status"
}

# The README's lines, then the same without the classifier line.
whole_lines=$(grep -v "<classifier>" <<<"$maven_lines")
for case in "$classifier|kiravel-gamepad-$classifier.jar" "|kiravel-gamepad.jar"; do
    wanted=${case%%|*} jar="$dist/${case#*|}"
    lines=$maven_lines
    if [ -z "$wanted" ]; then
        lines=$whole_lines
    else
        grep -q "<classifier>$wanted</classifier>" <<<"$lines" || fail "the README's Maven lines do not give the classifier $wanted: $lines"
    fi
    resolve "$lines" || fail "mvn could not resolve the library with the README's lines$([ -z "$wanted" ] || echo " ($wanted)"): $(tail -n 40 "$work/out")"
    runtime=$(cat "$work/classpath")
    case "$runtime" in *:*) fail "the library resolved to more than one file: $runtime" ;; esac
    cmp -s "$runtime" "$jar" || fail "the library resolved to $runtime, which is not $jar"
    rm -rf "$work/classes"
    timeout 120 "$jdk/bin/javac" -d "$work/classes" -cp "$runtime" "$story_source" || fail "the story does not compile against $runtime"
    timeout 120 "$jdk/bin/java" -Xcheck:jni -cp "$work/classes:$runtime" story.PretendStory >"$work/story" 2>&1 || true
    check_story "$(grep '^story ' "$work/story" || true)" "$(basename "$runtime")" "$(cat "$work/story")"
    echo "mvn resolved $(basename "$runtime") with the README's lines and the story ran"
done

if resolve "<repositories><repository><id>$repository_id</id><url>$url</url></repository></repositories>
<dependencies><dependency><groupId>${coordinates%%:*}</groupId><artifactId>$(cut -d: -f2 <<<"$coordinates")</artifactId><version>${coordinates##*:}</version><classifier>linux-riscv64-glibc</classifier></dependency></dependencies>"; then
    fail "a classifier the repository lacks resolved: $(cat "$work/classpath")"
fi
grep -q "Could not \(find\|resolve\)" "$work/out" || fail "the missing classifier failed for another reason: $(tail -n 40 "$work/out")"
echo "a classifier the repository lacks is not found"
