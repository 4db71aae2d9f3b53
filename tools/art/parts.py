"""Shared building blocks of the game's look: palette, buttons, panels,
icons, pool balls and title lettering. Every picture is built from these so
that the screens share one style."""

import math

from svgkit import (circle, darken, ellipse, fmt, heart_path, lighten, line, mix, path, poly, rounded_star_path, rrect,
                    text, text_width)

# ---------------------------------------------------------------------------
# Palette

NAVY = "#152a55"
INK = "#1b2b4d"          # outlines of icons and letters
GOLD = "#ffd23f"
GOLD_DARK = "#c98a12"
CREAM = "#fff6dc"
DIGIT = "#e6c57e"        # the HUD's digit colour, used for accents

BUTTON_STYLES = {
    # top, bottom, lip, outline, letter outline
    "green": ("#9af25e", "#33b02c", "#1f7d1d", "#135412", "#17560f"),
    "blue": ("#7fd6ff", "#2b86ea", "#1b5db2", "#113c78", "#123d7a"),
    "orange": ("#ffd65c", "#ff8b1e", "#c4590c", "#7e3806", "#873600"),
    "red": ("#ff9484", "#e83a2e", "#a6201a", "#6a110d", "#74130e"),
    "purple": ("#e3a8ff", "#9b49ea", "#6a28b0", "#451878", "#451474"),
    "pink": ("#ffb0d8", "#f0479a", "#b02468", "#6e1040", "#731246"),
    "grey": ("#eef3f8", "#a3b0bf", "#6d7a8a", "#465262", "#3e4857"),
    "gold": ("#fff3a6", "#f4b324", "#b3790b", "#6e4906", "#704400"),
    "teal": ("#8ff5e4", "#1fbfa8", "#138474", "#0b5048", "#0b5048"),
}

BALL_COLOURS = {
    1: "#ffcb1f",   # yellow
    2: "#2d69ea",   # blue
    3: "#ea3a2e",   # red
    4: "#8e44dd",   # purple
    5: "#ff8a1a",   # orange
    6: "#25b04a",   # green
    7: "#9c3a22",   # maroon
    8: "#25252d",   # black
}
IVORY = "#fbf7ea"

# What sets the balls apart besides colour (for colour-blind players).
BALL_PATTERNS = {1: "solid", 2: "stripe", 3: "ring", 4: "dots", 5: "half", 6: "quarters", 7: "diagonal", 8: "cross"}


# ---------------------------------------------------------------------------
# Lettering


def label(svg, s, x, y, size, max_w=None, fill="#ffffff", outline=INK, font="black", outline_ratio=0.2,
          shadow=True, anchor="middle", spacing=0.0):
    """White letters with a dark rim and a soft drop: the look of every button word."""
    sh = svg.shadow(0, max(1, size * 0.06), max(0.6, size * 0.05), 0.45) if shadow else None
    sz = text(svg, s, x, y, font=font, size=size, max_w=max_w, fill=fill, spacing=spacing, anchor=anchor)
    # Redraw with outline under the fill (paint-order) and the shadow; replace the plain one.
    svg.body.pop()
    return text(svg, s, x, y, font=font, size=sz, fill=fill, stroke=outline, stroke_w=max(1.2, sz * outline_ratio),
                anchor=anchor, shadow=sh, spacing=spacing)


def title(svg, s, x, y, size, top="#fff27a", bottom="#ff9a1a", outline="#6b2a00", max_w=None, outline_ratio=0.16,
          font="display", shadow=True, spacing=0.0):
    """Big display lettering with a vertical gradient, thick rim and a drop shadow."""
    from svgkit import fit_size, metrics
    size = fit_size(s, font, size, max_w, spacing)
    m = metrics(font)
    cap = m.cap_height * size / m.upm
    grad = svg.lin([(0, top), (0.55, mix(top, bottom, 0.55)), (1, bottom)], 0, y - cap / 2, 0, y + cap / 2, user=True)
    sw = size * outline_ratio
    sh = svg.shadow(0, size * 0.07, size * 0.04, 0.5) if shadow else None
    # Outer rim drawn first (wider, dark), then the gradient letters with a thin light inner edge.
    text(svg, s, x, y, font=font, size=size, fill=outline, stroke=outline, stroke_w=sw * 2, shadow=sh, spacing=spacing)
    text(svg, s, x, y, font=font, size=size, fill=grad, stroke=lighten(top, 0.5), stroke_w=max(0.8, sw * 0.25),
         spacing=spacing)
    return size


# ---------------------------------------------------------------------------
# Buttons and panels


