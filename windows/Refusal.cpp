#include "Refusal.h"

void RefuseInput(HWND edit, const std::u16string &why, bool ring)
{
    if (ring)
        MessageBeep(MB_OK);
    SetAccessibleDescription(edit, why);
    SendMessageW(GetParent(edit), InputRefusedMessage, static_cast<WPARAM>(GetDlgCtrlID(edit)),
                 reinterpret_cast<LPARAM>(edit));
}
