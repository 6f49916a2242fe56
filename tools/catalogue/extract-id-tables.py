#!/usr/bin/env python3
"""Writes generated/resources/catalogue.txt, the resource catalogue's one data file, from the id tables.

Usage: extract-id-tables.py ID_TABLES GAME_OBJECT_LISTS

ID_TABLES holds the id tables: the group list with each group's form, the runs of consecutive ids with the group that
binds each run, and the table of atlas pages. GAME_OBJECT_LISTS holds a second list of the ids of the two game-object
atlas groups. Every count the tables state is checked against what they list, and the run stops at the first that
does not hold. Where the second list names an id differently, the id table's name stays and the difference is
printed. The names the tables leave open, and which binders catch the manager's exception, are this script's own
choice (the constants below).

The script is run by hand and its output is checked in; nothing in the build runs it.
"""
import os
import re
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
OUTPUT = ROOT / "generated" / "resources" / "catalogue.txt"

ART_SIZES = ("1024", "2048")
LANGUAGES = ("DEDE", "ENUS", "ESES", "FRFR", "ITIT")
ID_COUNT = 2782

# (first id, last id, kind, name prefix) of the four kinds, in id order.
KIND_RANGES = (
    (0, 9, "font", "FONT_"),
    (10, 195, "page", "ATLASIMAGE_ATLAS_"),
    (196, 2618, "image", "IMAGE_"),
    (2619, 2781, "sound", "SOUND_"),
)

# The group list's wording of each form, the form's word in the data file, and how many groups take it.
FORMS = {
    "by art resolution": ("art", 46),
    "by art resolution and language": ("art+language", 13),
    "single leaf": ("single", 2),
}
GROUP_COUNT = 61

# The runs of ids that the id tables leave unnamed, and the names we give them.
NAMES_LEFT_TO_US = {
    (2036, 2040): [f"IMAGE_DODA_EXTRA_{n}" for n in range(1, 6)],
    (2268, 2268): ["IMAGE_TRANSLATION_GAME_EXTRA"],
    (2546, 2568): [f"IMAGE_EASTEREGG_{n:02d}" for n in range(1, 24)],
    (2573, 2585): [f"IMAGE_LEADERBOARD_ASTEROID_{n:02d}" for n in range(1, 14)],
    (2600, 2606): [f"IMAGE_LEADERBOARD_GEM_{n}" for n in range(1, 8)],
    (2613, 2613): ["IMAGE_LEADERBOARD_MOON"],
}

# The binders that catch the manager's exception and return false: the dispatcher and the leaves of these art sizes.
CATCHES = {
    "LoadingImages_Orrindel_1": "catch=2048",
    "LoadingImages_Orrindel_2": "catch=dispatcher,1024,2048",
}

GROUP_LINE = re.compile(r'^(\d+)\. "([A-Za-z0-9_]+)" — (by art resolution and language|by art resolution|single leaf) \(')
PAGE_TABLE_HEADER = "| ids | group | variants |"
PAGE_ROW = re.compile(r'^\| (\d+)–(\d+) \| "([A-Za-z0-9_]+)" \| (.+) \|$')
PAGE_VARIANTS = {
    "1024, 2048": "art",
    "1024 with DEDE, ENUS, ESES, FRFR, ITIT, then 2048 with the same five": "art+language",
}
RUN_HEADER = re.compile(r'^Ids? (\d+)(?:–(\d+))?: (\d+) (fonts?|images?|sounds?), bound by the group "([A-Za-z0-9_]+)"')
RUN_LINE = re.compile(r"^- (\d+)(?:–(\d+))?: (.*)$")
TABLE_NAME = re.compile(r"`([A-Za-z0-9_]+)`")
SECOND_HEADER = re.compile(r"^Group (\d+), ids (\d+) to (\d+) \((\d+) names\):$")
SECOND_LINE = re.compile(r"^- (\d+)(?: to (\d+))?: (.*)$")
SECOND_NAME = re.compile(r'"([A-Za-z0-9_]+)"')
ID_NAME = re.compile(r"^[A-Z][A-Z0-9_]*$")


