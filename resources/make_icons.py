#!/usr/bin/env python3
"""Draws every Lumiko xD image from scratch and writes the resource files.

The artwork is a smiling yellow sun with red rays.  Shapes are described
analytically and rasterised with supersampling, so each size is drawn at
its own resolution.  Only the Python standard library is used and the
output is deterministic: running the script again rewrites identical bytes.

Usage (from the repository root):  python3 resources/make_icons.py [--out DIR]
With --out the files go under DIR instead of resources/, for comparing a
fresh drawing with the committed files.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = HERE

# ---------------------------------------------------------------------------
# Colours (straight RGB, 0..255)
# ---------------------------------------------------------------------------
RAY_BASE = (238, 64, 30)
RAY_TIP = (204, 22, 34)
RAY_EDGE = (150, 14, 24)
DISC_LIGHT = (255, 236, 96)
DISC_DARK = (250, 192, 0)
DISC_EDGE = (212, 116, 0)
FACE = (62, 34, 14)
CHEEK = (255, 128, 96)
GLINT = (255, 250, 232)


def _mix(a, b, t):
    t = 0.0 if t < 0.0 else (1.0 if t > 1.0 else t)
    return (a[0] + (b[0] - a[0]) * t,
            a[1] + (b[1] - a[1]) * t,
            a[2] + (b[2] - a[2]) * t)


# ---------------------------------------------------------------------------
# The sun, as a function from a point to a colour
# ---------------------------------------------------------------------------
class Sun:
    """Geometry of the sun for a w x h pixel box.

    Coordinates are pixels with the origin at the box centre and y pointing
    down.  Detail is reduced for small boxes so the face stays readable.
    """

    def __init__(self, w, h):
        self.w, self.h = w, h
        half = min(w, h) / 2.0
        small = half <= 9.0
        medium = not small and half <= 16.5
        self.small = small

        # Rays end on an ellipse that fits the box, so a non-square box is
        # filled in both directions.
        margin = 0.25 if small else max(0.5, half * 0.02)
        self.ax = w / 2.0 - margin
        self.ay = h / 2.0 - margin

        if small:
            # hand-tuned for 15..18 pixel boxes: big face, short blunt rays
            self.R = half - 2.45
            self.gap = 0.45
            self.nrays = 8
            self.ray_half = 1.05
            self.ray_tip = 0.55
        elif medium:
            self.R = half * 0.58
            self.gap = half * 0.07
            self.nrays = 12
            self.ray_half = half * 0.13
            self.ray_tip = 0.12
        else:
            self.R = half * 0.56
            self.gap = half * 0.06
            self.nrays = 12 if half < 28.0 else 16
            self.ray_half = half * (0.12 if half < 28.0 else 0.095)
            self.ray_tip = 0.0
        self.alternate = not small and not medium
        self.ray_outline = max(0.0, half * 0.018) if not small else 0.0
        self.edge = max(0.8, self.R * 0.06)

        R = self.R
        if small:
            # keep the eyes on whole pixels: the centre of an odd box sits
            # on a pixel centre, that of an even box on a pixel corner
            self.eye_x = 2.0 if w % 2 else 2.5
            self.eye_y = -2.0 if h % 2 == 0 else -1.5
            self.eye_rx = 0.55
            self.eye_ry = 1.05
            self.mouth_cy = -0.6
            self.mouth_r = 3.1
            self.mouth_w = 0.55
            self.mouth_a0 = math.radians(30)
            self.mouth_a1 = math.radians(150)
        else:
            self.eye_x = R * 0.36
            self.eye_y = -R * 0.22
            self.eye_rx = max(0.62, R * 0.12)
            self.eye_ry = max(0.95, R * 0.19)
            self.mouth_cy = -R * 0.05
            self.mouth_r = R * 0.52
            self.mouth_w = max(0.95, R * 0.11) / 2.0
            self.mouth_a0 = math.radians(28)
            self.mouth_a1 = math.radians(152)
        self.cheeks = half >= 23.0
        self.glint = half >= 31.0

        self.ray_in = R + self.gap
        self.rays = []
        for k in range(self.nrays):
            th = 2.0 * math.pi * k / self.nrays - math.pi / 2.0
            c, s = math.cos(th), math.sin(th)
            reach = 1.0 / math.sqrt((c / self.ax) ** 2 + (s / self.ay) ** 2)
            if self.alternate and k % 2 == 1:
                reach = self.ray_in + (reach - self.ray_in) * 0.72
            self.rays.append((c, s, reach))
        self.reach_max = max(r[2] for r in self.rays)
        self.sector = 2.0 * math.pi / self.nrays

    def _ray(self, x, y, r):
        if r < self.ray_in - 0.01 * self.R or r > self.reach_max:
            return None
        th = math.atan2(y, x) + math.pi / 2.0
        k = int(round(th / self.sector)) % self.nrays
        c, s, reach = self.rays[k]
        along = x * c + y * s
        across = abs(-x * s + y * c)
        if along < self.ray_in or along > reach:
            return None
        t = (along - self.ray_in) / (reach - self.ray_in)
        half = self.ray_half * (1.0 - t * (1.0 - self.ray_tip))
        if across > half:
            return None
        if self.ray_outline > 0.0:
            # distance to the slanted side, measured perpendicular to it
            slope = self.ray_half * (1.0 - self.ray_tip) / (reach - self.ray_in)
            d = (half - across) / math.sqrt(1.0 + slope * slope)
            if d < self.ray_outline or along - self.ray_in < self.ray_outline:
                return RAY_EDGE
        return _mix(RAY_BASE, RAY_TIP, t)

    def _in_mouth(self, x, y):
        dx, dy = x, y - self.mouth_cy
        a = math.atan2(dy, dx)
        if self.mouth_a0 <= a <= self.mouth_a1:
            return abs(math.hypot(dx, dy) - self.mouth_r) <= self.mouth_w
        for ang in (self.mouth_a0, self.mouth_a1):
            ex = self.mouth_r * math.cos(ang)
            ey = self.mouth_r * math.sin(ang)
            if (dx - ex) ** 2 + (dy - ey) ** 2 <= self.mouth_w ** 2:
                return True
        return False

    def colour(self, x, y):
        """Colour at (x, y) as (r, g, b, alpha) or None when empty."""
        r = math.hypot(x, y)
        R = self.R
        if r > R:
            col = self._ray(x, y, r)
            return None if col is None else (col[0], col[1], col[2], 1.0)

        # face features
        ax = abs(x)
        ex, ey = (ax - self.eye_x) / self.eye_rx, (y - self.eye_y) / self.eye_ry
        if ex * ex + ey * ey <= 1.0:
            if self.glint:
                gx = (ax - self.eye_x + self.eye_rx * 0.3) / (self.eye_rx * 0.38)
                gy = (y - self.eye_y + self.eye_ry * 0.4) / (self.eye_ry * 0.3)
                if gx * gx + gy * gy <= 1.0:
                    return GLINT + (1.0,)
            return FACE + (1.0,)
        if self._in_mouth(x, y):
            return FACE + (1.0,)

        if r > R - self.edge:
            return DISC_EDGE + (1.0,)
        # soft light from the upper left
        hx, hy = x + R * 0.35, y + R * 0.40
        col = _mix(DISC_LIGHT, DISC_DARK, math.hypot(hx, hy) / (R * 1.25))
        if self.cheeks:
            cx = (ax - R * 0.60) / (R * 0.16)
            cy = (y - R * 0.16) / (R * 0.11)
            q = cx * cx + cy * cy
            if q <= 1.0:
                col = _mix(col, CHEEK, 0.55 * (1.0 - q * q))
        return (col[0], col[1], col[2], 1.0)


def render(w, h):
    """Returns w*h straight-alpha pixels as (r, g, b, a) floats in 0..1."""
    sun = Sun(w, h)
    n = 8 if max(w, h) <= 64 else (6 if max(w, h) <= 128 else 4)
    offs = [(i + 0.5) / n for i in range(n)]
    inv = 1.0 / (n * n)
    cx, cy = w / 2.0, h / 2.0
    lim = sun.reach_max + 1.5
    out = []
    for py in range(h):
        for px in range(w):
            if math.hypot(px + 0.5 - cx, py + 0.5 - cy) > lim:
                out.append((0.0, 0.0, 0.0, 0.0))
                continue
            ar = ag = ab = aa = 0.0
            for oy in offs:
                y = py + oy - cy
                for ox in offs:
                    c = sun.colour(px + ox - cx, y)
                    if c is not None:
                        ar += c[0]
                        ag += c[1]
                        ab += c[2]
                        aa += c[3]
            if aa <= 0.0:
                out.append((0.0, 0.0, 0.0, 0.0))
            else:
                out.append((ar / aa / 255.0, ag / aa / 255.0,
                            ab / aa / 255.0, aa * inv))
    return out


def to_rgba8(pixels):
    res = []
    for r, g, b, a in pixels:
        a8 = int(round(a * 255.0))
        if a8 == 0:
            res.append((0, 0, 0, 0))
        else:
            res.append((int(round(r * 255.0)), int(round(g * 255.0)),
                        int(round(b * 255.0)), a8))
    return res


# ---------------------------------------------------------------------------
# PNG
# ---------------------------------------------------------------------------
def _chunk(kind, data):
    crc = zlib.crc32(kind + data) & 0xFFFFFFFF
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def png_bytes(w, h, rgba):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for r, g, b, a in rgba[y * w:(y + 1) * w]:
            raw += bytes((r, g, b, a))
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + _chunk(b"IEND", b""))


# ---------------------------------------------------------------------------
# BMP / ICO
# ---------------------------------------------------------------------------
def _pad4(n):
    return (n + 3) & ~3


def bitmap_info_header(w, h, bpp, size_image, colours=0, ppm=0):
    return struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, size_image,
                       ppm, ppm, colours, 0)


def status_bmp(w, h):
    """24-bit bitmap on pure white; white is kept for the background only."""
    px = render(w, h)
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            r, g, b, a = px[y * w + x]
            if a < 0.22:
                rgb = (255, 255, 255)
            else:
                rgb = [int(round((c * a + (1.0 - a)) * 255.0)) for c in (r, g, b)]
                if rgb == [255, 255, 255]:
                    rgb = [254, 254, 254]
            row += bytes((rgb[2], rgb[1], rgb[0]))
        row += b"\0" * (_pad4(w * 3) - w * 3)
        rows.append(bytes(row))
    data = b"".join(reversed(rows))
    info = bitmap_info_header(w, h, 24, len(data), 0, 2835)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0,
                         14 + len(info))
    return header + info + data


PALETTE_16 = [
    (0, 0, 0), (62, 34, 14), (128, 60, 20), (150, 14, 24),
    (204, 22, 34), (238, 64, 30), (212, 116, 0), (240, 150, 40),
    (250, 192, 0), (255, 214, 40), (255, 236, 96), (255, 246, 170),
    (255, 140, 110), (128, 128, 128), (192, 192, 192), (255, 255, 255),
]


def palette_256():
    """Fixed palette: the artwork's colours and the blends between
    neighbouring areas, so antialiased edges keep their hue."""
    disc_mid = _mix(DISC_LIGHT, DISC_DARK, 0.5)
    ramps = [
        (FACE, DISC_LIGHT, 20), (FACE, disc_mid, 20), (FACE, DISC_DARK, 20),
        (FACE, DISC_EDGE, 10), (FACE, CHEEK, 8), (FACE, GLINT, 12),
        (DISC_LIGHT, DISC_DARK, 24), (DISC_EDGE, DISC_DARK, 14),
        (DISC_EDGE, disc_mid, 10), (disc_mid, CHEEK, 10),
        (DISC_DARK, CHEEK, 8), (RAY_EDGE, RAY_BASE, 14),
        (RAY_BASE, RAY_TIP, 10), (RAY_EDGE, RAY_TIP, 8),
        (RAY_BASE, DISC_EDGE, 10), (RAY_EDGE, DISC_EDGE, 8),
        (DISC_LIGHT, GLINT, 6), ((0, 0, 0), (255, 255, 255), 16),
    ]
    pal = [FACE, DISC_LIGHT, DISC_DARK, DISC_EDGE, RAY_BASE, RAY_TIP,
           RAY_EDGE, CHEEK, GLINT]
    for a, b, steps in ramps:
        for i in range(steps):
            pal.append(_mix(a, b, (i + 1.0) / (steps + 1.0)))
    pal = [tuple(int(round(v)) for v in c) for c in pal]
    # transparent pixels use index 0, keep it black
    pal = [(0, 0, 0)] + pal
    assert len(pal) <= 256, len(pal)
    while len(pal) < 256:
        pal.append((0, 0, 0))
    return pal


def _nearest(pal, cache, rgb):
    idx = cache.get(rgb)
    if idx is None:
        best = None
        for i, p in enumerate(pal):
            # weighted distance, eyes are most sensitive to green
            d = (2 * (p[0] - rgb[0]) ** 2 + 4 * (p[1] - rgb[1]) ** 2
                 + 3 * (p[2] - rgb[2]) ** 2)
            if best is None or d < best:
                best, idx = d, i
        cache[rgb] = idx
    return idx


def _and_mask(w, h, rgba, opaque):
    stride = _pad4((w + 7) // 8)
    rows = []
    for y in range(h):
        row = bytearray(stride)
        for x in range(w):
            if not opaque(rgba[y * w + x]):
                row[x >> 3] |= 0x80 >> (x & 7)
        rows.append(bytes(row))
    return b"".join(reversed(rows))


def ico_image(size, bpp, rgba):
    """One icon image as a DIB (header, palette, XOR bitmap, AND mask)."""
    w = h = size
    if bpp == 32:
        rows = []
        for y in range(h):
            row = bytearray()
            for r, g, b, a in rgba[y * w:(y + 1) * w]:
                row += bytes((b, g, r, a))
            rows.append(bytes(row))
        xor = b"".join(reversed(rows))
        mask = _and_mask(w, h, rgba, lambda p: p[3] > 0)
        pal_bytes = b""
        ncol = 0
    else:
        pal = PALETTE_16 if bpp == 4 else palette_256()
        cache = {}
        opaque = lambda p: p[3] >= 128
        stride = _pad4((w * bpp + 7) // 8)
        rows = []
        for y in range(h):
            idx = []
            for p in rgba[y * w:(y + 1) * w]:
                idx.append(_nearest(pal, cache, p[:3]) if opaque(p) else 0)
            row = bytearray(stride)
            if bpp == 8:
                row[:w] = bytes(idx)
            else:
                for x, i in enumerate(idx):
                    row[x >> 1] |= i << (4 if x % 2 == 0 else 0)
            rows.append(bytes(row))
        xor = b"".join(reversed(rows))
        mask = _and_mask(w, h, rgba, opaque)
        pal_bytes = b"".join(bytes((b, g, r, 0)) for r, g, b in pal)
        ncol = len(pal)
    info = bitmap_info_header(w, 2 * h, bpp, len(xor) + len(mask), ncol)
    return info + pal_bytes + xor + mask


def ico_file(entries):
    """entries: list of (size, bpp, dib bytes)."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    body = b""
    for size, bpp, dib in entries:
        dim = 0 if size >= 256 else size
        ncol = 16 if bpp == 4 else 0
        out += struct.pack("<BBBBHHII", dim, dim, ncol, 0, 1, bpp, len(dib),
                           offset)
        offset += len(dib)
        body += dib
    return out + body


