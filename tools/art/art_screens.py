"""Every screen outside the table: loading, main menu, stage select, title
bar, cue and upgrade, daily reward, share reward, video offer, the pause and
result panels, and the cross-promotion picture."""

import math

from parts import (BALL_COLOURS, BUTTON_STYLES, GOLD, INK, ball, button, coin, draw_icon, gold_star, heart, inset,
                   label, panel, ribbon, round_button, sparkle, sunburst, tick_mark, title)
from registry import family, frame
from svgkit import circle, darken, ellipse, fmt, heart_path, lighten, line, mix, path, poly, rounded_star_path, rrect, text

# ---------------------------------------------------------------------------
# Loading screen


@frame("Common_Image_Background.png")
def common_background(svg):
    # Stretched over the whole screen: behind the table and the loading
    # screen, and (faded) as the dimmer under every dialog.
    svg.add('<rect x="0" y="0" width="10" height="10" fill="%s"/>' % svg.lin([(0, "#16306a"), (1, "#070f26")]))


def logo(svg):
    W, H = svg.w, svg.h
    cx = W / 2
    sunburst(svg, cx, H * 0.5, H * 0.48, 18, "#7fd6ff", 0.22, phase=5)
    # the cue under the words
    svg.open(transform="rotate(-8 %s %s)" % (fmt(cx), fmt(H * 0.55)))
    svg.add(rrect(cx - 260, H * 0.55 - 6, 520, 12, 6, fill=svg.lin([(0, "#f6e0b4"), (0.6, "#e4bf86"), (0.62, "#7a3a14"),
                                                                    (1, "#4a200c")], 0, 0, 1, 0),
                  stroke="#2a1004", stroke_width=2))
    svg.add(rrect(cx - 262, H * 0.55 - 6, 10, 12, 3, fill="#3a86d8", stroke="#2a1004", stroke_width=1.5))
    svg.close()
    title(svg, "POCKET", cx, H * 0.3, 104, top="#fff7a0", bottom="#ff9a10", outline="#4a1a00", max_w=W - 60)
    title(svg, "ORDER", cx, H * 0.66, 112, top="#aef7ff", bottom="#2b86ea", outline="#0c2456", max_w=W - 150)
    # the three balls that set the order
    for i, n in enumerate((1, 2, 3)):
        x = cx - 60 + i * 60
        y = H * 0.9
        svg.add(ellipse(x + 2, y + 5, 22, 20, fill="#000000", opacity=0.35, filter=svg.blur(2)))
        ball(svg, x, y, 22, n)
        if i < 2:
            svg.add(poly([(x + 25, y - 6), (x + 35, y), (x + 25, y + 6)], fill="#ffffff", stroke=INK,
                         stroke_width=1.5, stroke_linejoin="round"))
    for (x, y, r) in ((cx - 250, 40, 12), (cx + 262, 70, 10), (cx + 220, H - 40, 8), (cx - 230, H - 70, 7)):
        sparkle(svg, x, y, r)


@frame("Loading_Img_Logo.png")
def loading_logo(svg):
    logo(svg)


@frame("Login_Img_Logo_addcolor.png")
def menu_logo(svg):
    # Drawn by the menu with an additive blend over a dark part of its
    # background; stored premultiplied (see the manifest).
    logo(svg)


@frame("Loading_Img_Probar.png")
def loading_bar(svg):
    W, H = svg.w, svg.h
    svg.add(rrect(2, 4, W - 4, H - 6, (H - 6) / 2, fill="#000000", opacity=0.4, filter=svg.blur(2)))
    svg.add(rrect(2, 2, W - 4, H - 6, (H - 6) / 2, fill="#0a1632", stroke=GOLD, stroke_width=2.5))
    x, y, w, h = 8, 8, W - 16, H - 18
    cid = svg.clip(rrect(x, y, w, h, h / 2))
    svg.open(clip_path=cid)
    svg.add(rrect(x, y, w, h, h / 2, fill=svg.lin([(0, "#b4ff7a"), (1, "#2eae2a")])))
    d = " ".join("M%d %d L%d %d L%d %d L%d %d Z" % (i, y + h, i + 14, y, i + 26, y, i + 12, y + h)
                 for i in range(x - 20, x + w + 20, 24))
    svg.add(path(d, fill="#ffffff", opacity=0.22))
    svg.add(rrect(x + 4, y + 2, w - 8, h * 0.38, h * 0.2, fill="#ffffff", opacity=0.4))
    svg.close()


@frame("Loading_Img_LoadingTxt.png")
def loading_text(svg):
    label(svg, "LOADING...", svg.w / 2, svg.h / 2, 34, max_w=svg.w - 10, spacing=2)


# ---------------------------------------------------------------------------
# Main menu


def _room(svg, W, H, centre=(0.5, 0.3), top="#3a2a8a", bottom="#0a0a2a"):
    svg.add('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (
        W, H, svg.rad([(0, top), (1, bottom)], centre[0] * W, centre[1] * H, W * 0.75, user=True)))


@frame("Login_Img_Background.png")
def menu_background(svg):
    # A dark room over a lit table. The menu's logo is drawn additively over
    # the dark upper half, so that part stays close to black.
    W, H = svg.w, svg.h
    svg.add('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (
        W, H, svg.lin([(0, "#03041a"), (0.45, "#070a2a"), (0.75, "#16205a"), (1, "#1e2c70")])))
    # light falling from above onto the table
    svg.add(path("M%d 0 L%d 0 L%d %d L%d %d Z" % (W / 2 - 120, W / 2 + 120, W + 120, H, -120, H),
                 fill=svg.lin([(0, "#8fb8ff", 0.0), (0.5, "#8fb8ff", 0.05), (1, "#8fb8ff", 0.16)]),
                 filter=svg.blur(18)))
    svg.add(ellipse(W / 2, H - 60, 520, 170, fill=svg.rad([(0, "#7fd0ff", 0.35), (1, "#7fd0ff", 0)])))
    # far stars in the dark
    for i in range(40):
        x = (i * 193) % W
        y = (i * 97) % int(H * 0.55)
        r = 0.8 + (i % 3) * 0.5
        svg.add(circle(x, y, r, fill="#ffffff", opacity=0.15 + (i % 4) * 0.08))
    # the table's rail and cloth, seen from above the rail
    svg.add(ellipse(W / 2, H + 170, 760, 360, fill=svg.lin([(0, "#f0c250"), (0.04, "#9a5424"), (0.1, "#6a3010"),
                                                           (0.13, "#2a1004")])))
    svg.add(ellipse(W / 2, H + 200, 700, 330, fill=svg.rad([(0, "#3fd0e8"), (0.6, "#1c9ab8"), (1, "#0b5a78")],
                                                           0.5, 0.1, 0.7)))
    svg.add(ellipse(W / 2, H + 200, 700, 330, fill="#000000", filter=svg.noise(0.85, 2, 0.05, 4)))
    for x in (W / 2 - 330, W / 2 - 170, W / 2 + 170, W / 2 + 330):
        y = H + 170 - 360 * math.sqrt(max(0.0, 1 - ((x - W / 2) / 760.0) ** 2)) + 14
        svg.add(poly([(x - 5, y), (x, y - 3), (x + 5, y), (x, y + 3)], fill="#fff4d8", stroke="#c89a3a",
                     stroke_width=0.8))
    # balls resting on the cloth (the bottom right stays clear for the small buttons)
    for (x, y, r, n) in ((112, 566, 52, 8), (246, 612, 40, 3), (392, 628, 30, 5)):
        svg.add(ellipse(x + 10, y + 14, r, r * 0.8, fill="#000000", opacity=0.45, filter=svg.blur(6)))
        ball(svg, x, y, r, n)
    for (x, y, r) in ((70, 90, 6), (890, 70, 8), (860, 250, 5), (110, 250, 5)):
        sparkle(svg, x, y, r, opacity=0.7)