def button(svg, x, y, w, h, style="green", text_s=None, icon=None, r=None, size=None, icon_size=None, lip=None,
           text_dx=0, shadow=True):
    """A glossy candy button inside the box (x, y, w, h): the face, a darker lip under it,
    a gloss on the upper half and its word drawn in."""
    top, bottom, lipc, outline, letter = BUTTON_STYLES[style]
    lip = lip if lip is not None else max(3, round(h * 0.08))
    fh = h - lip
    r = r if r is not None else min(fh * 0.42, 22)
    if shadow:
        svg.add(rrect(x + 1, y + lip + 1.5, w - 2, fh, r, fill="#000000", opacity=0.28, filter=svg.blur(1.6)))
    svg.add(rrect(x, y + lip, w, fh, r, fill=lipc, stroke=outline, stroke_width=1.6))
    svg.add(rrect(x, y, w, fh, r, fill=svg.lin([(0, top), (0.5, mix(top, bottom, 0.6)), (1, bottom)]),
                  stroke=outline, stroke_width=1.6))
    # inner light edge and gloss
    svg.add(rrect(x + 2, y + 2, w - 4, fh - 4, max(0, r - 2), fill="none", stroke="#ffffff", stroke_opacity=0.35,
                  stroke_width=1.2))
    gh = fh * 0.46
    svg.add(rrect(x + 5, y + 3, w - 10, gh, max(0, r - 4),
                  fill=svg.lin([(0, "#ffffff", 0.7), (1, "#ffffff", 0.08)])))
    cy = y + fh / 2
    size = size or min(fh * 0.5, 30)
    avail = w - 2 * max(10, r * 0.6)
    if icon and text_s:
        isz = icon_size or fh * 0.56
        tw = min(text_width(text_s, "black", size), avail - isz - 6)
        total = isz + 6 + tw
        ix = x + w / 2 - total / 2 + isz / 2 + text_dx
        draw_icon(svg, icon, ix, cy, isz, stroke=letter)
        label(svg, text_s, ix + isz / 2 + 6, cy, size, max_w=tw, outline=letter, anchor="start")
    elif icon:
        draw_icon(svg, icon, x + w / 2, cy, icon_size or fh * 0.6, stroke=letter)
    elif text_s:
        label(svg, text_s, x + w / 2 + text_dx, cy, size, max_w=avail, outline=letter)
    return cy


def round_button(svg, cx, cy, r, style="blue", icon=None, icon_size=None, lip=None):
    top, bottom, lipc, outline, letter = BUTTON_STYLES[style]
    lip = lip if lip is not None else max(3, round(r * 0.12))
    svg.add(circle(cx + 0.5, cy + lip + 1.5, r, fill="#000000", opacity=0.3, filter=svg.blur(1.6)))
    svg.add(circle(cx, cy + lip, r, fill=lipc, stroke=outline, stroke_width=1.6))
    svg.add(circle(cx, cy, r, fill=svg.lin([(0, top), (0.5, mix(top, bottom, 0.6)), (1, bottom)]),
                   stroke=outline, stroke_width=1.6))
    svg.add(circle(cx, cy, r - 2, fill="none", stroke="#ffffff", stroke_opacity=0.35, stroke_width=1.2))
    svg.add(ellipse(cx, cy - r * 0.42, r * 0.72, r * 0.44, fill=svg.lin([(0, "#ffffff", 0.7), (1, "#ffffff", 0.06)])))
    if icon:
        draw_icon(svg, icon, cx, cy, icon_size or r * 1.12, stroke=letter)


def panel(svg, x, y, w, h, r=28, rim=9, inner_top="#3a7fe0", inner_bottom="#1b4597", shadow=True):
    """The dialog board: a gold rim around a blue field with a soft inner shadow."""
    if shadow:
        svg.add(rrect(x + 2, y + 5, w - 4, h - 4, r, fill="#000000", opacity=0.35, filter=svg.blur(4)))
    svg.add(rrect(x, y, w, h, r, fill=svg.lin([(0, "#fff0a0"), (0.18, "#ffd24a"), (0.7, "#f0a626"), (1, "#c47a12")]),
                  stroke="#6b3a08", stroke_width=2.2))
    svg.add(rrect(x + 2.5, y + 2.5, w - 5, h - 5, r - 2, fill="none", stroke="#fff8cc", stroke_opacity=0.7,
                  stroke_width=1.5))
    ix, iy, iw, ih = x + rim, y + rim, w - 2 * rim, h - 2 * rim
    svg.add(rrect(ix - 1.5, iy - 1.5, iw + 3, ih + 3, r - rim + 1.5, fill="#7a4208"))
    svg.add(rrect(ix, iy, iw, ih, r - rim, fill=svg.lin([(0, inner_top), (1, inner_bottom)]),
                  filter=svg.inner_shadow(4, 3, 0.55)))
    # light from the top of the field and a thin inner line
    svg.add(ellipse(ix + iw / 2, iy, iw * 0.55, min(ih * 0.45, 160),
                    fill=svg.rad([(0, "#9fd4ff", 0.35), (1, "#9fd4ff", 0)])))
    svg.add(rrect(ix + 6, iy + 4, iw - 12, min(40, ih * 0.2), 14,
                  fill=svg.lin([(0, "#ffffff", 0.22), (1, "#ffffff", 0)])))
    svg.add(rrect(ix + 7, iy + 7, iw - 14, ih - 14, max(4, r - rim - 6), fill="none", stroke="#9fd4ff",
                  stroke_opacity=0.25, stroke_width=1.5, stroke_dasharray="2 5"))


