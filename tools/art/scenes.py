"""Scene files for the review images: the table with its physics outlines
and mock screens that put the pictures where the screens place them."""

W, H = 960, 640
CX, CY = W / 2, H / 2


class Scene:
    def __init__(self, background="000000"):
        self.lines = ["size %d %d" % (W, H), "background %s" % background]

    def img(self, name, x, y, sx=1.0, sy=1.0, rot=0.0, op=1.0, ax=0.5, ay=0.5, blend=""):
        self.lines.append("img %s %.2f %.2f %.3f %.3f %.2f %.3f %.3f %.3f %s" % (name, x, y, sx, sy, rot, op, ax, ay,
                                                                             blend))

    def c(self, name, dx, dy, **kw):
        """At an offset from the screen centre."""
        self.img(name, CX + dx, CY + dy, **kw)

    def t(self, name, dx, dy, **kw):
        """At an offset from the top centre."""
        self.img(name, CX + dx, H + dy, **kw)

    def text(self, s, x, y, size, colour="ffffff", anchor="c"):
        self.lines.append("text %.1f %.1f %.1f %s %s %s" % (x, y, size, colour, anchor, s))

    def label(self, font, x, y, words, scale=1.0, colour="ffffff", ax=0.5, kern=0):
        """A bitmap-font label as the game's label operation places it (anchor (ax, 0.5))."""
        self.lines.append("label %s %.1f %.1f %.3f %s %.2f %d %s" % (font, x, y, scale, colour, ax, kern, words))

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
    s.label("AGB35", CX - 310, H - 28, "LEVEL")
    s.label("VTT260", CX - 310, H - 58, "12", scale=0.8)
    s.label("LMT22", CX, H - 75, "MISSION:Clear all ball!")
    s.t("Game_Img_Top_CueFrame.png", -10, -30)
    s.label("VTT272", CX + 17, H - 34, "1", colour="e6c57e")
    s.label("VTT272", CX + 75, H - 34, "4", colour="e6c57e")
    s.t("Game_Img_Top_NextBallFrame.png", 275, -40)
    s.t("Game_Img_Top_NextBallFrame.png", 340, -50, sx=0.7, sy=0.7)
    s.label("LMT22", CX + 340, H - 20, "NEXT")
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


def dim(s, opacity=200):
    s.c("Common_Image_Background.png", 0, 0, sx=W / 10.0, sy=W / 10.0, op=opacity / 255.0)


def title_bar(s):
    s.t("Level_Img_Top_Background.png", 0, -40)
    s.t("Level_Btn_Back.png", -430, -38)
    s.t("Level_Img_Life_Background.png", -255, -36)
    for i in range(5):
        s.t("Level_Img_Life002.png", -340 + 35 * i, -36)
        if i < 3:
            s.t("Level_Img_Life001.png", -340 + 35 * i, -36)
    s.label("VTT272", CX - 150, H - 38, "04:59", scale=0.3, colour="e9c885", kern=-10)
    s.t("Level_Btn_Video.png", -40, -38)
    s.t("Level_Img_Life_Background.png", 185, -36)
    s.t("Level_Img_Money.png", 95, -36)
    s.label("VTT272", CX + 120, H - 38, "12850", scale=0.7, colour="e9c885", ax=0.0, kern=-10)
    s.t("Level_Btn_Upgrade.png", 420, -38)


def menu_preview():
    s = Scene()
    s.c("Login_Img_Background.png", 0, 0)
    s.c("Login_Img_Logo_addcolor.png", 0, 150, blend="screen")
    s.c("Login_Btn_Facebook_Login.png", 0, -50)
    s.c("Login_Img_Facebook_Reward.png", 205, -45)
    s.c("Login_Btn_Play.png", 0, -160)
    for i, n in enumerate(("Login_Btn_Shared.png", "Login_Btn_Moregame.png", "Login_Btn_MusicOn.png",
                           "Login_Btn_Sound_0ff.png")):
        s.img(n, W - 50 - 86 * i, 50)
    return s


def loading_preview():
    s = Scene()
    s.c("Common_Image_Background.png", 0, 0, sx=W / 10.0, sy=H / 10.0)
    s.c("Loading_Img_Logo.png", 0, 50)
    s.c("Loading_Img_Probar.png", 0, -250)
    s.c("Loading_Img_LoadingTxt.png", 0, -300 + 10)
    return s


