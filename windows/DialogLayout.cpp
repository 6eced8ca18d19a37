#include "DialogLayout.h"

#include <cstdint>
#include <cstring>

namespace {

// A cursor over the template's words. The format is little-endian, as is
// every Windows machine this program runs on.
class TemplateReader {
public:
    explicit TemplateReader(const void *data) : at(static_cast<const std::uint8_t *>(data)), start(at) {}

    template <typename T> T read()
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
            for (auto unit = first; unit != 0; unit = read<std::uint16_t>()) {
            }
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
        reader.read<std::uint16_t>(); // point size
        reader.read<std::uint16_t>(); // weight
        reader.read<std::uint8_t>();  // italic
        reader.read<std::uint8_t>();  // character set
        reader.skipNameOrOrdinal();   // face name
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
        reader.skipNameOrOrdinal(); // class
        reader.skipNameOrOrdinal(); // title
        reader.skip(reader.read<std::uint16_t>()); // creation data
        layout.controls.push_back({id, {x, y, x + cx, y + cy}});
    }
    return layout;
}

void ApplyPixelLayout(HWND dialog, HINSTANCE module, LPCWSTR name)
{
    // The dialog was made from this very template, so it is there; were it
    // not, the controls stay where the dialog manager put them.
    const HRSRC found = FindResourceW(module, name, RT_DIALOG);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void *data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return;
    const DialogLayout layout = ReadDialogLayout(data);

    RECT frame{0, 0, layout.client.cx, layout.client.cy};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const ControlPlace &control : layout.controls) {
        const RECT &r = control.place;
        SetWindowPos(GetDlgItem(dialog, control.id), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
