"""The table screen: the table and its cushions, the ball tray, the HUD, the
power bar, the fine-turn wheel, the cues, the floating messages and hints."""

from parts import BUTTON_STYLES, GOLD, INK, ball, draw_icon, inset, label, round_button, sparkle, title
from registry import family, frame
from svgkit import circle, darken, fmt, line, mix, path, poly, pts_path, rrect, rrect_path, text, text_width

# ---------------------------------------------------------------------------
# Table geometry, in design pixels around the screen centre (y up). The table
# picture is drawn at (0, -32); its cushions are the physics rails and its
# holes the pocket circles.

TABLE_W, TABLE_H = 940, 520
TABLE_CX, TABLE_CY = 0, -32

RAILS_LEFT_SIDE = {
    # left halves and the left cushion; the right side is their mirror image
    "bottom": [(-406, -251), (-19, -251), (-23, -236), (-393, -236)],
    "top": [(-393, 173), (-23, 173), (-19, 186), (-406, 186)],
    "left": [(-432, -225), (-420, -212), (-420, 145), (-432, 158)],
}
INWARD = {"bottom": (0, 1), "top": (0, -1), "left": (1, 0)}
POCKETS = [(-429, -248, 45), (1, -255, 40), (429, -248, 45), (429, 181, 45), (1, 191, 40), (-429, 181, 45)]

CLOTH_MID = "#1fa3c0"
CLOTH_EDGE = "#0d6684"
WOOD_LIGHT = "#b0642e"
WOOD = "#7c3c18"
WOOD_DARK = "#4a200c"


def to_local(x, y, pcx, pcy, pw, ph):
    """Screen-centre coordinates (y up) to a picture's own (y down)."""
    return (x - pcx + pw / 2.0, ph / 2.0 - (y - pcy))


def mirrored(points):
    return [(-x, y) for (x, y) in reversed(points)]


def draw_cushion(svg, rail, side, pcx, pcy, pw, ph, mirror=False):
    pts = mirrored(rail) if mirror else rail
    local = [to_local(x, y, pcx, pcy, pw, ph) for (x, y) in pts]
    dx, dy = INWARD[side]
    if mirror:
        dx = -dx
    # gradient from the outer edge (against the wood) to the nose
    xs = [p[0] for p in local]
    ys = [p[1] for p in local]
    if dx:
        x_out = min(xs) if dx > 0 else max(xs)
        x_in = max(xs) if dx > 0 else min(xs)
        g = svg.lin([(0, "#0a4d63"), (0.55, "#13839f"), (0.85, "#1fa8c6"), (1, "#4fcbe2")], x_out, 0, x_in, 0, user=True)
    else:
        # y down in the picture: inward "up" (dy > 0) means smaller local y
        y_out = max(ys) if dy > 0 else min(ys)
        y_in = min(ys) if dy > 0 else max(ys)
        g = svg.lin([(0, "#0a4d63"), (0.55, "#13839f"), (0.85, "#1fa8c6"), (1, "#4fcbe2")], 0, y_out, 0, y_in, user=True)
    svg.add(path(pts_path(local), fill=g, stroke="#06384a", stroke_width=0.8, stroke_linejoin="round"))
    # a bright line along the nose, where the ball touches
    nose = sorted(local, key=lambda p: (p[0] * dx if dx else -p[1] * dy))[-2:]
    svg.add(line(nose[0][0] - dx * 0.9 if dx else nose[0][0], nose[0][1] + dy * 0.9 if dy else nose[0][1],
                 nose[1][0] - dx * 0.9 if dx else nose[1][0], nose[1][1] + dy * 0.9 if dy else nose[1][1],
                 stroke="#9ff0ff", stroke_opacity=0.8, stroke_width=1.2))


def rail_shadow(svg, rail, side, mirror=False):
    pts = mirrored(rail) if mirror else rail
    dx, dy = INWARD[side]
    if mirror:
        dx = -dx
    local = [to_local(x + dx * 2.5, y + dy * 2.5, TABLE_CX, TABLE_CY, TABLE_W, TABLE_H) for (x, y) in pts]
    svg.add(path(pts_path(local), fill="#001820", opacity=0.55, filter=svg.blur(2.6)))


def sight(svg, x, y, vertical=False):
    rx, ry = (2.4, 4.2) if vertical else (4.2, 2.4)
    d = "M%s %s L%s %s L%s %s L%s %s Z" % (fmt(x - rx), fmt(y), fmt(x), fmt(y - ry), fmt(x + rx), fmt(y), fmt(x),
                                           fmt(y + ry))
    svg.add(path(d, fill="#fff4d8", stroke="#c89a3a", stroke_width=0.9, stroke_linejoin="round"))