def inset(svg, x, y, w, h, r=10, fill_top="#0c1c3c", fill_bottom="#16305e", edge="#ffffff", edge_op=0.25):
    """A recessed dark well (digit boxes, slots)."""
    svg.add(rrect(x, y, w, h, r, fill=svg.lin([(0, fill_top), (1, fill_bottom)]), filter=svg.inner_shadow(2.5, 2, 0.8)))
    svg.add(rrect(x + 0.5, y + 0.5, w - 1, h - 1, r, fill="none", stroke=edge, stroke_opacity=edge_op, stroke_width=1))


def ribbon(svg, cx, cy, w, h, colour="#e8382c", text_s=None, size=None, tail=26):
    """A banner with folded tails, for titles."""
    dark = darken(colour, 0.35)
    t = tail
    # tails
    for sgn in (-1, 1):
        x0 = cx + sgn * (w / 2 - t * 0.4)
        x1 = cx + sgn * (w / 2 + t * 0.9)
        pts = [(x0, cy - h / 2 + h * 0.25), (x1, cy - h / 2 + h * 0.25), (x1 - sgn * t * 0.45, cy + h * 0.25 / 2 + h * 0.1),
               (x1, cy + h / 2 + h * 0.25), (x0, cy + h / 2 + h * 0.25)]
        svg.add(poly(pts, fill=dark, stroke=darken(colour, 0.6), stroke_width=1.6, stroke_linejoin="round"))
        # fold
        svg.add(poly([(cx + sgn * (w / 2 - t * 0.4), cy + h / 2), (cx + sgn * (w / 2), cy + h / 2),
                      (cx + sgn * (w / 2 - t * 0.4), cy + h / 2 + h * 0.25)], fill=darken(colour, 0.6)))
    svg.add(rrect(cx - w / 2, cy - h / 2, w, h, 6, fill=svg.lin([(0, lighten(colour, 0.35)), (1, colour)]),
                  stroke=darken(colour, 0.6), stroke_width=1.8))
    svg.add(rrect(cx - w / 2 + 4, cy - h / 2 + 3, w - 8, h * 0.4, 4, fill="#ffffff", opacity=0.25))
    if text_s:
        label(svg, text_s, cx, cy, size or h * 0.55, max_w=w - 24, outline=darken(colour, 0.6))


def sunburst(svg, cx, cy, r, rays=16, colour="#fff3b0", opacity=0.5, phase=0.0):
    g = svg.rad([(0, colour, opacity), (0.7, colour, opacity * 0.4), (1, colour, 0)], cx, cy, r, user=True)
    d = []
    for i in range(rays):
        a0 = math.radians(phase + i * 360.0 / rays)
        a1 = math.radians(phase + (i + 0.5) * 360.0 / rays)
        d.append("M%s %s L%s %s L%s %s Z" % (fmt(cx), fmt(cy), fmt(cx + r * math.cos(a0)), fmt(cy + r * math.sin(a0)),
                                             fmt(cx + r * math.cos(a1)), fmt(cy + r * math.sin(a1))))
    svg.add(path(" ".join(d), fill=g))


def sparkle(svg, cx, cy, r, colour="#ffffff", opacity=1.0):
    d = "M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % tuple(fmt(v) for v in (
        cx, cy - r, cx + r * 0.12, cy - r * 0.12, cx + r, cy, cx + r * 0.12, cy + r * 0.12, cx, cy + r,
        cx - r * 0.12, cy + r * 0.12, cx - r, cy, cx - r * 0.12, cy - r * 0.12, cx, cy - r))
    svg.add(path(d, fill=colour, opacity=opacity))


# ---------------------------------------------------------------------------
# Icons: drawn in a box of side s centred on (cx, cy), white with a dark rim.


def draw_icon(svg, name, cx, cy, s, fill="#ffffff", stroke=INK, sw=None):
    k = s / 2.0
    sw = sw if sw is not None else max(1.4, s * 0.09)
    u = sw / k  # rim width in unit coordinates
    svg.open(transform="translate(%s %s) scale(%s)" % (fmt(cx), fmt(cy), fmt(k)))
    common = dict(fill=fill, stroke=stroke, stroke_width=u, stroke_linejoin="round", stroke_linecap="round",
                  paint_order="stroke")
    ICONS[name](svg, common, u)
    svg.close()


def _i_play(svg, c, u):
    svg.add(path("M-0.42 -0.72 Q-0.5 -0.78 -0.5 -0.62 V0.62 Q-0.5 0.78 -0.42 0.72 L0.66 0.08 Q0.74 0 0.66 -0.08 Z", **c))


