"""Balls, desk items, pocket items, the bomb's explosion and the strike-point
selector."""

import math

from parts import IVORY, ball, coin, gold_star, heart
from registry import family, frame
from svgkit import circle, ellipse, fmt, line, path, poly, rounded_star_path, text

# The table frames (24 x 24) are drawn 1 px left of and below the body by the
# table screen, so the ball's circle sits 1 px right of and above the frame's
# centre: it then covers the body's 22-pixel circle exactly.
BX, BY, BR = 13.0, 11.0, 11.0


def _table_ball(svg, n):
    if n <= 9:
        ball(svg, BX, BY, BR, n)
    elif n == 10:
        bomb(svg)
    elif n == 11:
        svg.add(path(rounded_star_path(BX, BY + 0.8, 11.6, 5.6, round_out=0.16), fill="#000000", opacity=0.35,
                     transform="translate(0.6 0.9)", filter=svg.blur(0.6)))
        svg.add(path(rounded_star_path(BX, BY + 0.6, 11.2, 5.4, round_out=0.16),
                     fill=svg.lin([(0, "#fff7a8"), (0.5, "#ffd23f"), (1, "#f08c10")]),
                     stroke="#6e3c04", stroke_width=1.1, stroke_linejoin="round"))
        svg.add(path(rounded_star_path(BX, BY + 0.6, 6.6, 3.3), fill="#fff6c0", opacity=0.55))
        svg.add(circle(BX - 3, BY - 3.2, 1.1, fill="#ffffff", opacity=0.9))
    elif n == 12:
        heart(svg, BX, BY + 0.6, 21, 19, sw=1.1)
    elif n == 13:
        coin(svg, BX, BY, 10.4)


family("Game_Img_Ball%03d.png", range(1, 14), _table_ball)


def bomb(svg, cx=BX, cy=BY + 0.8, r=8.8, s=1.0):
    """The cartoon bomb; its fuse ends at the frame's top-left corner, where the
    table screen shows the flickering spark."""
    svg.add(circle(cx, cy, r, fill=svg.rad([(0, "#5a6478"), (0.5, "#262b38"), (1, "#0c0e14")], 0.36, 0.32, 0.75),
                   stroke="#05060a", stroke_width=0.9 * s))
    # metal collar towards the fuse
    a = math.radians(225)
    kx, ky = cx + (r - 1.2) * math.cos(a), cy + (r - 1.2) * math.sin(a)
    svg.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#8a93a6" stroke="#1a1d26" stroke-width="%s" '
            'transform="rotate(-45 %s %s)"/>' % (fmt(kx - 3.2 * s), fmt(ky - 2.0 * s), fmt(6.4 * s), fmt(4 * s),
                                                 fmt(1 * s), fmt(0.7 * s), fmt(kx), fmt(ky)))
    # fuse
    fx, fy = kx - 1.6 * s, ky - 1.6 * s
    svg.add(path("M%s %s Q%s %s %s %s" % (fmt(fx), fmt(fy), fmt(fx - 3.5 * s), fmt(fy + 0.6 * s), fmt(1.6), fmt(1.6)),
                 fill="none", stroke="#3a2410", stroke_width=2.0 * s, stroke_linecap="round"))
    svg.add(path("M%s %s Q%s %s %s %s" % (fmt(fx), fmt(fy), fmt(fx - 3.5 * s), fmt(fy + 0.6 * s), fmt(1.6), fmt(1.6)),
                 fill="none", stroke="#c8a070", stroke_width=0.9 * s, stroke_linecap="round"))
    # shine and a warning mark
    svg.add(ellipse(cx - r * 0.3, cy - r * 0.42, r * 0.34, r * 0.2, fill="#ffffff", opacity=0.55,
                    transform="rotate(-30 %s %s)" % (fmt(cx - r * 0.3), fmt(cy - r * 0.42))))
    svg.add(path("M%s %s L%s %s L%s %s Z" % (fmt(cx + 0.6), fmt(cy - 3.6), fmt(cx + 4.4), fmt(cy + 3.0),
                                               fmt(cx - 3.2), fmt(cy + 3.0)),
                 fill="#ffd23f", stroke="#0c0e14", stroke_width=0.6, stroke_linejoin="round"))
    svg.add(line(cx + 0.6, cy - 1.4, cx + 0.6, cy + 0.8, stroke="#0c0e14", stroke_width=0.9, stroke_linecap="round"))
    svg.add(circle(cx + 0.6, cy + 1.9, 0.5, fill="#0c0e14"))


@frame("Game_Img_Ball_Shadow.png")
def ball_shadow(svg):
    # Light comes from the upper left: the shadow falls to the lower right.
    svg.add(ellipse(16.5, 15.5, 10.5, 9.5, fill="#000000", opacity=0.5, filter=svg.blur(1.8)))


