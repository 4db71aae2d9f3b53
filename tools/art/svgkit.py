"""Small SVG writing kit for the art generator: documents with defs,
gradients, filters, shapes and text fitted with real font metrics."""

import math
import os
import struct

# ---------------------------------------------------------------------------
# Fonts. Text in the pictures is set with these faces (Debian packages
# fonts-lato and fonts-cherrybomb). Widths are measured from the font files
# so that a label can be shrunk to fit its button.

FONT_FILES = {
    "display": ("Cherry Bomb", 400, "/usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf"),
    "black": ("Lato", 900, "/usr/share/fonts/truetype/lato/Lato-Black.ttf"),
    "bold": ("Lato", 700, "/usr/share/fonts/truetype/lato/Lato-Bold.ttf"),
}


class FontMetrics:
    """Advance widths and cap height read from a TrueType/OpenType file."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        num_tables = struct.unpack(">H", data[4:6])[0]
        tables = {}
        for i in range(num_tables):
            tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            tables[tag.decode("latin-1")] = (off, length)
        head = tables["head"][0]
        self.upm = struct.unpack(">H", data[head + 18:head + 20])[0]
        hhea = tables["hhea"][0]
        self.ascent, self.descent = struct.unpack(">hh", data[hhea + 4:hhea + 8])
        n_hmetrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
        hmtx = tables["hmtx"][0]
        self.advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0]
                         for i in range(n_hmetrics)]
        self.cap_height = int(self.upm * 0.7)
        if "OS/2" in tables:
            os2 = tables["OS/2"][0]
            version = struct.unpack(">H", data[os2:os2 + 2])[0]
            if version >= 2:
                cap = struct.unpack(">h", data[os2 + 88:os2 + 90])[0]
                if cap > 0:
                    self.cap_height = cap
        self.cmap = self._read_cmap(data, tables["cmap"][0])

    @staticmethod
    def _read_cmap(data, base):
        n = struct.unpack(">H", data[base + 2:base + 4])[0]
        best = None
        for i in range(n):
            pid, eid, off = struct.unpack(">HHI", data[base + 4 + 8 * i:base + 12 + 8 * i])
            fmt = struct.unpack(">H", data[base + off:base + off + 2])[0]
            if pid in (0, 3) and fmt == 4 and best is None:
                best = base + off
        table = {}
        if best is None:
            return table
        seg2 = struct.unpack(">H", data[best + 6:best + 8])[0]
        segs = seg2 // 2
        ends = struct.unpack(">%dH" % segs, data[best + 14:best + 14 + seg2])
        starts_off = best + 16 + seg2
        starts = struct.unpack(">%dH" % segs, data[starts_off:starts_off + seg2])
        deltas = struct.unpack(">%dh" % segs, data[starts_off + seg2:starts_off + 2 * seg2])
        ro_off = starts_off + 2 * seg2
        ranges = struct.unpack(">%dH" % segs, data[ro_off:ro_off + seg2])
        for s in range(segs):
            for c in range(starts[s], min(ends[s], 0x24FF) + 1):
                if c == 0xFFFF:
                    continue
                if ranges[s] == 0:
                    g = (c + deltas[s]) & 0xFFFF
                else:
                    addr = ro_off + 2 * s + ranges[s] + 2 * (c - starts[s])
                    g = struct.unpack(">H", data[addr:addr + 2])[0]
                    if g:
                        g = (g + deltas[s]) & 0xFFFF
                table[c] = g
        return table

    def advance(self, ch):
        g = self.cmap.get(ord(ch), 0)
        return self.advances[min(g, len(self.advances) - 1)]

    def width(self, text, size, spacing=0.0):
        units = sum(self.advance(c) for c in text)
        return units * size / self.upm + spacing * max(0, len(text) - 1)


_METRICS = {}


def metrics(font):
    if font not in _METRICS:
        path = FONT_FILES[font][2]
        if not os.path.exists(path):
            raise SystemExit("art: font file missing: %s (install the font package)" % path)
        _METRICS[font] = FontMetrics(path)
    return _METRICS[font]


def text_width(text, font, size, spacing=0.0):
    return metrics(font).width(text, size, spacing)


def fit_size(text, font, size, max_w, spacing=0.0):
    """Largest size <= size whose width fits max_w."""
    w = text_width(text, font, size, spacing)
    if max_w and w > max_w:
        size = size * max_w / w
    return size


# ---------------------------------------------------------------------------
# Attribute helpers


def fmt(v):
    if isinstance(v, float):
        s = "%.3f" % v
        s = s.rstrip("0").rstrip(".")
        return s if s not in ("", "-0") else "0"
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append('%s="%s"' % (k, fmt(v)))
    return " ".join(out)


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def mix(c1, c2, t):
    """Blend two #rrggbb colours; t=0 gives c1."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


