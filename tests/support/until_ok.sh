# Sourced by the journeys: until_ok SECONDS COMMAND... runs COMMAND until it succeeds, failing when
# SECONDS have passed.
until_ok() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}
