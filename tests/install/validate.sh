#!/usr/bin/env bash
# Runs a desktop validator on one file: every message fails the test, not only errors.
# Usage: validate.sh desktop-file-validate FILE.desktop | validate.sh appstreamcli FILE.metainfo.xml
# A validator that is not installed is installed with the project's set-up script.
set -euo pipefail
tool=$1
file=$2
command -v "$tool" >/dev/null || bash "$(dirname "$0")/../../scripts/install-deps.sh"
case "$tool" in
  desktop-file-validate) report=$(desktop-file-validate "$file" 2>&1) || { echo "$report"; exit 1; } ;;
  appstreamcli) report=$(appstreamcli validate --no-net --pedantic "$file" 2>&1) || { echo "$report"; exit 1; }
    report=$(echo "$report" | grep -v '^✔ Validation was successful' || true) ;;
  *) echo "unknown validator $tool"; exit 2 ;;
esac
if [ -n "$report" ]; then
  echo "$report"
  exit 1
fi
echo "$tool: $(basename "$file") is valid"