@frame("Game_Img_Desk.png")
def desk(svg):
    W, H = TABLE_W, TABLE_H

    def L(x, y):
        return to_local(x, y, TABLE_CX, TABLE_CY, W, H)

    # wooden frame
    svg.add(rrect(0, 0, W, H, 34, fill=svg.lin([(0, WOOD_LIGHT), (0.12, WOOD), (0.88, WOOD), (1, WOOD_DARK)]),
                  stroke="#2a1004", stroke_width=2))
    fid = svg.uid("grain")
    svg.defn('<filter id="%s" x="0" y="0" width="100%%" height="100%%">'
             '<feTurbulence type="fractalNoise" baseFrequency="0.006 0.16" numOctaves="3" seed="7" result="t"/>'
             '<feColorMatrix type="matrix" values="0 0 0 0 0.12  0 0 0 0 0.04  0 0 0 0 0  0 0 0 0.9 -0.2" in="t" result="a"/>'
             '<feComposite in="a" in2="SourceAlpha" operator="in"/></filter>' % fid)
    fid2 = svg.uid("grainv")
    svg.defn('<filter id="%s" x="0" y="0" width="100%%" height="100%%">'
             '<feTurbulence type="fractalNoise" baseFrequency="0.16 0.006" numOctaves="3" seed="9" result="t"/>'
             '<feColorMatrix type="matrix" values="0 0 0 0 0.12  0 0 0 0 0.04  0 0 0 0 0  0 0 0 0.9 -0.2" in="t" result="a"/>'
             '<feComposite in="a" in2="SourceAlpha" operator="in"/></filter>' % fid2)
    band = 44
    svg.add(rrect(0, 0, W, H, 34, fill="#000000", filter="url(#%s)" % fid, opacity=0.55,
                  clip_path=svg.clip(path("M0 0 H%d V%d H0 Z M0 %d H%d V%d H0 Z" % (W, band, H - band, W, H)))))
    svg.add(rrect(0, 0, W, H, 34, fill="#000000", filter="url(#%s)" % fid2, opacity=0.55,
                  clip_path=svg.clip(path("M0 %d H%d V%d H0 Z M%d %d H%d V%d H%d Z" % (
                      band, band, H - band, W - band, band, W, H - band, W - band)))))
    # bevel: light top edge, dark lower edge
    svg.add(rrect(2, 2, W - 4, H - 4, 32, fill="none", stroke="#e8a060", stroke_opacity=0.55, stroke_width=2))
    svg.add(rrect(7, 7, W - 14, H - 14, 28, fill="none", stroke="#2a1004", stroke_opacity=0.35, stroke_width=1.5))
    # gold trim around the cloth opening
    x0, y0 = L(-432, 186)
    x1, y1 = L(432, -251)
    svg.add(rrect(x0 - 7, y0 - 7, x1 - x0 + 14, y1 - y0 + 14, 10, fill="none", stroke="#f0c250", stroke_width=2.2))
    svg.add(rrect(x0 - 9, y0 - 9, x1 - x0 + 18, y1 - y0 + 18, 12, fill="none", stroke="#6a3a08", stroke_width=1))
    # cloth
    svg.add(rrect(x0 - 3, y0 - 3, x1 - x0 + 6, y1 - y0 + 6, 6, fill="#07303f"))
    cx, cy = L(0, -31.5)
    cloth = svg.rad([(0, "#29b4cf"), (0.55, CLOTH_MID), (1, CLOTH_EDGE)], cx, cy, 520, user=True)
    svg.add('<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>' % (fmt(x0), fmt(y0), fmt(x1 - x0), fmt(y1 - y0),
                                                                        cloth))
    svg.add('<rect x="%s" y="%s" width="%s" height="%s" fill="#000000" filter="%s"/>' % (
        fmt(x0), fmt(y0), fmt(x1 - x0), fmt(y1 - y0), svg.noise(0.85, 2, 0.05, 11)))
    # a faint emblem in the middle of the cloth
    svg.add(circle(cx, cy, 62, fill="none", stroke="#ffffff", stroke_opacity=0.07, stroke_width=5))
    svg.add(circle(cx, cy, 48, fill="none", stroke="#ffffff", stroke_opacity=0.06, stroke_width=2))
    from svgkit import rounded_star_path
    svg.add(path(rounded_star_path(cx, cy + 2, 30, 14), fill="#ffffff", opacity=0.07))
    # the head string and spot
    hx, _ = L(-210, 0)
    svg.add(line(hx, y0 + 2, hx, y1 - 2, stroke="#ffffff", stroke_opacity=0.07, stroke_width=1.5))
    svg.add(circle(*L(210, -31.5), 3, fill="#ffffff", opacity=0.14))
    # shadows of the cushions on the cloth
    for side, rail in RAILS_LEFT_SIDE.items():
        rail_shadow(svg, rail, side)
        rail_shadow(svg, rail, side, mirror=True)
    # pockets: a leather cup round each hole, then the hole itself
    for (px, py, d) in POCKETS:
        lx, ly = L(px, py)
        r = d / 2.0
        svg.add(circle(lx, ly + 1.5, r + 6.5, fill="#000000", opacity=0.4, filter=svg.blur(2)))
        svg.add(circle(lx, ly, r + 6, fill=svg.lin([(0, "#5a5e66"), (0.5, "#2a2c32"), (1, "#121316")]),
                       stroke="#08090b", stroke_width=1.2))
        svg.add(circle(lx, ly, r + 4.5, fill="none", stroke="#a8aeb8", stroke_opacity=0.35, stroke_width=1))
        svg.add(circle(lx, ly, r, fill=svg.rad([(0, "#000000"), (0.7, "#05080a"), (1, "#20262c")], 0.5, 0.62, 0.6)))
        svg.add(circle(lx, ly, r - 0.5, fill="none", stroke="#000000", stroke_width=1.4, stroke_opacity=0.8))
    # cushions (the same drawing as the rail decorations laid over them)
    for side, rail in RAILS_LEFT_SIDE.items():
        draw_cushion(svg, rail, side, TABLE_CX, TABLE_CY, W, H)
        draw_cushion(svg, rail, side, TABLE_CX, TABLE_CY, W, H, mirror=True)
    # sights on the wood: three between each pair of pockets
    for k in (1, 2, 3):
        for sgn in (-1, 1):
            x = sgn * (429 - 430 * k / 4.0)
            sight(svg, *L(x, 207.5))
            sight(svg, *L(x, -271.5))
    for k in (1, 2, 3):
        y = -248 + 429 * k / 4.0
        sight(svg, *L(-451, y), vertical=True)
        sight(svg, *L(451, y), vertical=True)


