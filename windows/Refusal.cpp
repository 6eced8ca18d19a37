#include "Refusal.h"

void RefuseInput(HWND edit)
{
    MessageBeep(MB_OK);
    SendMessageW(GetParent(edit), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(edit), EN_MAXTEXT),
                 reinterpret_cast<LPARAM>(edit));
}
