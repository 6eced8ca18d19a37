// Lumiko xD for Windows: the window, then its event loop until it is closed.
// A window that cannot be made is told in an error box with the system's
// reason, and the program ends with 1.
#include "ErrorBox.h"
#include "SystemError.h"
#include "Unit1.h"

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    try {
        // The standard controls in version 6, as the manifest asks, take the
        // system's visual style.
        const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        if (!InitCommonControlsEx(&controls))
            throw SystemError("InitCommonControlsEx", GetLastError() ? GetLastError() : ERROR_DLL_INIT_FAILED);
        TForm1 Form1(instance);
        return Form1.Run(show);
    } catch (...) {
        ShowCurrentError(nullptr);
    }
    return 1;
}