SLOTS = [(-417, 19), (-307, -107), (-192, 19), (-80, 135), (40, 19), (40, -107), (190, -107), (190, 19),
         (305, 135), (415, 19)]
MODES = ["CueLimitType", "CueLimitType", "TimeType", "CueLimitType", "RewardType", "TimeType", "CueLimitType",
         "Lock", "Lock", "Lock"]


def stage_preview():
    s = Scene()
    s.c("Level_Img_Background.png", 0, 0)
    s.c("Level_Img_Level_Line.png", 0, 0)
    s.c("Level_Img_Tip.png", 0, 215 - 8)
    for i, ((x, y), mode) in enumerate(zip(SLOTS, MODES)):
        name = "Level_Btn_Lock.png" if mode == "Lock" else "Level_Btn_%s.png" % mode
        s.c(name, x, y)
        if mode != "Lock":
            s.label("VTT272", CX + x, CY + y, str(i + 1), scale=0.3, colour="808080", kern=-10)
            if mode != "RewardType":
                for k, dx in enumerate((-24, 0, 24)):
                    dy = -52 - (4 if k == 1 else 0)
                    s.c("Level_Img_Star_Background.png", x + dx, y + dy)
                    if k < (3 if i % 2 else 2):
                        s.c("Level_Img_Star001.png", x + dx, y + dy)
    s.img("Level_Img_Chapter.png", 165, H - 118)
    s.label("VTT260", 165, H - 122, "CHAPTER1", scale=0.75)
    s.img("Level_Btn_MoreGame.png", W - 62, H - 130)
    s.c("Level_Img_ChapterIndex_Pre.png", -110, -245)
    s.c("Level_Img_ChapterIndex_Next.png", 110, -245)
    s.label("VTT272", CX, CY - 245, "1/30", scale=0.7, colour="000000", kern=-10)
    s.label("VTT272", CX - 2, CY - 243, "1/30", scale=0.7, colour="fedc92", kern=-10)
    s.img("Upgrade_Btn_Free_Background.png", W - 110, 52)
    s.img("Upgrade_Img_Free.png", W - 100, 54)
    s.img("Upgrade_Btn_Icon05.png", W - 110, 122)
    s.img("Level_Img_Animation01.png", W - 180, 60)
    title_bar(s)
    return s


def result_preview():
    s = Scene()
    table_base(s)
    dim(s, 125)
    s.c("Shop_Img_background.png", 0, 20, sx=0.7, sy=0.7)
    s.c("Shop_Img_More_04.png", 0, 120)
    for (x, y), earned in zip(((-90, 60), (0, 100), (90, 60)), (True, True, False)):
        s.c("Result_Img_Star001.png", x, y)
        if earned:
            s.c("Result_Img_Star002.png", x, y)
    bx, by = CX - 130, CY + 120
    rows = [("Level stars", "$200"), ("Accuracy rate", "88.9%($50)"), ("Combos shots", "$35"),
            ("Cue additional", "$10")]
    for i, (cap, val) in enumerate(rows):
        s.label("LMT22", bx - 40, by - 15 - 25 * i, cap, ax=0.0, kern=-2)
        s.label("LMT22", bx + 180, by - 15 - 25 * i, val, ax=0.0, kern=-2)
    s.label("LMT22", bx - 40, by - 130, "TOTAL:", ax=0.0, kern=-2)
    s.label("LMT22", bx + 180, by - 130, "$295", ax=0.0, kern=-2)
    s.c("Result_Btn_Menu.png", -135, -85)
    s.c("Result_Btn_Replay.png", 0, -85)
    s.c("Result_Btn_NextLevels.png", 135, -85)
    s.c("Result_Btn_FollowUs.png", 330, -195)
    s.c("Result_Btn_Viedo.png", 380, -100)
    return s


def pause_preview():
    s = Scene()
    table_base(s)
    dim(s, 125)
    s.c("Shop_Img_background.png", 0, 0, sx=0.7, sy=0.7)
    s.c("Pause_Img_DownloadTxt.png", 0, 115, sx=0.7, sy=0.7)
    s.c("Pause_Btn_Ad.png", 0, 50)
    s.c("Result_Btn_Menu.png", -135, -90)
    s.c("Result_Btn_Replay.png", 0, -90)
    s.c("Pause_Btn_Continue.png", 135, -90)
    return s


