"""Scene files for the review images: the table with its physics outlines
and mock screens that put the pictures where the screens place them."""

W, H = 960, 640
CX, CY = W / 2, H / 2


class Scene:
    def __init__(self, background="000000"):
        self.lines = ["size %d %d" % (W, H), "background %s" % background]

    def img(self, name, x, y, sx=1.0, sy=1.0, rot=0.0, op=1.0, ax=0.5, ay=0.5):
        self.lines.append("img %s %.2f %.2f %.3f %.3f %.2f %.3f %.3f %.3f" % (name, x, y, sx, sy, rot, op, ax, ay))

    def c(self, name, dx, dy, **kw):
        """At an offset from the screen centre."""
        self.img(name, CX + dx, CY + dy, **kw)

    def t(self, name, dx, dy, **kw):
        """At an offset from the top centre."""
        self.img(name, CX + dx, H + dy, **kw)

    def text(self, s, x, y, size, colour="ffffff", anchor="c"):
        self.lines.append("text %.1f %.1f %.1f %s %s %s" % (x, y, size, colour, anchor, s))

    def clip(self, x, y, w, h):
        self.lines.append("clip %.1f %.1f %.1f %.1f" % (x, y, w, h))

    def unclip(self):
        self.lines.append("unclip")

    def raw(self, line):
        self.lines.append(line)

    def render(self):
        return "\n".join(self.lines) + "\n"


def ball_at(s, n, x, y, big=False):
    """A table ball as the table screen draws it: shadow and picture around body (x, y)."""
    s.img("Game_Img_Ball_Shadow.png", x, y - 2)
    s.img("Game_Img_Ball%03d.png" % n, x - 1, y - 1)


def table_base(s):
    s.c("Common_Image_Background.png", 0, 0, sx=W / 10.0, sy=H / 10.0)
    s.c("Game_Img_Desk_Output.png", 50, -300)
    s.c("Game_Img_Desk.png", 0, -32)
    for sgn in (-1, 1):
        s.c("Game_Img_Side001.png", sgn * 420, -33, sx=1 if sgn < 0 else -1)
        s.c("Game_Img_Side002.png", sgn * 213, 173, sx=1 if sgn < 0 else -1)
        s.c("Game_Img_Side003.png", sgn * 213, -235, sx=1 if sgn < 0 else -1)


def table_check():
    s = Scene()
    table_base(s)
    # balls against each cushion and at a pocket's capture distance
    for (n, x, y) in ((1, -409, -30), (2, 409, 40), (3, -200, 162), (4, 150, -225), (9, 0, -31),
                      (5, -429 + 15.5, -248 + 15.5), (6, 1, 191 - 22), (7, 429 - 15.5, 181 - 15.5)):
        ball_at(s, n, CX + x, CY + y)
    s.raw("physics")
    return s


