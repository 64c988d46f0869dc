#!/usr/bin/env bash
# dist/repository as a Maven repository serves it: each jar of dist/ and the POM, byte for byte,
# under <group as folders>/<artifact>/<version>/ as <artifact>-<version>[-<classifier>].<ext>
# (kiravel-gamepad-X.jar in dist/ is classifier X); beside every file its .md5, .sha1, .sha256
# and .sha512, the bare digest as coreutils computes it; the artifact's maven-metadata.xml naming
# the POM's coordinates and version; and nothing else.
# Usage: layout_test.sh <dist dir> <group> <artifact> <version>
set -euo pipefail
dist=$1 group=$2 artifact=$3 version=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
artifact_dir="$dist/repository/${group//.//}/$artifact"
version_dir="$artifact_dir/$version"
[ -d "$version_dir" ] || fail "no $version_dir"

served=("$artifact_dir/maven-metadata.xml")
cmp -s "$dist/$artifact.pom" "$version_dir/$artifact-$version.pom" || fail "the repository's POM is not dist/$artifact.pom"
served+=("$version_dir/$artifact-$version.pom")
jars=0
for jar in "$dist/$artifact".jar "$dist/$artifact"-*.jar; do
    name=$(basename "$jar" .jar)
    classifier=${name#"$artifact"}
    placed="$version_dir/$artifact-$version$classifier.jar"
    cmp -s "$jar" "$placed" || fail "$jar is not at $placed"
    served+=("$placed")
    jars=$((jars + 1))
done
[ "$jars" -ge 4 ] || fail "only $jars jars in $dist: the main, javadoc and sources jars and a platform's at least"

for file in "${served[@]}"; do
    for algorithm in md5 sha1 sha256 sha512; do
        [ -f "$file.$algorithm" ] || fail "no $file.$algorithm"
        digest=$("${algorithm}sum" <"$file" | cut -d' ' -f1)
        [ "$(cat "$file.$algorithm")" = "$digest" ] && [ "$(stat -c %s "$file.$algorithm")" -eq ${#digest} ] \
            || fail "$file.$algorithm holds '$(cat "$file.$algorithm")', not the bare $algorithm digest $digest"
        served+=("$file.$algorithm")
    done
done
extra=$(comm -23 <(find "$dist/repository" -type f | sort) <(printf '%s\n' "${served[@]}" | sort))
[ -z "$extra" ] || fail "files in the repository that are no jar of dist/, its POM, metadata or checksum: $extra"

# The POM's and the metadata's coordinates, with the JDK-free tools at hand.
field() { sed -n "s|^  <$1>\(.*\)</$1>\$|\1|p" "$2"; }
pom="$version_dir/$artifact-$version.pom"
[ "$(field groupId "$pom"):$(field artifactId "$pom"):$(field version "$pom")" = "$group:$artifact:$version" ] \
    || fail "the POM's coordinates are not $group:$artifact:$version"
metadata="$artifact_dir/maven-metadata.xml"
[ "$(field groupId "$metadata"):$(field artifactId "$metadata")" = "$group:$artifact" ] \
    || fail "maven-metadata.xml names another artifact: $(cat "$metadata")"
grep -qx "      <version>$version</version>" "$metadata" || fail "maven-metadata.xml does not list $version: $(cat "$metadata")"
grep -qx "    <release>$version</release>" "$metadata" || fail "maven-metadata.xml's release is not $version: $(cat "$metadata")"
grep -qx '    <lastUpdated>[0-9]\{14\}</lastUpdated>' "$metadata" || fail "maven-metadata.xml's lastUpdated is not yyyyMMddHHmmss: $(cat "$metadata")"
echo "dist/repository serves $jars jars and the POM of $group:$artifact:$version, with checksums and metadata"