@frame("Login_Btn_Play.png")
def play_button(svg):
    button(svg, 2, 2, svg.w - 4, svg.h - 4, "green", "PLAY", icon="play", size=46, icon_size=40)


FB = ("#7f9cf4", "#3957c4", "#23388a", "#16245a", "#16245a")


def _fb_badge(svg, cx, cy, s, colour="#ffffff", letter="#3957c4"):
    svg.add(rrect(cx - s / 2, cy - s / 2, s, s, s * 0.22, fill=colour, stroke=INK, stroke_width=1.4))
    text(svg, "f", cx + s * 0.08, cy + s * 0.1, font="black", size=s * 0.95, fill=letter)


@frame("Login_Btn_Facebook_Login.png")
def facebook_button(svg):
    BUTTON_STYLES["facebook"] = FB
    W, H = svg.w, svg.h
    button(svg, 2, 2, W - 4, H - 4, "facebook", None)
    _fb_badge(svg, 44, (H - 4 - 7) / 2 + 2, 44)
    label(svg, "CONNECT", 176, (H - 4 - 7) / 2 + 2, 30, max_w=180, outline=FB[4])


@frame("Login_Img_Facebook_Reward.png")
def facebook_reward(svg):
    W, H = svg.w, svg.h
    sunburst(svg, W / 2, H / 2, 44, 12, "#fff3b0", 0.6)
    heart(svg, W / 2 - 16, H / 2 - 4, 54, 48)
    title(svg, "x10", W / 2 + 24, H / 2 + 20, 34, top="#ffffff", bottom="#ffd23f", outline="#6b1a00")


def _small(svg, style, icon):
    round_button(svg, 40, 37, 34, style, icon=icon, icon_size=38)


@frame("Login_Btn_Shared.png")
def btn_share(svg):
    _small(svg, "orange", "share")


@frame("Login_Btn_Moregame.png")
def btn_more(svg):
    _small(svg, "purple", "grid")


@frame("Login_Btn_MusicOn.png")
def btn_music_on(svg):
    _small(svg, "blue", "note")


@frame("Login_Btn_Music_Off.png")
def btn_music_off(svg):
    _small(svg, "grey", "note_off")


@frame("Login_Btn_Sound_On.png")
def btn_sound_on(svg):
    _small(svg, "blue", "speaker")


@frame("Login_Btn_Sound_0ff.png")
def btn_sound_off(svg):
    _small(svg, "grey", "speaker_off")


# ---------------------------------------------------------------------------
# Stage select

SLOTS = [(-417, 19), (-307, -107), (-192, 19), (-80, 135), (40, 19), (40, -107), (190, -107), (190, 19),
         (305, 135), (415, 19)]


@frame("Level_Img_Background.png")
def stage_background(svg):
    W, H = svg.w, svg.h
    svg.add('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (
        W, H, svg.rad([(0, "#48d2e8"), (0.55, "#1e9cc4"), (1, "#0d5a8e")], W / 2, H * 0.45, W * 0.7, user=True)))
    svg.add('<rect x="0" y="0" width="%d" height="%d" fill="#000000" filter="%s"/>' % (W, H, svg.noise(0.8, 2, 0.05, 2)))
    # a faint diamond lattice, like quilted cloth
    d = []
    for k in range(-10, 24):
        x = k * 64
        d.append("M%d 0 L%d %d" % (x, x + H, H))
        d.append("M%d 0 L%d %d" % (x, x - H, H))
    svg.add(path(" ".join(d), stroke="#ffffff", stroke_opacity=0.05, stroke_width=2))
    for (x, y, r, o) in ((130, 150, 120, 0.1), (820, 120, 150, 0.09), (700, 520, 110, 0.07), (200, 520, 90, 0.06),
                         (480, 300, 260, 0.06)):
        svg.add(circle(x, y, r, fill=svg.rad([(0, "#ffffff", o), (1, "#ffffff", 0)], x, y, r, user=True)))
    # wooden rail along the bottom edge
    svg.add(rrect(-20, H - 34, W + 40, 60, 10, fill=svg.lin([(0, "#b0642e"), (0.4, "#7c3c18"), (1, "#4a200c")]),
                  stroke="#2a1004", stroke_width=2))
    svg.add(line(0, H - 31, W, H - 31, stroke="#f0c250", stroke_width=2))
    for x in range(80, W, 160):
        svg.add(poly([(x - 5, H - 16), (x, H - 19), (x + 5, H - 16), (x, H - 13)], fill="#fff4d8", stroke="#c89a3a",
                     stroke_width=0.8))
    # vignette
    svg.add('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (
        W, H, svg.rad([(0, "#000000", 0), (0.7, "#000000", 0), (1, "#000000", 0.35)], W / 2, H / 2, W * 0.62,
                      user=True)))


