#include "MessageBoxTitle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>

// A window manager draws the title in a font of its own, bold and often
// larger, beside the window's icon and up to four buttons, each about as wide
// as the bar is high, with some padding. A client cannot know that font:
// leave room for the title a quarter wider than in the box's bold font, and
// six squares.
//
// Qt sizes a message box itself, at least as wide as its title measured in
// the font the application gives title bars ("QMdiSubWindowTitleBar") and 50
// pixels more. That font is used for nothing else here (the program has no
// MDI windows), so it is made the size at which Qt's own measure comes to the
// room wanted.
void MakeRoomForTitle(const QMessageBox &box)
{
    const QString title = box.windowTitle();
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const int titleBar = boldMetrics.height() + 8;
    const int wanted = boldMetrics.horizontalAdvance(title) * 5 / 4 + 6 * titleBar;
    constexpr int qtButtonRoom = 50;

    QFont measure = bold;
    const int startSize = qMax(1, QFontInfo(bold).pixelSize());
    for (int size = startSize; size <= startSize * 16; ++size) {
        measure.setPixelSize(size);
        if (title.isEmpty() || QFontMetrics(measure).horizontalAdvance(title) + qtButtonRoom >= wanted)
            break;
    }
    QApplication::setFont(measure, "QMdiSubWindowTitleBar");
}