def _i_pause(svg, c, u):
    svg.add(rrect(-0.6, -0.7, 0.42, 1.4, 0.12, **c))
    svg.add(rrect(0.18, -0.7, 0.42, 1.4, 0.12, **c))


def _i_note(svg, c, u):
    svg.add(path("M-0.38 -0.52 L0.62 -0.8 V0.42 A0.26 0.2 -20 1 1 0.46 0.2 V-0.42 L-0.22 -0.22 V0.6 "
                 "A0.26 0.2 -20 1 1 -0.38 0.38 Z", **c))


def _i_speaker(svg, c, u):
    svg.add(path("M-0.8 -0.3 H-0.45 L0.05 -0.72 V0.72 L-0.45 0.3 H-0.8 Z", **c))
    w = dict(c, fill="none")
    svg.add(path("M0.28 -0.34 Q0.5 0 0.28 0.34", **dict(w, stroke_width=u * 0 + 0.16)))
    svg.add(path("M0.48 -0.6 Q0.86 0 0.48 0.6", **dict(w, stroke_width=0.16)))


def _off_slash(svg, u):
    svg.add(line(-0.72, -0.72, 0.72, 0.72, stroke="#ffffff", stroke_width=0.5, stroke_linecap="round"))
    svg.add(line(-0.72, -0.72, 0.72, 0.72, stroke="#e8382c", stroke_width=0.26, stroke_linecap="round"))


def _i_note_off(svg, c, u):
    svg.open(opacity=0.75)
    _i_note(svg, c, u)
    svg.close()
    _off_slash(svg, u)


def _i_speaker_off(svg, c, u):
    svg.open(opacity=0.75)
    svg.add(path("M-0.8 -0.3 H-0.45 L0.05 -0.72 V0.72 L-0.45 0.3 H-0.8 Z", **c))
    svg.close()
    _off_slash(svg, u)


def _i_share(svg, c, u):
    w = dict(c, fill="none", stroke_width=0.2)
    svg.add(line(-0.45, 0, 0.45, -0.48, **w))
    svg.add(line(-0.45, 0, 0.45, 0.48, **w))
    for (x, y) in ((-0.45, 0), (0.45, -0.48), (0.45, 0.48)):
        svg.add(circle(x, y, 0.28, **c))


def _i_grid(svg, c, u):
    for x in (-0.62, 0.08):
        for y in (-0.62, 0.08):
            svg.add(rrect(x, y, 0.54, 0.54, 0.14, **c))


def _i_left(svg, c, u):
    svg.add(path("M-0.78 0 L-0.05 -0.7 V-0.3 H0.72 V0.3 H-0.05 V0.7 Z", **c))


def _i_right(svg, c, u):
    svg.add(path("M0.78 0 L0.05 -0.7 V-0.3 H-0.72 V0.3 H0.05 V0.7 Z", **c))


def _i_chev_left(svg, c, u):
    svg.add(path("M0.32 -0.78 L-0.48 0 L0.32 0.78", **dict(c, fill="none", stroke=c["fill"], stroke_width=0.36)))


def _i_close(svg, c, u):
    d = "M-0.5 -0.72 L0 -0.22 L0.5 -0.72 L0.72 -0.5 L0.22 0 L0.72 0.5 L0.5 0.72 L0 0.22 L-0.5 0.72 L-0.72 0.5 L-0.22 0 L-0.72 -0.5 Z"
    svg.add(path(d, **c))


def _i_tick(svg, c, u):
    svg.add(path("M-0.8 0.02 L-0.5 -0.28 L-0.18 0.06 L0.52 -0.7 L0.82 -0.4 L-0.18 0.66 Z", **c))


def _i_lock(svg, c, u):
    svg.add(path("M-0.42 -0.1 V-0.36 A0.42 0.44 0 0 1 0.42 -0.36 V-0.1", fill="none", stroke=c["stroke"],
                 stroke_width=0.34 + u * 2, stroke_linecap="round"))
    svg.add(path("M-0.42 -0.1 V-0.36 A0.42 0.44 0 0 1 0.42 -0.36 V-0.1", fill="none", stroke=c["fill"],
                 stroke_width=0.3, stroke_linecap="round"))
    svg.add(rrect(-0.66, -0.16, 1.32, 0.98, 0.16, **c))
    svg.add(circle(0, 0.26, 0.12, fill=c["stroke"]))
    svg.add(rrect(-0.05, 0.28, 0.1, 0.28, 0.04, fill=c["stroke"]))


def _i_heart(svg, c, u):
    svg.add(path(heart_path(0, 0.02, 1.7, 1.52), **dict(c, fill="#ff4d5e" if c["fill"] == "#ffffff" else c["fill"])))
    svg.add(ellipse(-0.4, -0.32, 0.2, 0.13, fill="#ffffff", opacity=0.75, transform="rotate(-35 -0.4 -0.32)"))


