#pragma once

#include <windows.h>

#include <string_view>

// The program's error box: `message` with its full stop, the error icon and
// the program's title (its file name), owned by `owner` or by no window when
// there is none yet.
void ShowErrorBox(HWND owner, std::u16string_view message);

// The exception being handled, told in the error box as every failure of the
// program is: a failed Windows call in the system's words, a command's in
// its own, any other by its message. Called only while an exception is
// handled. Never throws: should telling it fail too (no memory for the
// words), a box of fixed words says that something failed.
void ShowCurrentError(HWND owner) noexcept;

// Runs `body`, the work of an entry the system calls (a window, subclass or
// dialog procedure, a thread, a callback): nothing it throws crosses back
// into the system's frames, which C++ exceptions cannot pass. A failure is
// told (ShowCurrentError) and `failed` returned, the window going on.
template<typename Result, typename Body>
Result Guarded(HWND owner, Result failed, Body &&body) noexcept
{
    try {
        return body();
    } catch (...) {
        ShowCurrentError(owner);
        return failed;
    }
}
