#!/usr/bin/python3
"""Writes the SVG source of every picture listed in content/art/frames.txt,
the pocket particle file, and the scene files of the review images.

Usage: gen_art.py --manifest frames.txt --hand content/art --svg OUT_DIR
                  --stage STAGE_DIR --scenes SCENE_DIR

A frame is drawn by the function registered for its name (art_*.py), or
taken from a hand-written SVG in the hand folder with the same stem."""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import registry  # noqa: E402
import art_balls  # noqa: E402,F401  (registers frames)
import art_table  # noqa: E402,F401
import art_screens  # noqa: E402,F401
import particles  # noqa: E402
import scenes  # noqa: E402
from svgkit import Svg  # noqa: E402


def read_manifest(path):
    frames = []
    with open(path) as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            if len(line) < 4:
                raise SystemExit("%s:%d: expected 'name width height sheet'" % (path, n))
            frames.append((line[0], int(line[1]), int(line[2]), line[3], line[4:]))
    return frames


def write_if_changed(path, text):
    """Keeps the timestamp of unchanged files so only real edits look new."""
    if os.path.exists(path):
        with open(path) as f:
            if f.read() == text:
                return
    with open(path, "w") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--hand", required=True)
    ap.add_argument("--svg", required=True)
    ap.add_argument("--stage", required=True)
    ap.add_argument("--scenes", required=True)
    args = ap.parse_args()

    frames = read_manifest(args.manifest)
    names = {f[0] for f in frames}
    unknown = sorted(set(registry.DRAW) - names)
    if unknown:
        raise SystemExit("art: drawn but not listed in the manifest: %s" % ", ".join(unknown))
    os.makedirs(args.svg, exist_ok=True)
    failed = []
    for name, w, h, _sheet, _flags in frames:
        stem = os.path.splitext(name)[0]
        out = os.path.join(args.svg, stem + ".svg")
        hand = os.path.join(args.hand, stem + ".svg")
        if os.path.exists(hand):
            shutil.copyfile(hand, out)
            continue
        if name not in registry.DRAW:
            failed.append(name)
            continue
        fn, params = registry.DRAW[name]
        svg = Svg(w, h)
        fn(svg, *params)
        write_if_changed(out, svg.render())
    if failed:
        raise SystemExit("art: no drawing for: %s" % ", ".join(failed))

    os.makedirs(args.stage, exist_ok=True)
    write_if_changed(os.path.join(args.stage, "PocketIn.plist"), particles.pocket_in_plist())
    os.makedirs(args.scenes, exist_ok=True)
    for name, text in scenes.all_scenes().items():
        write_if_changed(os.path.join(args.scenes, name + ".txt"), text)


if __name__ == "__main__":
    main()
