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
// every Qt this program builds with. Qt's Wayland plugin (qtwayland; seen
// hanging with Qt 6.4.2 and 6.8.2, and its newest source stops its threads
// the same way) stops its two event threads in ~QWaylandDisplay, and the
// second can wait for good for a read that the first was handed and never
// made.
//
// Both threads read the one connection to the compositor. The first reads
// for the main thread: the main thread dispatches what it read, then calls
// wl_display_prepare_read() on its behalf and wakes it to poll and read. The
// second reads and dispatches frame callbacks by itself. libwayland lets a
// wl_display_read_events() return only once every prepared read is made or
// cancelled. The event loop's last pass, as the window closes or a signal
// ends the loop, prepares such a read; when the teardown then stops the
// first thread before it has woken (a busy machine), it sees that it is to
// quit and leaves without reading or cancelling. The second thread, woken by
// the compositor's next message, waits in wl_display_read_events() for that
// read forever, and the main thread waits in ~QWaylandDisplay for the second.
//
// Nothing in Qt's API reaches those threads or the connection to settle the
// read first, and no wait of ours before the teardown could know that the
// first thread has woken. So on Wayland the program ends once everything of
// its own is gone, without the application's teardown: what that would still
// do, the compositor does when the connection closes. It frees the window and
// whatever else the program had there, and drops the clipboard's offer,
// which on Wayland goes with the program unless a clipboard manager has taken
// a copy while it ran. X11 keeps the teardown, in which Qt hands the copied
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