def _i_coin(svg, c, u):
    svg.add(circle(0, 0, 0.84, **dict(c, fill="#f4b324")))
    svg.add(circle(0, 0, 0.64, fill="#ffd84a", stroke="#c98a12", stroke_width=0.08))
    svg.add(path(rounded_star_path(0, 0.02, 0.42, 0.19), fill="#fff4b0", stroke="#c98a12", stroke_width=0.06))


def _i_star(svg, c, u):
    svg.add(path(rounded_star_path(0, 0.06, 0.95, 0.45), **dict(c, fill="#ffd23f" if c["fill"] == "#ffffff" else c["fill"])))


def _i_clock(svg, c, u):
    svg.add(circle(0, 0.06, 0.8, **c))
    svg.add(rrect(-0.18, -0.98, 0.36, 0.2, 0.06, **c))
    svg.add(path("M0 -0.34 V0.08 L0.32 0.28", fill="none", stroke=c["stroke"], stroke_width=0.16, stroke_linecap="round",
                 stroke_linejoin="round"))


def _i_bolt(svg, c, u):
    svg.add(path("M0.22 -0.92 L-0.58 0.14 H-0.06 L-0.26 0.92 L0.6 -0.2 H0.06 Z", **dict(c, fill="#ffe14a" if c["fill"] == "#ffffff" else c["fill"])))


def _i_aim(svg, c, u):
    w = dict(c, fill="none", stroke=c["stroke"], stroke_width=0.34)
    svg.add(circle(0, 0, 0.58, **w))
    svg.add(circle(0, 0, 0.58, fill="none", stroke=c["fill"], stroke_width=0.2))
    for (x1, y1, x2, y2) in ((0, -0.95, 0, -0.4), (0, 0.4, 0, 0.95), (-0.95, 0, -0.4, 0), (0.4, 0, 0.95, 0)):
        svg.add(line(x1, y1, x2, y2, stroke=c["stroke"], stroke_width=0.34, stroke_linecap="round"))
        svg.add(line(x1, y1, x2, y2, stroke=c["fill"], stroke_width=0.18, stroke_linecap="round"))
    svg.add(circle(0, 0, 0.16, fill="#ff4d3e", stroke=c["stroke"], stroke_width=0.08))


def _i_bag(svg, c, u):
    f = "#f0b43a" if c["fill"] == "#ffffff" else c["fill"]
    svg.add(path("M-0.3 -0.58 Q-0.5 -0.9 -0.22 -0.92 Q0 -0.8 0.22 -0.92 Q0.5 -0.9 0.3 -0.58 "
                 "Q0.92 -0.16 0.8 0.42 Q0.7 0.92 0 0.92 Q-0.7 0.92 -0.8 0.42 Q-0.92 -0.16 -0.3 -0.58 Z", **dict(c, fill=f)))
    svg.add(rrect(-0.34, -0.64, 0.68, 0.16, 0.06, fill="#a8641a"))
    svg.add(path(rounded_star_path(0, 0.22, 0.38, 0.17), fill="#fff3b0", stroke="#a8641a", stroke_width=0.06))


def _i_cue(svg, c, u):
    svg.open(transform="rotate(-40)")
    svg.add(path("M-0.09 -1.02 H0.09 L0.16 0.96 Q0 1.04 -0.16 0.96 Z", **dict(c, fill="#f3d29a")))
    svg.add(rect_path_str(-0.15, 0.35, 0.3, 0.6, "#7a3a14"))
    svg.add(rrect(-0.1, -1.04, 0.2, 0.14, 0.04, fill="#3a8ee8"))
    svg.close()
    svg.add(circle(0.52, 0.5, 0.3, fill="#ffffff", stroke=c["stroke"], stroke_width=u))


def rect_path_str(x, y, w, h, fill):
    return path("M%s %s H%s L%s %s H%s Z" % (fmt(x + 0.03), fmt(y), fmt(x + w - 0.03), fmt(x + w), fmt(y + h), fmt(x)),
                fill=fill)


def _i_video(svg, c, u):
    svg.add(rrect(-0.86, -0.5, 1.2, 1.0, 0.2, **c))
    svg.add(path("M0.38 -0.16 L0.86 -0.5 V0.5 L0.38 0.16 Z", **c))
    svg.add(path("M-0.42 -0.24 L0.0 0 L-0.42 0.24 Z", fill=c["stroke"]))


def _i_gift(svg, c, u):
    svg.add(rrect(-0.72, -0.2, 1.44, 1.02, 0.1, **dict(c, fill="#ff5a8a" if c["fill"] == "#ffffff" else c["fill"])))
    svg.add(rrect(-0.84, -0.46, 1.68, 0.36, 0.1, **dict(c, fill="#ff7aa2" if c["fill"] == "#ffffff" else c["fill"])))
    svg.add(rrect(-0.14, -0.46, 0.28, 1.28, 0.02, fill="#ffd23f"))
    svg.add(path("M0 -0.46 Q-0.6 -1.0 -0.56 -0.6 Q-0.5 -0.44 0 -0.46 Q0.5 -0.44 0.56 -0.6 Q0.6 -1.0 0 -0.46 Z",
                 fill="#ffd23f", stroke=c["stroke"], stroke_width=u))


