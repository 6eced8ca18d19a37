#pragma once

class QMessageBox;

// Makes a message box wide enough for its title in a window manager's title
// bar. Call before the box is shown.
void MakeRoomForTitle(const QMessageBox &box);