def _smooth_path(points):
    """Catmull-Rom through the points as cubic Bézier segments."""
    d = ["M%s %s" % (fmt(points[0][0]), fmt(points[0][1]))]
    for i in range(len(points) - 1):
        p0 = points[max(0, i - 1)]
        p1 = points[i]
        p2 = points[i + 1]
        p3 = points[min(len(points) - 1, i + 2)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6.0, p1[1] + (p2[1] - p0[1]) / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6.0, p2[1] - (p3[1] - p1[1]) / 6.0)
        d.append("C%s %s %s %s %s %s" % tuple(fmt(v) for v in (c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])))
    return " ".join(d)


@frame("Level_Img_Level_Line.png")
def stage_path(svg):
    W, H = svg.w, svg.h
    pts = [(x + W / 2, H / 2 - y) for (x, y) in SLOTS]
    d = _smooth_path(pts)
    svg.add(path(d, fill="none", stroke="#06304a", stroke_opacity=0.4, stroke_width=30, stroke_linecap="round",
                 stroke_linejoin="round", transform="translate(0 5)", filter=svg.blur(2)))
    svg.add(path(d, fill="none", stroke="#7a4a06", stroke_width=26, stroke_linecap="round", stroke_linejoin="round"))
    svg.add(path(d, fill="none", stroke="#f4b324", stroke_width=22, stroke_linecap="round", stroke_linejoin="round"))
    svg.add(path(d, fill="none", stroke="#ffe37a", stroke_width=12, stroke_linecap="round", stroke_linejoin="round",
                 transform="translate(0 -2)"))
    svg.add(path(d, fill="none", stroke="#ffffff", stroke_width=6, stroke_linecap="round",
                 stroke_dasharray="1 16", stroke_opacity=0.95, transform="translate(0 -1)"))


@frame("Level_Img_Tip.png")
def stage_tip(svg):
    W, H = svg.w, svg.h
    svg.add(rrect(4, 6, W - 8, H - 10, (H - 10) / 2, fill="#000000", opacity=0.3, filter=svg.blur(2)))
    svg.add(rrect(4, 3, W - 8, H - 10, (H - 10) / 2, fill="#0c2a55", opacity=0.78, stroke="#ffffff",
                  stroke_opacity=0.6, stroke_width=2))
    for i, n in enumerate((1, 2, 3)):
        ball(svg, 30 + i * 14, H / 2 - 2, 9, n)
    label(svg, "POT THE BALLS IN ORDER!", W / 2 + 26, H / 2 - 2, 24, max_w=W - 110)


@frame("Level_Img_Chapter.png")
def chapter_banner(svg):
    # "CHAPTER30" in the stage screen's chapter font fits on it.
    ribbon(svg, svg.w / 2, svg.h / 2 - 4, svg.w - 64, svg.h - 26, "#e8382c", tail=24)


MODE_COLOURS = {"NormalType": 9, "CueLimitType": 2, "TimeType": 5, "RewardType": 4}
MODE_BADGE = {"CueLimitType": ("cue", "#2b86ea"), "TimeType": ("clock", "#ff8b1e"), "RewardType": ("gift", "#9b49ea")}


def _level_button(svg, mode):
    cx, cy, r = 44, 42, 38
    svg.add(ellipse(cx + 2, cy + 5, r, r * 0.95, fill="#000000", opacity=0.35, filter=svg.blur(2.5)))
    if mode == "Lock":
        svg.add(circle(cx, cy, r, fill=svg.rad([(0, "#c8d0dc"), (1, "#5a6474")], 0.42, 0.38, 0.7), stroke="#262c38",
                       stroke_width=2))
        svg.add(circle(cx, cy, r * 0.58, fill="#e8ecf2", stroke="#5a6474", stroke_width=1.5))
        draw_icon(svg, "lock", cx, cy, 34, fill="#ffd23f", stroke="#5a3204")
        svg.add(ellipse(cx - r * 0.38, cy - r * 0.44, r * 0.3, r * 0.18, fill="#ffffff", opacity=0.6,
                        transform="rotate(-30 %s %s)" % (fmt(cx - r * 0.38), fmt(cy - r * 0.44))))
        return
    n = MODE_COLOURS[mode]
    if n == 9:
        base = "#2fc0a8"
    else:
        base = BALL_COLOURS[n]
    cid = svg.clip(circle(cx, cy, r))
    svg.open(clip_path=cid)
    svg.add(circle(cx, cy, r, fill=lighten(base, 0.1)))
    svg.add(circle(cx, cy, r, fill=svg.rad([(0, "#ffffff", 0.0), (0.55, "#000000", 0.0), (0.85, "#000000", 0.22),
                                            (1, "#000000", 0.5)], 0.42, 0.38, 0.72)))
    svg.close()
    # the number sits in this disc
    svg.add(circle(cx, cy, r * 0.5, fill="#fbf7ea", stroke="#000000", stroke_opacity=0.2, stroke_width=1.2))
    svg.add(ellipse(cx - r * 0.36, cy - r * 0.44, r * 0.32, r * 0.2, fill="#ffffff", opacity=0.75,
                    transform="rotate(-30 %s %s)" % (fmt(cx - r * 0.36), fmt(cy - r * 0.44))))
    svg.add(circle(cx, cy, r - 1, fill="none", stroke="#000000", stroke_opacity=0.5, stroke_width=2))
    if mode in MODE_BADGE:
        icon, col = MODE_BADGE[mode]
        bx, by = cx + 27, cy + 27
        svg.add(circle(bx, by, 13, fill="#ffffff", stroke=INK, stroke_width=1.5))
        svg.add(circle(bx, by, 10.5, fill=col))
        draw_icon(svg, icon, bx, by, 15, sw=1.2)


for _mode in ("NormalType", "CueLimitType", "TimeType", "RewardType", "Lock"):
    frame("Level_Btn_%s.png" % _mode, args=(_mode,))(_level_button)


@frame("Level_Img_Star_Background.png")
def small_star_empty(svg):
    gold_star(svg, 14, 14, 12.5, empty=True, sw=1.4)


@frame("Level_Img_Star001.png")
def small_star(svg):
    gold_star(svg, 14, 14, 12.5, sw=1.4)


@frame("Level_Btn_MoreGame.png")
def stage_more(svg):
    round_button(svg, 48, 42, 38, "purple", icon="grid", icon_size=36)
    svg.add(rrect(18, 72, 60, 20, 10, fill="#ffd23f", stroke="#6b3a08", stroke_width=1.5))
    label(svg, "MORE", 48, 82, 14, outline="#6b3a08", outline_ratio=0.16)


@frame("Level_Img_ChapterIndex_Pre.png")
def page_prev(svg):
    round_button(svg, 38, 35, 32, "orange", icon="left", icon_size=36)


