#pragma once

#include "CommandError.h"
#include "Utf16.h"

#include <QString>

#include <exception>

class QWidget;

// The program's one place for errors that reach the top of a command: a
// modal box with the error icon, one OK button and the application's title,
// the message with its full stop.
void ShowErrorBox(QWidget *parent, const QString &message);

// Runs a command; an exception it lets through is shown in the error box and
// the program goes on.
template<typename Command>
void RunReportingErrors(QWidget *parent, Command &&command)
{
    try {
        command();
    } catch (const CommandError &error) {
        ShowErrorBox(parent, FromUtf16(error.message()));
    } catch (const std::exception &error) {
        ShowErrorBox(parent, QString::fromUtf8(error.what()));
    }
}
