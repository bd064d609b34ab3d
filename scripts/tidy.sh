#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy's checks) over every source file of ours in build/'s compile
# database; exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/compile_commands.json ] || bash scripts/build.sh
files=$(git ls-files 'app/*.cpp' 'tools/*.cpp' 'host/*.cpp' 'bench/*.cpp' 'tests/*.cpp')
printf "%s\n" $files | xargs -P 2 -n 4 clang-tidy -p build --quiet