@frame("Level_Img_ChapterIndex_Next.png")
def page_next(svg):
    round_button(svg, 38, 35, 32, "orange", icon="right", icon_size=36)


# ---------------------------------------------------------------------------
# Title bar


@frame("Level_Img_Top_Background.png")
def title_strip(svg):
    W, H = svg.w, svg.h
    body = "M0 0 H%d V%d Q%d %d %d %d H0 Z" % (W, H - 14, W / 2, H + 2, 0, H - 14)
    svg.add(path(body, fill="#000000", opacity=0.4, transform="translate(0 3)", filter=svg.blur(3)))
    svg.add(path("M0 0 H%d V%d Q%d %d 0 %d Z" % (W, H - 14, W / 2, H + 2, H - 14),
                 fill=svg.lin([(0, "#2c5296"), (1, "#142a5c")]), stroke=GOLD, stroke_width=3))
    svg.add(path("M0 0 H%d V26 H0 Z" % W, fill=svg.lin([(0, "#ffffff", 0.16), (1, "#ffffff", 0)])))


@frame("Level_Img_Life_Background.png")
def counter_pill(svg):
    W, H = svg.w, svg.h
    inset(svg, 2, 3, W - 4, H - 6, (H - 6) / 2, edge_op=0.35)
    svg.add(rrect(2, 3, W - 4, H - 6, (H - 6) / 2, fill="none", stroke=GOLD, stroke_opacity=0.8, stroke_width=1.6))


@frame("Level_Img_Life001.png")
def life_full(svg):
    heart(svg, 18, 17, 32, 29, sw=1.5)


@frame("Level_Img_Life002.png")
def life_empty(svg):
    svg.add(path(heart_path(18, 17, 32, 29), fill="#0a1430", opacity=0.75, stroke="#6a7a9a", stroke_width=1.5,
                 stroke_linejoin="round"))


@frame("Level_Img_Money.png")
def money(svg):
    svg.add(circle(23, 24, 19.5, fill="#000000", opacity=0.3, filter=svg.blur(1)))
    coin(svg, 22, 22, 19.5)


@frame("Level_Btn_Back.png")
def back_button(svg):
    round_button(svg, 38, 35, 32, "blue", icon="left", icon_size=36)


@frame("Level_Btn_Video.png")
def title_video(svg):
    W, H = svg.w, svg.h
    button(svg, 2, 2, W - 4, H - 6, "purple", None)
    draw_icon(svg, "video", 34, 32, 36)
    heart(svg, 70, 24, 22, 20, sw=1.2)
    label(svg, "+2", 72, 46, 18, outline="#451474")


@frame("Level_Btn_Upgrade.png")
def title_upgrade(svg):
    W, H = svg.w, svg.h
    button(svg, 2, 2, W - 4, H - 6, "green", None)
    draw_icon(svg, "cue", 40, 32, 40)
    svg.add(circle(72, 42, 13, fill="#ffd23f", stroke=INK, stroke_width=1.5))
    draw_icon(svg, "up", 72, 42, 16, sw=1.2)


def _coin_frame(svg, n):
    c = svg.w / 2
    angle = (n - 1) * 30.0  # half a turn over the six frames
    tilt = math.cos(math.radians(angle * 2))
    svg.add(ellipse(c + 1, c + 2, 20 * max(0.15, abs(tilt)), 20, fill="#000000", opacity=0.3, filter=svg.blur(1.2)))
    coin(svg, c, c, 20, tilt=tilt)
    if n in (1, 4):
        sparkle(svg, c + 14, c - 14, 7)


family("Level_Img_Animation%02d.png", range(1, 7), _coin_frame)


# ---------------------------------------------------------------------------
# Cue and upgrade screen


def _tab(svg, word, icon):
    W, H = svg.w, svg.h
    top, bottom, lipc, outline, letter = BUTTON_STYLES["orange"]
    body = "M2 %d V18 Q2 2 18 2 H%d Q%d 2 %d 18 V%d Z" % (H - 2, W - 18, W - 2, W - 2, H - 2)
    svg.add(path(body, fill=svg.lin([(0, top), (1, bottom)]), stroke=outline, stroke_width=1.6))
    svg.add(path("M8 %d V20 Q8 8 20 8 H%d Q%d 8 %d 20 V%d Z" % (H * 0.5, W - 20, W - 8, W - 8, H * 0.5),
                 fill="#ffffff", opacity=0.25))
    draw_icon(svg, icon, 36, H / 2 + 2, 32, stroke=letter)
    label(svg, word, W / 2 + 18, H / 2 + 2, 26, max_w=W - 80, outline=letter)


@frame("Upgrade_Btn_Cue.png")
def tab_cues(svg):
    _tab(svg, "CUES", "cue")


@frame("Upgrade_Btn_Upgrade.png")
def tab_upgrade(svg):
    _tab(svg, "UPGRADE", "up")


ATTR_ICONS = {1: ("bolt", "#e8382c"), 2: ("clock", "#2b86ea"), 3: ("cue", "#25b04a"), 4: ("aim", "#8e44dd"),
              5: ("bag", "#ff8b1e")}


def _attr_icon(svg, n):
    icon, col = ATTR_ICONS[n]
    c = svg.w / 2
    svg.add(circle(c + 1, c + 3, 34, fill="#000000", opacity=0.35, filter=svg.blur(1.5)))
    svg.add(circle(c, c, 34, fill="#ffffff", stroke=INK, stroke_width=2))
    svg.add(circle(c, c, 29.5, fill=svg.lin([(0, lighten(col, 0.35)), (1, darken(col, 0.15))])))
    svg.add(ellipse(c, c - 14, 22, 12, fill="#ffffff", opacity=0.25))
    draw_icon(svg, icon, c, c + 1, 40)


family("Upgrade_Btn_Icon%02d.png", range(1, 6), _attr_icon)


@frame("Upgrade_Btn_Up.png")
def upgrade_up(svg):
    button(svg, 2, 2, svg.w - 4, svg.h - 4, "green", "UP", icon="up", size=26, icon_size=26)


