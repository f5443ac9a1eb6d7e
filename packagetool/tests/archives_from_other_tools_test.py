#!/usr/bin/env python3
"""Both readers, Parcelor e and d and a self-extractor built by Stubsmith, on
archives that other tools wrote, run under Wine as a build script runs them.

- Names beyond ASCII, in Chinese, Russian and Latin-1, packed by 7-Zip
  (7zz a), python's zipfile and Info-ZIP's zip: the files on disk carry the
  names that python's zipfile reads; d's copy reads back the same names, data
  and UTF-8 flags. 7-Zip and zipfile flag such names as UTF-8 (bit 11).
  Debian's Info-ZIP zip 3.0 does not: it stores the locale's bytes unflagged,
  so its names keep the ANSI rule and come out as the ANSI code page (Wine's
  1252 here) spells those bytes, where zipfile reads them as cp437.
- A filter text typed in the ANSI code page matches a flagged name.
- Names flagged as UTF-8 are judged decoded: overlong spellings of "..",
  bytes that are not UTF-8 and device names are refused by all three; a
  fullwidth solidus stays an ordinary character.
- No silent skips: an entry below a path that an earlier entry made a file is
  named in a warning; a folder marked only by its MS-DOS attribute is a
  folder; a package whose directory the reader cannot walk is reported as one
  that cannot be read."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

bin_folder = os.environ["TOOLSET_BIN"]
loader = os.environ["WINE_LOADER"]
HEADER = "Tool will use following filters: \n"
LAUNCH_SCRIPT = b"@echo off\r\nexit /b 0\r\n"
failures = []

# The tree every tool packs: names in three scripts, a plain one, nested folders.
TREE = {
    "readme.txt": b"plain\r\n",
    "Gr\u00fc\u00dfe.txt": b"latin-1\r\n" * 30,
    "caf\u00e9/na\u00efve.txt": b"more latin-1\r\n",
    "\u4e16\u754c/\u4f60\u597d.txt": b"chinese\r\n" * 500,
    "\u043f\u0440\u0438\u0432\u0435\u0442/\u0444\u0430\u0439\u043b.txt": b"russian\r\n" * 200,
    "\u043f\u0440\u0438\u0432\u0435\u0442/\u0432\u043b\u043e\u0436\u0435\u043d\u043e/\u0434\u0430.bin": bytes(range(256)) * 40,
}
LATIN_NAME = "Gr\u00fc\u00dfe.txt"


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def env():
    environment = dict(os.environ)
    # Wine takes its ANSI code page from the locale: 1252 under C.UTF-8.
    environment["LC_ALL"] = "C.UTF-8"
    return environment


def run(program, arguments, cwd):
    """Runs a Windows program under Wine; returns the exit code and its
    standard output in the ANSI code page, with plain line ends."""
    done = subprocess.run([loader, program, *arguments], cwd=cwd, capture_output=True, timeout=300, env=env())
    return done.returncode, done.stdout.decode("cp1252", errors="replace").replace("\r\n", "\n")


def parcelor(cwd, *arguments):
    code, output = run(os.path.join(bin_folder, "Parcelor.exe"), arguments, cwd)
    check(code == 0, f"Parcelor {arguments}: exit code {code}")
    return output


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def build_self_extractor(zip_path, exe, target, work):
    return run(os.path.join(bin_folder, "Stubsmith.exe"),
               ["--zip", zip_path, "--sfx", exe, "--launch-exe", "launch.cmd",
                "--target-dir", windows_path(target)], work)


def self_extract(package, work, name, stub_refuses=False):
    """Builds a self-extractor of package and runs it into a fresh folder;
    returns its exit code and the folder. Stubsmith refuses an archive that
    the stub refuses; the stub then meets it behind a self-extractor built
    from a sound zip, with the archive put in that zip's place."""
    target = os.path.join(work, name + "-sfx")
    os.makedirs(target)
    with open(os.path.join(target, "launch.cmd"), "wb") as f:
        f.write(LAUNCH_SCRIPT)
    exe = os.path.join(work, name + ".exe")
    code, output = build_self_extractor(package, exe, target, work)
    if stub_refuses:
        check(code == 1 and "\nError: " in "\n" + output and not os.path.exists(exe),
              f"{name}: Stubsmith did not refuse: exit code {code}: {output!r}")
        sound = os.path.join(work, name + "-sound.zip")
        with zipfile.ZipFile(sound, "w") as z:
            z.writestr("sound.txt", b"sound\n")
        code, output = build_self_extractor(sound, exe, target, work)
        with open(sound, "rb") as f:
            sound_bytes = f.read()
        os.remove(sound)
        if check(code == 0, f"{name}: Stubsmith exit code {code} on a sound zip: {output!r}"):
            with open(exe, "rb") as f:
                built = f.read()
            with open(package, "rb") as f:
                archive = f.read()
            with open(exe, "wb") as f:
                f.write(built[:len(built) - len(sound_bytes)] + archive)
    if not check(code == 0, f"{name}: Stubsmith exit code {code}: {output!r}"):
        return None, target
    code, _ = run(exe, [], work)
    os.remove(os.path.join(target, "launch.cmd"))
    return code, target


