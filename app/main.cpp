#include "QuitOnSignals.h"
#include "Unit1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QuitOnSignals quitOnSignals;
    // Ties the window to its desktop entry (and so its icon) on Wayland too.
    QGuiApplication::setDesktopFileName(QStringLiteral("pl.lumiko.LumikoXD"));

    // The window icon in the sizes a title bar or task bar asks for; the
    // larger ones are in the icon theme for menus and launchers.
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/lumiko/icons/lumiko-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    TForm1::UseWindowFontEverywhere();
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
