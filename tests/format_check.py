#!/usr/bin/python3
"""Fails when a tracked C++ file differs from what clang-format makes of it, naming each such file.

usage: format_check.py CLANG_FORMAT SOURCE_DIR
"""
import subprocess
import sys


def tracked_sources(root):
    listed = subprocess.run(["git", "-C", root, "ls-files", "*.cpp", "*.h"], capture_output=True, text=True)
    if listed.returncode != 0:  # not a git checkout: nothing to compare against
        return []
    return [name for name in listed.stdout.splitlines() if name]


def main():
    clang_format, root = sys.argv[1], sys.argv[2]
    names = tracked_sources(root)
    if not names:
        print("no tracked sources found; skipped")
        return 0
    result = subprocess.run([clang_format, "--dry-run", "--Werror"] + names, cwd=root, capture_output=True,
                            text=True)
    if result.returncode == 0:
        return 0
    files = sorted({line.split(":")[0] for line in result.stderr.splitlines() if "clang-format-violations" in line})
    print("not laid out as .clang-format says (run clang-format -i on them):")
    for name in files:
        print("  " + name)
    return 1


if __name__ == "__main__":
    sys.exit(main())