@frame("Upgrade_Btn_Max.png")
def upgrade_max(svg):
    W, H = svg.w, svg.h
    svg.add(rrect(4, 6, W - 8, H - 10, 16, fill="#000000", opacity=0.3, filter=svg.blur(1.5)))
    svg.add(rrect(4, 4, W - 8, H - 10, 16, fill=svg.lin([(0, "#fff3a6"), (0.5, "#f4b324"), (1, "#c47a0c")]),
                  stroke="#6e4906", stroke_width=1.8))
    svg.add(rrect(9, 7, W - 18, (H - 10) * 0.4, 10, fill="#ffffff", opacity=0.35))
    label(svg, "MAX", W / 2, H / 2 - 1, 28, outline="#6e4906")


@frame("Upgrade_Btn_Use.png")
def cue_use(svg):
    button(svg, 2, 2, svg.w - 4, svg.h - 4, "blue", "USE", size=26)


@frame("Upgrade_Btn_Using.png")
def cue_using(svg):
    W, H = svg.w, svg.h
    svg.add(rrect(4, 4, W - 8, H - 10, 14, fill=svg.lin([(0, "#1d6e2a"), (1, "#0f4a18")]), stroke="#9af25e",
                  stroke_width=2))
    tick_mark(svg, 26, H / 2 - 1, 24)
    label(svg, "USING", W / 2 + 14, H / 2 - 1, 22, max_w=W - 52, outline="#0a3210")


@frame("Upgrade_Img_Line.png")
def separator(svg):
    W = svg.w
    svg.add(rrect(0, 0, W, 2.5, 1, fill=svg.lin([(0, "#ffffff", 0), (0.2, "#ffffff", 0.55), (0.8, "#ffffff", 0.55),
                                                (1, "#ffffff", 0)], 0, 0, 1, 0)))
    svg.add(rrect(0, 2.5, W, 2.5, 1, fill=svg.lin([(0, "#000000", 0), (0.2, "#000000", 0.35), (0.8, "#000000", 0.35),
                                                  (1, "#000000", 0)], 0, 0, 1, 0)))


@frame("Upgrade_Img_Lock.png")
def cue_lock(svg):
    # The chapter number is written on the plate.
    W = svg.w
    svg.add(path("M18 24 V17 A14 14 0 0 1 46 17 V24", fill="none", stroke="#5a3204", stroke_width=9,
                 stroke_linecap="round"))
    svg.add(path("M18 24 V17 A14 14 0 0 1 46 17 V24", fill="none", stroke="#d8dde6", stroke_width=5.5,
                 stroke_linecap="round"))
    svg.add(rrect(5, 20, W - 10, 46, 9, fill="#000000", opacity=0.3, transform="translate(1 2)", filter=svg.blur(1.2)))
    svg.add(rrect(5, 20, W - 10, 46, 9, fill=svg.lin([(0, "#fff3a6"), (0.5, "#f4b324"), (1, "#b3790b")]),
                  stroke="#5a3204", stroke_width=1.6))
    inset(svg, 12, 26, W - 24, 26, 7, edge_op=0.3)
    svg.add(circle(W / 2, 59, 2.6, fill="#5a3204"))


@frame("Upgrade_Btn_Free_Background.png")
def free_button(svg):
    button(svg, 2, 2, svg.w - 4, svg.h - 4, "pink", None)


@frame("Upgrade_Img_Free.png")
def free_words(svg):
    W, H = svg.w, svg.h
    title(svg, "FREE COINS", W / 2, H / 2, 26, top="#ffffff", bottom="#ffe680", outline="#6e1040", max_w=W - 6)


@frame("Game_Img_Scroll01.png")
def scroll_track(svg):
    inset(svg, 2, 1, svg.w - 4, svg.h - 2, (svg.w - 4) / 2, edge_op=0.3)


@frame("Game_Img_Scroll02.png")
def scroll_thumb(svg):
    W, H = svg.w, svg.h
    svg.add(rrect(1, 1, W - 2, H - 2, (W - 2) / 2, fill=svg.lin([(0, "#fff3a6"), (0.5, "#f4b324"), (1, "#c47a0c")],
                                                            0, 0, 1, 0), stroke="#6e4906", stroke_width=1.4))
    for y in (H / 2 - 6, H / 2, H / 2 + 6):
        svg.add(line(5, y, W - 5, y, stroke="#6e4906", stroke_width=1.4, stroke_linecap="round"))


# ---------------------------------------------------------------------------
# Shop pieces shared by the dialogs


@frame("Shop_Img_Item_Background.png")
def item_slot(svg):
    W, H = svg.w, svg.h
    svg.add(rrect(3, 5, W - 6, H - 6, 18, fill="#000000", opacity=0.35, filter=svg.blur(1.6)))
    svg.add(rrect(3, 3, W - 6, H - 6, 18, fill=svg.lin([(0, "#fff0a0"), (0.5, "#ffd24a"), (1, "#d8901c")]),
                  stroke="#6b3a08", stroke_width=1.6))
    svg.add(rrect(9, 9, W - 18, H - 18, 13, fill=svg.rad([(0, "#3a78d8"), (1, "#16306a")], 0.5, 0.35, 0.75),
                  filter=svg.inner_shadow(3, 2, 0.7)))
    svg.add(rrect(12, 11, W - 24, 22, 10, fill=svg.lin([(0, "#ffffff", 0.22), (1, "#ffffff", 0)])))


def _hearts(svg, positions):
    for (x, y, w) in positions:
        svg.add(path(heart_path(x + 1, y + 2, w, w * 0.9), fill="#000000", opacity=0.3, filter=svg.blur(1.2)))
        heart(svg, x, y, w, w * 0.9, sw=max(1.2, w * 0.05))


def _coins(svg, positions):
    for (x, y, r) in positions:
        svg.add(circle(x + 1, y + 2, r, fill="#000000", opacity=0.3, filter=svg.blur(1)))
        coin(svg, x, y, r)


@frame("Shop_Img_Item001.png")
def item_life(svg):
    _hearts(svg, [(32, 31, 54)])


@frame("Shop_Img_Item002.png")
def item_lives(svg):
    _hearts(svg, [(30, 34, 44), (58, 44, 46)])


@frame("Shop_Img_Item003.png")
def item_many_lives(svg):
    sunburst(svg, 44, 40, 42, 12, "#ffd0e0", 0.5)
    _hearts(svg, [(24, 44, 36), (64, 44, 36), (44, 38, 48)])
    sparkle(svg, 74, 14, 7)


@frame("Shop_Img_Item004.png")
def item_coins(svg):
    _coins(svg, [(30, 50, 18), (58, 50, 18), (44, 32, 19)])


