#include "Bell.h"

#include "SoundThemeBell.h"
#include "WaylandBell.h"

#include <QApplication>

void RingBell()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        QApplication::beep();
        return;
    }
    if (!RingWaylandBell() && !PlaySoundThemeBell())
        QApplication::beep(); // what Qt's Wayland plugin does, should a later one ring
}
