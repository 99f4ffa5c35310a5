#!/usr/bin/env bash
# Prints the graph of the project's own libraries and programs as CMake links them: CMake's
# `--graphviz` output of a configure without tests and benchmarks, with Qt, system and other
# imported libraries left out, as one line per target, lowest first:
#   level  target  [kind]  -> the targets it links directly
# A target's level is one more than the highest level among what it links (0: links nothing of
# the project's own). Below it, the same for the module folders under src/ as their includes join
# them (a module's ui/ folder is part of it): a folder that includes from another depends on it,
# and two folders that include from each other (or any circle of them) stop the script. So does a
# source or header of a target (library or program; the tests and benchmarks are not looked at)
# that includes a header of another of the project's libraries which the target does not link,
# directly or through what it links: a header belongs to the library whose sources are in its
# folder (a library without sources, such as a header-only one, to the folder that declares it).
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
# Each target's folder and sources, as CMake holds them once every CMakeLists.txt has been read:
# one line a target, "name <tab> type <tab> declaring folder <tab> sources".
cat > "$work/targets.cmake" <<'EOF'
function(kor_graph_write_targets)
  set(lines "")
  set(folders "${CMAKE_SOURCE_DIR}")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(sources ${target} SOURCES)
      if(NOT sources)
        set(sources "")
      endif()
      string(APPEND lines "${target}\t${type}\t${folder}\t${sources}\n")
    endforeach()
  endwhile()
  file(WRITE "${CMAKE_BINARY_DIR}/targets.tsv" "${lines}")
endfunction()
cmake_language(DEFER CALL kor_graph_write_targets)
EOF
cmake -S "$root" -B "$work" -DKOR_BUILD_TESTS=OFF -DKOR_BUILD_BENCH=OFF -DCMAKE_PROJECT_INCLUDE="$work/targets.cmake" \
  --graphviz="$work/graph.dot" >/dev/null

render() {
  python3 - "$work/graph.dot" "$work/targets.tsv" "$root" <<'EOF'
import os, re, sys
dot, target_list, root = sys.argv[1:]
root = os.path.realpath(root)
src = os.path.join(root, "src")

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

# Every include of a header of another library is covered by a link. A target's files are the
# sources it names, and in a library's folder also the files it does not name; a header belongs
# to the library that names it, or else to the one library whose folder holds it.
libraries = {}   # folder -> the libraries built from it
owner = {}       # file -> the target that names it
for line in open(target_list):
    name, kind, folder, sources = line.rstrip("\n").split("\t")
    if name not in targets:
        continue
    folder = os.path.realpath(folder)
    files = [os.path.normpath(os.path.join(folder, f)) for f in sources.split(";") if f]
    files = [f for f in files if f.startswith(root + os.sep)]
    for f in files:
        owner[f] = name
    if kind != "EXECUTABLE":
        for d in {os.path.dirname(f) for f in files} or {folder}:
            libraries.setdefault(d, []).append(name)
def header_owner(path):
    if path in owner:
        return owner[path] if owner[path] in libraries.get(os.path.dirname(path), ()) else None
    there = libraries.get(os.path.dirname(path), [])
    return there[0] if len(there) == 1 else None
def links(t, seen):
    for d in targets[t]:
        if d not in seen:
            seen.add(d)
            links(d, seen)
    return seen
checked = dict(owner)
for d, there in libraries.items():
    if len(there) == 1:
        for name in os.listdir(d):
            path = os.path.join(d, name)
            if name.endswith((".h", ".cpp")) and path not in checked:
                checked[path] = there[0]
if not checked:
    sys.exit("library-graph: CMake names no source of the project's own to look at")
unlinked = []
for path, t in sorted(checked.items()):
    if not os.path.isfile(path):
        continue
    linked = links(t, {t})
    for number, text in enumerate(open(path), 1):
        m = re.match(r'\s*#\s*include\s+"([^"]+)"', text)
        if not m:
            continue
        # As the compiler looks: beside the including file first, then under src/ (a header
        # generated at build time is not there, but its folder is).
        header = os.path.normpath(os.path.join(os.path.dirname(path), m[1]))
        if not os.path.isfile(header):
            header = os.path.normpath(os.path.join(src, m[1]))
        library = header_owner(header)
        if library and library not in linked:
            unlinked.append(f"{os.path.relpath(path, root)}:{number}: {text.strip()}: {t} includes a header of "
                            f"{library} but does not link it")
if unlinked:
    sys.exit("library-graph: an include without a link:\n" + "\n".join(unlinked))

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