def table_preview():
    s = Scene()
    table_base(s)
    # tray with a few pocketed balls
    for i, n in enumerate((3, 1, 4)):
        s.c("Game_Img_Ball%03d.png" % (n + 1), -154.8 + 19.8 * i, -305, sx=0.9, sy=0.9)
    balls = [(1, -120, 40), (2, -60, 80), (3, 30, -60), (4, 120, 20), (5, 200, -120), (6, -250, -150),
             (7, 300, 100), (8, 0, 0), (10, -330, 60), (11, 90, 130), (12, 260, -20), (13, -180, -60)]
    for (k, x, y) in balls:
        ball_at(s, k, CX + x, CY + y)
    ball_at(s, 9, CX - 300, CY - 40)
    s.img("Game_Img_Bomb_Eff05.png", CX - 330 - 12, CY + 60 + 10)
    # pocket items
    s.c("Game_Img_Slot_001.png", -429, -248)
    s.c("Game_Img_Slot_003.png", 1, 191)
    s.c("Game_Img_Random.png", 1, 191)
    s.c("Game_Img_Slot_002.png", 429, 181)
    s.c("Game_Img_Slot_005.png", 429, -248)
    # cue aimed from the white ball to the upper right
    s.img("Game_Img_Gun003.png", CX - 300, CY - 40, rot=90 - 20, ax=0.5, ay=1.0)
    # HUD
    s.t("Game_Img_Top_Frame.png", 0, -50)
    s.text("LEVEL", CX - 310, H - 28 - 10, 20)
    s.text("12", CX - 310, H - 58 - 14, 34, "ffffff")
    s.text("MISSION:Clear all ball!", CX, H - 75 - 7, 16)
    s.t("Game_Img_Top_CueFrame.png", -10, -30)
    s.text("1", CX + 17, H - 34 - 16, 40, "e6c57e")
    s.text("4", CX + 75, H - 34 - 16, 40, "e6c57e")
    s.t("Game_Img_Top_NextBallFrame.png", 275, -40)
    s.t("Game_Img_Top_NextBallFrame.png", 340, -50, sx=0.7, sy=0.7)
    s.text("NEXT", CX + 340, H - 20 - 6, 14)
    s.t("Game_Img_BigBall004.png", 273, -37)
    s.t("Game_Img_BigBall002.png", 338, -48, sx=0.7, sy=0.7)
    s.t("Game_Btn_Pause.png", -410, -40)
    s.t("Game_Img_Top_ShootPoint.png", 410, -40)
    s.img("Game_Img_Top_ShootPointRed.png", CX + 410 - 36 + 36, H - 40 - 40 + 45 + 6)
    # wheel
    s.c("Game_Frame_Tune_02.png", 450, -50 + 5)
    s.c("Game_Frame_Tune_01.png", 450, -50)
    s.c("Game_Point.png", 440, -50)
    # power bar: a cue with 80 % reach pulled half way
    s.c("Game_Img_Power_BarFrame.png", -460, -50)
    s.clip(CX - 461 - 15, CY - 46 - 150, 30, 300 * 0.2)
    s.c("Game_Img_Power_Bar_01.png", -461, -46, op=80 / 255.0)
    s.unclip()
    s.c("Game_Img_Power_Bar_02.png", -456, (300 - 300 * 0.8) - 195)
    s.clip(CX - 460 - 15, CY - 46 - 165, 30, 330)
    s.c("Game_Img_Gun003.png", -460, -46 + 185 - 120, ax=0.5, ay=1.0)
    s.unclip()
    s.c("help001.png", 190, -30)
    return s


def effects_preview():
    s = Scene()
    table_base(s)
    s.c("Game_Combo.png", 200, 30)
    s.c("Game_Cue1.png", 130, -30)
    s.c("Game_Foul.png", -300, -150)
    s.c("Game_Foul20Sec.png", -100, 120)
    s.c("Game_CueAdd1.png", 300, -180)
    s.c("Game_Cue2.png", -300, 80)
    s.c("Game_Img_Bomb_Eff03.png", 60, -120)
    s.c("help002.png", -330, -100)
    s.c("help003.png", 330, -100)
    s.c("help005.png", -210, -110 + 200)
    return s


def selector_preview():
    s = Scene()
    table_base(s)
    s.c("Common_Image_Background.png", 0, 0, sx=W / 10.0, sy=W / 10.0, op=125 / 255.0)
    s.c("Point_Img_WhiteBall.png", 0, 0)
    s.c("Point_Img_ShootPoint.png", 0, 60)
    s.c("help006.png", 200, 210)
    s.c("help007.png", -200, -210)
    s.c("help004.png", 310, 210)
    s.t("Game_Img_Top_ShootPoint.png", 410, -40)
    return s


def all_scenes():
    return {
        "table-physics-check": table_check().render(),
        "table": table_preview().render(),
        "effects": effects_preview().render(),
        "selector": selector_preview().render(),
    }