# ---------------------------------------------------------------------------
# Document


class Svg:
    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.defs = []
        self.body = []
        self._n = 0
        self._cache = {}

    def uid(self, prefix="d"):
        self._n += 1
        return "%s%d" % (prefix, self._n)

    def add(self, s):
        self.body.append(s)
        return s

    def defn(self, s):
        self.defs.append(s)

    # groups -----------------------------------------------------------------
    def open(self, **kw):
        self.body.append("<g %s>" % attrs(**kw))

    def close(self):
        self.body.append("</g>")

    # paints -----------------------------------------------------------------
    def _stops(self, stops):
        out = []
        for st in stops:
            off, col = st[0], st[1]
            op = st[2] if len(st) > 2 else 1
            out.append('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(off), col, fmt(op)))
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        key = ("lin", tuple(map(tuple, stops)), x1, y1, x2, y2, user)
        if key in self._cache:
            return self._cache[key]
        gid = self.uid("lg")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defn('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>' % (
            gid, fmt(x1), fmt(y1), fmt(x2), fmt(y2), units, self._stops(stops)))
        self._cache[key] = "url(#%s)" % gid
        return self._cache[key]

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        key = ("rad", tuple(map(tuple, stops)), cx, cy, r, fx, fy, user)
        if key in self._cache:
            return self._cache[key]
        gid = self.uid("rg")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        focus = ""
        if fx is not None:
            focus = ' fx="%s" fy="%s"' % (fmt(fx), fmt(fy))
        self.defn('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s</radialGradient>' % (
            gid, fmt(cx), fmt(cy), fmt(r), focus, units, self._stops(stops)))
        self._cache[key] = "url(#%s)" % gid
        return self._cache[key]

    # filters ----------------------------------------------------------------
    def shadow(self, dx=0, dy=3, blur=3, opacity=0.45, color="#000000"):
        key = ("shadow", dx, dy, blur, opacity, color)
        if key in self._cache:
            return self._cache[key]
        fid = self.uid("sh")
        self.defn(
            '<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%" color-interpolation-filters="sRGB">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s"/>'
            '<feOffset dx="%s" dy="%s" result="o"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="o" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>' % (
                fid, fmt(blur), fmt(dx), fmt(dy), color, fmt(opacity)))
        self._cache[key] = "url(#%s)" % fid
        return self._cache[key]

    def blur(self, std):
        key = ("blur", std)
        if key in self._cache:
            return self._cache[key]
        fid = self.uid("bl")
        self.defn('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                  '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, fmt(std)))
        self._cache[key] = "url(#%s)" % fid
        return self._cache[key]

    def glow(self, std=4, color="#ffffff", opacity=0.9):
        key = ("glow", std, color, opacity)
        if key in self._cache:
            return self._cache[key]
        fid = self.uid("gw")
        self.defn(
            '<filter id="%s" x="-60%%" y="-60%%" width="220%%" height="220%%" color-interpolation-filters="sRGB">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s" result="b"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="b" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>' % (
                fid, fmt(std), color, fmt(opacity)))
        self._cache[key] = "url(#%s)" % fid
        return self._cache[key]

    def inner_shadow(self, blur=3, dy=2, opacity=0.6, color="#000000"):
        key = ("inner", blur, dy, opacity, color)
        if key in self._cache:
            return self._cache[key]
        fid = self.uid("is")
        self.defn(
            '<filter id="%s" x="-10%%" y="-10%%" width="120%%" height="120%%" color-interpolation-filters="sRGB">'
            '<feComponentTransfer in="SourceAlpha" result="inv"><feFuncA type="table" tableValues="1 0"/></feComponentTransfer>'
            '<feGaussianBlur in="inv" stdDeviation="%s"/><feOffset dy="%s" result="ob"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/><feComposite in2="ob" operator="in"/>'
            '<feComposite in2="SourceAlpha" operator="in" result="sh"/>'
            '<feMerge><feMergeNode in="SourceGraphic"/><feMergeNode in="sh"/></feMerge></filter>' % (
                fid, fmt(blur), fmt(dy), color, fmt(opacity)))
        self._cache[key] = "url(#%s)" % fid
        return self._cache[key]

    def noise(self, freq=0.9, octaves=2, opacity=0.12, seed=3):
        key = ("noise", freq, octaves, opacity, seed)
        if key in self._cache:
            return self._cache[key]
        fid = self.uid("nz")
        self.defn(
            '<filter id="%s" x="0" y="0" width="100%%" height="100%%" color-interpolation-filters="sRGB">'
            '<feTurbulence type="fractalNoise" baseFrequency="%s" numOctaves="%d" seed="%d" result="t"/>'
            '<feColorMatrix type="matrix" values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  0 0 0 %s 0" in="t" result="a"/>'
            '<feComposite in="a" in2="SourceAlpha" operator="in"/></filter>' % (
                fid, fmt(freq), octaves, seed, fmt(opacity * 3)))
        self._cache[key] = "url(#%s)" % fid
        return self._cache[key]

    def clip(self, inner):
        cid = self.uid("cp")
        self.defn('<clipPath id="%s">%s</clipPath>' % (cid, inner))
        return "url(#%s)" % cid

    def mask(self, inner, x=0, y=0, w=None, h=None):
        mid = self.uid("mk")
        self.defn('<mask id="%s" maskUnits="userSpaceOnUse" x="%s" y="%s" width="%s" height="%s">%s</mask>' % (
            mid, fmt(x), fmt(y), fmt(w if w is not None else self.w), fmt(h if h is not None else self.h), inner))
        return "url(#%s)" % mid

    # output -----------------------------------------------------------------
    def render(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                'width="%d" height="%d" viewBox="0 0 %d %d">\n<defs>%s</defs>\n%s\n</svg>\n' % (
                    self.w, self.h, self.w, self.h, "\n".join(self.defs), "\n".join(self.body)))


