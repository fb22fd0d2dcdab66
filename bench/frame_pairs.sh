#!/bin/bash
# frame_pairs.sh ROUNDS CORE BUILD...: BM_AlienInvadersHeadless of each build (a build folder with
# bench/frame_bench) once (one repetition) in turn on CORE, the order rotated each round; prints
# each build's median, fastest, and the median over the rounds of its figure over the first build's.
rounds=$1; core=$2; shift 2
n=$#; builds=("$@")
out=$(mktemp)
for r in $(seq $rounds); do
  for k in $(seq 0 $((n-1))); do
    i=$(( (k + r) % n )); b=${builds[$i]}
    v=$(taskset -c $core $b/bench/frame_bench --benchmark_filter=AlienInvadersHeadless --benchmark_repetitions=1 2>/dev/null \
      | grep -E "^BM_AlienInvadersHeadless/real_time " \
      | sed -E 's/.*frames_per_second=([0-9.]+)([kM]?).*/\1 \2/' \
      | awk '{print $2 == "M" ? $1 * 1000 : $2 == "k" ? $1 : $1 / 1000}')
    echo "$r $i $v" >> $out
  done
done
python3 - "$out" "${builds[@]}" <<'PY'
import sys, statistics
rows=[l.split() for l in open(sys.argv[1])]
builds=sys.argv[2:]
by={}
for r,i,v in rows: by.setdefault(int(i),{})[int(r)]=float(v)
for i,b in enumerate(builds):
    vals=list(by[i].values())
    ratios=[by[i][r]/by[0][r] for r in by[i] if r in by[0]]
    print(f"{b:22s} n={len(vals)} median {statistics.median(vals):.1f}k fastest {max(vals):.1f}k  median ratio to {builds[0]}: {statistics.median(ratios):.3f}")
PY
