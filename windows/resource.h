// Identifiers shared by Unit1.rc and the code. None is IDOK (1) or IDCANCEL
// (2): the window has no default or cancel button, and the dialog manager
// sends those two for Enter and Escape.
#pragma once

#define IDD_FORM1 100

#define IDC_LABEL1 101
#define IDC_IMAGE1 102
#define IDC_MEMO1 103
#define IDC_EDIT1 104
#define IDC_BUTTON1 105
#define IDC_LISTBOXFRIENDS 106
#define IDC_BUTTON2 107
#define IDC_BUTTON3 108
#define IDC_LABELREMAINING 109

#define IDB_STATUSICON 200
#define IDB_STATUSICON2X 201
#define IDS_FRIENDNAME 300
#define IDS_MEMO1NAME 301
#define IDS_EDIT1NAME 302
#define IDS_LISTBOXFRIENDSNAME 303