def _big_ball(svg, n):
    svg.add(ellipse(27, 28, 24, 23, fill="#000000", opacity=0.3, filter=svg.blur(1.2)))
    ball(svg, 26, 25.5, 24.5, n)


family("Game_Img_BigBall%03d.png", range(1, 9), _big_ball)


# ---------------------------------------------------------------------------
# Pocket items (drawn over the pocket's centre)


@frame("Game_Img_Slot_001.png")
def slot_block(svg):
    c = 25
    svg.add(circle(c + 0.5, c + 1.5, 23, fill="#000000", opacity=0.45, filter=svg.blur(1.2)))
    svg.add(circle(c, c, 23, fill=svg.lin([(0, "#e6ebf2"), (0.5, "#9aa4b4"), (1, "#5a6474")]), stroke="#262c38",
                   stroke_width=1.6))
    svg.add(circle(c, c, 19, fill=svg.lin([(0, "#6a7484"), (1, "#c8d0dc")]), stroke="#3a4252", stroke_width=1))
    for a in (45, 135, 225, 315):
        ar = math.radians(a)
        x, y = c + 21 * math.cos(ar), c + 21 * math.sin(ar)
        svg.add(circle(x, y, 1.6, fill="#dfe4ec", stroke="#3a4252", stroke_width=0.6))
    # a closed lid: a dark steel bolt across a round steel cap, no red, so
    # that it reads apart from the foul pocket's red warning triangle
    svg.add(circle(c, c, 14, fill=svg.lin([(0, "#4a5364"), (1, "#1e2430")]), stroke="#10141c", stroke_width=1.4))
    svg.add('<rect x="%s" y="%s" width="24" height="7" rx="3" fill="#e6ebf2" stroke="#10141c" stroke-width="1"/>' %
            (fmt(c - 12), fmt(c - 3.5)))
    svg.add(ellipse(c - 4, c - 8, 6, 3, fill="#ffffff", opacity=0.35))


@frame("Game_Img_Slot_002.png")
def slot_foul(svg):
    # a red and orange warning triangle with a white cross: a ball that
    # drops here is a foul (a closed pocket is a round steel lid instead)
    c = 17
    tri = "M17 2.5 L32 29.5 L2 29.5 Z"
    svg.add(path(tri, fill="#000000", opacity=0.45, transform="translate(0.5 1.5)", filter=svg.blur(1)))
    svg.add(path(tri, fill="#ffffff", stroke="#ffffff", stroke_width=3.5, stroke_linejoin="round"))
    svg.add(path(tri, fill=svg.lin([(0, "#ffb03a"), (1, "#d81e10")]), stroke="#4a0808", stroke_width=1.2,
                 stroke_linejoin="round"))
    d = ("M-0.5 -0.72 L0 -0.22 L0.5 -0.72 L0.72 -0.5 L0.22 0 L0.72 0.5 L0.5 0.72 L0 0.22 L-0.5 0.72 "
         "L-0.72 0.5 L-0.22 0 L-0.72 -0.5 Z")
    svg.add(path(d, fill="#ffffff", stroke="#4a0808", stroke_width=0.1, stroke_linejoin="round",
                 transform="translate(%s %s) scale(8)" % (fmt(c), fmt(20.5))))


@frame("Game_Img_Slot_003.png")
def slot_star(svg):
    svg.add(path(rounded_star_path(17, 18.2, 16, 7.8), fill="#000000", opacity=0.4, filter=svg.blur(1.2)))
    svg.add(path(rounded_star_path(17, 17.4, 15.6, 7.6), fill="#ffffff", stroke="#ffffff", stroke_width=3,
                 stroke_linejoin="round"))
    gold_star(svg, 17, 16.6, 14.2, sw=1.3)


@frame("Game_Img_Slot_004.png")
def slot_life(svg):
    svg.add(path("M0 0", fill="none"))
    from svgkit import heart_path
    svg.add(path(heart_path(17, 18.5, 30, 27), fill="#000000", opacity=0.4, filter=svg.blur(1.2)))
    svg.add(path(heart_path(17, 17.5, 30, 27), fill="#ffffff", stroke="#ffffff", stroke_width=2.6,
                 stroke_linejoin="round"))
    heart(svg, 17, 17.5, 27, 24, sw=1.3)


@frame("Game_Img_Slot_005.png")
def slot_coin(svg):
    svg.add(circle(17.5, 18.5, 15, fill="#000000", opacity=0.4, filter=svg.blur(1.2)))
    svg.add(circle(17, 17, 15.6, fill="#ffffff"))
    coin(svg, 17, 17, 14)


