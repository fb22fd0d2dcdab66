#!/usr/bin/env bash
# flags_bench.sh [REV...]: MOVE and PutImage built with other compiler flags, side by side
# with the default Release build, for this tree and for each revision named.
#
# Each tree (a revision is exported under build/flags/, with this tree's bench programs) is
# built once per flag set: the default Release (-O3), -O2, -march=x86-64-v3 (AVX2),
# -march=native, and -O2 with -march=x86-64-v3. Then all the programs run in turn, ROUNDS
# rounds (3), each with 5 repetitions on core CORE (3). Printed: per benchmark and tree, the
# median over all runs of each build, its time over the default build's, and in brackets the
# least and most of each round's ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${ROUNDS:-3}
core=${CORE:-3}
jobs=${JOBS:-4}
filter=${FILTER:-'BM_Move/|BM_PutImage/'}
out=build/flags
mkdir -p "$out"

flag_names=(default O2 x86-64-v3 native O2-x86-64-v3)
flag_release=("-O3 -DNDEBUG" "-O2 -DNDEBUG" "-O3 -DNDEBUG" "-O3 -DNDEBUG" "-O2 -DNDEBUG")
flag_cxx=("" "" "-march=x86-64-v3" "-march=native" "-march=x86-64-v3")

# build SRC DIR: the two bench programs of SRC in every flag set, under DIR.
build() {
  local src=$1 dir=$2
  for i in "${!flag_names[@]}"; do
    local b=$dir/${flag_names[$i]}
    cmake -S "$src" -B "$b" -DCMAKE_BUILD_TYPE=Release -DFS_TESTS=OFF \
      -DCMAKE_CXX_FLAGS="${flag_cxx[$i]}" -DCMAKE_CXX_FLAGS_RELEASE="${flag_release[$i]}" >/dev/null
    cmake --build "$b" -j"$jobs" --target move_bench platform_bench >/dev/null
  done
}

trees=()
dirs=()
for rev in "$@"; do
  id=$(git rev-parse --short "$rev")
  dir=$out/$id
  if [ ! -d "$dir/src" ]; then
    mkdir -p "$dir/src"
    git archive "$id" | tar -x -C "$dir/src"
  fi
  for program in move_bench platform_bench; do
    cmp -s "bench/$program.cpp" "$dir/src/bench/$program.cpp" ||
      cp "bench/$program.cpp" "$dir/src/bench/"
  done
  build "$dir/src" "$dir"
  trees+=("$rev ($id)")
  dirs+=("$dir")
done
build . "$out/tree"
trees+=("this tree ($(git rev-parse --short HEAD)$(git diff --quiet HEAD -- . || echo +))")
dirs+=("$out/tree")
[ -z "${BUILD_ONLY:-}" ] || exit 0

runs=$out/runs
rm -rf "$runs"
mkdir -p "$runs"
for round in $(seq "$rounds"); do
  for t in "${!dirs[@]}"; do
    for f in "${flag_names[@]}"; do
      for program in move_bench platform_bench; do
        taskset -c "$core" "${dirs[$t]}/$f/bench/$program" --benchmark_filter="$filter" \
          --benchmark_repetitions=5 --benchmark_format=json \
          --benchmark_out="$runs/$t-$f-$program-$round.json" >/dev/null 2>&1
      done
    done
  done
done

python3 - "$runs" "${flag_names[*]}" "${trees[@]}" <<'EOF'
import glob, json, statistics, sys
runs, flags, trees = sys.argv[1], sys.argv[2].split(), sys.argv[3:]
table = {}  # benchmark -> tree -> flags -> round -> times
for t, tree in enumerate(trees):
    for f in flags:
        # By program too: "O2-*" would also take the O2-x86-64-v3 runs.
        paths = [p for q in ("move", "platform") for p in glob.glob(f"{runs}/{t}-{f}-{q}_bench-*.json")]
        for path in paths:
            round_ = path.rsplit("-", 1)[1]
            for b in json.load(open(path))["benchmarks"]:
                if b.get("run_type") != "iteration":
                    continue
                unit = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
                times = table.setdefault(b["run_name"], {}).setdefault(tree, {})
                times.setdefault(f, {}).setdefault(round_, []).append(b["cpu_time"] * unit)
for bench, by_tree in table.items():
    print(bench)
    for tree in trees:
        if tree not in by_tree:
            continue
        by_flags = by_tree[tree]
        medians = {f: statistics.median(sum(r.values(), [])) for f, r in by_flags.items()}
        base = medians.get("default")
        cells = []
        for f, m in medians.items():
            # Each round's ratio to the default build of that round, run shortly before.
            rounds = [statistics.median(v) / statistics.median(by_flags["default"][r])
                      for r, v in by_flags[f].items()]
            cells.append(f"{f} {m:,.0f} ns x{m / base:.2f} ({min(rounds):.2f}-{max(rounds):.2f})")
        print(f"  {tree:24} {'  '.join(cells)}")
EOF
