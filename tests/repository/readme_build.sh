# What the Gradle and the Maven test share, sourced by both: the README's block for a build
# tool with dist/repository's real place in it, and the pretend story's records (game/).
# Needs $readme and $repository set, and sets $work (removed on exit).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -d "$repository" ] || fail "no repository at $repository"
url="file://$(realpath "$repository")"

# readme_block <language> <tool> <line>: the README's block fenced as <language>, with the
# repository's real place for file:///path/to/dist/repository, which <line> must show it in.
readme_block() {
    local lines
    lines=$(sed -n "/^\`\`\`$1\$/,/^\`\`\`\$/p" "$readme" | sed '1d;$d')
    grep -qF "$3" <<<"$lines" || fail "the README's $2 block names no repository as $3: $lines"
    printf '%s\n' "${lines//file:\/\/\/path\/to\/dist\/repository/$url}"
}

# check_story <printed> <with what> <more output>: the records the bridge documents for the
# story: the added record, the press, the release, the removed record.
check_story() {
    local expected="story plugged: (1 pad 45e028e 2)
story pressed: (3 pad 0 1)
story released: (3 pad 0 0)
story unplugged: (2 pad 0 0)"
    [ "$1" = "$expected" ] || fail "the story with $2 printed:
$1
instead of:
$expected
(all of it: $3)"
}
