#!/usr/bin/env python3
"""Holds the replays of two builds to each other: every state trace (*.trace) and screenshot
(*.png) that the tests of one build wrote to its replays/ folder must be the same in the other's.

    tools/compare_replays.py build/replays build-clang/replays

Prints the first difference of each replay that differs (the frame and the field, with both
values; for a screenshot the first pixel) and exits 1; exits 0 when all agree.
"""
import struct
import sys
import zlib
from pathlib import Path


def frames(path):
    """The trace's frames as (frame line, [field lines])."""
    block = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("frame "):
                if block:
                    yield block
                block = (line, [])
            elif block:
                block[1].append(line)
    if block:
        yield block


def apply(state, lines):
    for line in lines:
        if line.endswith(" -"):
            state.pop(line[:-2], None)
        else:
            path, _, value = line.partition(" = ")
            state[path] = value


def path_of(line):
    return line[:-2] if line.endswith(" -") else line.partition(" = ")[0]


def compare_trace(a, b, names):
    state_a, state_b = {}, {}
    count = 0
    for block_a, block_b in zip(frames(a), frames(b)):
        count += 1
        apply(state_a, block_a[1])
        apply(state_b, block_b[1])
        if block_a == block_b:
            continue
        if block_a[0] != block_b[0]:
            return f"{block_a[0]} in {names[0]}, {block_b[0]} in {names[1]}"
        # The fields that differ now, the first of them in the order the frame lists them.
        order = [path_of(l) for l in block_a[1] + block_b[1]]
        differ = [p for p in dict.fromkeys(order) if state_a.get(p) != state_b.get(p)]
        if not differ:
            continue  # the same state, reached by other steps
        field = differ[0]
        return (f"{block_a[0]}: {field} is {state_a.get(field, '(not set)')} in {names[0]}, "
                f"{state_b.get(field, '(not set)')} in {names[1]}"
                + (f" ({len(differ) - 1} more fields differ)" if len(differ) > 1 else ""))
    length_a = sum(1 for _ in frames(a))
    length_b = sum(1 for _ in frames(b))
    if length_a != length_b:
        return f"{length_a} frames in {names[0]}, {length_b} in {names[1]}"
    return None


def png_pixels(path):
    """(width, height, rows of bytes) of an 8-bit RGB or RGBA PNG without interlacing."""
    data = Path(path).read_bytes()
    pos, idat = 8, b""
    width = height = channels = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}.get(colour)
            if depth != 8 or not channels:
                raise ValueError(f"{path}: not an 8-bit RGB or RGBA picture")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = prev[i]
            corner = prev[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(row))
        prev = row
    return width, height, channels, rows


def compare_png(a, b, names):
    if Path(a).read_bytes() == Path(b).read_bytes():
        return None
    wa, ha, ca, rows_a = png_pixels(a)
    wb, hb, cb, rows_b = png_pixels(b)
    if (wa, ha) != (wb, hb):
        return f"{wa}x{ha} in {names[0]}, {wb}x{hb} in {names[1]}"
    for y in range(ha):
        for x in range(wa):
            pa = tuple(rows_a[y][x * ca:(x + 1) * ca])
            pb = tuple(rows_b[y][x * cb:(x + 1) * cb])
            if pa != pb:
                return f"pixel {x}, {y} is {pa} in {names[0]}, {pb} in {names[1]}"
    return None  # the same pixels, written differently


def replay_of(name):
    """The replay a file belongs to, and its place in it: the trace first, then shots by frame."""
    stem = Path(name).stem
    if name.endswith(".trace"):
        return stem, -1
    replay, _, frame = stem.rpartition("-")
    return replay, int(frame) if frame.isdigit() else 0


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    dirs = [Path(d) for d in sys.argv[1:]]
    names = [str(d) for d in dirs]
    for d in dirs:
        if not d.is_dir():
            sys.exit(f"compare_replays: {d} does not exist (the tests of that build write it)")
    files = [{p.name for p in d.iterdir() if p.suffix in (".trace", ".png")} for d in dirs]
    problems = []
    for only, there, missing in ((files[0] - files[1], names[0], names[1]),
                                 (files[1] - files[0], names[1], names[0])):
        for name in sorted(only):
            problems.append(f"{name}: in {there} only, not in {missing}")
    # Each replay's first difference only: what follows it differs as a matter of course.
    differing = set()
    for name in sorted(files[0] & files[1], key=replay_of):
        replay = replay_of(name)[0]
        if replay in differing:
            continue
        compare = compare_trace if name.endswith(".trace") else compare_png
        difference = compare(dirs[0] / name, dirs[1] / name, names)
        if difference:
            differing.add(replay)
            problems.append(f"{name}: {difference}")
    common = files[0] & files[1]
    traces = sum(1 for n in common if n.endswith(".trace"))
    if problems:
        print(f"The replays of {names[0]} and {names[1]} differ:")
        for p in problems:
            print("  " + p)
        sys.exit(1)
    print(f"The replays of {names[0]} and {names[1]} agree: {traces} traces, "
          f"{len(common) - traces} screenshots.")


if __name__ == "__main__":
    main()
