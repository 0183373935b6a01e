#!/usr/bin/env python3
"""Holds every quoted #include of the program against the module map.

The map is docs/module-map.md: its "Modules" table gives each module folder a
layer, and a file may include headers of its own layer or below. A layer such as
4.3 is a step within layer 4: modules with steps of one layer keep to their
order too, and the modules of one step stand side by side (none includes
another of its step: what two of them share goes a step down), while a module
without a step is level with the whole layer. No two modules may include each
other, however many modules lie between (a cycle of module folders). The other tables say where quoted headers are found and which
module a generated header belongs to. Run with the project folder (default: the
one above tests/); prints one line per fault and exits 1 when there is any.
"""
import collections
import os
import re
import sys

MAP = "docs/module-map.md"
SCANNED = ("src", "config-entity", "vr-msg", "tools", "bench")
SOURCE_SUFFIXES = (".hpp", ".cpp", ".h", ".cc", ".inc", ".ipp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
CODE = re.compile(r"`([^`]+)`")


def table_rows(text, heading):
    """The cells of each body row of the first table under `## heading`."""
    rows, inside, in_table = [], False, False
    for line in text.splitlines():
        if line.startswith("## "):
            if inside:
                break
            inside = line[3:].strip() == heading
            continue
        if not inside:
            continue
        if line.startswith("|"):
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if in_table and not set("".join(cells)) <= set("-: "):
                rows.append(cells)
            in_table = True
        elif in_table:
            break
    if not rows:
        raise ValueError(f"{MAP}: no table under '## {heading}'")
    return rows


class Layer:
    """A layer of the map: its number and, within it, an optional step."""

    def __init__(self, cell):
        major, _, step = cell.partition(".")
        self.major, self.step, self.text = int(major), int(step) if step else None, cell

    def beside(self, other):
        """Both on the same step of one layer."""
        return self.step is not None and (self.major, self.step) == (other.major, other.step)

    def above(self, other):
        if self.major != other.major:
            return self.major > other.major
        return self.step is not None and other.step is not None and self.step > other.step

    def __str__(self):
        return self.text


class ModuleMap:
    def __init__(self, text):
        self.layers = {}
        for cells in table_rows(text, "Modules"):
            for module in CODE.findall(cells[1]):
                self.layers[module.rstrip("/")] = Layer(cells[0])
        self.roots = [CODE.findall(cells[0])[0].rstrip("/") for cells in table_rows(text, "Header roots")]
        self.generated = {CODE.findall(c[0])[0]: CODE.findall(c[1])[0] for c in table_rows(text, "Generated headers")}

    def module_of(self, path):
        """The longest module folder holding `path` (relative to the project), or None."""
        best = None
        for module in self.layers:
            if path == module or path.startswith(module + "/"):
                if best is None or len(module) > len(best):
                    best = module
        return best


def resolve(project, including_dir, header, module_map):
    """The project-relative path of a quoted header, or None when it is nowhere."""
    for base in [including_dir] + module_map.roots:
        candidate = os.path.normpath(os.path.join(base, header))
        if os.path.isfile(os.path.join(project, candidate)):
            return candidate
    return None


def source_files(project):
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(project, top)):
            dirs[:] = sorted(d for d in dirs if d != "node_modules")
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), project)


def shortest_cycle(edges, start, skip):
    """The shortest way from `start` back to itself (breadth first, avoiding `skip`), or None."""
    parent, queue = {start: None}, collections.deque([start])
    while queue:
        module = queue.popleft()
        for target in sorted(edges.get(module, {})):
            if target == start:
                path = [module]
                while path[0] != start:
                    path.insert(0, parent[path[0]])
                return path + [start]
            if target not in parent and target not in skip:
                parent[target] = module
                queue.append(target)
    return None


def cycle_faults(edges):
    """One line per cycle of module folders, each edge named by its first include."""
    found, reported = [], set()
    for start in sorted(edges):
        if start in reported:
            continue
        path = shortest_cycle(edges, start, reported)
        if path:
            reported.update(path)
            wheres = "; ".join(edges[a][b] for a, b in zip(path, path[1:]))
            found.append(f"{' -> '.join(path)}: a cycle of module folders ({wheres})")
    return found


def faults(project):
    with open(os.path.join(project, MAP), encoding="utf-8") as f:
        module_map = ModuleMap(f.read())
    found = []
    edges = {}
    for path in source_files(project):
        source = module_map.module_of(path)
        if source is None:
            found.append(f"{path}: the file's folder is not on the module map ({MAP})")
            continue
        with open(os.path.join(project, path), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            where = f'{path}:{number}: #include "{header}"'
            target_path = resolve(project, os.path.dirname(path), header, module_map)
            target = module_map.module_of(target_path) if target_path else module_map.generated.get(header)
            if target is None:
                found.append(f"{where}: the header is on no module of the map")
            elif module_map.layers[target].above(module_map.layers[source]):
                found.append(f"{where}: {source} (layer {module_map.layers[source]}) -> "
                             f"{target} (layer {module_map.layers[target]}) points up")
            elif target != source and module_map.layers[target].beside(module_map.layers[source]):
                found.append(f"{where}: {source} -> {target}: both on step {module_map.layers[source]}, "
                             "whose modules stand side by side")
            elif target != source:
                edges.setdefault(source, {}).setdefault(target, where)
    return found + cycle_faults(edges)


def main():
    project = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    found = faults(os.path.abspath(project))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