def _i_replay(svg, c, u):
    svg.add(path("M0.62 -0.1 A0.64 0.64 0 1 1 0.2 -0.62", fill="none", stroke=c["stroke"], stroke_width=0.34 + 2 * u,
                 stroke_linecap="round"))
    svg.add(path("M0.62 -0.1 A0.64 0.64 0 1 1 0.2 -0.62", fill="none", stroke=c["fill"], stroke_width=0.34,
                 stroke_linecap="round"))
    svg.add(path("M0.02 -0.98 L0.6 -0.7 L0.1 -0.28 Z", **c))


def _i_home(svg, c, u):
    svg.add(path("M-0.86 -0.02 L0 -0.82 L0.86 -0.02 H0.6 V0.8 H0.16 V0.3 H-0.16 V0.8 H-0.6 V-0.02 Z", **c))


def _i_plus(svg, c, u):
    svg.add(path("M-0.22 -0.8 H0.22 V-0.22 H0.8 V0.22 H0.22 V0.8 H-0.22 V0.22 H-0.8 V-0.22 H-0.22 Z", **c))


def _i_up(svg, c, u):
    svg.add(path("M0 -0.86 L0.8 0 H0.3 V0.8 H-0.3 V0 H-0.8 Z", **c))


def _i_cart(svg, c, u):
    svg.add(path("M-0.92 -0.66 H-0.6 L-0.36 0.36 H0.62 L0.86 -0.4 H-0.46", fill="none", stroke=c["stroke"],
                 stroke_width=0.2 + 2 * u, stroke_linejoin="round", stroke_linecap="round"))
    svg.add(path("M-0.92 -0.66 H-0.6 L-0.36 0.36 H0.62 L0.86 -0.4 H-0.46", fill="none", stroke=c["fill"],
                 stroke_width=0.2, stroke_linejoin="round", stroke_linecap="round"))
    svg.add(circle(-0.26, 0.7, 0.16, **c))
    svg.add(circle(0.5, 0.7, 0.16, **c))


def _i_hand(svg, c, u):
    d = ("M-0.12 0.95 Q-0.5 0.95 -0.62 0.55 L-0.86 0.02 Q-0.92 -0.16 -0.74 -0.2 Q-0.58 -0.22 -0.46 0.0 L-0.34 0.18 "
         "V-0.8 Q-0.34 -0.98 -0.16 -0.98 Q0.02 -0.98 0.02 -0.8 V-0.18 Q0.04 -0.34 0.2 -0.34 Q0.36 -0.34 0.38 -0.16 "
         "Q0.4 -0.3 0.55 -0.3 Q0.7 -0.3 0.72 -0.1 Q0.76 -0.2 0.86 -0.18 Q1.0 -0.14 0.98 0.08 L0.94 0.5 Q0.86 0.95 0.4 0.95 Z")
    svg.add(path(d, **dict(c, fill="#ffe2c4" if c["fill"] == "#ffffff" else c["fill"])))


def _i_trophy(svg, c, u):
    f = "#ffd23f"
    svg.add(path("M-0.5 -0.8 H0.5 V-0.3 Q0.5 0.2 0 0.26 Q-0.5 0.2 -0.5 -0.3 Z", **dict(c, fill=f)))
    svg.add(path("M-0.5 -0.62 H-0.8 Q-0.8 -0.14 -0.42 -0.06", fill="none", stroke=c["stroke"], stroke_width=0.14))
    svg.add(path("M0.5 -0.62 H0.8 Q0.8 -0.14 0.42 -0.06", fill="none", stroke=c["stroke"], stroke_width=0.14))
    svg.add(rrect(-0.1, 0.22, 0.2, 0.34, 0.02, **dict(c, fill=f)))
    svg.add(rrect(-0.44, 0.54, 0.88, 0.3, 0.08, **dict(c, fill=f)))


def _i_controller(svg, c, u):
    svg.add(path("M-0.5 -0.42 H0.5 Q0.86 -0.42 0.94 0.1 Q1.02 0.66 0.7 0.66 Q0.52 0.66 0.36 0.36 H-0.36 "
                 "Q-0.52 0.66 -0.7 0.66 Q-1.02 0.66 -0.94 0.1 Q-0.86 -0.42 -0.5 -0.42 Z", **c))
    svg.add(path("M-0.62 -0.03 H-0.28 M-0.45 -0.2 V0.14", stroke=c["stroke"], stroke_width=0.12, stroke_linecap="round"))
    svg.add(circle(0.38, -0.1, 0.09, fill="#e8382c"))
    svg.add(circle(0.56, 0.08, 0.09, fill="#2b86ea"))