def _side(svg, rail_key, pcx, pcy):
    draw_cushion(svg, RAILS_LEFT_SIDE[rail_key], rail_key, pcx, pcy, svg.w, svg.h)


@frame("Game_Img_Side001.png")
def side_left(svg):
    _side(svg, "left", -420, -33)


@frame("Game_Img_Side002.png")
def side_top(svg):
    _side(svg, "top", -213, 173)


@frame("Game_Img_Side003.png")
def side_bottom(svg):
    _side(svg, "bottom", -213, -235)


@frame("Game_Img_Desk_Output.png")
def tray(svg):
    # Pocketed balls roll out from under the table into this channel (their
    # centres rest 5 px below the picture's middle).
    svg.add(rrect(3, 8, 474, 31, 15, fill="#000000", opacity=0.45, filter=svg.blur(1.5)))
    svg.add(rrect(2, 4, 476, 32, 16, fill=svg.lin([(0, WOOD_LIGHT), (0.5, WOOD), (1, WOOD_DARK)]), stroke="#2a1004",
                  stroke_width=1.6))
    svg.add(rrect(12, 14, 462, 21, 10.5, fill=svg.lin([(0, "#050302"), (0.7, "#1e1410"), (1, "#3a2a22")]),
                  stroke="#f0c250", stroke_width=1.4))
    svg.add(line(22, 33, 464, 33, stroke="#ffffff", stroke_opacity=0.12, stroke_width=1))


# ---------------------------------------------------------------------------
# HUD along the top edge


HUD_TOP = "#2c5296"
HUD_BOTTOM = "#142a5c"


@frame("Game_Img_Top_Frame.png")
def top_frame(svg):
    # Centred 50 px below the top edge, so its top 6 px lie above the screen.
    # The level number and the HUD's big digits reach about 95 px down.
    W = svg.w
    body = "M0 0 H%d V78 Q%d 106 %d 106 H28 Q0 106 0 78 Z" % (W, W, W - 28)
    svg.add(path(body, fill="#000000", opacity=0.45, transform="translate(0 4)", filter=svg.blur(3)))
    svg.add(path(body, fill=svg.lin([(0, HUD_TOP), (1, HUD_BOTTOM)]), stroke=GOLD, stroke_width=3))
    svg.add(path("M4 6 H%d V40 H4 Z" % (W - 4), fill=svg.lin([(0, "#ffffff", 0.16), (1, "#ffffff", 0)])))
    # compartments: level (left), mission line (middle), target and next ball (right)
    inset(svg, 12, 10, 116, 90, 16)
    inset(svg, 158, 68, 444, 24, 12)
    inset(svg, 608, 10, 142, 84, 16)


def _counter_frame(svg, wells, colon=None, icon=None):
    # Centred 30 px below the top edge; the digits (drawn by the HUD) are
    # centred about 39 px below it, in the wells.
    W, H = svg.w, svg.h
    svg.add(rrect(1, 2, W - 2, H - 3, 18, fill="#000000", opacity=0.35, filter=svg.blur(1.5)))
    svg.add(rrect(1, 1, W - 2, H - 4, 18, fill=svg.lin([(0, "#33609e"), (1, "#18336a")]), stroke=GOLD,
                  stroke_width=2))
    for x in wells:
        inset(svg, x - 26, 10, 52, H - 16, 10, edge_op=0.3)
        svg.add(line(x - 22, 38, x + 22, 38, stroke="#000000", stroke_opacity=0.35, stroke_width=1))
    if colon is not None:
        for y in (30, 46):
            svg.add(circle(colon, y, 3.4, fill=GOLD, stroke="#6b3a08", stroke_width=0.8))
    if icon:
        icon(svg)


@frame("Game_Img_Top_CueFrame.png")
def cue_frame(svg):
    def icon(s):
        draw_icon(s, "cue", 30, 37, 36)
        label(s, "CUES", 82, 37, 19, max_w=58, outline=INK)
    _counter_frame(svg, (147, 205), icon=icon)


@frame("Game_Img_Top_TimeFrame.png")
def time_frame(svg):
    _counter_frame(svg, (45, 103, 168, 226), colon=135.5)


@frame("Game_Img_Top_NextBallFrame.png")
def next_ball_frame(svg):
    c = 33
    svg.add(circle(c, c + 1.5, 31, fill="#000000", opacity=0.4, filter=svg.blur(1.5)))
    svg.add(circle(c, c, 31, fill=svg.lin([(0, "#fff3a6"), (0.5, "#f4b324"), (1, "#a86a08")]), stroke="#5a3204",
                   stroke_width=1.6))
    svg.add(circle(c, c, 27.5, fill=svg.rad([(0, "#1a3468"), (1, "#06122a")]), stroke="#5a3204", stroke_width=1.2,
                   filter=svg.inner_shadow(2.5, 2, 0.8)))


@frame("Game_Btn_Pause.png")
def pause_button(svg):
    round_button(svg, 36, 33, 31, "blue", icon="pause", icon_size=30)


