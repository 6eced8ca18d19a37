/*
 * Runs the replace and copy commands on a real QLineEdit and compares the field and the clipboard
 * with what the status text should turn into. The conversion rows come from the line-break table
 * that ReadLineBreakCases() reads. Copying is checked through FakeClipboard, which records what it
 * was given; another test writes to the real clipboard through SystemClipboard. The error test
 * throws inside RunReportingErrors() and lets closeMessageBoxOpenedBy() read the dialog and press
 * OK, since the modal box would otherwise wait for a user.
 */
#include "StatusCommands.h"
#include "ErrorBox.h"
#include "FakeClipboard.h"
#include "LineBreakCases.h"
#include "MessageBoxWatcher.h"
#include "SystemClipboard.h"
#include "Utf16.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

class StatusCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void replaceShowsConvertedText_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("converted");
        for (const LineBreakCase &c : ReadLineBreakCases())
            QTest::newRow(c.name.c_str()) << FromUtf16(c.status) << FromUtf16(c.converted);
    }
    void replaceShowsConvertedText()
    {
        QFETCH(QString, status);
        QFETCH(QString, converted);
        QLineEdit result;
        result.setText("previous");
        ReplaceCommand(status, result);
        QCOMPARE(result.text(), converted);
        // Starting again from the same status text gives the same result.
        ReplaceCommand(status, result);
        QCOMPARE(result.text(), converted);
    }

    void copyPutsTheResultFieldTextOnTheClipboard()
    {
        QLineEdit result;
        FakeClipboard clipboard;
        CopyCommand("ab\r\ncd\r\n", result, clipboard);
        QCOMPARE(result.text(), QString("ab\ncd\n"));
        QCOMPARE(clipboard.received, QStringList{"ab\ncd\n"});

        // An empty status is still handed to the clipboard: received.last() has to be the empty
        // text, not the "ab\ncd\n" of the first copy.
        CopyCommand("", result, clipboard);
        QCOMPARE(clipboard.received.last(), QString());
    }

    void commandErrorReachesTheErrorBoxAsWritten()
    {
        // Polish letters and a dash outside Latin-1: nothing on the way may
        // take the message for bytes.
        const SeenMessageBox seen = closeMessageBoxOpenedBy(
            [] { RunReportingErrors(nullptr, [] { throw CommandError(u"Schowek zajęty – spróbuj później"); }); });
        QVERIFY(seen.shown);
        // The message is thrown without a full stop; the one expected here is added on the way to
        // the box.
        QCOMPARE(seen.text, QString("Schowek zajęty – spróbuj później."));
    }

    void systemClipboardTakesTextWithLineFeeds()
    {
        SystemClipboard clipboard;
        QVERIFY(clipboard.setText("jeden\ndwa\n"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("jeden\ndwa\n"));
    }
};

QTEST_MAIN(StatusCommandsTest)
#include "StatusCommandsTest.moc"
