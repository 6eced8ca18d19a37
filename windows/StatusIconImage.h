#pragma once

#include "Gdi.h"

#include <windows.h>

// The status icon as the entry draws it: the keyed picture made see-through
// by the core (PremultipliedStatusIcon), in a 32-bit DIB section of
// premultiplied pixels, made once per resolution and drawn with GdiAlphaBlend.

// The see-through image of `keyed`; empty where GDI cannot read the picture
// or has no room for the image.
OwnedBitmap SeeThroughStatusIcon(HBITMAP keyed);

// Draws `icon` (SeeThroughStatusIcon's) onto `canvas`, stretched to
// `width` x `height` at (`x`, `y`); nothing where GDI has no room for it.
void DrawSeeThroughIcon(HDC canvas, HBITMAP icon, int x, int y, int width, int height);