@frame("Game_Img_Top_ShootPoint.png")
def strike_button(svg):
    # The button's ball is centred 45 px above its bottom edge: the strike
    # marker is placed there.
    svg.add(rrect(2, 4, 68, 75, 18, fill="#000000", opacity=0.35, filter=svg.blur(1.5)))
    top, bottom, lipc, outline, letter = BUTTON_STYLES["blue"]
    svg.add(rrect(1, 3, 70, 76, 18, fill=lipc, stroke=outline, stroke_width=1.5))
    svg.add(rrect(1, 1, 70, 74, 18, fill=svg.lin([(0, top), (0.5, mix(top, bottom, 0.6)), (1, bottom)]),
                  stroke=outline, stroke_width=1.5))
    svg.add(rrect(5, 3, 62, 30, 14, fill=svg.lin([(0, "#ffffff", 0.5), (1, "#ffffff", 0.05)])))
    svg.add(circle(36, 36, 25, fill="#000000", opacity=0.35, filter=svg.blur(1.2)))
    ball(svg, 36, 35, 24, 9)
    svg.add(line(36, 17, 36, 53, stroke="#8a98b4", stroke_width=1, stroke_dasharray="3 3"))
    svg.add(line(18, 35, 54, 35, stroke="#8a98b4", stroke_width=1, stroke_dasharray="3 3"))
    label(svg, "SPIN", 36, 67, 12, outline=letter, outline_ratio=0.25)


@frame("Game_Img_Top_ShootPointRed.png")
def strike_mark(svg):
    svg.add(circle(6, 6, 5.2, fill=svg.rad([(0, "#ff8a7a"), (1, "#d01a1a")], 0.4, 0.35, 0.7), stroke="#ffffff",
                   stroke_width=1.2))
    svg.add(circle(6, 6, 5.9, fill="none", stroke="#5a0808", stroke_width=0.6))


# ---------------------------------------------------------------------------
# Fine-turn wheel (right edge) and power bar (left edge)


def _metal_frame(svg, x, y, w, h, r):
    svg.add(rrect(x + 1, y + 3, w - 2, h - 2, r, fill="#000000", opacity=0.4, filter=svg.blur(2)))
    svg.add(rrect(x, y, w, h, r, fill=svg.lin([(0, "#f4d37a"), (0.3, "#e0a62a"), (0.7, "#b87a10"), (1, "#f0c860")],
                                              0, 0, 1, 0), stroke="#5a3204", stroke_width=1.6))
    svg.add(rrect(x + 2, y + 2, w - 4, h - 4, r - 2, fill="none", stroke="#fff6c8", stroke_opacity=0.5, stroke_width=1))


@frame("Game_Frame_Tune_01.png")
def wheel_frame(svg):
    W, H = svg.w, svg.h
    wx0, wx1, wy0, wy1 = 12, 46, 34, 306
    outer = rrect_path(1, 1, W - 2, H - 2, 16)
    hole = rrect_path(wx0, wy0, wx1 - wx0, wy1 - wy0, 6)
    svg.add(path(outer, fill="#000000", opacity=0.4, transform="translate(0 2)", filter=svg.blur(2)))
    svg.add(path(outer + " " + hole, fill=svg.lin([(0, "#f4d37a"), (0.3, "#e0a62a"), (0.7, "#b87a10"),
                                                   (1, "#f0c860")], 0, 0, 1, 0),
                 fill_rule="evenodd", stroke="#5a3204", stroke_width=1.6))
    svg.add(rrect(3, 3, W - 6, H - 6, 14, fill="none", stroke="#fff6c8", stroke_opacity=0.5, stroke_width=1))
    # the drum turns away at both ends of the window
    svg.add(rrect(wx0, wy0, wx1 - wx0, wy1 - wy0, 6,
                  fill=svg.lin([(0, "#000000", 0.85), (0.2, "#000000", 0.25), (0.5, "#000000", 0.0),
                                (0.8, "#000000", 0.25), (1, "#000000", 0.85)])))
    svg.add(rrect(wx0, wy0, wx1 - wx0, wy1 - wy0, 6, fill="none", stroke="#3a2004", stroke_width=1.5))
    # arrows on the caps: slide up or down
    for y, up in ((17, True), (H - 17, False)):
        s = -1 if up else 1
        svg.add(poly([(W / 2, y + s * 7), (W / 2 - 9, y - s * 4), (W / 2 + 9, y - s * 4)], fill="#ffffff",
                     stroke="#5a3204", stroke_width=1.4, stroke_linejoin="round"))


@frame("Game_Frame_Tune_02.png")
def wheel_ridges(svg):
    # One ridge every 18 px: the table screen wraps the picture's offset every
    # 18 px, so the pattern must repeat exactly with that period.
    W, H = svg.w, svg.h
    svg.add('<rect x="0" y="0" width="%d" height="%d" fill="#1c2232"/>' % (W, H))
    ridge = svg.lin([(0, "#eef3fa"), (0.35, "#b6c2d4"), (1, "#56627a")])
    for k in range(H // 18):
        y = k * 18 + 3
        svg.add(rrect(1, y, W - 2, 11, 3, fill=ridge, stroke="#101420", stroke_width=0.8))
    svg.add('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (
        W, H, svg.lin([(0, "#000000", 0.5), (0.3, "#000000", 0), (0.65, "#ffffff", 0.12), (1, "#000000", 0.55)],
                      0, 0, 1, 0)))


