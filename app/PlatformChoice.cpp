#include "PlatformChoice.h"

#include <QByteArray>
#include <QLibraryInfo>
#include <QVersionNumber>
#include <QtGlobal>

namespace {

bool onGnome()
{
    // A colon-separated list ("ubuntu:GNOME", "GNOME-Classic:GNOME").
    for (const QByteArray &name : qgetenv("XDG_CURRENT_DESKTOP").split(':')) {
        if (name.compare("GNOME", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

void ChoosePlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    // On GNOME, mutter offers its bell through xdg_system_bell_v1 or
    // gtk_shell1 and input methods only through zwp_text_input_manager_v3,
    // and puts a parented dialog over its window only when it is marked
    // modal (through gtk_shell1 in mutter 43, xdg_dialog_v1 in later ones),
    // which Qt does not do; its windows get no frame from it, so Qt draws
    // its own, with minimise and maximise buttons whatever the window asks
    // for. Qt's Wayland plugin of 6.4 binds none of those protocols, and 6.8
    // still no bell: on Wayland there the user would hear no refusal, reach
    // the editor with no input method (6.4) and get a maximise button that
    // only moves the fixed window. Through XWayland, which GNOME runs for
    // such programs, mutter draws the frame the window asks for, places the
    // boxes over it, rings the bell and IBus reaches the editor, as with Qt 5.
    // KDE and sway frame Qt's Wayland windows themselves and stay on Wayland.
    if (!onGnome() || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    if (QLibraryInfo::version() >= QVersionNumber(6, 9))
        return;
    qputenv("QT_QPA_PLATFORM", "xcb");
    // GNOME's input method is IBus, whose daemon the shell starts itself.
    // A GNOME session on Wayland names no input method module to its X11
    // programs (im-config sets QT_IM_MODULE for X11 sessions only), and Qt's
    // X11 platform without one only composes dead keys: the IBus module
    // finds the shell's daemon by WAYLAND_DISPLAY, as GNOME's own programs
    // do. A module the user chose is left alone; without ibus-daemon
    // installed Qt falls back to composing.
    if (qEnvironmentVariableIsEmpty("QT_IM_MODULE") && qEnvironmentVariableIsEmpty("QT_IM_MODULES"))
        qputenv("QT_IM_MODULE", "ibus");
}