@frame("Game_Img_Random.png")
def slot_random(svg):
    """Three curved arrows chasing round the item: it moves after every shot."""
    c, r = 25, 21
    for k in range(3):
        a0 = math.radians(k * 120 + 8)
        a1 = math.radians(k * 120 + 92)
        x0, y0 = c + r * math.cos(a0), c + r * math.sin(a0)
        x1, y1 = c + r * math.cos(a1), c + r * math.sin(a1)
        arc = "M%s %s A%s %s 0 0 1 %s %s" % (fmt(x0), fmt(y0), r, r, fmt(x1), fmt(y1))
        svg.add(path(arc, fill="none", stroke="#1b2b4d", stroke_width=5.2, stroke_linecap="round"))
        svg.add(path(arc, fill="none", stroke="#ffe14a", stroke_width=2.8, stroke_linecap="round"))
        # arrow head at the end, pointing along the circle (clockwise)
        t = a1 + math.radians(14)
        tip = (c + r * math.cos(t), c + r * math.sin(t))
        n = (math.cos(a1), math.sin(a1))
        b1 = (x1 + n[0] * 5, y1 + n[1] * 5)
        b2 = (x1 - n[0] * 5, y1 - n[1] * 5)
        svg.add(poly([tip, b1, b2], fill="#ffe14a", stroke="#1b2b4d", stroke_width=1.3, stroke_linejoin="round"))


# ---------------------------------------------------------------------------
# Bomb: four explosion pictures and three flickers of the spark