# ---------------------------------------------------------------------------
# Shapes (return markup strings)


def rrect(x, y, w, h, r, **kw):
    r = max(0, min(r, w / 2, h / 2))
    return "<rect %s/>" % attrs(x=x, y=y, width=w, height=h, rx=r, ry=r, **kw)


def circle(cx, cy, r, **kw):
    return "<circle %s/>" % attrs(cx=cx, cy=cy, r=r, **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return "<ellipse %s/>" % attrs(cx=cx, cy=cy, rx=rx, ry=ry, **kw)


def path(d, **kw):
    return '<path d="%s" %s/>' % (d, attrs(**kw))


def poly(points, **kw):
    pts = " ".join("%s,%s" % (fmt(float(x)), fmt(float(y))) for x, y in points)
    return '<polygon points="%s" %s/>' % (pts, attrs(**kw))


def polyline(points, **kw):
    pts = " ".join("%s,%s" % (fmt(float(x)), fmt(float(y))) for x, y in points)
    return '<polyline points="%s" %s/>' % (pts, attrs(**kw))


def line(x1, y1, x2, y2, **kw):
    return "<line %s/>" % attrs(x1=x1, y1=y1, x2=x2, y2=y2, **kw)


def pts_path(points, closed=True):
    d = "M" + " L".join("%s %s" % (fmt(float(x)), fmt(float(y))) for x, y in points)
    return d + (" Z" if closed else "")


def rrect_path(x, y, w, h, r):
    r = max(0, min(r, w / 2, h / 2))
    return ("M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s Z" % tuple(
        fmt(float(v)) for v in (x + r, y, x + w - r, r, r, x + w, y + r, y + h - r, r, r, x + w - r, y + h,
                                x + r, r, r, x, y + h - r, y + r, r, r, x + r, y)))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star_path(cx, cy, r_out, r_in, n=5, rot=-90, round_out=0.18):
    """A star with softly rounded tips (quadratic corners)."""
    pts = star_points(cx, cy, r_out, r_in, n, rot)
    m = len(pts)
    d = []
    for i in range(m):
        p0 = pts[i - 1]
        p1 = pts[i]
        p2 = pts[(i + 1) % m]
        t = round_out if i % 2 == 0 else 0.08
        a = (p1[0] + (p0[0] - p1[0]) * t, p1[1] + (p0[1] - p1[1]) * t)
        b = (p1[0] + (p2[0] - p1[0]) * t, p1[1] + (p2[1] - p1[1]) * t)
        d.append(("M" if i == 0 else "L") + "%s %s" % (fmt(a[0]), fmt(a[1])))
        d.append("Q%s %s %s %s" % (fmt(p1[0]), fmt(p1[1]), fmt(b[0]), fmt(b[1])))
    return " ".join(d) + " Z"


def heart_path(cx, cy, w, h):
    """Heart centred on (cx, cy), w wide and h tall."""
    x0 = cx - w / 2
    y0 = cy - h / 2

    def P(u, v):
        return "%s %s" % (fmt(x0 + u * w), fmt(y0 + v * h))
    return ("M" + P(0.5, 0.98) +
            " C" + P(0.36, 0.84) + " " + P(0.0, 0.62) + " " + P(0.0, 0.33) +
            " C" + P(0.0, 0.1) + " " + P(0.2, 0.0) + " " + P(0.3, 0.0) +
            " C" + P(0.42, 0.0) + " " + P(0.48, 0.07) + " " + P(0.5, 0.15) +
            " C" + P(0.52, 0.07) + " " + P(0.58, 0.0) + " " + P(0.7, 0.0) +
            " C" + P(0.8, 0.0) + " " + P(1.0, 0.1) + " " + P(1.0, 0.33) +
            " C" + P(1.0, 0.62) + " " + P(0.64, 0.84) + " " + P(0.5, 0.98) + " Z")


# ---------------------------------------------------------------------------
# Text


def text(svg, s, x, y, font="black", size=24, fill="#ffffff", stroke=None, stroke_w=0,
         anchor="middle", max_w=None, shadow=None, spacing=0.0, opacity=None, extra=""):
    """Text whose capital letters are vertically centred on y. Returns the size used."""
    family, weight, _ = FONT_FILES[font]
    size = fit_size(s, font, size, max_w, spacing)
    m = metrics(font)
    base = y + m.cap_height * size / m.upm / 2.0
    parts = ['xml:space="preserve"', attrs(x=x, y=base, font_family=family, font_weight=weight, font_size=size,
                                            text_anchor=anchor, fill=fill, opacity=opacity)]
    if spacing:
        parts.append(attrs(letter_spacing=spacing))
    if stroke:
        parts.append(attrs(stroke=stroke, stroke_width=stroke_w, stroke_linejoin="round",
                           paint_order="stroke"))
    if shadow:
        parts.append('filter="%s"' % shadow)
    if extra:
        parts.append(extra)
    svg.add("<text %s>%s</text>" % (" ".join(parts), esc(s)))
    return size