class TableError(Exception):
    pass


def fail_unless(condition, where, message):
    if not condition:
        raise TableError(f"{where}: {message}")


def variants(form):
    """The (art, language) of each leaf of a group, in the order its dispatcher tests them."""
    if form == "art":
        return [(art, "-") for art in ART_SIZES]
    if form == "art+language":
        return [(art, language) for art in ART_SIZES for language in LANGUAGES]
    return []


def leaf_name(group, art, language):
    return f"{group}_{art}" if language == "-" else f"{group}_{art}_{language}"


def page_name(leaf):
    return f"ATLASIMAGE_ATLAS_{leaf.upper()}_00"


def id_range(first, last, where):
    first = int(first)
    last = int(last) if last else first
    fail_unless(first <= last, where, f"range {first}–{last} runs backwards")
    return first, last


def read_groups(lines, path):
    groups = {}
    for number, line in enumerate(lines, 1):
        match = GROUP_LINE.match(line)
        if not match:
            continue
        where = f"{path}:{number}"
        fail_unless(int(match[1]) == len(groups) + 1, where, f"group list entry {match[1]} out of sequence")
        fail_unless(match[2] not in groups, where, f"group {match[2]} listed twice")
        groups[match[2]] = FORMS[match[3]][0]
    fail_unless(len(groups) == GROUP_COUNT, path, f"the group list has {len(groups)} groups, not {GROUP_COUNT}")
    for wording, (form, count) in FORMS.items():
        found = sum(1 for f in groups.values() if f == form)
        fail_unless(found == count, path, f"{found} groups are {wording}, not {count}")
    return groups


def read_pages(lines, path, groups):
    """The atlas pages: id -> (name, group, art, language)."""
    pages = {}
    start = lines.index(PAGE_TABLE_HEADER) if PAGE_TABLE_HEADER in lines else None
    fail_unless(start is not None, path, "no table of atlas pages")
    next_id = KIND_RANGES[1][0]
    for number in range(start + 3, len(lines) + 1):
        line = lines[number - 1]
        if not line.startswith("|"):
            break
        where = f"{path}:{number}"
        match = PAGE_ROW.match(line)
        fail_unless(match, where, "unreadable row of the page table")
        first, last = id_range(match[1], match[2], where)
        group = match[3]
        fail_unless(group in groups, where, f"page group {group} is not in the group list")
        form = PAGE_VARIANTS.get(match[4])
        fail_unless(form == groups[group], where, f"page variants '{match[4]}' do not fit the form of {group}")
        leaves = variants(form)
        fail_unless(first == next_id, where, f"pages start at {first}, expected {next_id}")
        fail_unless(last - first + 1 == len(leaves), where, f"{last - first + 1} pages for {len(leaves)} leaves")
        for page, (art, language) in zip(range(first, last + 1), leaves):
            pages[page] = (page_name(leaf_name(group, art, language)), group, art, language)
        next_id = last + 1
    fail_unless(next_id == KIND_RANGES[1][1] + 1, path, f"the page table ends at {next_id - 1}")
    return pages


def read_runs(lines, path, groups):
    """Fonts, images and sounds: id -> (name or None, kind, group), and the unnamed runs."""
    ids = {}
    unnamed = []
    run = None  # (first, last, kind, group, next id, header line)

    def close(run):
        if run:
            fail_unless(run[4] == run[1] + 1, f"{path}:{run[5]}", f"the run lists ids to {run[4] - 1}, not {run[1]}")

    for number, line in enumerate(lines, 1):
        where = f"{path}:{number}"
        header = RUN_HEADER.match(line)
        if header:
            close(run)
            first, last = id_range(header[1], header[2], where)
            kind = header[4].rstrip("s")
            fail_unless(int(header[3]) == last - first + 1, where, f"{header[3]} {header[4]} in {first}–{last}")
            fail_unless(header[5] in groups, where, f"group {header[5]} is not in the group list")
            run = (first, last, kind, header[5], first, number)
            continue
        item = RUN_LINE.match(line) if run else None
        if item:
            first, last = id_range(item[1], item[2], where)
            fail_unless(first == run[4], where, f"line starts at {first}, expected {run[4]}")
            fail_unless(last <= run[1], where, f"line runs past the run's last id {run[1]}")
            names = TABLE_NAME.findall(item[3])
            if names:
                fail_unless(len(names) == last - first + 1, where, f"{len(names)} names for {first}–{last}")
            else:
                unnamed.append((first, last))
                names = [None] * (last - first + 1)
            for number_in_run, name in zip(range(first, last + 1), names):
                fail_unless(number_in_run not in ids, where, f"id {number_in_run} listed twice")
                ids[number_in_run] = (name, run[2], run[3])
            run = run[:4] + (last + 1, run[5])
        elif line.strip():
            close(run)
            run = None
    close(run)
    return ids, unnamed


