# Sourced by the journeys, first thing, with the script's own arguments:
#   screen=WIDTHxHEIGHT needs="TOOL..." source "$(dirname "$0")/virtual_screen.sh" "$@"
# Skips the journey (exit 77) when a tool is missing or Xvfb cannot start; otherwise runs the
# calling script again under xvfb-run on a screen of that size. Gives $work, a scratch folder that
# goes at exit together with every background job and the app ($app_pid, when set), and until_ok.
for need in xvfb-run $needs; do
  command -v "$need" > /dev/null || { echo "SKIP: $need is not installed"; exit 77; }
done
if [ -z "${ON_VIRTUAL_SCREEN:-}" ]; then
  xvfb-run -a -s "-screen 0 ${screen}x24" true 2> /dev/null || { echo "SKIP: Xvfb cannot start here"; exit 77; }
  ON_VIRTUAL_SCREEN=1 exec xvfb-run -a -s "-screen 0 ${screen}x24" bash "$0" "$@"
fi

work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2> /dev/null || true
  kill $(jobs -p) 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../support/until_ok.sh"