@frame("Shop_Img_Item005.png")
def item_coin_pile(svg):
    # a stack and a pile
    for k in range(5):
        svg.add(ellipse(28, 62 - k * 8, 18, 7, fill="#e8a81c", stroke="#7a4a06", stroke_width=1.2))
        svg.add(ellipse(28, 60 - k * 8, 18, 7, fill=svg.lin([(0, "#ffe37a"), (1, "#f0a21c")]), stroke="#7a4a06",
                        stroke_width=1.2))
    _coins(svg, [(56, 56, 17), (72, 44, 15), (54, 32, 16)])
    sparkle(svg, 76, 16, 7)


@frame("Shop_Img_Item006.png")
def item_chest(svg):
    W, H = svg.w, svg.h
    sunburst(svg, W / 2, H / 2 - 4, 44, 14, "#fff3b0", 0.6)
    # the lid stands open behind a heap of coins
    svg.add(path("M14 38 L14 16 Q44 0 74 16 L74 38 Z", fill=svg.lin([(0, "#8a4a1e"), (1, "#4a200c")]),
                 stroke="#2a1004", stroke_width=1.6, stroke_linejoin="round"))
    svg.add(path("M14 24 Q44 8 74 24", fill="none", stroke="#ffd23f", stroke_width=3))
    svg.add(ellipse(44, 38, 28, 8, fill="#f0a21c", stroke="#7a4a06", stroke_width=1.2))
    _coins(svg, [(30, 33, 8), (44, 29, 9), (58, 33, 8), (37, 26, 7)])
    svg.add(rrect(12, 38, 64, 36, 6, fill=svg.lin([(0, "#b0642e"), (1, "#5a2a10")]), stroke="#2a1004", stroke_width=1.6))
    for x in (22, 66):
        svg.add(rrect(x - 3, 38, 6, 36, 1, fill="#ffd23f", stroke="#7a4a06", stroke_width=1))
    svg.add(rrect(12, 46, 64, 5, 1, fill="#ffd23f", stroke="#7a4a06", stroke_width=1))
    svg.add(rrect(38, 44, 12, 14, 3, fill="#ffd23f", stroke="#7a4a06", stroke_width=1.2))
    svg.add(circle(44, 50, 2, fill="#5a2a10"))
    sparkle(svg, 74, 12, 7)
    sparkle(svg, 14, 20, 5)


@frame("Shop_Btn_Item_Buy.png")
def buy_button(svg):
    button(svg, 2, 2, svg.w - 4, svg.h - 4, "green", "BUY", icon="cart", size=26, icon_size=26)


@frame("Shop_Btn_Close.png")
def close_button(svg):
    round_button(svg, 32, 30, 27, "red", icon="close", icon_size=28)


@frame("Shop_Btn_Yes.png")
def yes_button(svg):
    button(svg, 2, 2, svg.w - 4, svg.h - 4, "green", "YES", size=34)


@frame("Shop_Img_More_05.png")
def hot_tag(svg):
    W, H = svg.w, svg.h
    body = "M12 2 H%d Q%d 2 %d 10 V%d Q%d %d %d %d H12 L2 %s Z" % (
        W - 8, W - 2, W - 2, H - 10, W - 2, H - 2, W - 8, H - 2, fmt(H / 2))
    svg.add(path(body, fill=svg.lin([(0, "#ff7a5a"), (1, "#d81e1e")]), stroke="#5a0808", stroke_width=1.6,
                 stroke_linejoin="round"))
    svg.add(circle(12, H / 2, 3, fill="#ffffff", stroke="#5a0808", stroke_width=1))
    label(svg, "HOT!", W / 2 + 6, H / 2, 20, max_w=W - 26, outline="#5a0808")


@frame("Shop_Img_More_04.png")
def star_glow(svg):
    W, H = svg.w, svg.h
    sunburst(svg, W / 2, H * 0.6, H * 0.58, 18, "#fff3b0", 0.5)
    svg.add(ellipse(W / 2, H * 0.6, W * 0.46, H * 0.4, fill=svg.rad([(0, "#fff6c0", 0.7), (1, "#fff6c0", 0)])))


@frame("Shop_Img_background.png")
def dialog_panel(svg):
    panel(svg, 4, 4, svg.w - 8, svg.h - 10, r=40, rim=12)


# ---------------------------------------------------------------------------
# Share reward and cross-promotion


@frame("Share_Img_Background.png")
def board_half(svg):
    # the left half of a board twice as wide; its right half is this picture mirrored
    panel(svg, 4, 4, svg.w * 2 - 8, svg.h - 10, r=40, rim=12)


@frame("Share_Img_Background02.png")
def card(svg):
    # Stretched as a nine-slice with 35 px caps: keep detail inside the corners.
    W, H = svg.w, svg.h
    svg.add(rrect(1, 1, W - 2, H - 2, 16, fill=svg.lin([(0, "#2a54a8"), (0.5, "#1d4290"), (1, "#17377c")]),
                  stroke="#0a1c48", stroke_width=2))
    svg.add(rrect(3, 3, W - 6, H - 6, 14, fill="none", stroke="#8fc4ff", stroke_opacity=0.75, stroke_width=1.5))


def _share_badge(svg, colour, glyph):
    W = svg.w
    svg.add(rrect(5, 7, W - 10, W - 10, 18, fill="#000000", opacity=0.35, filter=svg.blur(1.5)))
    svg.add(rrect(5, 5, W - 10, W - 10, 18, fill=svg.lin([(0, lighten(colour, 0.25)), (1, darken(colour, 0.1))]),
                  stroke=INK, stroke_width=2))
    svg.add(rrect(9, 8, W - 18, 28, 12, fill="#ffffff", opacity=0.22))
    glyph(svg)


@frame("Share_Img_Facebook.png")
def share_facebook(svg):
    _share_badge(svg, "#3957c4", lambda s: text(s, "f", 44, 47, font="black", size=62, fill="#ffffff",
                                                  stroke=INK, stroke_w=2.5))


@frame("Share_Img_Google+.png")
def share_google(svg):
    _share_badge(svg, "#e0483a", lambda s: text(s, "g+", 40, 44, font="black", size=40, fill="#ffffff",
                                                  stroke=INK, stroke_w=2.5))


def _bird(svg):
    d = ("M62 26 Q58 30 54 30 Q58 24 56 22 Q52 26 48 26 Q42 20 34 24 Q28 28 30 36 Q20 36 12 28 Q10 36 16 42 "
         "Q12 42 10 40 Q12 50 22 52 Q18 54 12 54 Q22 62 36 60 Q58 56 60 34 Q62 30 62 26 Z")
    svg.add(path(d, fill="#ffffff", stroke=INK, stroke_width=2.2, stroke_linejoin="round", transform="translate(3 0)"))


