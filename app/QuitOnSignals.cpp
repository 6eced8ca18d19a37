/*
 * Turns quit signals into a normal end of the event loop. The constructor makes the socket pair
 * and its notifier before it installs the handler, which finds the write end in the file-wide
 * `wake`. The destructor goes the other way: handlers off first, then the descriptors closed.
 */
#include "QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int QuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Read end, write end; the handler may only touch what is set before it is.
int wake[2] = {-1, -1};

extern "C" void WakeEventLoop(int)
{
    // The signal may land between a failed call and the check of its errno, so the write must
    // leave errno unchanged.
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: on a full socket the byte is dropped, but those still unread wake the loop
    // anyway.
    [[maybe_unused]] const ssize_t written = ::write(wake[1], &byte, 1);
    errno = saved;
}

} // namespace

QuitOnSignals::QuitOnSignals(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wake) != 0) {
        qWarning("Cannot watch for quit signals: %s", strerror(errno));
        return;
    }
    auto *notifier = new QSocketNotifier(wake[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char bytes[16];
        // Emptied until read() would block, so several signals lead to one exit.
        while (::read(wake[0], bytes, sizeof bytes) > 0) {}
        // Every loop ends, a modal box's too, and main() returns normally.
        QCoreApplication::exit(0);
    });

    struct sigaction action = {};
    action.sa_handler = WakeEventLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : QuitSignals) {
        struct sigaction previous = {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

QuitOnSignals::~QuitOnSignals()
{
    struct sigaction previous = {};
    for (const int signal : QuitSignals) {
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == WakeEventLoop)
            ::signal(signal, SIG_DFL);
    }
    for (int &fd : wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
