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
// their own: an annotation of its name (PROPID_ACC_NAME), given with the
// others at GivePendingNames, when an assistive tool first asks for the
// window or a control it reaches first. COM and the accessibility service
// start only for those who use them: no start-up and no memory spent on
// them otherwise.
void NameForAssistiveTools(HWND control, const std::u16string &name);

// Gives the names when an assistive tool first asks for `window`
// (WM_GETOBJECT), before it reads anything of it. For the controls a tool
// reaches first and that are quiet when idle: what stands between a control
// and its messages costs a server call for each under Wine, and is taken
// away once the names are given. False when it cannot watch `window`.
bool GiveNamesWhenAskedFor(HWND window);

// Gives every name waiting, now; for the window's own WM_GETOBJECT.
void GivePendingNames();
