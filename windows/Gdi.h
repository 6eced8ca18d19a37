#pragma once

#include <windows.h>

#include <utility>

// Owners of GDI objects: each is given back to the system when its owner
// goes, whatever way it goes, and none is given back twice.

// A font or a bitmap, deleted with DeleteObject.
template<typename Handle>
class GdiObject
{
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle)
        : handle(handle)
    {}
    ~GdiObject() { reset(); }
    GdiObject(GdiObject &&other) noexcept
        : handle(std::exchange(other.handle, nullptr))
    {}
    GdiObject &operator=(GdiObject &&other) noexcept
    {
        if (this != &other) {
            reset();
            handle = std::exchange(other.handle, nullptr);
        }
        return *this;
    }

    Handle get() const { return handle; }
    explicit operator bool() const { return handle != nullptr; }
    void reset()
    {
        if (handle)
            DeleteObject(handle);
        handle = nullptr;
    }

private:
    Handle handle = nullptr;
};

using OwnedFont = GdiObject<HFONT>;
using OwnedBitmap = GdiObject<HBITMAP>;

// A memory device context, deleted with DeleteDC; what was selected into it
// is put back first, so that the bitmap it drew on can be deleted in turn.
class MemoryCanvas
{
public:
    MemoryCanvas() = default;
    explicit MemoryCanvas(HDC like)
        : canvas(CreateCompatibleDC(like))
    {}
    // Makes the canvas afresh, compatible with `like`.
    void create(HDC like)
    {
        reset();
        canvas = CreateCompatibleDC(like);
    }
    ~MemoryCanvas() { reset(); }
    MemoryCanvas(const MemoryCanvas &) = delete;
    MemoryCanvas &operator=(const MemoryCanvas &) = delete;

    HDC get() const { return canvas; }
    explicit operator bool() const { return canvas != nullptr; }

    // Selects `bitmap` for drawing, the first bitmap it held kept aside.
    void select(HBITMAP bitmap)
    {
        const HGDIOBJ previous = SelectObject(canvas, bitmap);
        if (!original)
            original = previous;
    }

    void reset()
    {
        if (!canvas)
            return;
        if (original)
            SelectObject(canvas, original);
        DeleteDC(canvas);
        canvas = nullptr;
        original = nullptr;
    }

private:
    HDC canvas = nullptr;
    HGDIOBJ original = nullptr;
};

// A window's device context, released with ReleaseDC.
class WindowCanvas
{
public:
    explicit WindowCanvas(HWND window)
        : window(window)
        , canvas(GetDC(window))
    {}
    ~WindowCanvas()
    {
        if (canvas)
            ReleaseDC(window, canvas);
    }
    WindowCanvas(const WindowCanvas &) = delete;
    WindowCanvas &operator=(const WindowCanvas &) = delete;

    HDC get() const { return canvas; }
    explicit operator bool() const { return canvas != nullptr; }

private:
    HWND window;
    HDC canvas;
};

// An object selected into a device context for a scope, the one before it
// put back at the end.
class Selected
{
public:
    Selected(HDC canvas, HGDIOBJ object)
        : canvas(canvas)
        , previous(SelectObject(canvas, object))
    {}
    ~Selected()
    {
        if (previous && previous != HGDI_ERROR)
            SelectObject(canvas, previous);
    }
    Selected(const Selected &) = delete;
    Selected &operator=(const Selected &) = delete;

private:
    HDC canvas;
    HGDIOBJ previous;
};