def daily_preview():
    s = Scene()
    s.c("Level_Img_Background.png", 0, 0)
    dim(s)
    by = -10
    for sgn in (-1, 1):
        s.c("Daily_Img_Rope.png", sgn * 230, 250)
    s.c("Daily_Img_Background.png", -165, by)
    s.c("Daily_Img_Background.png", 165, by, sx=-1)
    s.lines.append("img9 Share_Img_Background02.png %.1f %.1f 566 295 35 35 10 10" % (CX, CY + by - 20))
    s.c("Daily_Img_Title.png", 0, by + 215)
    amounts = [1, 100, 2, 200, 300, 3, 1000]
    pics = [1, 4, 2, 5, 5, 3, 6]
    for d in range(7):
        row, col = (0, d) if d < 4 else (1, d - 4)
        x = -219 + 146 * col + (75 if row else 0)
        y = by + 45 - 135 * row
        s.c("Shop_Img_Item_Background.png", x, y)
        s.c("Shop_Img_Item%03d.png" % pics[d], x, y + 8)
        s.label("VTT236s", CX + x, CY + y - 34, "%d" % amounts[d], kern=-4)
        s.label("AGB28", CX + x, CY + y - 64, "%d Day" % (d + 1))
        if d < 2:
            s.c("Daily_Img_Tick.png", x, y)
    s.c("Daily_Btn_Get.png", 0, -270)
    return s


def upgrade_preview():
    s = Scene()
    s.c("Level_Img_Background.png", 0, 0)
    s.c("Share_Img_Background.png", -235, -40)
    s.c("Share_Img_Background.png", 235, -40, sx=-1)
    s.c("Upgrade_Btn_Cue.png", -330, 232)
    s.c("Upgrade_Btn_Upgrade.png", -125, 232, op=0.6)
    for k, name in enumerate(("Power:", "Cue:", "Time:", "Aim:", "Reward:")):
        col, row = k % 2, k // 2
        x, y = W / 2 - 220 + 440 * col, H - 220 - 130 * row
        s.lines.append("img9 Share_Img_Background02.png %.1f %.1f 440 128 35 35 10 10" % (x, y))
        s.img("Shop_Img_Item_Background.png", x - 150, y)
        s.img("Upgrade_Btn_Icon%02d.png" % (1, 3, 2, 4, 5)[k], x - 150, y)
        s.label("AGB30", x - 90, y + 30, name, ax=0.0, kern=1)
        s.label("AGB30", x + 20, y + 30, "+5", colour="00ff00", ax=0.0, kern=1)
        s.label("AGB30", x - 90, y, "Next:", ax=0.0, kern=1)
        s.label("AGB30", x - 10, y, "+10", colour="00ff00", ax=0.0, kern=1)
        s.img("Level_Img_Money.png", x - 76, y - 32, sx=0.6, sy=0.6)
        s.label("AGB30", x - 58, y - 32, "500", ax=0.0, kern=1)
        s.img("Upgrade_Btn_Max.png" if k == 4 else "Upgrade_Btn_Up.png", x + 140, y)
    s.img("Upgrade_Btn_Free_Background.png", W - 120, 56)
    s.img("Upgrade_Img_Free.png", W - 110, 58)
    title_bar(s)
    return s


def cues_preview():
    s = Scene()
    s.c("Level_Img_Background.png", 0, 0)
    s.c("Share_Img_Background.png", -235, -40)
    s.c("Share_Img_Background.png", 235, -40, sx=-1)
    s.c("Upgrade_Btn_Cue.png", -330, 232)
    s.c("Upgrade_Btn_Upgrade.png", -125, 232, op=0.6)
    for r in range(4):
        y = CY + 130 - 88 * r
        s.lines.append("img9 Share_Img_Background02.png %.1f %.1f 490 65 35 35 10 10" % (CX - 150, y))
        s.lines.append("img9 Upgrade_Img_Line.png %.1f %.1f 880 5 0 0 240 5" % (CX, y - 40))
        s.img("Game_Img_Gun%03d.png" % (r * 4 + 1), CX - 180, y, rot=90)
        s.img("Level_Img_Money.png", CX + 130, y + 12, sx=0.6, sy=0.6)
        s.label("VTT272", CX + 148, y + 12, "2500", scale=0.64, colour="e6c57e", ax=0.0, kern=-10)
        s.label("AGB30", CX + 98, y - 14, "Power:+5 Aim:+10", scale=0.64, ax=0.0)
        s.label("AGB30", CX + 98, y - 30, "Time:+3 Reward:+20", scale=0.64, ax=0.0)
        btn = ("Upgrade_Btn_Using.png", "Upgrade_Btn_Use.png", "Shop_Btn_Item_Buy.png", "Upgrade_Img_Lock.png")[r]
        s.img(btn, CX + 390, y)
        if r == 2:
            s.img("Shop_Img_More_05.png", CX - 370, y + 20, rot=-30)
    s.img("Game_Img_Scroll01.png", CX + 444, CY - 60)
    s.img("Game_Img_Scroll02.png", CX + 444, CY + 120)
    title_bar(s)
    return s


