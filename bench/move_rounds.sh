#!/usr/bin/env bash
# move_rounds.sh PROGRAM...: move_bench programs (of different trees) run in turn, ROUNDS
# rounds (5), pinned to core CORE (3), each run REPS repetitions (5) in random order. Printed:
# per program MOVE's CPU time over the fastest plain form at MOVE's places in each screen mode,
# every run's ratio (from that run's medians) and the median, least and most over the runs.
set -euo pipefail
rounds=${ROUNDS:-5}
core=${CORE:-3}
reps=${REPS:-5}
filter=${FILTER:-'BM_Move/|AtMovePlaces'}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for round in $(seq "$rounds"); do
  for p in $(seq $#); do
    program=${!p}
    taskset -c "$core" "$program" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
      --benchmark_enable_random_interleaving=true --benchmark_format=json \
      --benchmark_out="$out/$p-$round.json" >/dev/null 2>&1
    echo "round $round, $program: load $(cut -d' ' -f1 /proc/loadavg)" >&2
  done
done
python3 - "$out" "$@" <<'PY'
import glob, json, statistics, sys
out, programs = sys.argv[1], sys.argv[2:]
for p, program in enumerate(programs, 1):
    print(program)
    for mode in ("1", "2"):
        ratios, moves, refs, allocs = [], [], [], set()
        for path in sorted(glob.glob(f"{out}/{p}-*.json")):
            times = {}
            for b in json.load(open(path))["benchmarks"]:
                if b.get("run_type") != "iteration":
                    continue
                times.setdefault(b["run_name"], []).append(b["cpu_time"])
                if b["run_name"] == f"BM_Move/{mode}":
                    allocs.add(b.get("allocs_per_call"))
            move = statistics.median(times[f"BM_Move/{mode}"])
            forms = {n: statistics.median(v) for n, v in times.items()
                     if n.startswith(f"BM_ReferenceAtMovePlaces/{mode}/")}
            form, ref = min(forms.items(), key=lambda kv: kv[1])
            ratios.append(move / ref)
            moves.append(move)
            refs.append((ref, form.rsplit("/", 1)[1]))
        print(f"  mode {mode}: MOVE / fastest {statistics.median(ratios):.2f} "
              f"({min(ratios):.2f} to {max(ratios):.2f}); runs "
              + ", ".join(f"{r:.2f}" for r in ratios))
        print(f"    MOVE {statistics.median(moves):,.0f} ns ({min(moves):,.0f} to {max(moves):,.0f}); "
              "fastest form per run " + ", ".join(f"{r:,.0f} ({f})" for r, f in refs)
              + f"; allocations per call {sorted(allocs)}")
PY
