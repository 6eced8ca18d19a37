#pragma once

#include "Gdi.h"

#include <windows.h>

#include <functional>
#include <string>

// The preview's entry kept as a picture. The list repaints it at every
// refresh tick, five times a second, while it changes only when the status
// does: it is drawn once into a bitmap when what it shows changes, and each
// repaint is one copy of that bitmap.
class EntryImage {
public:
    // All the entry's drawing depends on.
    struct Source {
        std::u16string name;
        std::u16string status;
        RECT area{}; // the entry with the strip below it, in the list's client area
        UINT dpi = 0;
        bool selected = false;
        COLORREF background = 0;
        COLORREF text = 0;
        bool operator==(const Source &other) const
        {
            return name == other.name && status == other.status && EqualRect(&area, &other.area) &&
                   dpi == other.dpi && selected == other.selected && background == other.background &&
                   text == other.text;
        }
    };

    // Copies the entry drawn from `source` to `canvas` at `source.area`,
    // having it drawn first by `draw` (onto a canvas of the same
    // coordinates) when it was last drawn from another source. Where GDI has
    // no room for the picture, `draw` draws straight onto `canvas`.
    void Show(HDC canvas, const Source &source, const std::function<void(HDC)> &draw);

    // Drops the picture (its fonts or images changed); the next Show draws afresh.
    void Forget();

private:
    MemoryCanvas memory;
    OwnedBitmap picture;
    Source drawnFrom;
    bool drawn = false;
};
