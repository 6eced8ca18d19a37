// Lumiko xD for Windows: the window, then its event loop until it is closed.
#include "Unit1.h"

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    // The standard controls in version 6, as the manifest asks, take the
    // system's visual style.
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    TForm1 Form1(instance);
    return Form1.Run(show);
}
