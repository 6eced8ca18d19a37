#pragma once

#include <windows.h>

#include <string>

// What the window tells assistive tools beyond what the standard controls
// tell of themselves. The texts set here are dynamic annotations of the
// accessibility service (IAccPropServices): a screen reader reads them as the
// control's own, and the control's window text stays what the control shows.
// COM is started at the first call that needs it, not at start-up, which it
// would slow for everyone.

// Sets what assistive tools read as `window`'s description and tells them it
// changed; an empty text takes the annotation away.
void SetAccessibleDescription(HWND window, const std::u16string &text);

// Sets the name of item `child` (1 for the first) of the list `list` and
// tells assistive tools it changed; an empty text gives the item back the
// name the list itself gives it.
void SetAccessibleItemName(HWND list, LONG child, const std::u16string &text);

// `region`'s text has changed: a polite live region (read out when the user
// pauses, whichever control has the focus) where the system knows live
// regions, from Windows 8 on; everywhere a change of its name.
void AnnounceLiveRegion(HWND region);

// Takes away every annotation of `window`'s item `child` (CHILDID_SELF for
// the window itself) before the window goes, without starting COM for it.
void ForgetAccessibleAnnotations(HWND window, LONG child);

// Names `control` for assistive tools, for controls that show no name of
// their own: an annotation of its name (PROPID_ACC_NAME), set when an
// assistive tool first asks for the control (WM_GETOBJECT) or at
// NamePendingControls, whichever comes first, so that COM and the
// accessibility service do not start before the window's first frame.
// False when the control could not be subclassed for the wait.
bool NameForAssistiveTools(HWND control, const std::u16string &name);

// Names now every control still waiting for its name, and ends the waits:
// after the window's first frame. Nothing is left between the controls and
// their messages, which under Wine would cost a server call each.
void NamePendingControls();
