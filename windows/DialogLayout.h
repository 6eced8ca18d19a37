#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The places of a dialog template read back as pixels. Unit1.rc writes the
// window's client size and every control's place in pixels at 96 dpi; the
// dialog manager would take them for dialog units, so after it has created
// the controls, ApplyPixelLayout puts each one where its template says,
// scaled to the window's resolution.
struct ControlPlace {
    int id;
    RECT place; // left, top, right, bottom in the client area
};

struct DialogLayout {
    SIZE client{};
    // The template's font: its size in points, weight, italic, character set, face.
    int fontPoints = 0;
    int fontWeight = FW_NORMAL;
    bool fontItalic = false;
    BYTE fontCharset = DEFAULT_CHARSET;
    std::wstring fontFace;
    std::vector<ControlPlace> controls;
};

// Reads an in-memory DLGTEMPLATEEX (as LoadResource gives it).
DialogLayout ReadDialogLayout(const void *dialogTemplate);

// Loads the template `name` from `module`.
DialogLayout LoadDialogLayout(HINSTANCE module, LPCWSTR name);

// Sizes `dialog`'s client area, its top-left corner kept, and places its
// controls, all scaled from 96 dpi to `dpi`.
void ApplyPixelLayout(HWND dialog, const DialogLayout &layout, UINT dpi);

// The face the window's text is drawn in at `dpi`: the template's own at
// 96 dpi, whose bitmap font has the very pixels the layout was drawn with;
// above that, for "MS Sans Serif", "Microsoft Sans Serif", the outline form
// of the same design that Windows ships, as the bitmap face stops growing
// at its largest size (about 12 points at 96 dpi).
std::wstring DialogFontFace(const DialogLayout &layout, UINT dpi);

// The template's font at `dpi` in DialogFontFace: at 96 dpi the template's
// own; above it the outline face with lines as high as the template's font's
// at 96 dpi, scaled. The caller owns it; null when GDI cannot make it.
HFONT CreateDialogFont(const DialogLayout &layout, UINT dpi);

// The resolution `window` is shown at: its monitor's under per-monitor
// awareness, the system's on Windows before 10 (version 1607).
UINT WindowDpi(HWND window);
