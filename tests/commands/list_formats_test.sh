#!/usr/bin/env bash
# vorkel --list --format csv and --format json, read back by Python's csv and json
# modules, give the very rows of the tab-separated listing (split at its tabs and line
# ends, as plain TSV is read), on the demo database and on one of awkward spellings: a
# leading double quote, a comma, a backslash, code page 437 letters and glyphs.
#   list_formats_test.sh PROGRAM BUILD_DIR SOURCE_DIR
set -euo pipefail
program=$1 source=$3
command -v python3 >/dev/null || { echo "FAIL: python3 is needed (scripts/test installs it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source/demo" "$work/demo"

python3 - "$program" "$work" <<'PY'
import csv, io, json, os, subprocess, sys

program, work = sys.argv[1], sys.argv[2]

def header(count, length):
    record = (" " + str(count)).ljust(11) + "0" + " " * 9
    return record.encode().ljust(length, b"H")

def write_database(directory, words, references):
    """NAME2.DAT with `words` (code page 437 bytes), one individual naming `references`."""
    os.makedirs(directory)
    names = header(len(words), 21)
    for word in words:
        names += b"\0\0" + word.ljust(17, b"\0") + b"\0\0"
    person = bytearray(b"x" * 92)
    columns = [1, 3, 5, 7, 9, 16, 18, 20, 22, 28, 30, 32, 34, 40, 42, 44, 46, 52, 54, 56, 58, 63, 68, 73]
    for i, column in enumerate(columns):
        number = references[i] if i < len(references) else 0
        person[column - 1:column + 1] = number.to_bytes(2, "little")
    person[10] = ord(" ")
    with open(os.path.join(directory, "NAME2.DAT"), "wb") as f: f.write(names)
    with open(os.path.join(directory, "INDIV2.DAT"), "wb") as f: f.write(header(1, 92) + bytes(person))
    with open(os.path.join(directory, "MARR2.DAT"), "wb") as f: f.write(header(0, 28))

awkward = [b"NAME", b'"Red', b'"Bud, "Red', b"smith, jr", b"o\\brien", b"back\\", b"m\x81ller",
           b"\xa5u\xa4ez", b"a\x01b\x7f", b'say "hi"', b"x,y,z", b"tail\"", b" lead"]
write_database(os.path.join(work, "awkward"), awkward, list(range(2, len(awkward) + 1)) + [2, 3])

def listing(directory, *options):
    run = subprocess.run([program, "--list", *options, directory], capture_output=True, check=True)
    assert run.stderr == b"", run.stderr
    return run.stdout.decode("utf-8")  # fails on anything that is not UTF-8

failures = 0
for name in ("demo", "awkward"):
    directory = os.path.join(work, name)
    tsv = listing(directory)
    assert listing(directory, "--format", "tsv") == tsv
    assert tsv.endswith("\n")
    rows = [line.split("\t") for line in tsv[:-1].split("\n")]
    assert rows[0] == ["number", "count", "spelling"], rows[0]
    assert all(len(row) == 3 for row in rows), [row for row in rows if len(row) != 3]

    read_csv = list(csv.reader(io.StringIO(listing(directory, "--format", "csv"), newline="")))
    words = json.loads(listing(directory, "--format", "json"))
    read_json = [[str(w["number"]), str(w["count"]), w["spelling"]] for w in words]
    if read_csv != rows:
        print(f"FAIL: {name}: csv does not read back as the tsv rows", file=sys.stderr); failures += 1
    if read_json != rows[1:]:
        print(f"FAIL: {name}: json does not read back as the tsv rows", file=sys.stderr); failures += 1
    if any(sorted(w) != ["count", "name_number", "number", "spelling"] or
           not all(type(w[k]) is int for k in ("number", "count", "name_number")) for w in words):
        print(f"FAIL: {name}: json objects are not number, count, spelling, name_number", file=sys.stderr); failures += 1
    if sorted(w["name_number"] for w in words) != list(range(1, len(rows))):
        print(f"FAIL: {name}: name_number is not each word's number in NAME2.DAT", file=sys.stderr); failures += 1
    print(f"{name}: {len(rows) - 1} words read back alike from tsv, csv and json")

# The awkward spellings are all there (in the letter case the listing gives them).
spellings = {w["spelling"].casefold()
             for w in json.loads(listing(os.path.join(work, "awkward"), "--format", "json"))}
for wanted in ('"Red', '"Bud, "Red', "o\\brien", "back\\", "m\u00fcller", "\u00d1u\u00f1ez", "a\u263ab\u2302",
               'say "hi"', "x,y,z", 'tail"'):
    if wanted.casefold() not in spellings:
        print(f"FAIL: no spelling {wanted!r} in {sorted(spellings)}", file=sys.stderr); failures += 1
sys.exit(1 if failures else 0)
PY
