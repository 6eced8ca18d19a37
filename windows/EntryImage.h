#pragma once

#include "Gdi.h"

#include <windows.h>

#include <functional>
#include <string>

// The preview's entry kept as a picture. The list repaints it at every
// refresh tick, five times a second, while it changes only when the status
// does: it is drawn once into a bitmap when what it shows changes, and each
// repaint is one copy of that bitmap. The picture reaches down to the
// entry's last line; below it the list is plain (the entry's background,
// then the window's below the entry), filled at each repaint rather than
// held, so that a short status keeps a small picture.
class EntryImage
{
public:
    // All the entry's drawing depends on.
    struct Source {
        std::u16string name;
        std::u16string status;
        RECT area{};        // the entry with the strip below it, in the list's client area
        int itemBottom = 0; // where the entry ends and the strip begins
        UINT dpi = 0;
        bool selected = false;
        COLORREF background = 0; // the entry's
        COLORREF text = 0;
        COLORREF window = 0; // the strip's
        bool operator==(const Source &other) const
        {
            return name == other.name && status == other.status && EqualRect(&area, &other.area)
                   && itemBottom == other.itemBottom && dpi == other.dpi && selected == other.selected
                   && background == other.background && text == other.text && window == other.window;
        }
    };

    // Shows the entry drawn from `source` on `canvas`. When it was last drawn
    // from another source, `bottom` tells below which row nothing but the
    // plain colours is drawn, and `draw` draws it all onto a canvas of the
    // same coordinates. Where GDI has no room for the picture, `draw` draws
    // straight onto `canvas`.
    void Show(HDC canvas, const Source &source, const std::function<int()> &bottom,
              const std::function<void(HDC)> &draw);

    // Drops the picture (its fonts or images changed); the next Show draws afresh.
    void Forget();

private:
    MemoryCanvas memory;
    OwnedBitmap picture;
    SIZE pictureSize{};
    Source drawnFrom;
    bool drawn = false;
};
