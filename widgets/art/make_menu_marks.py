#!/usr/bin/env python3
"""Draws the check and radio marks of the themed menus and writes them as XPM data.

Run from this folder: python3 make_menu_marks.py. It rewrites ../menu/VistaMenuMarks.cxx. Each mark is a
box with a rounded frame that fills the whole picture (corner pixels blend into the menu panel), with
a tick or a shaded disc in its middle; the inactive marks use the same shapes in greys.
"""
import math

from make_pictures import limit_colours, mix, render, to_xpm

PANEL = (240, 240, 240)


def box(w, h, frame, fill_top, fill_bottom):
    def shade(x, y):
        # distance outside the rounded rectangle inset by half a pixel, corner radius 2
        r = 2.0
        cx = min(max(x, r), w - r)
        cy = min(max(y, r), h - r)
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return PANEL
        if d > r - 1.0 or x < 1 or y < 1 or x > w - 1 or y > h - 1:
            return frame
        return mix(fill_top, fill_bottom, (y - 1) / (h - 2))
    return shade


def tick(base, colour, w, h):
    # two strokes: down-right from the left arm, then up to the top right
    pts = [(w * 0.28, h * 0.52), (w * 0.44, h * 0.68), (w * 0.72, h * 0.32)]

    def seg_dist(px, py, a, b):
        ax, ay = a
        bx, by = b
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - ax - t * dx, py - ay - t * dy)

    def shade(x, y):
        d = min(seg_dist(x, y, pts[0], pts[1]), seg_dist(x, y, pts[1], pts[2]))
        if d < 1.25:
            return colour
        return base(x, y)
    return shade


def disc(base, centre, edge, w, h):
    cx, cy = w / 2.0, h / 2.0

    def shade(x, y):
        d = math.hypot(x - cx, y - cy)
        if d < 4.0:
            # lit from the top left
            t = math.hypot(x - cx + 1.2, y - cy + 1.2) / 5.0
            return mix(centre, edge, t)
        return base(x, y)
    return shade


ACTIVE = dict(frame=(142, 161, 184), fill_top=(230, 239, 244), fill_bottom=(230, 239, 244),
              mark=(33, 60, 130), disc_centre=(96, 140, 214), disc_edge=(22, 48, 116))
INACTIVE = dict(frame=(178, 178, 178), fill_top=(236, 236, 236), fill_bottom=(236, 236, 236),
                mark=(140, 140, 140), disc_centre=(190, 190, 190), disc_edge=(128, 128, 128))


def mark(kind, w, h, look):
    base = box(w, h, look['frame'], look['fill_top'], look['fill_bottom'])
    if kind == 'check':
        shade = tick(base, look['mark'], w, h)
    else:
        shade = disc(base, look['disc_centre'], look['disc_edge'], w, h)
    return limit_colours(render(w, h, shade), 80)


def main():
    out = ['// The check and radio marks of the themed menus (drawn by widgets/art/make_menu_marks.py).',
           '#include "VistaMenuMarks.h"', '']
    out.append(to_xpm('g_menucheck', mark('check', 21, 22, ACTIVE), 1))
    out.append(to_xpm('g_menucheckinactive', mark('check', 22, 22, INACTIVE), 1))
    out.append(to_xpm('g_menuradio', mark('radio', 22, 22, ACTIVE), 1))
    out.append(to_xpm('g_menuradioinactive', mark('radio', 22, 22, INACTIVE), 1))
    with open('../menu/VistaMenuMarks.cxx', 'w') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    main()
