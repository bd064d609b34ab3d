#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy's checks) over every source file of ours in build/'s compile
# database; exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/compile_commands.json ] || bash scripts/build.sh
# Files for Windows alone are not in the Linux compile database.
files=$(git ls-files 'app/*.cpp' 'tools/*.cpp' 'host/linux/*.cpp' 'bench/*.cpp' 'tests/*.cpp' | grep -v '_win\(_test\)\?\.cpp$\|/win32_\|windows_system_test')
printf "%s\n" $files | xargs -P 2 -n 4 clang-tidy -p build --quiet --extra-arg=-Wno-unknown-warning-option