@frame("Game_Point.png")
def wheel_pointer(svg):
    svg.add(poly([(2, 2), (14.5, 10), (2, 18)], fill=svg.lin([(0, "#ff8a5a"), (1, "#e02a1a")]), stroke="#ffffff",
                 stroke_width=1.6, stroke_linejoin="round"))
    svg.add(poly([(2, 2), (14.5, 10), (2, 18)], fill="none", stroke="#5a0808", stroke_width=0.6,
                 stroke_linejoin="round"))


# Power bar frame: its groove is where the cue slides (the stencil's shape).
PB_GROOVE = (13, 17, 30, 330)


@frame("Game_Img_Power_BarFrame.png")
def power_frame(svg):
    W, H = svg.w, svg.h
    gx, gy, gw, gh = PB_GROOVE
    _metal_frame(svg, 1, 1, W - 2, H - 2, 22)
    svg.add(rrect(gx - 2, gy - 2, gw + 4, gh + 4, 14, fill="#3a2004"))
    svg.add(rrect(gx, gy, gw, gh, 12, fill=svg.lin([(0, "#0c1a30"), (1, "#060c18")]),
                  filter=svg.inner_shadow(3, 2, 0.9)))
    # strength scale: weak at the top, strong at the bottom of the pull
    svg.add(rrect(gx + 4, gy + 14, gw - 8, gh - 28, 8,
                  fill=svg.lin([(0, "#36d45a", 0.55), (0.5, "#ffd23f", 0.55), (1, "#ff3a2a", 0.7)])))
    for k in range(11):
        y = gy + 15 + k * 30
        long_tick = k % 5 == 0
        svg.add(line(gx + gw + 1, y, gx + gw + (6 if long_tick else 4), y, stroke="#5a3204", stroke_width=1.4))
        svg.add(line(gx - 1, y, gx - (6 if long_tick else 4), y, stroke="#5a3204", stroke_width=1.4))
    draw_icon(svg, "bolt", W / 2, H - 9, 13, sw=1.2)


@frame("Game_Img_Power_Bar.png")
def power_stencil(svg):
    svg.add(rrect(0, 0, svg.w, svg.h, 12, fill="#ffffff"))


@frame("Game_Img_Power_Bar_01.png")
def power_locked(svg):
    # Covers the part of the pull the cue in use cannot reach (drawn faint).
    W, H = svg.w, svg.h
    cid = svg.clip(rrect(0, 0, W, H, 11))
    svg.open(clip_path=cid)
    svg.add('<rect x="0" y="0" width="%d" height="%d" fill="#140000"/>' % (W, H))
    d = " ".join("M%d %d L%d %d" % (-10, y, W + 10, y - W - 20) for y in range(0, H + W + 40, 12))
    svg.add(path(d, stroke="#ff2a1a", stroke_width=4))
    svg.close()


@frame("Game_Img_Power_Bar_02.png")
def power_limit(svg):
    svg.add(rrect(6, 4, 36, 6, 3, fill="#ff3a2a", stroke="#ffffff", stroke_width=1.4))
    svg.add(poly([(1, 1), (8, 7), (1, 13)], fill="#ffffff", stroke="#5a0808", stroke_width=0.8))
    svg.add(poly([(47, 1), (40, 7), (47, 13)], fill="#ffffff", stroke="#5a0808", stroke_width=0.8))


# ---------------------------------------------------------------------------
# Cues: 16 x 420, the tip at the top. The top 14 px stay clear so that the
# tip, which the table screen puts on the white ball's centre, shows just
# outside the ball.

CUE_STYLES = {
    1: dict(fore="#7a3a14", point="#f2d6a2", wrap="#2a2a2e", ring="#d8b070", sleeve="#5a280c"),
    2: dict(fore="#1c1c22", point="#ffffff", wrap="#e8e8ec", ring="#ffffff", sleeve="#1c1c22"),
    3: dict(fore="#d8281e", point="#ffffff", wrap="#1a1a1e", ring="#ffffff", sleeve="#a81a12"),
    4: dict(fore="#1f5fd0", point="#8fe0ff", wrap="#0d2a5a", ring="#cfefff", sleeve="#14408e"),
    5: dict(fore="#1c9a5a", point="#c8ffe0", wrap="#0b3a22", ring="#e0fff0", sleeve="#12703f"),
    6: dict(fore="#6a28b0", point="#ffd23f", wrap="#2a0a4a", ring="#ffd23f", sleeve="#4a1880"),
    7: dict(fore="#e8a81c", point="#fff3b0", wrap="#5a3a08", ring="#fff3b0", sleeve="#b07a0c"),
    8: dict(fore="#30343c", point="#9aa4b4", wrap="#111114", ring="#c0c8d4", sleeve="#22252c", pattern="check"),
    9: dict(fore="#1a1a1e", point="#ff8a1a", wrap="#a01a10", ring="#ffd040", sleeve="#1a1a1e", pattern="flame"),
    10: dict(fore="#bfefff", point="#ffffff", wrap="#2a90c8", ring="#ffffff", sleeve="#8fd8f8", pattern="frost"),
    11: dict(fore="#ff7ab8", point="#ffffff", wrap="#ffffff", ring="#ffffff", sleeve="#e8489a", pattern="candy"),
    12: dict(fore="#e83a2e", point="#ffffff", wrap="#1a1a2e", ring="#ffffff", sleeve="#2d69ea", pattern="rainbow"),
    13: dict(fore="#a81818", point="#ffd23f", wrap="#2a0404", ring="#ffd23f", sleeve="#6a0c0c", pattern="scales"),
    14: dict(fore="#2a1050", point="#c8a8ff", wrap="#0c0420", ring="#e0d0ff", sleeve="#1a0838", pattern="stars"),
    15: dict(fore="#f6f2ea", point="#e8b030", wrap="#c8901c", ring="#e8b030", sleeve="#f6f2ea", pattern="diamonds"),
}


