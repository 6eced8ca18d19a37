#include "Refusal.h"

void RefuseInput(HWND edit, const std::u16string &why, bool ring)
{
    if (ring)
        MessageBeep(MB_OK);
    SetAccessibleDescription(edit, why);
    SendMessageW(GetParent(edit), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(edit), EN_MAXTEXT),
                 reinterpret_cast<LPARAM>(edit));
}
