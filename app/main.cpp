#include "BuiltInImage.h"
#include "PlatformChoice.h"
#include "QuitOnSignals.h"
#include "Unit1.h"
#include "X11.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    ChoosePlatform();
    QApplication application(argc, argv);
    QuitOnSignals quitOnSignals;
    // Qt's own texts (the editor's menu, the message boxes' buttons) in
    // Polish like the rest of the window, whatever the system's language.
    // Without the translation installed they stay in English.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    // Ties the window to its desktop entry (and so its icon) on Wayland too.
    QGuiApplication::setDesktopFileName(QStringLiteral("pl.lumiko.LumikoXD"));
    // The name assistive tools list the program under. Not the display name:
    // Qt would append that to the About and error boxes' titles.
    QCoreApplication::setApplicationName(QStringLiteral("Lumiko xD"));

    TForm1::UseWindowFontEverywhere();
    TForm1 Form1;
    // The window icon in the sizes a title bar or task bar asks for; the
    // larger ones are in the icon theme for menus and launchers. The window
    // manager takes it up whenever it comes, so it comes after the first
    // frame.
    Form1.AfterFirstFrame([] {
        QIcon icon;
        for (int size : {16, 32, 48, 64})
            icon.addPixmap(BuiltInImage(QStringLiteral(":/lumiko/icons/lumiko-%1.png").arg(size), "png"));
        QApplication::setWindowIcon(icon);
    });
    X11ShowWhenFrameKnown(Form1);
    return application.exec();
}