def _cue(svg, n):
    st = CUE_STYLES[n]
    cx = 8.0

    def half(y):
        # half width along the cue: tip 2.6, end of shaft 4.3, butt 6.3
        if y <= 30:
            return 2.8
        if y <= 250:
            return 2.8 + (4.4 - 2.8) * (y - 30) / 220.0
        if y <= 338:
            return 4.6 + (5.6 - 4.6) * (y - 250) / 88.0
        return 5.6 + (6.3 - 5.6) * (y - 338) / 82.0

    def band(y0, y1):
        return [(cx - half(y0), y0), (cx + half(y0), y0), (cx + half(y1), y1), (cx - half(y1), y1)]

    outline_pts = [(cx - 2.4, 15.5)] + [(cx + half(y), y) for y in (18, 30, 250, 251, 338, 419)] + \
        [(cx - half(y), y) for y in (419, 338, 251, 250, 30, 18)]
    cid = svg.clip(path(pts_path(outline_pts)))
    svg.open(clip_path=cid)
    svg.add(path(pts_path(band(14, 19)), fill="#3a86d8"))                     # chalked tip
    svg.add(path(pts_path(band(19, 31)), fill="#f8f6ee"))                     # ferrule
    svg.add(path(pts_path(band(31, 251)), fill=svg.lin([(0, "#f6e0b4"), (1, "#e4bf86")])))  # maple shaft
    svg.add(path(pts_path(band(250, 257)), fill=st["ring"]))                  # joint
    svg.add(rrect(0, 252.5, 16, 2, 0, fill=darken(st["fore"], 0.2)))
    svg.add(path(pts_path(band(257, 338)), fill=st["fore"]))                  # forearm
    pat = st.get("pattern")
    # points: inlays that run up the forearm
    for dx in (-3.2, 0.0, 3.2):
        svg.add(poly([(cx + dx - 1.6, 338), (cx + dx, 272), (cx + dx + 1.6, 338)], fill=st["point"],
                     opacity=0.95 if dx == 0 else 0.75))
    if pat == "check":
        for k in range(12):
            svg.add(rrect(0, 260 + k * 6.6, 16, 3.3, 0, fill="#4a505c", opacity=0.6))
    elif pat == "flame":
        for k, col in enumerate(("#ff3a10", "#ff9a10", "#ffe040")):
            svg.add(path("M2 338 Q4 %d 6 318 Q7 %d 9 300 Q10 %d 12 318 Q13 %d 15 338 Z" % (
                326 - k * 6, 314 - k * 8, 310 - k * 8, 326 - k * 6), fill=col, opacity=0.95))
    elif pat == "frost":
        for k in range(6):
            svg.add(path("M%s %d l2 -6 l2 6 z" % (fmt(3 + (k % 3) * 4.0), 276 + k * 10), fill="#ffffff", opacity=0.8))
    elif pat == "candy":
        for k in range(14):
            svg.add(path("M0 %d L16 %d L16 %d L0 %d Z" % (256 + k * 12, 246 + k * 12, 251 + k * 12, 261 + k * 12),
                         fill="#ffffff", opacity=0.85))
    elif pat == "rainbow":
        cols = ("#e83a2e", "#ff8a1a", "#ffcb1f", "#25b04a", "#2d69ea", "#8e44dd")
        for k, col in enumerate(cols):
            svg.add(rrect(0, 258 + k * 13.4, 16, 13.6, 0, fill=col))
    elif pat == "scales":
        for k in range(10):
            for j in range(3):
                svg.add(circle(3 + j * 5 + (k % 2) * 2.5, 262 + k * 7.5, 2.6, fill="none", stroke="#ffd23f",
                               stroke_width=0.8, opacity=0.85))
    elif pat == "stars":
        for k in range(9):
            svg.add(circle(4 + (k * 5) % 9, 264 + k * 8.5, 0.9 + (k % 3) * 0.4, fill="#ffffff", opacity=0.9))
    elif pat == "diamonds":
        for k in range(5):
            y = 268 + k * 15
            svg.add(poly([(cx, y - 4), (cx + 2.6, y), (cx, y + 4), (cx - 2.6, y)], fill="#6ad8ff", stroke="#e8b030",
                         stroke_width=0.7))
    # wrap: the grip, with a fine diagonal weave
    svg.add(path(pts_path(band(338, 392)), fill=st["wrap"]))
    weave = " ".join("M0 %d L16 %d" % (336 + k * 3, 342 + k * 3) for k in range(19))
    svg.add(path(weave, stroke=darken(st["wrap"], 0.35) if st["wrap"] != "#111114" else "#2a2a30",
                 stroke_width=0.9, opacity=0.7))
    svg.add(rrect(0, 337, 16, 2.2, 0, fill=st["ring"]))
    svg.add(rrect(0, 391, 16, 2.2, 0, fill=st["ring"]))
    svg.add(path(pts_path(band(393, 414)), fill=st["sleeve"]))                # butt sleeve
    svg.add(rrect(0, 401, 16, 1.6, 0, fill=st["ring"], opacity=0.9))
    svg.add(path(pts_path(band(414, 420)), fill="#101014"))                   # bumper
    # the round of the cue: light down the left, shade at the edges
    svg.add('<rect x="0" y="0" width="16" height="420" fill="%s"/>' % svg.lin(
        [(0, "#000000", 0.55), (0.25, "#000000", 0.1), (0.38, "#ffffff", 0.45), (0.5, "#ffffff", 0.08),
         (0.8, "#000000", 0.25), (1, "#000000", 0.6)], 2, 0, 14, 0, user=True))
    svg.close()
    svg.add(path(pts_path(outline_pts), fill="none", stroke="#1a0c04", stroke_width=0.7, stroke_opacity=0.8,
                 stroke_linejoin="round"))


