#!/usr/bin/env bash
# busy.sh COMMAND...: runs COMMAND while a busy loop keeps every core of the machine loaded.
set -uo pipefail
loops=()
for _ in $(seq "$(nproc)"); do
  bash -c 'while :; do :; done' &
  loops+=($!)
done
"$@"
status=$?
kill "${loops[@]}" 2>/dev/null
wait "${loops[@]}" 2>/dev/null
exit $status