ICONS = {
    "play": _i_play, "pause": _i_pause, "note": _i_note, "note_off": _i_note_off, "speaker": _i_speaker,
    "speaker_off": _i_speaker_off, "share": _i_share, "grid": _i_grid, "left": _i_left, "right": _i_right,
    "chev_left": _i_chev_left, "close": _i_close, "tick": _i_tick, "lock": _i_lock, "heart": _i_heart,
    "coin": _i_coin, "star": _i_star, "clock": _i_clock, "bolt": _i_bolt, "aim": _i_aim, "bag": _i_bag,
    "cue": _i_cue, "video": _i_video, "gift": _i_gift, "replay": _i_replay, "home": _i_home, "plus": _i_plus,
    "up": _i_up, "cart": _i_cart, "hand": _i_hand, "trophy": _i_trophy, "controller": _i_controller,
}


# ---------------------------------------------------------------------------
# Coloured pictures that are not plain icons


def heart(svg, cx, cy, w, h, fill_top="#ff7a86", fill_bottom="#e0203a", outline="#7a0c1c", sw=None, shine=True):
    sw = sw if sw is not None else max(1.2, w * 0.06)
    svg.add(path(heart_path(cx, cy, w, h), fill=svg.lin([(0, fill_top), (1, fill_bottom)]), stroke=outline,
                 stroke_width=sw, stroke_linejoin="round"))
    if shine:
        svg.add(ellipse(cx - w * 0.22, cy - h * 0.2, w * 0.12, h * 0.08, fill="#ffffff", opacity=0.8,
                        transform="rotate(-35 %s %s)" % (fmt(cx - w * 0.22), fmt(cy - h * 0.2))))
        svg.add(circle(cx - w * 0.08, cy - h * 0.3, w * 0.035, fill="#ffffff", opacity=0.8))


def coin(svg, cx, cy, r, tilt=1.0, edge=True):
    """A gold coin with a star stamped in; tilt < 1 squeezes it (spinning)."""
    rx = r * max(0.08, abs(tilt))
    if edge and tilt < 0.98:
        svg.add(ellipse(cx + (r * 0.08 if tilt > 0 else -r * 0.08), cy, rx, r, fill="#b9770c", stroke="#6e4306",
                        stroke_width=max(1, r * 0.08)))
    svg.add(ellipse(cx, cy, rx, r, fill=svg.lin([(0, "#ffe37a"), (1, "#f0a21c")]), stroke="#7a4a06",
                    stroke_width=max(1, r * 0.08)))
    svg.add(ellipse(cx, cy, rx * 0.76, r * 0.76, fill=svg.lin([(0, "#f2ac22"), (1, "#ffe070")]), stroke="#c98a12",
                    stroke_width=max(0.6, r * 0.05)))
    if abs(tilt) > 0.3:
        svg.open(transform="translate(%s %s) scale(%s 1)" % (fmt(cx), fmt(cy), fmt(abs(tilt))))
        svg.add(path(rounded_star_path(0, r * 0.03, r * 0.46, r * 0.21), fill="#fff6c2", stroke="#b97a0c",
                     stroke_width=max(0.5, r * 0.05)))
        svg.close()
    svg.add(ellipse(cx - rx * 0.35, cy - r * 0.45, rx * 0.3, r * 0.16, fill="#ffffff", opacity=0.65,
                    transform="rotate(-30 %s %s)" % (fmt(cx - rx * 0.35), fmt(cy - r * 0.45))))


def gold_star(svg, cx, cy, r, empty=False, outline="#7a4606", sw=None):
    sw = sw if sw is not None else max(1.2, r * 0.1)
    d = rounded_star_path(cx, cy + r * 0.06, r, r * 0.5)
    if empty:
        svg.add(path(d, fill=svg.lin([(0, "#5a6e8e"), (1, "#2c3a58")]), stroke="#1a2440", stroke_width=sw,
                     stroke_linejoin="round", filter=svg.inner_shadow(r * 0.12, r * 0.06, 0.7)))
        return
    svg.add(path(d, fill=svg.lin([(0, "#fff39a"), (0.5, "#ffd23f"), (1, "#f39a12")]), stroke=outline, stroke_width=sw,
                 stroke_linejoin="round"))
    svg.add(path(rounded_star_path(cx, cy + r * 0.06, r * 0.66, r * 0.33), fill="none", stroke="#fff8cc",
                 stroke_opacity=0.6, stroke_width=max(0.6, sw * 0.45)))
    svg.add(ellipse(cx - r * 0.22, cy - r * 0.2, r * 0.16, r * 0.1, fill="#ffffff", opacity=0.85,
                    transform="rotate(-35 %s %s)" % (fmt(cx - r * 0.22), fmt(cy - r * 0.2))))