def disk_tree(folder, ignore=()):
    """Relative path ('/' between levels) to bytes, or None for a folder."""
    found = {}
    for root, folders, files in os.walk(folder):
        for name in folders:
            found[os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/")] = None
        for name in files:
            relative = os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/")
            if relative in ignore:
                continue
            with open(os.path.join(root, name), "rb") as f:
                found[relative] = f.read()
    return found


def expected_tree(entries):
    """The tree that entries (name to bytes, None for a folder) give on disk."""
    tree = {}
    for name, data in entries.items():
        parts = name.rstrip("/").split("/")
        for depth in range(1, len(parts)):
            tree["/".join(parts[:depth])] = None
        tree["/".join(parts)] = data
    return tree


def ansi_name(raw):
    """What Windows makes of unflagged name bytes in code page 1252: its five
    unassigned bytes map to the control characters of the same value."""
    return "".join(bytes([b]).decode("cp1252") if b not in (0x81, 0x8D, 0x8F, 0x90, 0x9D) else chr(b) for b in raw)


def zip_entries(path):
    """Name (as the disk will show it) to data for every entry, as python's
    zipfile reads the package; unflagged names beyond ASCII as the ANSI rule
    spells them."""
    entries = {}
    with zipfile.ZipFile(path) as z:
        for info in z.infolist():
            name = info.filename
            if not info.flag_bits & 0x800 and not name.isascii():
                name = ansi_name(name.encode("cp437"))
            entries[name] = None if info.is_dir() else z.read(info)
    return entries


def compare_trees(label, actual, expected):
    if actual == expected:
        return
    missing = sorted(set(expected) - set(actual))
    extra = sorted(set(actual) - set(expected))
    differing = sorted(k for k in set(actual) & set(expected) if actual[k] != expected[k])
    failures.append(f"{label}: missing {missing}, unexpected {extra}, different {differing}")


def write_tree(folder):
    for name, data in TREE.items():
        path = os.path.join(folder, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def flags(path):
    with zipfile.ZipFile(path) as z:
        return {info.filename: info.flag_bits & 0x800 for info in z.infolist()}


def make_fixtures(work):
    """The package of the tree written by each tool; name to path."""
    source = os.path.join(work, "tree")
    write_tree(source)
    packages = {}

    path = os.path.join(work, "seven-zip.zip")
    done = subprocess.run(["7zz", "a", "-tzip", path, "."], cwd=source, capture_output=True)
    check(done.returncode == 0, f"7zz a: {done.stdout[-300:]!r}")
    packages["7-Zip"] = path

    path = os.path.join(work, "zipfile.zip")
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("\u4e16\u754c/"), b"")
        for number, (name, data) in enumerate(TREE.items()):
            z.writestr(name, data, zipfile.ZIP_DEFLATED if number % 2 else zipfile.ZIP_STORED)
    packages["zipfile"] = path

    path = os.path.join(work, "info-zip.zip")
    done = subprocess.run(["zip", "-q", "-r", path, "."], cwd=source, capture_output=True, env=env())
    check(done.returncode == 0, f"zip -r: {done.stderr!r}")
    packages["Info-ZIP"] = path

    # What the fixtures show rests on which tools flag their names.
    for tool in ("7-Zip", "zipfile"):
        unflagged = [name for name, flag in flags(packages[tool]).items() if not name.isascii() and not flag]
        check(not unflagged, f"{tool}: names beyond ASCII without the UTF-8 flag: {unflagged}")
    flagged = [name for name, flag in flags(packages["Info-ZIP"]).items() if flag]
    check(not flagged, f"Info-ZIP: names with the UTF-8 flag: {flagged}; the fixture expects none")
    return packages


def names_from_other_tools(work):
    for tool, package in make_fixtures(work).items():
        label = tool
        expected = expected_tree(zip_entries(package))
        folder = os.path.join(work, tool)
        os.makedirs(os.path.join(folder, "out"))
        shutil.copy(package, os.path.join(folder, "pkg.zip"))

        output = parcelor(folder, "e!pkg.zip", "-o", "out")
        check(output == HEADER, f"{label} e: output {output!r}")
        compare_trees(f"{label} e", disk_tree(os.path.join(folder, "out")), expected)

        # Everything removed, so everything extracted: the same tree.
        output = parcelor(folder, "d!pkg.zip", "-o", "all", "-f", "*")
        compare_trees(f"{label} d -f *", disk_tree(os.path.join(folder, "all"), ignore={"pkg.zip"}), expected)
        check(len(zip_entries(os.path.join(folder, "all", "pkg.zip"))) == 0, f"{label} d -f *: copy not empty")

        # The Latin-1 name typed in the ANSI code page: removed and extracted
        # where the name is flagged; an unflagged one is spelt differently.
        output = parcelor(folder, "d!pkg.zip", "-o", "one", "-f", LATIN_NAME)
        flagged = tool != "Info-ZIP"
        matched = f"Match found: Filter=Filter(str={LATIN_NAME},isExtract=1,isWildCard=0) file={LATIN_NAME}\n"
        check((matched in output) == flagged, f"{label} d -f {LATIN_NAME}: output {output!r}")
        copy = os.path.join(folder, "one", "pkg.zip")
        subprocess_run = subprocess.run(["unzip", "-tq", copy], capture_output=True)
        check(subprocess_run.returncode == 0, f"{label} d: unzip -t on the copy: {subprocess_run.stdout!r}")
        source_entries = zip_entries(package)
        kept = {k: v for k, v in source_entries.items() if not (flagged and k == LATIN_NAME)}
        check(zip_entries(copy) == kept, f"{label} d: the copy reads back {sorted(zip_entries(copy))}, "
                                         f"expected {sorted(kept)}")
        source_flags = flags(package)
        check(all(source_flags[name] == flag for name, flag in flags(copy).items()),
              f"{label} d: the copy changed UTF-8 flags")
        extracted = disk_tree(os.path.join(folder, "one"), ignore={"pkg.zip"})
        check(extracted == ({LATIN_NAME: TREE[LATIN_NAME]} if flagged else {}),
              f"{label} d -f {LATIN_NAME}: extracted {sorted(extracted)}")

        code, target = self_extract(package, folder, "kit")
        check(code == 0, f"{label} self-extractor: exit code {code}")
        compare_trees(f"{label} self-extractor", disk_tree(target), expected)


def patched_zip(path, entries):
    """Writes entries (stored bytes of the name, data, flags) with python's
    zipfile under stand-in names, then puts the stored bytes in their place in
    both headers, so that any bytes can be flagged as UTF-8."""
    stand_ins = []
    with zipfile.ZipFile(path, "w") as z:
        for number, (raw, data, flag_bits) in enumerate(entries):
            stand_in = chr(ord("A") + number) * len(raw)
            stand_ins.append(stand_in.encode())
            info = zipfile.ZipInfo(stand_in)
            z.writestr(info, data)
    with open(path, "rb") as f:
        blob = bytearray(f.read())
    for (raw, _, flag_bits), stand_in in zip(entries, stand_ins):
        for signature, flag_at, name_at in ((b"PK\x03\x04", 6, 30), (b"PK\x01\x02", 8, 46)):
            at = blob.find(signature)
            while at >= 0:
                if blob[at + name_at:at + name_at + len(stand_in)] == stand_in:
                    blob[at + name_at:at + name_at + len(raw)] = raw
                    old = struct.unpack_from("<H", blob, at + flag_at)[0]
                    struct.pack_into("<H", blob, at + flag_at, old | flag_bits)
                    break
                at = blob.find(signature, at + 1)
    with open(path, "wb") as f:
        f.write(blob)


def decoded_name_rules(work):
    cases = [
        # stored name, what e and d print for it, or None when it is written
        (b"\xc0\xae\xc0\xae/evil.txt", "is marked as UTF-8 but is not valid UTF-8"),
        (b"caf\xe9.txt", "is marked as UTF-8 but is not valid UTF-8"),
        ("COM\u00b9.txt".encode(), "is reserved for a device"),
        ("\u043f/CON".encode(), "is reserved for a device"),
        (b"../evil.txt", "leads outside the output folder"),
        ("..\uff0fx.txt".encode(), None),
        ("\uff0e\uff0e\\y.txt".encode(), None),
    ]
    for number, (raw, refusal) in enumerate(cases):
        label = f"flagged name {raw!r}"
        folder = os.path.join(work, f"names{number}", "a", "b")
        os.makedirs(os.path.join(folder, "out"))
        package = os.path.join(folder, "pkg.zip")
        patched_zip(package, [(b"first.txt", b"first\n", 0x800), (raw, b"payload\n", 0x800)])
        expected = None if refusal else expected_tree(
            {"first.txt": b"first\n", raw.decode().replace("\\", "/"): b"payload\n"})

        output = parcelor(folder, "e!pkg.zip", "-o", "out")
        tree = disk_tree(os.path.join(folder, "out"))
        if refusal:
            check(f": its name {refusal}" in output, f"{label} e: output {output!r}")
            check(tree == {"first.txt": b"first\n"}, f"{label} e: wrote {sorted(tree)}")
        else:
            check(output == HEADER, f"{label} e: output {output!r}")
            compare_trees(f"{label} e", tree, expected)

        output = parcelor(folder, "d!pkg.zip", "-o", "dout", "-f", "*")
        tree = disk_tree(os.path.join(folder, "dout"), ignore={"pkg.zip"})
        if refusal:
            check(f": its name {refusal}" in output, f"{label} d: output {output!r}")
            check(tree == {"first.txt": b"first\n"}, f"{label} d: wrote {sorted(tree)}")
        else:
            compare_trees(f"{label} d", tree, expected)

        code, target = self_extract(package, folder, "kit", stub_refuses=refusal is not None)
        tree = disk_tree(target)
        if refusal:
            check(code == 1 and tree == {}, f"{label} self-extractor: exit code {code}, wrote {sorted(tree)}")
        else:
            check(code == 0, f"{label} self-extractor: exit code {code}")
            compare_trees(f"{label} self-extractor", tree, expected)
        # Two spare levels above: a name that got out would land there.
        outside = disk_tree(os.path.join(work, f"names{number}"), ignore={"a/b/pkg.zip", "a/b/kit.exe"})
        strays = [p for p in outside if p not in ("a", "a/b") and not p.startswith(("a/b/out", "a/b/dout", "a/b/kit-sfx"))]
        check(not strays, f"{label}: written outside the output folders: {strays}")


def silent_skips(work):
    # An entry below a path that an earlier entry made a file.
    folder = os.path.join(work, "file-in-the-way")
    os.makedirs(os.path.join(folder, "out"))
    package = os.path.join(folder, "pkg.zip")
    with zipfile.ZipFile(package, "w") as z:
        z.writestr("a/b", b"a file\n")
        z.writestr("a/b/c.txt", b"below a file\n")
        z.writestr("z.txt", b"after\n")
    for method, out in (("e", "out"), ("d", "dout")):
        arguments = [f"{method}!pkg.zip", "-o", out] + (["-f", "*"] if method == "d" else [])
        output = parcelor(folder, *arguments)
        check(f"Skipped entry a/b/c.txt: {out}\\a\\b is a file, not a folder.\n" in output,
              f"file in the way, {method}: output {output!r}")
        tree = disk_tree(os.path.join(folder, out), ignore={"pkg.zip"})
        check(tree == {"a": None, "a/b": b"a file\n", "z.txt": b"after\n"}, f"file in the way, {method}: {tree}")
    code, target = self_extract(package, folder, "kit")
    check(code == 1, f"file in the way, self-extractor: exit code {code}, expected a refusal")

    # A folder entry marked only by the MS-DOS folder attribute.
    folder = os.path.join(work, "dos-folder")
    os.makedirs(os.path.join(folder, "out"))
    package = os.path.join(folder, "pkg.zip")
    with zipfile.ZipFile(package, "w") as z:
        info = zipfile.ZipInfo("old")
        info.create_system = 0
        info.external_attr = 0x10
        z.writestr(info, b"")
        z.writestr("old/inner.txt", b"inner\n")
        info = zipfile.ZipInfo("empty")  # no attribute: an empty file
        info.create_system = 0
        info.external_attr = 0x20
        z.writestr(info, b"")
    expected = {"old": None, "old/inner.txt": b"inner\n", "empty": b""}
    output = parcelor(folder, "e!pkg.zip", "-o", "out")
    check(output == HEADER, f"DOS folder e: output {output!r}")
    compare_trees("DOS folder e", disk_tree(os.path.join(folder, "out")), expected)
    parcelor(folder, "d!pkg.zip", "-o", "dout", "-f", "*")
    compare_trees("DOS folder d", disk_tree(os.path.join(folder, "dout"), ignore={"pkg.zip"}), expected)
    code, target = self_extract(package, folder, "kit")
    check(code == 0, f"DOS folder self-extractor: exit code {code}")
    compare_trees("DOS folder self-extractor", disk_tree(target), expected)


def unwalkable_packages(work):
    """Archives that Info-ZIP's unzip reads with a warning, or not at all,
    and that minizip opens but cannot walk, or cannot open."""
    sound = os.path.join(work, "sound.zip")
    with zipfile.ZipFile(sound, "w") as z:
        z.writestr("a.txt", b"alpha\n")
        z.writestr("b/c.txt", b"gamma\n")
    with open(sound, "rb") as f:
        plain = f.read()

    def with_directory_size(blob, grow, offset_shift=0):
        blob = bytearray(blob)
        end = blob.rfind(b"PK\x05\x06")
        size, offset = struct.unpack_from("<II", blob, end + 12)
        struct.pack_into("<II", blob, end + 12, size + grow, offset + offset_shift)
        return bytes(blob)

    zip64 = os.path.join(work, "zip64.zip")
    source = os.path.join(work, "zip64-source")
    os.makedirs(source)
    with open(os.path.join(source, "a.txt"), "wb") as f:
        f.write(b"alpha\n")
    done = subprocess.run(["zip", "-q", "-fz", zip64, "a.txt"], cwd=source, capture_output=True)
    check(done.returncode == 0, f"zip -fz: {done.stderr!r}")
    with open(zip64, "rb") as f:
        zip64_blob = f.read()
    check(b"PK\x06\x06" in zip64_blob, "zip -fz wrote no Zip64 end record")

    prefix = b"MZ" + b"\x90" * 4094
    cases = {
        "directory size 16 bytes too large": with_directory_size(plain, 16),
        "directory size 16 bytes too large, behind a prefix": prefix[:100] + with_directory_size(plain, 16),
        "directory offset 16 bytes early": with_directory_size(plain, 16, -16),
        "Zip64 behind an executable prefix": prefix + zip64_blob,
    }
    for label, blob in cases.items():
        folder = os.path.join(work, label.replace(" ", "-"))
        os.makedirs(os.path.join(folder, "out"))
        with open(os.path.join(folder, "pkg.zip"), "wb") as f:
            f.write(blob)
        output = parcelor(folder, "e!pkg.zip", "-o", "out")
        tree = disk_tree(os.path.join(folder, "out"))
        # Read whole, or reported as a package that cannot be read.
        check(output == HEADER + "can't find the package file specified,\nmake sure the file path is correct.\n"
              or (output == HEADER and tree == {"a.txt": b"alpha\n", "b": None, "b/c.txt": b"gamma\n"}),
              f"{label}, e: output {output!r}, extracted {sorted(tree)}")
        output = parcelor(folder, "d!pkg.zip", "-o", "dout", "-f", "*")
        check("can't find the package file specified,\nplease check the path of the package.\n" in output
              or "Match found" in output, f"{label}, d: output {output!r}")


def main():
    with tempfile.TemporaryDirectory(prefix="other-tools-") as work:
        names_from_other_tools(work)
        decoded_name_rules(work)
        silent_skips(work)
        unwalkable_packages(work)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
