#include "DialogLayout.h"

#include "Gdi.h"

#include "PreviewGeometry.h"

#include <cstdint>
#include <cstring>

namespace {

// A cursor over the template's words. The format is little-endian, as is
// every Windows machine this program runs on.
class TemplateReader
{
public:
    explicit TemplateReader(const void *data)
        : at(static_cast<const std::uint8_t *>(data))
        , start(at)
    {}

    template<typename T>
    T read()
    {
        T value;
        std::memcpy(&value, at, sizeof value);
        at += sizeof value;
        return value;
    }

    // A menu, class or title: nothing (0), an ordinal (0xFFFF, number) or a
    // string ending in 0.
    void skipNameOrOrdinal()
    {
        const auto first = read<std::uint16_t>();
        if (first == 0xFFFF)
            read<std::uint16_t>();
        else
            for (auto unit = first; unit != 0; unit = read<std::uint16_t>()) {}
    }

    std::wstring readString()
    {
        std::wstring text;
        for (auto unit = read<std::uint16_t>(); unit != 0; unit = read<std::uint16_t>())
            text += static_cast<wchar_t>(unit);
        return text;
    }

    void skip(std::size_t bytes) { at += bytes; }
    void alignToDword() { at = start + ((at - start + 3) & ~std::ptrdiff_t{3}); }

private:
    const std::uint8_t *at;
    const std::uint8_t *start;
};

} // namespace

DialogLayout ReadDialogLayout(const void *dialogTemplate)
{
    TemplateReader reader(dialogTemplate);
    DialogLayout layout;
    reader.read<std::uint16_t>(); // dlgVer
    reader.read<std::uint16_t>(); // signature, 0xFFFF for the extended form
    reader.read<std::uint32_t>(); // helpID
    reader.read<std::uint32_t>(); // exStyle
    const auto style = reader.read<std::uint32_t>();
    const auto count = reader.read<std::uint16_t>();
    reader.read<std::int16_t>(); // x
    reader.read<std::int16_t>(); // y
    layout.client.cx = reader.read<std::int16_t>();
    layout.client.cy = reader.read<std::int16_t>();
    reader.skipNameOrOrdinal(); // menu
    reader.skipNameOrOrdinal(); // window class
    reader.skipNameOrOrdinal(); // title
    if (style & (DS_SETFONT | DS_SHELLFONT)) {
        layout.fontPoints = reader.read<std::uint16_t>();
        layout.fontWeight = reader.read<std::uint16_t>();
        layout.fontItalic = reader.read<std::uint8_t>() != 0;
        layout.fontCharset = reader.read<std::uint8_t>();
        layout.fontFace = reader.readString();
    }
    for (int i = 0; i < count; ++i) {
        reader.alignToDword();
        reader.read<std::uint32_t>(); // helpID
        reader.read<std::uint32_t>(); // exStyle
        reader.read<std::uint32_t>(); // style
        const int x = reader.read<std::int16_t>();
        const int y = reader.read<std::int16_t>();
        const int cx = reader.read<std::int16_t>();
        const int cy = reader.read<std::int16_t>();
        const auto id = static_cast<int>(reader.read<std::uint32_t>());
        reader.skipNameOrOrdinal();                // class
        reader.skipNameOrOrdinal();                // title
        reader.skip(reader.read<std::uint16_t>()); // creation data
        layout.controls.push_back({id, {x, y, x + cx, y + cy}});
    }
    return layout;
}

namespace {

// Looked up rather than imported, so that the program still starts on
// Windows before 10 (version 1607), at the system's resolution.
template<typename Function>
Function user32(const char *name)
{
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

} // namespace

DialogLayout LoadDialogLayout(HINSTANCE module, LPCWSTR name)
{
    // The dialog was made from this very template, so it is there; were it
    // not, the layout is empty and the controls stay where the dialog
    // manager put them.
    const HRSRC found = FindResourceW(module, name, RT_DIALOG);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void *data = loaded ? LockResource(loaded) : nullptr;
    return data ? ReadDialogLayout(data) : DialogLayout{};
}

UINT WindowDpi(HWND window)
{
    static const auto getDpiForWindow = user32<UINT(WINAPI *)(HWND)>("GetDpiForWindow");
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    }
    const WindowCanvas screen(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : Preview::DesignDpi;
}

std::wstring DialogFontFace(const DialogLayout &layout, UINT dpi)
{
    if (dpi > Preview::DesignDpi
        && CompareStringOrdinal(layout.fontFace.c_str(), -1, L"MS Sans Serif", -1, TRUE) == CSTR_EQUAL)
        return L"Microsoft Sans Serif";
    return layout.fontFace;
}

namespace {

HFONT createFont(const DialogLayout &layout, int height, bool outline, const std::wstring &face)
{
    // The outline face asked for as one, so that a system without it gives
    // another outline sans serif rather than the bitmap face at a size it
    // does not have.
    return CreateFontW(height, 0, 0, 0, layout.fontWeight, layout.fontItalic, FALSE, FALSE, layout.fontCharset,
                       outline ? OUT_OUTLINE_PRECIS : OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       outline ? VARIABLE_PITCH | FF_SWISS : DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

} // namespace

HFONT CreateDialogFont(const DialogLayout &layout, UINT dpi)
{
    const std::wstring face = DialogFontFace(layout, dpi);
    const int at = static_cast<int>(dpi);
    if (face == layout.fontFace)
        return createFont(layout, -MulDiv(layout.fontPoints, at, 72), false, face);
    // The outline face by the height of its line, the bitmap face's at 96 dpi
    // scaled: each text takes the share of its control that it took where
    // the layout was drawn. 8-point "MS Sans Serif" has lines of 13 pixels
    // there (an em of 11 and 2 of leading). By its em, 8 points, the outline
    // face's letters would come out a sixth smaller than the bitmap face's
    // scaled. (Measured at run time the bitmap face would mislead: above
    // 96 dpi Windows gives the bitmap set drawn for the larger resolution.)
    return createFont(layout, Preview::Scaled(MulDiv(layout.fontPoints, 13, 8), at), true, face);
}

void ApplyPixelLayout(HWND dialog, const DialogLayout &layout, UINT dpi)
{
    if (layout.controls.empty())
        return;
    using Preview::Scaled;
    const int at = static_cast<int>(dpi);
    RECT frame{0, 0, Scaled(layout.client.cx, at), Scaled(layout.client.cy, at)};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
    static const auto adjustForDpi = user32<BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT)>(
        "AdjustWindowRectExForDpi");
    if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const ControlPlace &control : layout.controls) {
        const RECT &r = control.place;
        const int left = Scaled(r.left, at);
        const int top = Scaled(r.top, at);
        // Both edges scaled, so that controls side by side keep their gaps.
        SetWindowPos(GetDlgItem(dialog, control.id), nullptr, left, top, Scaled(r.right, at) - left,
                     Scaled(r.bottom, at) - top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
