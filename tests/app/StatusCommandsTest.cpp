#include "ErrorBox.h"
#include "MessageBoxWatcher.h"
#include "StatusCommands.h"
#include "TextClipboard.h"
#include "Utf16.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

class FakeClipboard : public TextClipboard
{
public:
    bool refuse = false;
    QStringList received;
    bool setText(const QString &text) override
    {
        if (refuse)
            return false;
        received << text;
        return true;
    }
};

} // namespace

class StatusCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void replaceShowsConvertedText_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("converted");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one break") << "ab\r\ncd" << "ab\ncd";
        QTest::newRow("trailing break") << "ab\r\n" << "ab\n";
        QTest::newRow("two breaks") << "\r\n\r\n" << "\n\n";
        QTest::newRow("CR CR LF") << "\r\r\n" << "\r\n";
        QTest::newRow("Polish and emoji") << "zażółć\r\ngęślą \U0001F600" << "zażółć\ngęślą \U0001F600";
        QTest::newRow("non-breaking space") << "a\u00a0b" << "a\u00a0b";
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

        CopyCommand("", result, clipboard);
        QCOMPARE(clipboard.received.last(), QString());
    }

    void refusedClipboardFailsAfterFillingTheResultField()
    {
        QLineEdit result;
        FakeClipboard clipboard;
        clipboard.refuse = true;
        try {
            CopyCommand("a\r\nb", result, clipboard);
            QFAIL("no error raised");
        } catch (const CommandError &error) {
            QCOMPARE(FromUtf16(error.message()), QString("Cannot open clipboard"));
        }
        QCOMPARE(result.text(), QString("a\nb"));
    }

    void commandErrorReachesTheErrorBoxAsWritten()
    {
        // Polish letters and a dash outside Latin-1: nothing on the way may
        // take the message for bytes.
        const SeenMessageBox seen = closeMessageBoxOpenedBy(
            [] { RunReportingErrors(nullptr, [] { throw CommandError(u"Schowek zajęty – spróbuj później"); }); });
        QVERIFY(seen.shown);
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