def _burst(svg, cx, cy, r_out, r_in, n, fill, stroke=None, rot=0, sw=1.5, jitter=0.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        if i % 2 == 0 and jitter:
            r *= 1.0 - jitter * ((i * 7) % 5) / 5.0
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    svg.add(poly(pts, fill=fill, stroke=stroke or "none", stroke_width=sw, stroke_linejoin="round"))


def _puffs(svg, cx, cy, radius, count, size, fill, opacity=1.0, seed=0):
    for i in range(count):
        a = math.radians(seed * 37 + i * 360.0 / count)
        rr = radius * (0.85 + 0.15 * math.sin(i * 2.3 + seed))
        s = size * (0.8 + 0.25 * math.cos(i * 1.7 + seed))
        svg.add(circle(cx + rr * math.cos(a), cy + rr * math.sin(a), s, fill=fill, opacity=opacity))


def _bomb_eff(svg, n):
    w = svg.w
    c = w / 2
    if n == 1:
        svg.add(circle(c, c, c * 0.95, fill=svg.rad([(0, "#ffffff", 1), (0.35, "#fff6a0", 0.9), (1, "#ffb020", 0)])))
        _burst(svg, c, c, c * 0.9, c * 0.38, 12, "#fff8c8", "#ffb020", rot=7, sw=2, jitter=0.3)
        svg.add(circle(c, c, c * 0.3, fill="#ffffff"))
    elif n == 2:
        svg.add(circle(c, c, c * 0.98, fill=svg.rad([(0, "#ffe060", 0.9), (0.6, "#ff7a10", 0.6), (1, "#ff4000", 0)])))
        _burst(svg, c, c, c * 0.92, c * 0.5, 11, "#ff6a10", "#a82400", rot=-10, sw=2.4, jitter=0.28)
        _burst(svg, c, c, c * 0.66, c * 0.36, 9, "#ffc030", None, rot=12, jitter=0.2)
        svg.add(circle(c, c, c * 0.26, fill="#fff8d0"))
    elif n == 3:
        _puffs(svg, c, c, c * 0.62, 9, c * 0.3, "#6a6270", 0.85, seed=1)
        svg.add(circle(c, c, c * 0.9, fill=svg.rad([(0, "#fff0a0", 0.95), (0.5, "#ff8a20", 0.7), (1, "#ff3000", 0)])))
        _burst(svg, c, c, c * 0.96, c * 0.55, 13, "#f04a10", "#7a1800", rot=4, sw=2.6, jitter=0.3)
        _burst(svg, c, c, c * 0.72, c * 0.42, 10, "#ffa020", None, rot=-8, jitter=0.25)
        _burst(svg, c, c, c * 0.44, c * 0.26, 8, "#ffe680", None, rot=20)
        for i in range(8):
            a = math.radians(i * 45 + 20)
            x, y = c + c * 0.86 * math.cos(a), c + c * 0.86 * math.sin(a)
            svg.add(circle(x, y, 2.6, fill="#3a2a20"))
    else:
        # smoke and a scorch: what stays while the bomb's picture fades out
        svg.add(circle(c, c + 6, c * 0.55, fill=svg.rad([(0, "#1a1410", 0.6), (1, "#1a1410", 0)])))
        _puffs(svg, c, c, c * 0.5, 10, c * 0.3, "#4a4650", 0.9, seed=3)
        _puffs(svg, c, c - 4, c * 0.32, 7, c * 0.26, "#6e6a76", 0.95, seed=5)
        _puffs(svg, c - 6, c - 10, c * 0.16, 5, c * 0.16, "#9a96a2", 0.9, seed=7)
        svg.add(circle(c, c, c * 0.2, fill="#ff7a20", opacity=0.5, filter=svg.blur(4)))


def _spark(svg, n):
    c = svg.w / 2
    if n == 5:
        svg.add(circle(c, c, 6, fill="#ffb020", opacity=0.6, filter=svg.blur(1.5)))
        _burst(svg, c, c, 7.5, 2.2, 4, "#fff6b0", "#ff9a10", rot=0, sw=0.8)
    elif n == 6:
        svg.add(circle(c, c, 7, fill="#ff7a10", opacity=0.6, filter=svg.blur(1.6)))
        _burst(svg, c, c, 8.5, 3.2, 8, "#ffd040", "#e05a08", rot=22, sw=0.8)
        svg.add(circle(c, c, 2, fill="#ffffff"))
    else:
        svg.add(circle(c, c, 5, fill="#fff0a0", opacity=0.7, filter=svg.blur(1.4)))
        _burst(svg, c, c, 6.5, 1.8, 4, "#ffffff", "#ffb020", rot=45, sw=0.7)


def _bomb_frame(svg, n):
    if n <= 4:
        _bomb_eff(svg, n)
    else:
        _spark(svg, n)


family("Game_Img_Bomb_Eff%02d.png", range(1, 8), _bomb_frame)


@frame("PocketIn.png")
def pocket_particle(svg):
    c = 16
    svg.add(circle(c, c, 15, fill=svg.rad([(0, "#ffffff", 1), (0.25, "#ffffff", 0.85), (0.6, "#ffffff", 0.25),
                                           (1, "#ffffff", 0)])))
    d = "M16 2 Q17 15 30 16 Q17 17 16 30 Q15 17 2 16 Q15 15 16 2 Z"
    svg.add(path(d, fill="#ffffff", opacity=0.9))


# ---------------------------------------------------------------------------
# Strike-point selector


@frame("Point_Img_WhiteBall.png")
def strike_ball(svg):
    c, r = 155, 150
    cid = svg.clip(circle(c, c, r))
    svg.open(clip_path=cid)
    svg.add(circle(c, c, r, fill=svg.rad([(0, "#ffffff"), (0.55, IVORY), (0.85, "#d8d4c8"), (1, "#a8a498")],
                                         0.42, 0.38, 0.7)))
    svg.close()
    # guides: the centre, the follow half above and the draw half below
    svg.add(line(c - 130, c, c + 130, c, stroke="#7a8aa8", stroke_width=1.5, stroke_dasharray="6 6", opacity=0.7))
    svg.add(line(c, c - 130, c, c + 130, stroke="#7a8aa8", stroke_width=1.5, stroke_dasharray="6 6", opacity=0.7))
    svg.add(circle(c, c, 75, fill="none", stroke="#7a8aa8", stroke_width=1.5, stroke_dasharray="4 6", opacity=0.6))
    svg.add(circle(c, c, 6, fill="none", stroke="#6a7a98", stroke_width=2))
    for y, word, up in ((c - 108, "FOLLOW", True), (c + 108, "DRAW", False)):
        text(svg, word, c, y, font="black", size=20, fill="#5a6a8a", opacity=0.85, spacing=2)
        ay = y + (-22 if up else 22)
        sgn = -1 if up else 1
        svg.add(poly([(c, ay + sgn * 8), (c - 9, ay - sgn * 3), (c + 9, ay - sgn * 3)], fill="#5a6a8a", opacity=0.75))
    svg.add(ellipse(c - 55, c - 62, 46, 28, fill=svg.rad([(0, "#ffffff", 0.95), (1, "#ffffff", 0)]),
                    transform="rotate(-30 %s %s)" % (c - 55, c - 62)))
    svg.add(circle(c, c, r - 1.5, fill="none", stroke="#2a3040", stroke_width=3, opacity=0.8))


@frame("Point_Img_ShootPoint.png")
def strike_cursor(svg):
    c = 20
    for (x1, y1, x2, y2) in ((c, 1, c, 7), (c, 33, c, 39), (1, c, 7, c), (33, c, 39, c)):
        svg.add(line(x1, y1, x2, y2, stroke="#1b2b4d", stroke_width=4, stroke_linecap="round"))
        svg.add(line(x1, y1, x2, y2, stroke="#ffffff", stroke_width=2, stroke_linecap="round"))
    svg.add(circle(c, c, 12.5, fill="#ffffff", stroke="#1b2b4d", stroke_width=1.6))
    svg.add(circle(c, c, 9, fill=svg.rad([(0, "#ff8a7a"), (1, "#d01e1e")], 0.4, 0.35, 0.7), stroke="#6a0a0a",
                   stroke_width=1))
    svg.add(circle(c - 3, c - 3.5, 2.4, fill="#ffffff", opacity=0.8))
