#pragma once

#include <QString>

#include <exception>

class QWidget;

// The title the program shows on its error boxes: the executable's file name
// without its folder, cut at its first full stop, every character after the
// first in lower case ("STATUS.OLD.EXE" gives "Status").
QString ApplicationTitle(const QString &executablePath);

// The message as the error box shows it: a full stop is added when the text
// is not empty and its last character sorts after the full stop.
QString MessageWithFullStop(const QString &message);

// The program's one place for errors that reach the top of a command: a
// modal box with the error icon, one OK button and the application's title.
void ShowErrorBox(QWidget *parent, const QString &message);

// Runs a command; an exception it lets through is shown in the error box and
// the program goes on.
template<typename Command>
void RunReportingErrors(QWidget *parent, Command &&command)
{
    try {
        command();
    } catch (const std::exception &error) {
        ShowErrorBox(parent, QString::fromUtf8(error.what()));
    }
}
