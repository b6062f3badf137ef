#!/usr/bin/env python3
"""Holds the source tree to the folder order of tools/layers.txt.

Fails on every #include that reaches a folder above the including one (or
beside it, on the same line), on every folder whose CMake module's DEPS
differ from the modules it includes, and on every call of a component by its
registered name written in an ordered folder. Usage: check_layers.py [SOURCE_ROOT]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inl")


def read_order(path):
    ranks, free = {}, []
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            if line[0] == "any:":
                free += line[1:]
                continue
            rank = len(set(ranks.values()))
            for folder in line:
                ranks[folder] = rank
    return ranks, free


def folder_of(path, ranks, free):
    """The ordered folder a project path belongs to, "" for a free one, None outside."""
    best = None
    for folder in ranks:
        if (path + "/").startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    if best:
        return best
    return "" if path.split("/", 1)[0] in free else None


def module_of(folder):
    return "bw_" + folder.rsplit("/", 1)[-1]


def check_includes(root, folder, ranks, free, errors):
    """The ordered folders `folder` includes, checking each include against the order."""
    used = set()
    for base, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(base, name)
            rel = os.path.relpath(path, root)
            if folder_of(rel, ranks, free) != folder:
                continue  # a nested folder with a place of its own
            with open(path, errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = folder_of(m.group(1), ranks, free)
                    if target is None or target == folder:
                        continue
                    if target == "":
                        errors.append(f"{rel}:{number}: {folder} includes {m.group(1)}, outside the order")
                    elif ranks[target] >= ranks[folder]:
                        where = "beside" if ranks[target] == ranks[folder] else "above"
                        errors.append(f"{rel}:{number}: {folder} includes {target}, which is {where} it "
                                      f"in tools/layers.txt")
                    else:
                        used.add(target)
    return used


def module_deps(cmake_file):
    """The bw_ modules in the DEPS of the folder's bw_module call, and whether it hides one."""
    with open(cmake_file) as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    m = re.search(r"bw_module\s*\(([^)]*)\)", text)
    if not m:
        return None, False
    args = m.group(1).split()
    deps = args[args.index("DEPS") + 1:] if "DEPS" in args else []
    return {d for d in deps if d.startswith("bw_")}, "if(TARGET" in text.replace(" ", "")


def check_deps(root, folder, used, errors):
    cmake_file = os.path.join(root, folder, "CMakeLists.txt")
    rel = os.path.relpath(cmake_file, root)
    deps, hidden = module_deps(cmake_file) if os.path.exists(cmake_file) else (None, False)
    if deps is None:
        errors.append(f"{rel}: no bw_module call for {folder}")
        return
    if hidden:
        errors.append(f"{rel}: a dependency behind if(TARGET ...) is dropped silently; list it in DEPS")
    wanted = {module_of(u) for u in used}
    for missing in sorted(wanted - deps):
        errors.append(f"{rel}: {module_of(folder)} includes {missing} but its DEPS lack it")
    for extra in sorted(deps - wanted):
        errors.append(f"{rel}: {module_of(folder)} lists {extra} in DEPS but includes none of it")


# A call by registered type name reaches any folder without an include, so
# the order above cannot see it, and a renamed component breaks it only at
# run time. Names that come from content (a variable) are the loader's business.
BY_NAME_CALL = re.compile(r'\bCallSceneOperation\s*\(|\bRegistry::Find\s*\(\s*"')


def code_of(line):
    """The line without its // comment; string literals are kept whole."""
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif line.startswith("//", i):
            return line[:i]
        i += 1
    return line


def check_by_name_calls(root, folder, ranks, free, errors):
    """Fails on each call by a registered name, written as a literal, in `folder`."""
    for base, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(base, name)
            rel = os.path.relpath(path, root)
            if folder_of(rel, ranks, free) != folder:
                continue
            with open(path, errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if BY_NAME_CALL.search(code_of(line)):
                        errors.append(f"{rel}:{number}: {folder} calls a component by its registered name; "
                                      f"give {folder} an interface that the component implements and reach "
                                      f"it by type (as vehicles/gameplay_hub.h does)")


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    ranks, free = read_order(os.path.join(root, "tools", "layers.txt"))
    errors = []
    for folder in ranks:
        if not os.path.isdir(os.path.join(root, folder)):
            errors.append(f"tools/layers.txt: no folder {folder}")
            continue
        used = check_includes(root, folder, ranks, free, errors)
        check_deps(root, folder, used, errors)
        check_by_name_calls(root, folder, ranks, free, errors)
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} break(s) of the folder order (tools/layers.txt)")
        return 1
    print(f"{len(ranks)} folders keep the order of tools/layers.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