@frame("Share_Img_Twitter.png")
def share_twitter(svg):
    _share_badge(svg, "#2aa8f0", _bird)


@frame("Share_Img_Video.png")
def share_video(svg):
    _share_badge(svg, "#9b49ea", lambda s: draw_icon(s, "video", 40, 40, 46))


@frame("Share_Img_Icon.png")
def share_game_icon(svg):
    def glyph(s):
        s.add(circle(40, 40, 26, fill="#1fa3c0", stroke=INK, stroke_width=1.5))
        ball(s, 40, 40, 18, 1)
        gold_star(s, 58, 22, 10, sw=1.2)
    _share_badge(svg, "#ff8b1e", glyph)


@frame("Share_Img_Install.png")
def install_banner(svg):
    # The reward ("1000") is written at its right end by the dialog.
    W, H = svg.w, svg.h
    svg.add(rrect(4, 8, W - 8, H - 12, (H - 12) / 2, fill="#000000", opacity=0.35, filter=svg.blur(2)))
    svg.add(rrect(4, 4, W - 8, H - 12, (H - 12) / 2, fill=svg.lin([(0, "#ff7aa2"), (1, "#c8246a")]), stroke="#5a0c2e",
                  stroke_width=2))
    svg.add(rrect(12, 8, W - 24, (H - 12) * 0.38, 14, fill="#ffffff", opacity=0.25))
    label(svg, "INSTALL & GET", 168, (H - 4) / 2, 30, max_w=270, outline="#5a0c2e")
    svg.add(circle(336, (H - 4) / 2, 21, fill="#000000", opacity=0.3, filter=svg.blur(1)))
    coin(svg, 334, (H - 4) / 2 - 1, 20)
    inset(svg, 364, 12, W - 376, H - 28, 14, edge_op=0.3)


@frame("Share_Btn_Install.png")
def install_button(svg):
    button(svg, 2, 2, svg.w - 4, svg.h - 4, "green", "INSTALL", icon="up", size=32, icon_size=30)


@frame("Share_Btn_Get.png")
def share_get(svg):
    button(svg, 2, 2, svg.w - 4, svg.h - 4, "green", "GET", size=26)


@frame("Share_Btn_Thanks.png")
def share_rate(svg):
    button(svg, 2, 2, svg.w - 4, svg.h - 4, "orange", "RATE", icon="star", size=24, icon_size=24)


@frame("ad.jpg")
def promo_picture(svg):
    # Shown until the host delivers a real promotion: another game of ours.
    W, H = svg.w, svg.h
    svg.add('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (
        W, H, svg.rad([(0, "#ffb0dc"), (0.55, "#d040b8"), (1, "#4a1478")], W * 0.5, H * 0.55, W * 0.75, user=True)))
    sunburst(svg, W / 2, H * 0.62, W * 0.75, 22, "#ffffff", 0.18)
    svg.add(ellipse(W / 2, H * 0.74, 190, 70, fill=svg.rad([(0, "#fff6c0", 0.8), (1, "#fff6c0", 0)])))

    def gem(x, y, s, col):
        pts = [(x - s, y - s * 0.25), (x - s * 0.5, y - s * 0.9), (x + s * 0.5, y - s * 0.9), (x + s, y - s * 0.25),
               (x, y + s)]
        svg.add(poly([(px + s * 0.12, py + s * 0.2) for (px, py) in pts], fill="#000000", opacity=0.3,
                     filter=svg.blur(s * 0.1)))
        svg.add(poly(pts, fill=svg.lin([(0, lighten(col, 0.5)), (0.5, col), (1, darken(col, 0.35))]),
                     stroke=darken(col, 0.6), stroke_width=max(1.5, s * 0.06), stroke_linejoin="round"))
        svg.add(poly([(x - s * 0.5, y - s * 0.9), (x + s * 0.5, y - s * 0.9), (x + s * 0.28, y - s * 0.25),
                      (x - s * 0.28, y - s * 0.25)], fill="#ffffff", opacity=0.5))
        svg.add(poly([(x - s * 0.28, y - s * 0.25), (x + s * 0.28, y - s * 0.25), (x, y + s)], fill="#ffffff",
                     opacity=0.18))
        svg.add(line(x - s, y - s * 0.25, x + s, y - s * 0.25, stroke=darken(col, 0.5), stroke_width=1.2))
        sparkle(svg, x - s * 0.35, y - s * 0.55, s * 0.22)

    for (x, y, s, col) in ((92, 236, 34, "#3a9aff"), (392, 236, 34, "#3ad07a"), (160, 214, 44, "#ffd23f"),
                           (322, 214, 44, "#b05aff"), (240, 206, 60, "#ff3a5a"), (62, 266, 24, "#ff8a1a"),
                           (420, 266, 24, "#3ad0e8")):
        gem(x, y, s, col)
    title(svg, "NEW GAME!", W / 2, 64, 64, top="#ffffff", bottom="#ffd23f", outline="#4a0a50", max_w=W - 80)
    ribbon(svg, W / 2, 124, 270, 36, "#2eae2a", "MATCH THE GEMS - FREE!", size=17)
    for (x, y, r) in ((36, 36, 12), (W - 40, 50, 14), (W - 60, 150, 8), (52, 150, 7)):
        sparkle(svg, x, y, r)
    svg.add(rrect(3, 3, W - 6, H - 6, 10, fill="none", stroke="#ffffff", stroke_opacity=0.6, stroke_width=3))


# ---------------------------------------------------------------------------
# Daily reward board


WOOD_STOPS = [(0, "#c8823e"), (0.5, "#9a5424"), (1, "#6a3010")]


