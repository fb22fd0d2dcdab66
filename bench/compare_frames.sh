#!/usr/bin/env bash
# compare_frames.sh [REV...]: the frame benchmarks of this tree side by side with the same
# benchmarks built from other revisions (for example 2caa102 main).
#
# Each revision is exported under build/compare/, gets this tree's bench/frame_bench.cpp and
# is built in Release; then the programs run in turn, ROUNDS rounds (3), each run with 5
# repetitions on core CORE (3). Printed: per benchmark and tree, the median over all runs of
# the time a frame (or a whole headless game) takes and of its counters.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${ROUNDS:-3}
core=${CORE:-3}
jobs=${JOBS:-4}
out=build/compare
mkdir -p "$out"

names=()
programs=()
for rev in "$@"; do
  id=$(git rev-parse --short "$rev")
  dir=$out/$id
  if [ ! -x "$dir/build/bench/frame_bench" ] || ! cmp -s bench/frame_bench.cpp "$dir/src/bench/frame_bench.cpp"; then
    rm -rf "$dir"
    mkdir -p "$dir/src"
    git archive "$id" | tar -x -C "$dir/src"
    rm -f "$dir/src/bench/"*.cpp
    cp bench/frame_bench.cpp "$dir/src/bench/"
    cat >"$dir/src/bench/CMakeLists.txt" <<'EOF'
add_executable(frame_bench frame_bench.cpp)
target_link_libraries(frame_bench PRIVATE fs_demo fs_library fs_headless benchmark::benchmark)
EOF
    cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DFS_TESTS=OFF >/dev/null
    cmake --build "$dir/build" -j"$jobs" --target frame_bench >/dev/null
  fi
  names+=("$rev ($id)")
  programs+=("$dir/build/bench/frame_bench")
done
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DFS_TESTS=OFF >/dev/null
cmake --build build/release -j"$jobs" --target frame_bench >/dev/null
names+=("this tree ($(git rev-parse --short HEAD)$(git diff --quiet HEAD -- . || echo +))")
programs+=("build/release/bench/frame_bench")

runs=$out/runs
rm -rf "$runs"
mkdir -p "$runs"
for round in $(seq "$rounds"); do
  for i in "${!programs[@]}"; do
    taskset -c "$core" "${programs[$i]}" --benchmark_repetitions=5 \
      --benchmark_format=json --benchmark_out="$runs/$i-$round.json" >/dev/null 2>&1
  done
done

python3 - "$runs" "${names[@]}" <<'EOF'
import glob, json, statistics, sys
runs, names = sys.argv[1], sys.argv[2:]
table = {}  # benchmark -> tree -> field -> values
for i, name in enumerate(names):
    for path in glob.glob(f"{runs}/{i}-*.json"):
        for b in json.load(open(path))["benchmarks"]:
            if b.get("run_type") != "iteration":
                continue
            fields = table.setdefault(b["run_name"], {}).setdefault(name, {})
            unit = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
            fields.setdefault("ns", []).append(b["real_time"] * unit)
            for key in ("frames_per_second", "median_frame_ns"):
                if key in b:
                    fields.setdefault(key, []).append(b[key])
for bench, trees in table.items():
    print(bench)
    base = None
    for name in names:
        if name not in trees:
            continue
        f = {k: statistics.median(v) for k, v in trees[name].items()}
        base = base or f["ns"]
        extra = "".join(f"  {k} {v:,.0f}" for k, v in f.items() if k != "ns")
        n = len(trees[name]["ns"])
        print(f"  {name:28} {f['ns']:>14,.0f} ns  x{f['ns'] / base:.2f}{extra}  ({n} runs)")
EOF
