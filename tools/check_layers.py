#!/usr/bin/env python3
"""Holds the source tree to the folder order of tools/layers.txt.

Fails on every #include that reaches a folder above the including one (or
beside it, on the same line), on every folder whose CMake module's DEPS
differ from the modules it includes, and on every call of a component by its
registered name written in an ordered folder. Also holds the subsystem
registrations to the frame order table (platform/core/frame_order.h), and
keeps mutable file-scope variables and mutable static locals out of the
ordered folders: a module keeps what it holds for the run in its one state
struct (a *_state.h/.cpp pair).
Usage: check_layers.py [SOURCE_ROOT]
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


def own_files(root, folder, ranks, free):
    """(path, path from the root) of each source file of `folder` itself, not of a
    nested folder with a place of its own."""
    for base, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(base, name)
                rel = os.path.relpath(path, root)
                if folder_of(rel, ranks, free) == folder:
                    yield path, rel


def check_includes(root, folder, ranks, free, errors):
    """The ordered folders `folder` includes, checking each include against the order."""
    used = set()
    for path, rel in own_files(root, folder, ranks, free):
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
    for path, rel in own_files(root, folder, ranks, free):
        with open(path, errors="replace") as f:
            for number, line in enumerate(f, 1):
                if BY_NAME_CALL.search(code_of(line)):
                    errors.append(f"{rel}:{number}: {folder} calls a component by its registered name; "
                                  f"give {folder} an interface that the component implements and reach "
                                  f"it by type (as vehicles/gameplay_hub.h does)")


FRAME_ORDER_FILE = "platform/core/frame_order.h"
REGISTRATION = re.compile(r'BW_REGISTER_SUBSYSTEM\s*\(\s*"([^"]*)"')
SKIPPED_DIRS = ("build",)


def frame_order_names(root):
    """The names in the kFrameOrder table, in order; None when the table is missing."""
    path = os.path.join(root, FRAME_ORDER_FILE)
    if not os.path.exists(path):
        return None
    with open(path) as f:
        text = re.sub(r"//[^\n]*", "", f.read())
    m = re.search(r"kFrameOrder\[\]\s*=\s*\{(.*?)\};", text, re.S)
    return re.findall(r'"([^"]*)"', m.group(1)) if m else None


def source_files(root, folders):
    for folder in folders:
        for base, dirs, names in os.walk(os.path.join(root, folder)):
            dirs[:] = sorted(d for d in dirs if not d.startswith(SKIPPED_DIRS))
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(base, name)
                    yield path, os.path.relpath(path, root)


def check_subsystem_registrations(root, folders, errors):
    """Every BW_REGISTER_SUBSYSTEM names a row of the frame order, once; every row is registered."""
    table = frame_order_names(root)
    if table is None:
        errors.append(f"{FRAME_ORDER_FILE}: no kFrameOrder table")
        return
    registered = {}
    for path, rel in source_files(root, folders):
        with open(path, errors="replace") as f:
            for number, line in enumerate(f, 1):
                for name in REGISTRATION.findall(line):
                    where = f"{rel}:{number}"
                    if name not in table:
                        errors.append(f"{where}: subsystem '{name}' has no row in kFrameOrder ({FRAME_ORDER_FILE})")
                    elif name in registered:
                        errors.append(f"{where}: subsystem '{name}' is registered already at {registered[name]}")
                    registered.setdefault(name, where)
    for name in table:
        if name not in registered:
            errors.append(f"{FRAME_ORDER_FILE}: kFrameOrder lists '{name}', which no BW_REGISTER_SUBSYSTEM registers")


# A file-scope variable: at the start of a line (file-scope declarations are not
# indented), a type and a name, then an initialiser or the end of the statement.
# Constants, functions, types and static members (Type::name) do not match.
NOT_A_VARIABLE = re.compile(r"^(?:#|}|template\b|typedef\b|using\b|namespace\b|struct\b|class\b|enum\b|union\b|"
                            r"extern\b|friend\b|static_assert\b|concept\b|return\b|case\b|default\b|public\b|"
                            r"private\b|protected\b)")
FILE_SCOPE_VARIABLE = re.compile(r"^((?:[\w:]+(?:<[^;(){}]*>)?[\s*&]+)+?)(\w+)\s*(?:\[[^\]]*\]\s*)?(?:=(?!=)|\{|;)")
CONSTANT_WORDS = re.compile(r"\b(?:const|constexpr|constinit)\b")
# A static local in a function body: indented, `static`, then a declaration as above.
STATIC_LOCAL = re.compile(r"^\s+static\s+(.*)$")
MODULE_STATE_FILE = re.compile(r"_state\.(?:h|cpp)$")


def mutable_declaration(code):
    """The name `code` declares as a mutable variable, or None."""
    if NOT_A_VARIABLE.match(code):
        return None
    m = FILE_SCOPE_VARIABLE.match(code)
    # const inside template arguments (a vector of const pointers) leaves the variable mutable
    declared_type = re.sub(r"<[^;]*>", "<>", m.group(1)) if m else ""
    if m and not CONSTANT_WORDS.search(declared_type) and "::" not in m.group(2) and "operator" not in code:
        return m.group(2)
    return None


def file_scope_variables(path):
    """(line number, name) of each mutable variable declared at file scope in `path`,
    and in a source file each mutable static local too (a class's static members
    are declared in headers)."""
    found = []
    source = path.endswith(".cpp")
    in_comment = in_raw = False
    with open(path, errors="replace") as f:
        for number, line in enumerate(f, 1):
            if in_raw:
                in_raw = ')"' not in line
                continue
            if in_comment:
                in_comment = "*/" not in line
                continue
            code = re.sub(r"//.*", "", line).rstrip()
            if 'R"(' in code and ')"' not in code.split('R"(', 1)[1]:
                in_raw = True
            if "/*" in code and "*/" not in code:
                in_comment = True
                code = code.split("/*", 1)[0]
            code = re.sub(r"^\[\[[^\]]*\]\]\s*", "", code)
            if not code:
                continue
            if code[0].isspace():
                local = STATIC_LOCAL.match(code) if source else None
                name = mutable_declaration(local.group(1)) if local else None
            else:
                name = mutable_declaration(code)
            if name:
                found.append((number, name))
    return found


def check_file_scope_state(root, ranks, errors):
    for path, rel in source_files(root, ranks):
        if MODULE_STATE_FILE.search(rel):
            continue
        for number, name in file_scope_variables(path):
            errors.append(f"{rel}:{number}: '{name}' holds state for the run outside the module's state; keep it "
                          f"in the module's state struct (a *_state.h/.cpp pair), or make it a constant")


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
    check_subsystem_registrations(root, list(ranks) + free, errors)
    check_file_scope_state(root, [f for f in ranks if os.path.isdir(os.path.join(root, f))], errors)
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} break(s) of the folder order (tools/layers.txt) or of the house rules above")
        return 1
    print(f"{len(ranks)} folders keep the order of tools/layers.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