# ---------------------------------------------------------------------------
# Text resources
# ---------------------------------------------------------------------------
MANIFEST = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="Lumiko.LumikoXD" version="1.0.0.0" processorArchitecture="*"/>
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
  <compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">
    <application>
      <!-- Windows 10 and Windows 11, which share this identifier -->
      <supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>
    </application>
  </compatibility>
  <!-- Sharp at every scale: the window sizes itself for each monitor's
       resolution (per-monitor v2), per-monitor v1 or system-wide where
       Windows knows no better. -->
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>
    </windowsSettings>
  </application>
</assembly>
"""

RC = """// Windows resources for Lumiko xD (generated by make_icons.py)

MAINICON ICON "lumiko.ico"

// CREATEPROCESS_MANIFEST_RESOURCE_ID (1), RT_MANIFEST (24)
1 24 "lumiko.manifest"
"""


def write(rel, data):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(path, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (os.path.relpath(path), len(data)))


def main():
    write("status-icon.bmp", status_bmp(15, 18))
    # The same drawn at twice the size, for screens of device pixel ratio 2.
    write("status-icon@2x.bmp", status_bmp(30, 36))

    images = {}
    for n in (16, 32, 48, 64, 128, 256):
        images[n] = to_rgba8(render(n, n))
        write("icons/hicolor/%dx%d/apps/lumiko.png" % (n, n),
              png_bytes(n, n, images[n]))

    layout = [(16, 4), (16, 8), (16, 32), (32, 8), (32, 32), (48, 8), (48, 32)]
    write("lumiko.ico", ico_file([(s, b, ico_image(s, b, images[s]))
                                  for s, b in layout]))
    write("lumiko.manifest", MANIFEST)
    write("lumiko.rc", RC)


if __name__ == "__main__":
    import sys
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        OUT = os.path.abspath(sys.argv[2])
    elif len(sys.argv) != 1:
        sys.exit("usage: make_icons.py [--out DIR]")
    main()
