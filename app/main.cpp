#include "BuiltInImage.h"
#include "PlatformChoice.h"
#include "QuitOnSignals.h"
#include "Unit1.h"
#include "X11.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {

// Shows the window and runs the event loop until the window is closed or a
// signal ends it (QuitOnSignals); returns the loop's exit code. Everything
// of ours lives in here and is gone when it returns, the application still
// standing.
int RunTheWindow()
{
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
    return QApplication::exec();
}

// Whether the application's own teardown may never end: on Wayland, with
// every Qt this program builds with (6.4 and 6.8 seen hanging). Qt's Wayland
// plugin stops its two event threads in ~QWaylandDisplay; the event loop's
// last pass may leave one of them a prepared read it never makes, and the
// other then waits in wl_display_read_events() for good, the main thread
// with it. Nothing in Qt's API reaches those threads, so on Wayland the
// program ends once everything of its own is gone, and the compositor frees
// what the teardown would (the window, the clipboard's offer) when the
// connection closes. X11 keeps the teardown, in which Qt hands the copied
// text to a clipboard manager.
bool TeardownMayHang()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

int main(int argc, char *argv[])
{
    ChoosePlatform();
    QApplication application(argc, argv);
    const int exitCode = RunTheWindow();
    if (TeardownMayHang()) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