@frame("Daily_Img_Background.png")
def daily_board_half(svg):
    # the left half of a wooden board twice as wide
    W2, H = svg.w * 2, svg.h
    svg.add(rrect(4, 8, W2 - 8, H - 12, 34, fill="#000000", opacity=0.4, filter=svg.blur(4)))
    svg.add(rrect(4, 4, W2 - 8, H - 12, 34, fill=svg.lin([(0, "#ffe27a"), (0.5, "#f0a626"), (1, "#b86e10")]),
                  stroke="#5a3204", stroke_width=2.2))
    x, y, w, h = 16, 16, W2 - 32, H - 36
    cid = svg.clip(rrect(x, y, w, h, 24))
    svg.open(clip_path=cid)
    plank = 46
    for k in range(int(h / plank) + 1):
        py = y + k * plank
        svg.add('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (
            x, py, w, plank, svg.lin([(0, mix("#b0642e", "#9a5424", (k % 2) * 0.5)), (1, "#6a3010")])))
        svg.add(line(x, py, x + w, py, stroke="#3a1806", stroke_width=2))
        svg.add(line(x, py + 2, x + w, py + 2, stroke="#e8a060", stroke_opacity=0.35, stroke_width=1))
    fid = svg.uid("grain")
    svg.defn('<filter id="%s" x="0" y="0" width="100%%" height="100%%">'
             '<feTurbulence type="fractalNoise" baseFrequency="0.006 0.18" numOctaves="3" seed="4" result="t"/>'
             '<feColorMatrix type="matrix" values="0 0 0 0 0.1  0 0 0 0 0.03  0 0 0 0 0  0 0 0 0.9 -0.2" in="t" result="a"/>'
             '<feComposite in="a" in2="SourceAlpha" operator="in"/></filter>' % fid)
    svg.add('<rect x="%d" y="%d" width="%d" height="%d" fill="#000000" opacity="0.5" filter="url(#%s)"/>' % (
        x, y, w, h, fid))
    svg.close()
    svg.add(rrect(x, y, w, h, 24, fill="none", stroke="#3a1806", stroke_width=2.5, filter=svg.inner_shadow(4, 2, 0.7)))
    for (nx, ny) in ((30, 30), (30, H - 46)):
        svg.add(circle(nx, ny, 5, fill="#d8dde6", stroke="#3a1806", stroke_width=1.2))


@frame("Daily_Img_Rope.png")
def rope(svg):
    W, H = svg.w, svg.h
    svg.add(rrect(W / 2 - 6, 0, 12, H, 5, fill=svg.lin([(0, "#7a5020"), (0.4, "#e8c070"), (1, "#6a4010")], 0, 0, 1, 0),
                  stroke="#3a2408", stroke_width=1.2))
    d = " ".join("M%s %d L%s %d" % (fmt(W / 2 - 6), y, fmt(W / 2 + 6), y + 7) for y in range(-4, H, 8))
    svg.add(path(d, stroke="#5a3a10", stroke_width=1.6, opacity=0.8))
    svg.add(circle(W / 2, 6, 6, fill="#d8dde6", stroke="#3a2408", stroke_width=1.2))


@frame("Daily_Img_Title.png")
def daily_title(svg):
    ribbon(svg, svg.w / 2, svg.h / 2 - 6, svg.w - 80, svg.h - 36, "#e8382c", tail=30)
    title(svg, "DAILY REWARD", svg.w / 2, svg.h / 2 - 8, 34, top="#ffffff", bottom="#ffe680", outline="#5a0808",
          max_w=svg.w - 120)


@frame("Daily_Img_Tick.png")
def daily_tick(svg):
    tick_mark(svg, svg.w / 2, svg.h / 2, min(svg.w, svg.h) - 6)


@frame("Daily_Btn_Get.png")
def daily_get(svg):
    button(svg, 2, 2, svg.w - 4, svg.h - 4, "green", "GET", size=36)


# ---------------------------------------------------------------------------
# Pause and result panels


def _panel_button(svg, style, word, icon=None):
    button(svg, 2, 2, svg.w - 4, svg.h - 4, style, word, icon=icon, size=24, icon_size=24)


@frame("Pause_Btn_Continue.png")
def resume_button(svg):
    _panel_button(svg, "green", "RESUME")


@frame("Result_Btn_NextLevels.png")
def next_button(svg):
    _panel_button(svg, "green", "NEXT", icon="play")


@frame("Result_Btn_Replay.png")
def replay_button(svg):
    _panel_button(svg, "orange", "REPLAY")


@frame("Result_Btn_Menu.png")
def menu_button(svg):
    _panel_button(svg, "blue", "MENU", icon="home")


@frame("Result_Btn_Shop.png")
def result_upgrade(svg):
    _panel_button(svg, "purple", "UPGRADE")


@frame("Result_Btn_Share.png")
def result_share(svg):
    _panel_button(svg, "blue", "SHARE", icon="share")


@frame("Result_Btn_FollowUs.png")
def follow_button(svg):
    BUTTON_STYLES["facebook"] = FB
    W, H = svg.w, svg.h
    button(svg, 2, 2, W - 4, H - 4, "facebook", None)
    cy = (H - 4 - 5) / 2 + 2
    _fb_badge(svg, 30, cy, 30)
    label(svg, "FOLLOW US", 104, cy, 22, max_w=118, outline=FB[4])


@frame("Result_Btn_Viedo.png")
def result_video(svg):
    W, H = svg.w, svg.h
    button(svg, 2, 2, W - 4, H - 4, "purple", None)
    draw_icon(svg, "video", W / 2, 32, 40)
    label(svg, "WATCH", W / 2, 66, 20, outline="#451474")


@frame("Result_Img_Star001.png")
def result_star_empty(svg):
    gold_star(svg, svg.w / 2, svg.h / 2, 39, empty=True, sw=3)


@frame("Result_Img_Star002.png")
def result_star(svg):
    svg.add(path(rounded_star_path(svg.w / 2 + 1, svg.h / 2 + 5, 39, 19.5), fill="#000000", opacity=0.35,
                 filter=svg.blur(2)))
    gold_star(svg, svg.w / 2, svg.h / 2, 39, sw=3)


@frame("Pause_Btn_Ad.png")
def promo_button(svg):
    W, H = svg.w, svg.h
    button(svg, 2, 2, W - 4, H - 4, "pink", None)
    cy = (H - 4 - 8) / 2 + 2
    svg.add(rrect(16, cy - 28, 56, 56, 14, fill=svg.lin([(0, "#ffe14a"), (1, "#ff8a1a")]), stroke=INK, stroke_width=2))
    draw_icon(svg, "controller", 44, cy, 40)
    label(svg, "MORE GAMES", 190, cy - 10, 28, max_w=210, outline="#6e1040")
    label(svg, "FREE TO PLAY", 190, cy + 20, 16, max_w=200, outline="#6e1040", fill="#ffe680")


@frame("Pause_Img_DownloadTxt.png")
def promo_caption(svg):
    label(svg, "Try our other fun games!", svg.w / 2, svg.h / 2, 28, max_w=svg.w - 12, font="black")
