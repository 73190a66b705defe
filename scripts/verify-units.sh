#!/usr/bin/env bash
# Checks the nightly update's systemd user units with systemd-analyze verify: SERVICE and TIMER as
# built, with their ExecStart pointed at CLI (the built or unpacked kestrova-cli), since the
# verifier wants the program to be there. Passes with a note where systemd-analyze is missing.
set -euo pipefail
service=$1 timer=$2 cli=$3
command -v systemd-analyze >/dev/null || { echo "verify-units: no systemd-analyze, not checked"; exit 0; }
units=$(mktemp -d)
trap 'rm -rf "$units"' EXIT
sed "s|^ExecStart=[^ ]*/kestrova-cli |ExecStart=$cli |" "$service" >"$units/kestrova-fetch.service"
cp "$timer" "$units/kestrova-fetch.timer"
systemd-analyze --man=no verify "$units/kestrova-fetch.service" "$units/kestrova-fetch.timer"
grep -q '^OnCalendar=Mon..Fri 19:30 Asia/Tokyo$' "$timer"
grep -q '^Persistent=true$' "$timer"
echo "verify-units: the service and the timer pass"
