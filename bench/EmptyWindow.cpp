// The yardsticks the window benchmarks compare Lumiko xD with. As built by
// default: an empty Qt window of the same size, fixed like the real one,
// with a title and nothing else. Closing it ends the program with 0, as
// Lumiko xD does.
//
// Built again with LUMIKO_BENCH_ONE_LABEL, it shows one line of text: the
// least any window with text pays on top of the empty one (the font
// configuration read, a font loaded, text shaped). Built with
// LUMIKO_BENCH_IDLE_TIMER, it runs a 200 ms timer that does nothing: the
// least a window with Lumiko xD's refresh timer can cost while idle.
#include <QApplication>
#include <QWidget>
#ifdef LUMIKO_BENCH_ONE_LABEL
#include <QLabel>
#endif
#ifdef LUMIKO_BENCH_IDLE_TIMER
#include <QTimer>
#endif

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty window"));
    window.setFixedSize(627, 210);
#ifdef LUMIKO_BENCH_ONE_LABEL
    auto *label = new QLabel(QStringLiteral("Fajny program no nie? Autor: Trombek"), &window);
    label->move(8, 188);
#endif
#ifdef LUMIKO_BENCH_IDLE_TIMER
    auto *timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, &window, [] {});
    timer->start(200);
#endif
    window.show();
    return application.exec();
}
