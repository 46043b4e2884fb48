#!/usr/bin/env python3
"""Writes the column-width table of the listing from Unicode's data files.

Usage: generate-column-widths.py UNICODE_DIR OUTPUT.cc

UNICODE_DIR holds EastAsianWidth.txt and extracted/DerivedGeneralCategory.txt
(Debian's unicode-data package puts them in /usr/share/unicode). Combining
marks (Mn, Me) and format characters (Cf) take no column; East Asian wide
(W) and fullwidth (F) characters take two, unassigned code points of the
blocks that default to wide among them; everything else takes one.
"""
import os
import re
import sys

RANGE = re.compile(r"^(?:#\s*@missing:\s*)?([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*;\s*(\w+)")


def ranges(path, wanted, missing_too=False):
    found = []
    with open(path, encoding="utf-8") as data:
        for line in data:
            if line.startswith("#") and not (missing_too and "@missing" in line):
                continue
            match = RANGE.match(line)
            if match and match.group(3) in wanted:
                first = int(match.group(1), 16)
                found.append((first, int(match.group(2) or match.group(1), 16)))
    return found


def merged(spans):
    result = []
    for first, last in sorted(spans):
        if result and first <= result[-1][1] + 1:
            result[-1] = (result[-1][0], max(result[-1][1], last))
        else:
            result.append((first, last))
    return result


def without(spans, taken):
    points = set()
    for first, last in taken:
        points.update(range(first, last + 1))
    kept = []
    for first, last in spans:
        run = None
        for point in range(first, last + 1):
            if point in points:
                if run:
                    kept.append(run)
                run = None
            else:
                run = (run[0], point) if run else (point, point)
        if run:
            kept.append(run)
    return merged(kept)


def array(name, spans):
    rows = "".join(f"    {{0x{first:X}, 0x{last:X}}},\n" for first, last in spans)
    return f"constexpr std::array<CodePointRange, {len(spans)}> {name}{{{{\n{rows}}}}};\n"


def main():
    unicode_dir, output = sys.argv[1], sys.argv[2]
    zero = merged(ranges(os.path.join(unicode_dir, "extracted", "DerivedGeneralCategory.txt"),
                         {"Mn", "Me", "Cf"}))
    wide = without(merged(ranges(os.path.join(unicode_dir, "EastAsianWidth.txt"), {"W", "F"},
                                 missing_too=True)), zero)
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    with open(output, "w", encoding="utf-8") as out:
        out.write("// Generated at build time from Unicode's data files; not to be edited.\n"
                  "#include <array>\n\n#include \"system/text/column_width.h\"\n\n"
                  "namespace quarnel {\nnamespace {\n\n")
        out.write(array("ZeroWidthArray", zero))
        out.write(array("WideArray", wide))
        out.write("\n}  // namespace\n\n"
                  "const std::span<const CodePointRange> ZeroWidthRanges{ZeroWidthArray};\n"
                  "const std::span<const CodePointRange> WideRanges{WideArray};\n\n"
                  "}  // namespace quarnel\n")


if __name__ == "__main__":
    main()