def read_second_list(path):
    """The second list of the game-object ids: id -> (name, list group number)."""
    lines = Path(path).read_text(encoding="utf-8").splitlines()
    names = {}
    run = None  # (group number, first, last, next id, header line)
    runs = 0

    def close(run):
        if run:
            fail_unless(run[3] == run[2] + 1, f"{path}:{run[4]}", f"the list runs to {run[3] - 1}, not {run[2]}")

    for number, line in enumerate(lines, 1):
        where = f"{path}:{number}"
        header = SECOND_HEADER.match(line)
        if header:
            close(run)
            first, last = id_range(header[2], header[3], where)
            fail_unless(int(header[4]) == last - first + 1, where, f"{header[4]} names for {first}–{last}")
            run = (int(header[1]), first, last, first, number)
            runs += 1
            continue
        item = SECOND_LINE.match(line) if run else None
        if item:
            first, last = id_range(item[1], item[2], where)
            fail_unless(first == run[3] and last <= run[2], where, f"line {first}–{last} out of sequence")
            listed = SECOND_NAME.findall(item[3])
            fail_unless(len(listed) == last - first + 1, where, f"{len(listed)} names for {first}–{last}")
            for id_, name in zip(range(first, last + 1), listed):
                fail_unless(id_ not in names, where, f"id {id_} listed twice")
                names[id_] = (name, run[0])
            run = run[:3] + (last + 1, run[4])
        elif line.strip():
            close(run)
            run = None
    close(run)
    fail_unless(runs > 0, path, "no list of game-object ids")
    return names


def name_unnamed(ids, unnamed, path):
    fail_unless(sorted(unnamed) == sorted(NAMES_LEFT_TO_US), path,
                f"the unnamed runs are {unnamed}, not {sorted(NAMES_LEFT_TO_US)}")
    for (first, last), names in NAMES_LEFT_TO_US.items():
        fail_unless(len(names) == last - first + 1, "NAMES_LEFT_TO_US", f"{len(names)} names for {first}–{last}")
        for id_, name in zip(range(first, last + 1), names):
            ids[id_] = (name,) + ids[id_][1:]


def compare_second_list(table, second, path):
    """Checks that the second list covers exactly the two game-object groups and prints where its names differ."""
    group_of_list = {}
    for id_, (name, list_group) in sorted(second.items()):
        fail_unless(id_ in table and table[id_][1] == "image", path, f"id {id_} is no image of the id table")
        group = table[id_][2]
        fail_unless(group_of_list.setdefault(list_group, group) == group, path,
                    f"list group {list_group} mixes {group_of_list[list_group]} and {group}")
    for group in set(group_of_list.values()):
        members = {id_ for id_, row in table.items() if row[1] == "image" and row[2] == group}
        fail_unless(members == {id_ for id_ in second if group_of_list[second[id_][1]] == group}, path,
                    f"the second list does not hold exactly the ids of {group}")
    differences = 0
    for id_, (name, _) in sorted(second.items()):
        if name != table[id_][0]:
            print(f"id {id_}: the second list names it {name}; the id table's {table[id_][0]} stays")
            differences += 1
    print(f"{differences} list difference{'' if differences == 1 else 's'} among {len(second)} names")


