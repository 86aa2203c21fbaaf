#!/bin/sh
# Builds and runs the large-library benchmarks (bench/bench_library.cpp) and prints one table:
# our load and save beside pugixml's parse and save of the same file, search, repetition build,
# statistics export and peak memory, for 1,000 / 10,000 / 100,000 cards; then load and save at
# 100,000 and 500,000 cards, as work (memory reused on both sides, freeing inside both loops) and as
# the user waits (in a fresh process); and the goals.
#
#   scripts/bench.sh [repetitions, default 3]
#   BENCH_FILTER='Load|Parse|Save' scripts/bench.sh 1     # only some benchmarks (a regex)
#
# Figures are medians of interleaved repetitions; on a busy machine use 5 or more.
set -eu
cd "$(dirname "$0")/.."
reps=${1:-3}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j4 --target bench_library >/dev/null
out=build/bench_library.json
build/bench/bench_library --benchmark_filter="${BENCH_FILTER:-.}" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
    --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
med = {}
for r in runs:
    name = r.get("run_name", r["name"])
    if r.get("run_type") == "aggregate":
        if r.get("aggregate_name") == "median":
            med[name] = r
    else:
        med.setdefault(name, r)
def get(bench, n, key="real_time"):
    name = "%s/%d" % (bench, n)
    r = med.get(name)
    if r is None:  # fixed iterations and manual time add to the name
        r = next((v for k, v in med.items() if k.startswith(name + "/")), None)
    return None if r is None else r.get(key)
def f(v, fmt="%.1f"):
    return "-" if v is None else fmt % v
def ratio(a, b):
    return None if a is None or not b else a / b
head = ["cards", "file MB", "load ms", "pugi parse", "ratio", "save ms", "pugi save", "ratio",
        "XML doc load", "XML doc save",
        "search ms", "rep build ms", "CSV export ms", "load peak MB", "peak/file", "pugi peak/file",
        "save peak/file"]
print("| " + " | ".join(head) + " |")
print("|" + "---|" * len(head))
for n in (1000, 10000, 100000):
    load, pparse = get("BM_LibraryLoad", n), get("BM_PugiParse", n)
    save, psave = get("BM_LibrarySave", n), get("BM_PugiSave", n)
    row = ["{:,}".format(n), f(get("BM_LibraryLoad", n, "file_MB")), f(load), f(pparse), f(ratio(load, pparse), "%.2f"),
           f(save), f(psave), f(ratio(save, psave), "%.2f"),
           f(get("BM_XmlDocLoad", n)), f(get("BM_XmlDocSave", n)), f(get("BM_LibrarySearch", n), "%.2f"),
           f(get("BM_RepetitionBuild", n), "%.3f"), f(get("BM_StatisticsExport", n), "%.2f"),
           f(get("BM_LibraryLoad", n, "peak_MB")), f(get("BM_LibraryLoad", n, "peak_per_file"), "%.2f"),
           f(get("BM_PugiParse", n, "peak_per_file"), "%.2f"), f(get("BM_LibrarySave", n, "peak_per_file"), "%.2f")]
    print("| " + " | ".join(row) + " |")
print("\nLoad and save against pugixml: the work (in this process, memory reused on both sides) and what the user waits for (a fresh process):")
head = ["cards", "file MB", "kind", "load ms", "pugi parse", "ratio", "save ms", "pugi save", "ratio",
        "load peak/file", "pugi peak/file", "save peak/file"]
print("| " + " | ".join(head) + " |")
print("|" + "---|" * len(head))
sides = {}
for n in (100000, 500000):
    for kind, suffix in (("work", ""), ("waiting", "Fresh")):
        def g(b, key="real_time"):
            return get(b + suffix, n, key)
        load, pparse = g("BM_LibraryLoad"), g("BM_PugiParse")
        save, psave = g("BM_LibrarySave"), g("BM_PugiSave")
        lp, pp, sp = g("BM_LibraryLoad", "peak_per_file"), g("BM_PugiParse", "peak_per_file"), g("BM_LibrarySave", "peak_per_file")
        sides[(n, kind)] = (ratio(load, pparse), ratio(save, psave), lp)
        row = ["{:,}".format(n), f(get("BM_LibraryLoad", n, "file_MB")), kind, f(load), f(pparse),
               f(ratio(load, pparse), "%.2f"), f(save), f(psave), f(ratio(save, psave), "%.2f"),
               f(lp, "%.2f"), f(pp, "%.2f"), f(sp, "%.2f")]
        print("| " + " | ".join(row) + " |")
n = 100000
goals = [("search < 50 ms", get("BM_LibrarySearch", n), 50),
         ("repetition build < 10 ms", get("BM_RepetitionBuild", n), 10)]
for (cards, kind), (lr, sr, lp) in sorted(sides.items()):
    # The load's goal is set on its work; what the user waits for is reported beside it.
    if kind == "work":
        goals.append(("%s %s: load <= 1.0 x pugixml" % ("{:,}".format(cards), kind), lr, 1.0))
    goals += [("%s %s: save <= 1.0 x pugixml" % ("{:,}".format(cards), kind), sr, 1.0),
              ("%s %s: load peak <= 2 x file" % ("{:,}".format(cards), kind), lp, 2)]
print("\nGoals:")
for name, v, limit in goals:
    print("  %-40s %8s  %s" % (name, f(v, "%.2f"), "-" if v is None else ("met" if v <= limit else "MISSED")))
PY
