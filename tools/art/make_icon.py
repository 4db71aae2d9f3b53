#!/usr/bin/env python3
"""The game's desktop icon, made from its own pictures: the eight ball of
the table (Game_Img_Ball008.svg, as the art generator wrote it) on the
table's cloth, in a rounded square. Writes one SVG; the build rasterises it
to the usual icon sizes."""

import argparse
import re
import sys

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from art_table import CLOTH_EDGE, CLOTH_MID  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--svg", required=True, help="folder of the generated frame SVGs")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    ball = open(f"{args.svg}/Game_Img_Ball008.svg", encoding="utf-8").read()
    # The frame's drawing without its own <svg> element; its ids are kept
    # apart from the icon's with a prefix.
    inner = re.sub(r"^.*?<svg[^>]*>", "", ball, count=1, flags=re.S)
    inner = re.sub(r"</svg>\s*$", "", inner)
    inner = re.sub(r'id="([^"]+)"', r'id="ball-\1"', inner)
    inner = re.sub(r"url\(#([^)]+)\)", r"url(#ball-\1)", inner)
    # The ball is the 22-pixel circle at (13, 11) of the 24-pixel frame.
    scale = 190.0 / 22.0
    tx, ty = 128 - 13 * scale, 128 - 11 * scale
    icon = f'''<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="256" height="256" viewBox="0 0 256 256">
<defs><radialGradient id="cloth" cx="0.45" cy="0.4" r="0.75"><stop offset="0" stop-color="#29b4cf"/><stop offset="0.6" stop-color="{CLOTH_MID}"/><stop offset="1" stop-color="{CLOTH_EDGE}"/></radialGradient></defs>
<rect x="8" y="8" width="240" height="240" rx="44" ry="44" fill="url(#cloth)" stroke="#0a4a60" stroke-width="4"/>
<ellipse cx="136" cy="214" rx="78" ry="14" fill="#000000" opacity="0.25"/>
<g transform="translate({tx:.3f} {ty:.3f}) scale({scale:.5f})">
{inner}
</g>
</svg>
'''
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(icon)


if __name__ == "__main__":
    main()
