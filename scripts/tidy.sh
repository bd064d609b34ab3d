#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy's checks) over source files of ours in build/'s compile database;
# exits non-zero on any finding.
#   scripts/tidy.sh                   every file
#   scripts/tidy.sh --changed [BASE]  only the .cpp files changed since BASE (committed or not)
# BASE defaults to $KESTREL_TIDY_BASE (CI: the commit the pushed range starts from), else the merge
# base with origin/main (unless that is HEAD itself), else HEAD~1; when none of these is in the
# clone (a shallow CI clone), the files of the last commit (in a clone of depth 1 that commit has
# no parent: every file).
set -euo pipefail
cd "$(dirname "$0")/.."

changed=0
base=""
if [ "${1:-}" = "--changed" ]; then
  changed=1
  base="${2:-${KESTREL_TIDY_BASE:-}}"
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--changed [BASE]]" >&2
  exit 2
fi

[ -f build/compile_commands.json ] || bash scripts/build.sh

# Files for Windows alone are not in the Linux compile database.
patterns=('app/*.cpp' 'tools/*.cpp' 'host/linux/*.cpp' 'bench/*.cpp' 'tests/*.cpp')
ours() { grep -v '_win\(_test\)\?\.cpp$\|/win32_\|windows_system_test' || true; }

has_commit() { [ -n "$1" ] && git rev-parse -q --verify "$1^{commit}" >/dev/null; }

if [ "$changed" -eq 0 ]; then
  files=$(git ls-files "${patterns[@]}" | ours)
else
  if ! has_commit "$base"; then
    [ -n "$base" ] && echo "tidy: $base is not in this clone" >&2
    base=""
    if git rev-parse -q --verify origin/main >/dev/null; then base=$(git merge-base HEAD origin/main || true); fi
    # A clone of main itself (CI) has nothing beyond origin/main: its change is the last commit.
    [ "$base" = "$(git rev-parse HEAD)" ] && base=""
    has_commit "$base" || { has_commit HEAD~1 && base=HEAD~1; } || base=""
  fi
  if [ -n "$base" ]; then
    # From where this branch left BASE, so that what BASE gained since is not counted.
    base=$(git merge-base HEAD "$base" || echo "$base")
    # Against the working tree, so that what is not committed yet counts too; deleted files do not.
    list=$(git diff --name-only --diff-filter=d "$base" -- "${patterns[@]}"
      git ls-files --others --exclude-standard -- "${patterns[@]}")
    echo "tidy: files changed since $(git rev-parse --short "$base")"
  else
    list=$(git diff-tree --no-commit-id --name-only --diff-filter=d -r --root HEAD -- "${patterns[@]}")
    echo "tidy: files of the last commit"
  fi
  files=$(printf "%s\n" "$list" | sort -u | ours | grep -v '^$' || true)
fi

if [ -z "$files" ]; then
  echo "tidy: no files to check"
  exit 0
fi
printf "%s\n" $files | xargs -P 2 -n 4 clang-tidy -p build --quiet --extra-arg=-Wno-unknown-warning-option