def share_preview():
    s = Scene()
    s.c("Level_Img_Background.png", 0, 0)
    dim(s)
    for sgn in (-1, 1):
        s.c("Daily_Img_Rope.png", sgn * 300, 260)
    s.c("Share_Img_Background.png", -235, -40)
    s.c("Share_Img_Background.png", 235, -40, sx=-1)
    cards = ("Share_Img_Facebook.png", "Share_Img_Google+.png", "Share_Img_Twitter.png", "Share_Img_Video.png",
             "Share_Img_Icon.png")
    titles = ("Follow Facebook", "Follow Google+", "Follow Twitter", "Watch Video", "Review US")
    for k in range(5):
        col, row = k % 2, k // 2
        x = CX - 220 + 440 * col if k < 4 else CX
        y = CY + 110 - 130 * row
        s.lines.append("img9 Share_Img_Background02.png %.1f %.1f 440 128 35 35 10 10" % (x, y))
        s.img("Shop_Img_Item_Background.png", x - 150, y)
        s.img(cards[k], x - 150, y)
        s.label("AGB28", x + 10, y + 34, titles[k])
        if k < 4:
            s.img("Level_Img_Money.png", x - 50, y - 16, sx=0.6, sy=0.6)
            s.label("VTT272", x - 34, y - 16, "500", scale=0.64, colour="e6c57e", ax=0.0, kern=-10)
        s.img("Share_Btn_Thanks.png" if k == 4 else "Share_Btn_Get.png", x + 140, y - 14)
        if k == 1:
            s.img("Daily_Img_Tick.png", x + 140, y - 14)
    title_bar(s)
    return s


def video_preview():
    s = Scene()
    s.c("Level_Img_Background.png", 0, 0)
    dim(s)
    s.c("Shop_Img_background.png", 0, 0, sx=0.7, sy=0.7)
    s.c("Share_Img_Video.png", 0, 80)
    s.label("LMT22", CX - 120, CY + 20, "Your     is not enough", ax=0.0, kern=-2)
    s.c("Shop_Img_Item001.png", -54, 20, sx=0.7, sy=0.7)
    s.label("LMT22", CX - 120, CY - 22, "Watch to earn", ax=0.0, kern=-2)
    s.c("Shop_Img_Item001.png", 40, -22, sx=0.7, sy=0.7)
    s.label("LMT22", CX + 70, CY - 22, "x2", ax=0.0, kern=-2)
    s.c("Shop_Btn_Yes.png", 0, -95)
    s.c("Shop_Btn_Close.png", 195, 135)
    return s


def promo_preview():
    s = Scene()
    s.c("Level_Img_Background.png", 0, 0)
    dim(s)
    s.c("ad.jpg", 0, 70)
    s.c("Share_Img_Install.png", 0, -130)
    s.label("VTT272", CX + 195, CY - 130, "1000", scale=0.7, colour="e9c885", kern=-10)
    s.c("Share_Btn_Install.png", 0, -220)
    s.img("Level_Btn_Back.png", 50, H - 50)
    return s


def all_scenes():
    return {
        "table-physics-check": table_check().render(),
        "table": table_preview().render(),
        "effects": effects_preview().render(),
        "selector": selector_preview().render(),
        "menu": menu_preview().render(),
        "loading": loading_preview().render(),
        "stage": stage_preview().render(),
        "result": result_preview().render(),
        "pause": pause_preview().render(),
        "daily": daily_preview().render(),
        "upgrade": upgrade_preview().render(),
        "cues": cues_preview().render(),
        "share": share_preview().render(),
        "video": video_preview().render(),
        "promo": promo_preview().render(),
    }
