#pragma once

#include <QObject>

// Ends the event loop on SIGTERM, SIGINT and SIGHUP (a session logging out,
// `kill`, a terminal closed) as closing the window does: the program exits
// with code 0, and text it put on the clipboard is handed to the clipboard
// manager on the way out. The signal handler only writes a byte to a socket;
// the event loop reads it and quits. A signal ignored when the program
// started (as under nohup) stays ignored.
class QuitOnSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;
};
