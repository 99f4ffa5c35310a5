#!/usr/bin/env bash
# Prints the graph of the project's own libraries and programs as CMake links them: CMake's
# `--graphviz` output of a configure without tests and benchmarks, with Qt, system and other
# imported libraries left out, as one line per target, lowest first:
#   level  target  [kind]  -> the targets it links directly
# A target's level is one more than the highest level among what it links (0: links nothing of
# the project's own). Below it, the same for the module folders under src/ as their includes join
# them (a module's ui/ folder is part of it): a folder that includes from another depends on it,
# and two folders that include from each other (or any circle of them) stop the script.
# docs/ARCHITECTURE.md holds this output between two marker lines;
#   library-graph.sh --update   writes it there
#   library-graph.sh --check    fails when the committed graph differs from what CMake says now
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
doc=$root/docs/ARCHITECTURE.md
begin='<!-- library-graph: begin (scripts/library-graph.sh --update) -->'
end='<!-- library-graph: end -->'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Only targets and their link edges: no per-target files, no external libraries.
cat > "$work/CMakeGraphVizOptions.cmake" <<'EOF'
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_CUSTOM_TARGETS FALSE)
EOF
cmake -S "$root" -B "$work" -DKOR_BUILD_TESTS=OFF -DKOR_BUILD_BENCH=OFF --graphviz="$work/graph.dot" >/dev/null

render() {
  python3 - "$work/graph.dot" "$root/src" <<'EOF'
import os, re, sys
dot, src = sys.argv[1:]

# Prints a graph one node a line, lowest level first: "level  name [tag] -> what it depends on",
# the names in a column `width` wide (by default the longest name's).
def print_graph(deps, tags, cycle, width=0):
    level = {}
    def depth(t, seen=()):
        if t in seen:
            sys.exit("library-graph: " + cycle + ": " + " -> ".join(seen + (t,)))
        if t not in level:
            level[t] = 1 + max((depth(d, seen + (t,)) for d in deps[t]), default=-1)
        return level[t]
    for t in deps:
        depth(t)
    width = width or max(len(t + tags.get(t, "")) for t in deps)
    for t in sorted(deps, key=lambda t: (level[t], t)):
        line = f"{level[t]:2}  {(t + tags.get(t, '')).ljust(width)}"
        if deps[t]:
            line += " -> "
        indent, first = " " * len(line), True
        for i, d in enumerate(deps[t]):
            item = d + ("," if i + 1 < len(deps[t]) else "")
            if not first and len(line) + 1 + len(item) > 110:
                print(line)
                line, first = indent, True
            line += ("" if first else " ") + item
            first = False
        print(line.rstrip())

# The targets as CMake links them.
kinds = {"egg": "program", "octagon": "static", "doubleoctagon": "shared", "tripleoctagon": "module",
         "pentagon": "interface", "hexagon": "object"}
names, shapes, edges = {}, {}, {}
for line in open(dot):
    m = re.match(r'\s*"(node\d+)" \[ label = "([^"]+)", shape = (\w+) \];', line)
    if m:
        names[m[1]], shapes[m[1]] = m[2], m[3]
        continue
    m = re.match(r'\s*"(node\d+)" -> "(node\d+)"', line)
    if m:
        edges.setdefault(m[1], set()).add(m[2])
# The project's own targets: no imported ones (Qt6::Widgets, PkgConfig::SQLCIPHER, CURL::libcurl)
# and not the object libraries Qt makes of a target's compiled-in resources.
own = {n for n in names
       if shapes[n] in kinds and "::" not in names[n] and not re.search(r"_resources_\d+$", names[n])}
targets = {names[n]: sorted(names[d] for d in edges.get(n, ()) if d in own) for n in own}
tags = {names[n]: " [" + kinds[shapes[n]] + "]" for n in own if kinds[shapes[n]] != "static"}
# The column is as wide as the longest name with a kind, whichever kinds there are now.
print_graph(targets, tags, "the targets link in a cycle", max(len(t) for t in targets) + len(" [program]"))

# The module folders as their includes join them (a module's ui/ folder is part of it).
print()
print("module folders (src/), by their includes:")
folders = {f: set() for f in os.listdir(src) if os.path.isdir(os.path.join(src, f))}
for f, uses in folders.items():
    for dirpath, _, files in os.walk(os.path.join(src, f)):
        for name in files:
            if name.endswith((".h", ".cpp")):
                text = open(os.path.join(dirpath, name)).read()
                for m in re.finditer(r'^\s*#\s*include\s+"([^/"]+)/', text, re.M):
                    if m[1] in folders and m[1] != f:
                        uses.add(m[1])
print_graph({f: sorted(uses) for f, uses in folders.items()}, {}, "module folders include each other")
EOF
}

case "${1:-}" in
  --update|--check)
    graph=$(render)
    current=$(sed -n "\|^$begin\$|,\|^$end\$|p" "$doc" | sed '1,2d;$d' | sed '$d')
    if [[ "$1" == "--check" ]]; then
      if [[ "$graph" != "$current" ]]; then
        echo "library-graph: docs/ARCHITECTURE.md's library graph is not what CMake links; run scripts/library-graph.sh --update" >&2
        diff <(echo "$current") <(echo "$graph") >&2 || true
        exit 1
      fi
      exit 0
    fi
    grep -qxF "$begin" "$doc" || { echo "library-graph: no '$begin' line in $doc" >&2; exit 1; }
    python3 - "$doc" "$begin" "$end" "$graph" <<'EOF'
import sys
path, begin, end, graph = sys.argv[1:]
text = open(path).read()
head, rest = text.split(begin + "\n", 1)
_, tail = rest.split(end + "\n", 1)
open(path, "w").write(head + begin + "\n```\n" + graph + "\n```\n" + end + "\n" + tail)
EOF
    ;;
  "") render ;;
  *) echo "usage: library-graph.sh [--update|--check]" >&2; exit 2 ;;
esac
