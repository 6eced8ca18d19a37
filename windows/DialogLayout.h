#pragma once

#include <windows.h>

#include <vector>

// The places of a dialog template read back as pixels. Unit1.rc writes the
// window's client size and every control's place in pixels at 96 dpi; the
// dialog manager would take them for dialog units, so after it has created
// the controls, ApplyPixelLayout puts each one where its template says.
struct ControlPlace {
    int id;
    RECT place; // left, top, right, bottom in the client area
};

struct DialogLayout {
    SIZE client{};
    std::vector<ControlPlace> controls;
};

// Reads an in-memory DLGTEMPLATEEX (as LoadResource gives it).
DialogLayout ReadDialogLayout(const void *dialogTemplate);

// Loads the template `name` from `module` and places `dialog` and its controls.
void ApplyPixelLayout(HWND dialog, HINSTANCE module, LPCWSTR name);
