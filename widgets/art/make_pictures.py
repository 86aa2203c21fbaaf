#!/usr/bin/env python3
"""Draws the toolkit's built-in pictures and writes them as XPM data into C++ sources.

Run from this folder: python3 make_pictures.py. It rewrites ../paint/VistaPictures.cxx and
../MessageIcons.cxx. Every picture is rendered with 4 x 4 samples per pixel so edges are smooth.
"""
import math

CODES1 = " .+@#$%&*=-;>,')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ`"
SS = 4


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(3))


def render(w, h, shade, ss=SS):
    """shade(x, y) -> (r, g, b) or None (transparent); returns rows of colours or None."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            acc = [0.0, 0.0, 0.0]
            n = 0
            for sy in range(ss):
                for sx in range(ss):
                    c = shade(x + (sx + 0.5) / ss, y + (sy + 0.5) / ss)
                    if c is not None:
                        n += 1
                        for i in range(3):
                            acc[i] += c[i]
            if n * 2 < ss * ss:
                row.append(None)
            else:
                row.append(tuple(clamp(a / n) for a in acc))
        rows.append(row)
    return rows


def limit_colours(rows, maxn, exact=()):
    """Merges the closest colours until at most maxn remain (small pictures, one code per pixel).
    A colour in exact is never merged into another one."""
    cols = sorted({c for r in rows for c in r if c is not None})
    mapping = {c: c for c in cols}
    while len(cols) > maxn:
        best = None
        for i in range(len(cols)):
            for j in range(i + 1, len(cols)):
                if cols[i] in exact and cols[j] in exact:
                    continue
                d = sum((cols[i][k] - cols[j][k]) ** 2 for k in range(3))
                if best is None or d < best[0]:
                    best = (d, i, j)
        _, i, j = best
        if cols[j] in exact:
            i, j = j, i
        keep, drop = cols[i], cols[j]
        for k, v in mapping.items():
            if v == drop:
                mapping[k] = keep
        cols.pop(j)
    return [[None if c is None else mapping[c] for c in r] for r in rows]


def to_xpm(name, rows, cpp):
    h = len(rows)
    w = len(rows[0])
    cols = sorted({c for r in rows for c in r if c is not None})
    has_none = any(c is None for r in rows for c in r)
    codes = []
    if cpp == 1:
        codes = list(CODES1)
    else:
        codes = [a + b for a in CODES1 for b in CODES1]
    assert len(cols) + has_none <= len(codes), name
    table = {}
    idx = 0
    if has_none:
        table[None] = codes[idx]
        idx += 1
    for c in cols:
        table[c] = codes[idx]
        idx += 1
    out = [f'const char *const {name}[] = {{', f'    "{w} {h} {len(table)} {cpp}",']
    if has_none:
        out.append(f'    "{table[None]}\\tc None",')
    for c in cols:
        out.append(f'    "{table[c]}\\tc #{c[0]:02X}{c[1]:02X}{c[2]:02X}",')
    for r in rows:
        out.append('    "' + ''.join(table[c] for c in r) + '",')
    out.append('};')
    return '\n'.join(out) + '\n'


def transpose(rows):
    return [list(r) for r in zip(*rows)]


# ---- round buttons (12 x 12) ----------------------------------------------------------------

def round_face(ring_top, ring_bottom, field_top, field_bottom, outside, outside2, dot=None):
    """Colours that are meant to be seen as given are constant over a whole pixel (they follow the
    pixel's row or centre, not the sample), so the pixels wholly inside a part show them exactly;
    only the edges between the parts are blended."""
    cx, cy = 6.0, 6.0

    def shade(x, y):
        px, py = int(x), int(y)
        d = math.hypot(x - cx, y - cy)
        if d > 6.0:
            # the two bottom-right pixels outside the ring
            return outside2 if (px >= 10 and py >= 11) else outside
        if d > 4.8:
            # the top and the middle of the sides in one colour, darkening towards the bottom row
            return mix(ring_top, ring_bottom, (py - 5) / 6.0)
        if dot is not None and d < 3.3:
            inner_c, mid_c, outer_c, dark0, dark1 = dot
            if d < 2.0:
                # a bright centre lit from the top left: the lightest pixel, a blend, then the
                # middle colour and the outer one
                t = math.hypot(px + 0.5 - cx + 0.7, py + 0.5 - cy + 0.7) / 2.6
                if t < 0.2:
                    return inner_c
                if t < 0.4:
                    return mix(inner_c, mid_c, (t - 0.2) / 0.2)
                return mid_c if t < 0.6 else outer_c
            return mix(dark0, dark1, (py - 3) / 5.0)
        return mix(field_top, field_bottom, (py - 2) / 7.0)
    return shade


def round_picture(name, face, exact):
    return to_xpm(name, limit_colours(render(12, 12, face), 60, exact), 1)


def round_pictures():
    un = ((145, 146, 146), (142, 143, 143), (181, 186, 191), (240, 240, 241), (244, 244, 244), (241, 241, 241))
    dot = ((116, 255, 255), (50, 202, 255), (13, 160, 243), (23, 51, 72), (71, 100, 122))
    ch = ((89, 137, 165), (85, 134, 163), (196, 212, 224), (240, 244, 247), (244, 244, 244), (255, 255, 255))
    ina = ((179, 180, 180), (177, 178, 178), (203, 206, 209), (244, 244, 245), (247, 247, 247), (245, 245, 245))
    return [round_picture('g_roundunchecked', round_face(*un), un),
            round_picture('g_roundchecked', round_face(*ch, dot=dot), ch[:2] + ch[4:] + dot),
            round_picture('g_roundinactive', round_face(*ina), ina)]


# ---- scrollbar arrows and grips -------------------------------------------------------------

TRACK_COLUMNS = [227, 231, 237] + [240] * 10 + [241, 242]

BUTTONS = {
    # border, left band (from, to), right band (from, to), inner column, triangle colour
    'high': ((152, 152, 152), ((245, 245, 245), (233, 233, 233)), ((218, 218, 218), (192, 192, 192)),
             (207, 207, 207), (40, 40, 40)),
    'hover': ((60, 127, 177), ((254, 254, 254), (214, 238, 251)), ((169, 219, 246), (156, 202, 227)),
              (221, 221, 221), (12, 38, 52)),
    'pressed': ((24, 89, 138), ((233, 247, 253), (181, 228, 247)), ((111, 202, 240), (102, 186, 221)),
                (161, 203, 221), (12, 38, 52)),
}


def in_triangle(x, y, up):
    # 7 pixels wide at its base, 4 rows high, centred in 15 x 16.
    cx = 7.5
    top, base = (6.0, 10.0) if up else (10.0, 6.0)
    t = (y - top) / (base - top)
    if t < 0 or t > 1:
        return False
    half = 0.5 + 3.0 * t
    return abs(x - cx) <= half


def arrow(kind, up):
    def shade(x, y):
        if in_triangle(x, y, up):
            if kind == 'normal':
                return (30, 30, 30) if abs(x - 7.5) < 2.5 else (70, 70, 70)
            return BUTTONS[kind][4]
        col = int(x)
        if kind == 'normal':
            g = TRACK_COLUMNS[col]
            if not up and y > 11:
                g = g + (246 - g) * (y - 11) / 5.0
            return (g, g, g)
        border, band1, band2, inner, _ = BUTTONS[kind]
        # rounded corners: the pixels outside a radius-2 corner show the track
        for cxr, cyr in ((2.0, 2.0), (13.0, 2.0), (2.0, 14.0), (13.0, 14.0)):
            dx = max(0.0, abs(x - cxr) - 0.0) if (x < 2 and cxr == 2.0) or (x > 13 and cxr == 13.0) else 0
            dy = abs(y - cyr) if (y < 2 and cyr == 2.0) or (y > 14 and cyr == 14.0) else 0
            if dx and dy and math.hypot(dx, dy) > 2.0:
                g = TRACK_COLUMNS[col]
                return (g, g, g)
        if x < 1 or x >= 14 or y < 1 or y >= 15:
            return border
        if col >= 13:
            return inner
        t = (y - 1) / 14.0
        if col <= 6:
            return mix(band1[0], band1[1], (x - 1) / 6.0)
        return mix(band2[0], band2[1], (x - 7) / 6.0)
    return shade


GRIPS = {
    'normal': ((59, 58, 58), (250, 250, 250)),
    'hover': ((44, 98, 140), (235, 246, 253)),
    'pressed': ((14, 56, 92), (200, 230, 245)),
}


def grip(kind):
    dark, light = GRIPS[kind]

    def shade(x, y):
        row = int(y)
        if 1 <= x < 8 and row in (1, 4, 7):
            return dark
        if 2 <= x < 9 and row in (2, 5, 8):
            return light
        return None
    return shade


def scroll_pictures():
    out = []
    for kind in ('normal', 'high', 'hover', 'pressed'):
        up = render(15, 16, arrow(kind, True))
        down = render(15, 16, arrow(kind, False))
        out.append(to_xpm(f'g_scrollup_{kind}', limit_colours(up, 80), 1))
        out.append(to_xpm(f'g_scrolldown_{kind}', limit_colours(down, 80), 1))
        out.append(to_xpm(f'g_scrollleft_{kind}', limit_colours(horizontal(up, kind), 80), 1))
        out.append(to_xpm(f'g_scrollright_{kind}', limit_colours(horizontal(down, kind), 80), 1))
    for kind in ('normal', 'hover', 'pressed'):
        rows = render(9, 10, grip(kind), ss=1)
        base = {'normal': (225, 225, 225), 'hover': (190, 228, 248), 'pressed': (120, 200, 235)}[kind]
        rows = [[base if c is None else c for c in r] for r in rows]
        out.append(to_xpm(f'g_vgrip_{kind}', rows, 1))
        if kind != 'pressed':
            out.append(to_xpm(f'g_hgrip_{kind}', transpose(rows), 1))
    return out


def horizontal(rows, kind):
    """A left or right arrow from an up or down one; the plain one sits on the horizontal track."""
    t = transpose(rows)
    if kind != 'normal':
        return t
    hrows = [224, 229, 234] + [237] * 10 + [239, 240]
    fixed = []
    for y, r in enumerate(t):
        fixed.append([(hrows[y],) * 3 if c[0] == c[1] == c[2] and c[0] > 200 else c for c in r])
    return fixed


# ---- 48 x 48 message icons ------------------------------------------------------------------

def lit_disc(x, y, rim, face, glare_colour, glare_weight, mark):
    """A round icon: a rim shaded from rim[0] at the top to rim[1], the mark(x, y) colour (or None
    where the mark is not), and a face shaded light-middle-dark from the top left with a glare."""
    d = math.hypot(x - 24.0, y - 23.0)
    if d > 21.0:
        return None
    if d > 21.0 - 1.6:
        return mix(rim[0], rim[1], (y - 2) / 42.0)
    m = mark(x, y)
    if m is not None:
        return m
    t = math.hypot(x - 15.0, y - 10.0) / 36.0
    c = mix(face[0], face[1], t * 1.4) if t < 0.7 else mix(face[1], face[2], (t - 0.7) / 0.5)
    glare = max(0.0, 1.0 - math.hypot((x - 20.0) / 14.0, (y - 9.0) / 6.5))
    return mix(c, glare_colour, glare * glare_weight)


def info_icon(x, y):
    # the letter i: a dot and a stem with a small foot, on a blue disc
    def letter(x, y):
        if math.hypot(x - 24.0, y - 12.5) < 3.3:
            return (255, 255, 255)
        if 21.0 <= x <= 27.0 and 18.0 <= y <= 35.0:
            return mix((255, 255, 255), (236, 240, 250), (y - 18) / 17.0)
        if 18.5 <= x <= 29.5 and 33.0 <= y <= 35.5:
            return (244, 246, 252)
        return None
    return lit_disc(x, y, ((200, 200, 205), (120, 122, 130)), ((215, 223, 245), (70, 110, 205), (26, 58, 155)),
                    (245, 248, 255), 0.6, letter)


def warning_icon(x, y):
    # grey base with a soft shadow
    base = ((x - 24.0) / 21.0) ** 2 + ((y - 43.5) / 3.6) ** 2
    top = (24.0, 3.0)
    left = (3.0, 41.0)
    right = (45.0, 41.0)

    def side(p, a, b):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
    p = (x, y)
    s1 = side(p, top, right)
    s2 = side(p, right, left)
    s3 = side(p, left, top)
    inside = s1 >= 0 and s2 >= 0 and s3 >= 0
    if inside:
        edge = min(abs(s1) / 46.0, abs(s2) / 42.0, abs(s3) / 46.0)
        if edge < 1.4:
            return mix((170, 110, 0), (120, 80, 0), (y - 3) / 38.0)
        # exclamation mark: a tapered stem and a round dot
        if 14.0 <= y <= 31.0:
            half = 2.6 - (y - 14.0) * 0.06
            if abs(x - 24.0) <= half:
                return (20, 20, 20)
        if math.hypot(x - 24.0, y - 35.5) < 2.5:
            return (20, 20, 20)
        t = (y - 3.0) / 38.0
        c = mix((255, 236, 120), (250, 200, 40), t * 1.3) if t < 0.75 else mix((250, 200, 40), (225, 160, 10), (t - 0.75) * 4)
        glow = max(0.0, 1.0 - math.hypot((x - 24.0) / 8.0, (y - 16.0) / 10.0))
        return mix(c, (255, 250, 210), glow * 0.5)
    if base <= 1.0:
        g = 120 + 110 * base
        return (g, g, g + 4)
    return None


def error_icon(x, y):
    # a white cross of two round-ended bars, on a red disc
    def bar(dx, dy):
        t = max(-8.5, min(8.5, ((x - 24.0) * dx + (y - 23.0) * dy) / math.sqrt(2.0)))
        px, py = 24.0 + t * dx / math.sqrt(2.0), 23.0 + t * dy / math.sqrt(2.0)
        return math.hypot(x - px, y - py)

    def cross(x, y):
        if min(bar(1, 1), bar(1, -1)) < 3.2:
            return mix((255, 255, 255), (246, 232, 230), (y - 12) / 22.0)
        return None
    return lit_disc(x, y, ((215, 120, 110), (130, 20, 15)), ((250, 190, 180), (215, 45, 35), (150, 15, 10)),
                    (255, 240, 236), 0.5, cross)


def icons():
    out = []
    out.append(to_xpm('g_infoicon_xpm', render(48, 48, info_icon), 2))
    out.append(to_xpm('g_warningicon_xpm', render(48, 48, warning_icon), 2))
    out.append(to_xpm('g_erroricon_xpm', render(48, 48, error_icon), 2))
    return out


HEADER = '// Generated by widgets/art/make_pictures.py; edit the drawing there and run it again.\n'

if __name__ == '__main__':
    with open('../paint/VistaPictures.cxx', 'w') as f:
        f.write(HEADER + '#include "VistaPictures.h"\n\n' + '\n'.join(round_pictures() + scroll_pictures()))
    with open('../MessageIcons.cxx', 'w') as f:
        f.write(HEADER + '#include "MessageIcons.h"\n\n#include <FL/Fl_Pixmap.H>\n\nnamespace\n{\n' +
                '\n'.join(icons()) + '} // namespace\n\n' +
                'Fl_Pixmap *infoicon()\n{\n    static Fl_Pixmap icon(g_infoicon_xpm);\n    return &icon;\n}\n\n' +
                'Fl_Pixmap *warningicon()\n{\n    static Fl_Pixmap icon(g_warningicon_xpm);\n    return &icon;\n}\n\n' +
                'Fl_Pixmap *erroricon()\n{\n    static Fl_Pixmap icon(g_erroricon_xpm);\n    return &icon;\n}\n')