def check_catalogue(table, groups, path):
    fail_unless(sorted(table) == list(range(ID_COUNT)), path, f"the ids are not exactly 0–{ID_COUNT - 1}")
    for first, last, kind, prefix in KIND_RANGES:
        for id_ in range(first, last + 1):
            name, found, _ = table[id_][:3]
            fail_unless(found == kind, path, f"id {id_} is a {found}, not a {kind}")
            fail_unless(ID_NAME.match(name) and name.startswith(prefix), path, f"id {id_} has the name {name}")
    seen = {}
    for id_, row in sorted(table.items()):
        fail_unless(row[0] not in seen, path, f"ids {seen.get(row[0])} and {id_} share the name {row[0]}")
        seen[row[0]] = id_
    bound = {row[2] for row in table.values() if row[1] != "page"}
    fail_unless(bound == set(groups), path, f"groups that bind no id: {sorted(set(groups) - bound)}")
    for group in CATCHES:
        fail_unless(groups.get(group) == "art", "CATCHES", f"{group} is no group by art resolution")


def aligned(rows):
    """Rows of fields as lines, each column padded to its widest field, trailing blanks dropped."""
    widths = [max(len(row[column]) for row in rows if column < len(row)) for column in range(max(map(len, rows)))]
    return [" ".join(field.ljust(width) for field, width in zip(row, widths)).rstrip() for row in rows]


def render(groups, table):
    out = [
        "# The resource catalogue: every font, atlas page, image and sound of the game by its fixed id, with the group",
        "# that binds it, and every group with its form. Written by tools/catalogue/extract-id-tables.py from the id",
        "# tables; the catalogue test checks it.",
        "#",
        "#   group NAME FORM [catch=...]        FORM: art (1024, 2048), art+language (those times DEDE ... ITIT), single",
        "#   ID font|image|sound NAME GROUP",
        "#   ID page NAME GROUP ART LANGUAGE   the page of one leaf; '-' for no language",
        "#",
        "# catch= names the binders that catch the manager's exception: 'dispatcher' and the art sizes of the leaves.",
        "",
    ]
    out += aligned([["group", name, form] + ([CATCHES[name]] if name in CATCHES else []) for name, form in groups.items()])
    block = []
    for id_ in range(ID_COUNT):
        row = table[id_]
        fields = [str(id_), row[1], row[0], row[2]] + list(row[3:])
        if block and (row[1] != block[-1][1] or row[2] != block[-1][3]):
            out += [""] + aligned(block)
            block = []
        block.append(fields)
    out += [""] + aligned(block)
    return "\n".join(out) + "\n"


def write_whole(path, text):
    """Replaces the file whole: a temporary file beside it, flushed to disk, then renamed over it."""
    handle, temporary = tempfile.mkstemp(prefix=path.name + ".", dir=path.parent)
    try:
        with os.fdopen(handle, "w", encoding="ascii", newline="\n") as stream:
            stream.write(text)
            stream.flush()
            os.fsync(stream.fileno())
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    tables, lists = argv[1], argv[2]
    try:
        lines = Path(tables).read_text(encoding="utf-8").splitlines()
        groups = read_groups(lines, tables)
        pages = read_pages(lines, tables, groups)
        runs, unnamed = read_runs(lines, tables, groups)
        name_unnamed(runs, unnamed, tables)
        table = {id_: (name, "page", group, art, language) for id_, (name, group, art, language) in pages.items()}
        for id_, row in runs.items():
            fail_unless(id_ not in table, tables, f"id {id_} is both a page and listed in a run")
            table[id_] = row
        check_catalogue(table, groups, tables)
        compare_second_list(table, read_second_list(lists), lists)
    except (OSError, TableError) as error:
        print(f"extract-id-tables: {error}", file=sys.stderr)
        return 1
    write_whole(OUTPUT, render(groups, table))
    print(f"wrote {OUTPUT.relative_to(ROOT)}: {len(groups)} groups, {len(table)} ids")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
