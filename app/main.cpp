#include "BuiltInImage.h"
#include "QuitOnSignals.h"
#include "Unit1.h"
#include "X11.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <QVersionNumber>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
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
    const int exitCode = application.exec();

    // Qt 6.4's Wayland plugin can hang for good while it tears down its
    // display: its event thread waits for a read the main thread had begun
    // and never finishes. Nothing of ours needs tearing down (no file, no
    // setting; a clipboard manager has taken its copy while we ran), so with
    // that plugin the program ends here and the compositor sees the
    // connection close. The version is the one loaded at run time; raise the
    // bound if a later one is seen to hang too.
    if (QLibraryInfo::version() < QVersionNumber(6, 5)
        && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
