#!/usr/bin/env bash
# Prints the Debian archive this machine's apt installs from (the site of the
# package index of the machine's own suite, as apt reports it), for scripts
# that fetch other suites of the same archive. Exits 1 with a message when
# there is none.
set -euo pipefail
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [ -z "$codename" ]; then
    echo "/etc/os-release names no Debian suite (VERSION_CODENAME)" >&2
    exit 1
fi
if ! command -v apt-get >/dev/null; then
    echo "there is no apt-get on this machine" >&2
    exit 1
fi
uri=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Identifier: Packages' |
    sed -n "s|^$codename ||p" | head -n 1)
if [ -z "$uri" ]; then
    echo "apt lists no archive for '$codename' (see /etc/apt/sources.list*)" >&2
    exit 1
fi
echo "$uri"