family("Game_Img_Gun%03d.png", range(1, 16), _cue)


# ---------------------------------------------------------------------------
# Floating messages on the table


@frame("Game_Combo.png")
def combo(svg):
    W, H = svg.w, svg.h
    from parts import sunburst
    sunburst(svg, W / 2, H / 2, H * 0.62, 14, "#fff3b0", 0.55)
    title(svg, "COMBO!", W / 2, H / 2 + 2, 58, top="#fff7a0", bottom="#ff8a10", outline="#5a1a6a", max_w=W - 24)
    for (x, y, r) in ((28, 22, 8), (W - 30, 26, 9), (W - 46, H - 18, 6), (40, H - 20, 5)):
        sparkle(svg, x, y, r)


def _cost(svg, word, top, bottom, outline, icon="cue"):
    W, H = svg.w, svg.h
    svg.add(rrect(6, 10, W - 12, H - 20, (H - 20) / 2, fill="#0c1a36", opacity=0.72, stroke="#ffffff",
                  stroke_opacity=0.5, stroke_width=2))
    draw_icon(svg, icon, 46, H / 2, 36)
    title(svg, word, 112, H / 2 + 1, 40, top=top, bottom=bottom, outline=outline, max_w=92)


@frame("Game_Cue1.png")
def cue_minus_one(svg):
    _cost(svg, "-1", "#ffffff", "#bcd4ff", "#16306e")


@frame("Game_Cue2.png")
def cue_minus_two(svg):
    _cost(svg, "-2", "#ffd0c0", "#ff4a2a", "#5a0808")


@frame("Game_CueAdd1.png")
def cue_plus_one(svg):
    _cost(svg, "+1", "#e8ffb0", "#4ad82a", "#0f4a10")


@frame("Game_Foul.png")
def foul(svg):
    title(svg, "FOUL!", svg.w / 2, svg.h / 2 + 1, 46, top="#ffe0d0", bottom="#ff3a1a", outline="#4a0404",
          max_w=svg.w - 16)


@frame("Game_Foul20Sec.png")
def foul_time(svg):
    # The foul penalty of the time levels is 20 seconds.
    W, H = svg.w, svg.h
    svg.add(rrect(4, 8, W - 8, H - 16, (H - 16) / 2, fill="#2a0606", opacity=0.72, stroke="#ffffff",
                  stroke_opacity=0.5, stroke_width=2))
    draw_icon(svg, "clock", 44, H / 2, 40)
    title(svg, "FOUL", 118, H / 2 - 12, 24, top="#ffe0d0", bottom="#ff3a1a", outline="#4a0404", max_w=90)
    title(svg, "-20 SEC", 140, H / 2 + 14, 27, top="#ffffff", bottom="#ffc0a8", outline="#4a0404", max_w=150)


# ---------------------------------------------------------------------------
# Hints: a dark bubble with a gold rim, an arrow towards what it explains,
# and its words drawn in.


def rich_line(svg, segments, x, y, size, anchor="middle", font="bold"):
    """One line of text made of (words, colour) pieces."""
    total = sum(text_width(s, font, size) for s, _ in segments)
    left = x - total / 2 if anchor == "middle" else x
    for s, col in segments:
        text(svg, s, left, y, font=font, size=size, fill=col, anchor="start", stroke="#071224", stroke_w=size * 0.16)
        left += text_width(s, font, size)


def _bubble(svg, box, arrow=None):
    x, y, w, h = box
    body = rrect_path(x, y, w, h, 16)
    if arrow:
        (tx, ty), (bx1, by1), (bx2, by2) = arrow
        tri = "M%s %s L%s %s L%s %s Z" % tuple(fmt(v) for v in (bx1, by1, tx, ty, bx2, by2))
        svg.add(path(tri, fill="#000000", opacity=0.4, transform="translate(1 3)", filter=svg.blur(2)))
    svg.add(path(body, fill="#000000", opacity=0.45, transform="translate(1 3)", filter=svg.blur(2.5)))
    if arrow:
        svg.add(path(tri, fill=GOLD, stroke="#6b3a08", stroke_width=1.5, stroke_linejoin="round"))
    svg.add(path(body, fill=svg.lin([(0, "#1d3d7a", 0.96), (1, "#0d2048", 0.96)]), stroke=GOLD, stroke_width=3))
    svg.add(rrect(x + 4, y + 4, w - 8, min(24, h * 0.3), 12, fill=svg.lin([(0, "#ffffff", 0.18), (1, "#ffffff", 0)])))


HL = "#ffd23f"
WH = "#ffffff"


@frame("help001.png")
def help_aim(svg):
    W, H = svg.w, svg.h
    _bubble(svg, (4, 6, W - 8, H - 14))
    # a finger circling the white ball
    ball(svg, 62, 64, 17, 9)
    svg.add(path("M30 40 A40 34 0 1 1 38 100", fill="none", stroke=HL, stroke_width=4, stroke_linecap="round",
                 stroke_dasharray="1 8"))
    svg.add(poly([(32, 106), (44, 98), (30, 92)], fill=HL))
    draw_icon(svg, "hand", 96, 88, 34)
    rich_line(svg, [("DRAG", HL), (" around the", WH)], 214, 46, 21)
    rich_line(svg, [("white ball", WH), (" to aim", WH)], 214, 76, 21)