def tick_mark(svg, cx, cy, s):
    d = "M-0.82 0.02 L-0.48 -0.32 L-0.16 0.02 L0.52 -0.76 L0.86 -0.42 L-0.16 0.72 Z"
    svg.open(transform="translate(%s %s) scale(%s)" % (fmt(cx), fmt(cy), fmt(s / 2)))
    svg.add(path(d, fill="#000000", opacity=0.35, transform="translate(0.04 0.1)", filter=svg.blur(0.05)))
    svg.add(path(d, fill=svg.lin([(0, "#a6ff6a"), (1, "#26a824")]), stroke="#0f4d10", stroke_width=0.1,
                 stroke_linejoin="round"))
    svg.add(path("M-0.62 -0.02 L-0.48 -0.16 L-0.16 0.16 L0.5 -0.58", fill="none", stroke="#ffffff", stroke_opacity=0.6,
                 stroke_width=0.07, stroke_linecap="round"))
    svg.close()


# ---------------------------------------------------------------------------
# Pool balls


def ball(svg, cx, cy, r, kind, number=True, outline=True):
    """Ball kind 1..8 (coloured, each with its own pattern and number) or 9 (the white ball)."""
    cid = svg.clip(circle(cx, cy, r))
    svg.open(clip_path=cid)
    if kind == 9:
        svg.add(circle(cx, cy, r, fill=IVORY))
    else:
        col = BALL_COLOURS[kind]
        pat = BALL_PATTERNS[kind]
        light = lighten(col, 0.12)
        if pat in ("solid", "ring", "dots", "cross"):
            svg.add(circle(cx, cy, r, fill=light))
        else:
            svg.add(circle(cx, cy, r, fill=IVORY))
        if pat == "stripe":
            svg.add(rrect(cx - r, cy - r * 0.56, 2 * r, r * 1.12, 0, fill=light))
        elif pat == "ring":
            svg.add(circle(cx, cy, r * 0.8, fill="none", stroke=IVORY, stroke_width=r * 0.17))
        elif pat == "dots":
            for a in (45, 135, 225, 315):
                ar = math.radians(a)
                svg.add(circle(cx + r * 0.7 * math.cos(ar), cy + r * 0.7 * math.sin(ar), r * 0.2, fill=IVORY))
        elif pat == "half":
            svg.add(path("M%s %s A%s %s 0 0 1 %s %s Z" % (fmt(cx - r), fmt(cy), fmt(r), fmt(r), fmt(cx + r), fmt(cy)),
                         fill=light))
        elif pat == "quarters":
            # upper-left and lower-right quarters coloured, the others ivory
            d = "M{x} {y} H{l} V{t} H{x} Z M{x} {y} H{rr} V{b} H{x} Z".format(
                x=fmt(cx), y=fmt(cy), l=fmt(cx - r), t=fmt(cy - r), rr=fmt(cx + r), b=fmt(cy + r))
            svg.add(path(d, fill=light))
        elif pat == "cross":
            w = r * 0.2
            svg.add(rrect(cx - r, cy - w, 2 * r, 2 * w, 0, fill=IVORY))
            svg.add(rrect(cx - w, cy - r, 2 * w, 2 * r, 0, fill=IVORY))
        elif pat == "diagonal":
            w = r * 0.62
            svg.add(poly([(cx - r - w, cy + r - w), (cx + r - w, cy - r - w), (cx + r + w, cy - r + w),
                          (cx - r + w, cy + r + w)], fill=light))
    # shading: darker towards the lower right, lit from the upper left
    svg.add(circle(cx, cy, r, fill=svg.rad([(0, "#ffffff", 0.0), (0.55, "#000000", 0.0), (0.85, "#000000", 0.22),
                                            (1, "#000000", 0.5)], 0.42, 0.38, 0.72)))
    svg.close()
    if number and kind != 9:
        small = r < 14
        svg.add(circle(cx, cy, r * (0.56 if small else 0.5), fill=IVORY, stroke="#000000", stroke_opacity=0.25,
                       stroke_width=max(0.3, r * 0.03)))
        fs = r * (0.86 if small else 0.66)
        text(svg, str(kind), cx, cy + r * 0.02, font="black", size=fs, fill="#16161c")
    # specular highlight, kept off the number
    hx, hy = cx - r * 0.5, cy - r * 0.52
    svg.add(ellipse(hx, hy, r * 0.3, r * 0.18, fill=svg.rad([(0, "#ffffff", 0.95), (1, "#ffffff", 0)]),
                    transform="rotate(-40 %s %s)" % (fmt(hx), fmt(hy))))
    svg.add(circle(hx - r * 0.02, hy - r * 0.02, r * 0.09, fill="#ffffff", opacity=0.9))
    if outline:
        svg.add(circle(cx, cy, r - max(0.3, r * 0.025), fill="none", stroke="#000000", stroke_opacity=0.55,
                       stroke_width=max(0.7, r * 0.05)))
