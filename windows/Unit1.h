#pragma once

#include "DialogLayout.h"
#include "EntryImage.h"
#include "Gdi.h"

#include "Telling.h"

#include <windows.h>

#include <exception>
#include <string>

// The window of Lumiko xD. Its layout and the settings of every control are
// the dialog template IDD_FORM1 in Unit1.rc; this class holds the controls
// and the behaviour, and owns the fonts and images it draws with.
class TForm1
{
public:
    // Throws SystemError when the window cannot be made.
    explicit TForm1(HINSTANCE instance);
    ~TForm1();
    TForm1(const TForm1 &) = delete;
    TForm1 &operator=(const TForm1 &) = delete;

    // Shows the window as the launcher asks and runs the event loop until
    // the window is closed; returns the exit code.
    int Run(int show);

private:
    HWND Memo1 = nullptr;
    HWND Edit1 = nullptr;
    HWND Button1 = nullptr;
    HWND ListboxFriends = nullptr;
    HWND Label1 = nullptr;
    HWND Image1 = nullptr;
    UINT_PTR Timer1 = 0;
    HWND Button2 = nullptr;
    HWND Button3 = nullptr;
    HWND LabelRemaining = nullptr;

    void Button1Click(HWND Sender);
    void ListboxFriendsDrawItem(HWND Control, int Index, const RECT &Rect, UINT State, HDC Canvas);
    void Timer1Timer(UINT_PTR Sender);
    void Button3Click(HWND Sender);
    void Button2Click(HWND Sender);

    HWND Handle = nullptr;
    // The template's places and font, scaled to the window's resolution
    // whenever that changes.
    DialogLayout layout;
    UINT dpi = 96;
    OwnedFont dialogFont;
    OwnedFont listFont;
    OwnedFont listBoldFont;
    // The status icon's image for the resolution (the double-size one from
    // 144 dpi up), loaded again at each change of it; Image1 shows it, the
    // entry draws it made see-through (SeeThroughStatusIcon), made with it.
    OwnedBitmap statusIcon;
    OwnedBitmap seeThroughStatusIcon;
    EntryImage entryImage;
    // The cut or refusal the editor's description tells of, until its text changes.
    ToldReason reason;
    int shownRemaining = -1; // the count as last shown
    // What stopped the window's making (WM_INITDIALOG), thrown again once
    // the system's call has returned.
    std::exception_ptr startupFailure;
    // The entry as assistive tools read it: the name, then the lines shown.
    std::u16string spokenEntry;
    // A command runs (it may wait for the clipboard); a close request waits
    // for it.
    bool commandRunning = false;
    bool closeRequested = false;

    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnCommand(int id, int code, HWND control);
    INT_PTR OnDpiChanged(UINT newDpi, const RECT &suggested);
    INT_PTR OnQueryEndSession();
    INT_PTR OnEndSession(bool ending);
    INT_PTR OnDestroy();
    void Create(HWND dialog);
    void CenterOnDesktop();
    void ScaleTo(UINT newDpi);
    void SetWindowIcons();
    void StatusChanged();
    void LimitReached();
    void DrawListItem(const DRAWITEMSTRUCT &item);
    void Click(int id, HWND sender);
    void Close();
    bool PreTranslate(const MSG &msg);
    void ShowError(const std::u16string &message);
};