@frame("help002.png")
def help_power(svg):
    W, H = svg.w, svg.h
    _bubble(svg, (22, 6, W - 26, H - 14), arrow=((2, 70), (26, 50), (26, 90)))
    draw_icon(svg, "cue", 62, 62, 40)
    svg.add(poly([(62, 104), (52, 92), (72, 92)], fill=HL, stroke="#6b3a08", stroke_width=1))
    svg.add(line(62, 84, 62, 94, stroke=HL, stroke_width=4))
    rich_line(svg, [("PULL", HL), (" the cue", WH)], 166, 44, 19)
    rich_line(svg, [("down for power,", WH)], 166, 72, 17)
    rich_line(svg, [("LET GO", HL), (" to shoot!", WH)], 166, 100, 17)


@frame("help003.png")
def help_wheel(svg):
    W, H = svg.w, svg.h
    _bubble(svg, (4, 6, W - 26, H - 14), arrow=((W - 2, 70), (W - 26, 50), (W - 26, 90)))
    # a little wheel with arrows
    svg.add(rrect(176, 26, 30, 88, 8, fill="#2a3346", stroke=GOLD, stroke_width=2))
    for k in range(5):
        svg.add(rrect(179, 32 + k * 16, 24, 9, 2, fill="#c8d2e2"))
    svg.add(poly([(191, 12), (182, 22), (200, 22)], fill=HL))
    svg.add(poly([(191, 128), (182, 118), (200, 118)], fill=HL))
    rich_line(svg, [("SLIDE", HL), (" the wheel", WH)], 88, 46, 19)
    rich_line(svg, [("to turn the", WH)], 88, 72, 17)
    rich_line(svg, [("aim finely", WH)], 88, 96, 17)


@frame("help004.png")
def help_spin_button(svg):
    W, H = svg.w, svg.h
    # the strike-point button is above and right of this hint
    _bubble(svg, (4, 28, W - 40, H - 34), arrow=((W - 14, 4), (W - 70, 34), (W - 40, 52)))
    ball(svg, 40, 78, 20, 9)
    svg.add(circle(40, 70, 5, fill="#e8382c", stroke="#ffffff", stroke_width=1.2))
    rich_line(svg, [("TAP", HL), (" to choose", WH)], 138, 62, 18)
    rich_line(svg, [("where the cue", WH)], 138, 86, 16)
    rich_line(svg, [("hits the ball", WH)], 138, 108, 16)


@frame("help005.png")
def help_order(svg):
    W, H = svg.w, svg.h
    _bubble(svg, (4, 6, W - 8, H - 14))
    rich_line(svg, [("Pocket the balls ", WH), ("IN ORDER", HL)], W / 2, 32, 19)
    # target, next and the rest, like the bar at the top: the order of the
    # level it is shown on (level 3 asks for 1 to 5)
    xs = (98, 154, 208, 262)
    for i, (x, n) in enumerate(zip(xs, (1, 2, 3, 4))):
        r = 17 if i == 0 else 13
        ball(svg, x, 72, r, n)
        if i < 3:
            svg.add(poly([(x + r + 5, 66), (x + r + 13, 72), (x + r + 5, 78)], fill=HL))
    text(svg, "NOW", 98, 100, font="black", size=11, fill=HL)
    text(svg, "NEXT", 154, 100, font="black", size=11, fill="#a8c8ff")
    # as the bar at the top of the screen shows them
    svg.add(poly([(306, 52), (296, 64), (316, 64)], fill=HL))
    svg.add(rrect(302, 63, 8, 14, 2, fill=HL))
    text(svg, "TOP", 306, 92, font="black", size=13, fill=HL)


@frame("help006.png")
def help_follow(svg):
    W, H = svg.w, svg.h
    # points down-left, to the top of the big ball in the middle of the screen
    _bubble(svg, (30, 4, W - 34, H - 10), arrow=((4, H - 4), (30, H - 46), (58, H - 12)))
    ball(svg, 70, 54, 22, 9)
    svg.add(circle(70, 40, 5.5, fill="#e8382c", stroke="#ffffff", stroke_width=1.2))
    svg.add(poly([(70, 12), (62, 22), (78, 22)], fill=HL))
    rich_line(svg, [("HIT HIGH: ", HL), ("FOLLOW", WH)], 184, 36, 17)
    rich_line(svg, [("the white ball", WH)], 184, 62, 15)
    rich_line(svg, [("rolls on after", WH)], 184, 82, 15)


@frame("help007.png")
def help_draw(svg):
    W, H = svg.w, svg.h
    # points up-right, to the bottom of the big ball
    _bubble(svg, (4, 6, W - 34, H - 10), arrow=((W - 4, 4), (W - 58, 12), (W - 30, 46)))
    ball(svg, 44, 56, 22, 9)
    svg.add(circle(44, 70, 5.5, fill="#e8382c", stroke="#ffffff", stroke_width=1.2))
    svg.add(poly([(44, 98), (36, 88), (52, 88)], fill=HL))
    rich_line(svg, [("HIT LOW: ", HL), ("DRAW", WH)], 146, 40, 17)
    rich_line(svg, [("the white ball", WH)], 144, 64, 15)
    rich_line(svg, [("comes back", WH)], 144, 84, 15)
