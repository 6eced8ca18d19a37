// The Qt editor against the editing-key cases both editors are held to
// (tests/status/edit-keys.tsv; the Windows editor runs them under Wine).
#include "EditKeyCases.h"
#include "StatusMemo.h"

#include <QApplication>
#include <QTest>

// Each row sets text and caret, sends its keys one after another, then compares text, caret and
// selection. A row therefore checks where a sequence ends, not the states between its keys.
class StatusMemoKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void sharedKeyTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");
        for (const EditKeyCase &c : ReadEditKeyCases()) {
            QStringList keys;
            for (const std::string &key : c.keys)
                keys << QString::fromStdString(key);
            QTest::newRow(c.name.c_str()) << QString::fromStdU16String(c.text) << int(c.caret) << keys
                                          << QString::fromStdU16String(c.expectedText) << int(c.expectedCaret);
        }
    }
    void sharedKeyTable()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QStringList, keys);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        StatusMemo memo;
        memo.show();
        memo.setFocus();
        // A window that does not become active ends the row here, before a key is sent.
        QVERIFY(QTest::qWaitForWindowActive(&memo));
        memo.setPlainText(text);
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(caret);
        memo.setTextCursor(cursor);
        static const QHash<QString, Qt::Key> named{{"Backspace", Qt::Key_Backspace}, {"Delete", Qt::Key_Delete},
                                                   {"Left", Qt::Key_Left},           {"Right", Qt::Key_Right},
                                                   {"Home", Qt::Key_Home},           {"End", Qt::Key_End}};
        for (const QString &key : keys) {
            // This comes first because the name is not in the map: it would fall through to the
            // last branch and be typed out as letters.
            if (key == u"Ctrl+Backspace")
                QTest::keyClick(&memo, Qt::Key_Backspace, Qt::ControlModifier);
            else if (named.contains(key))
                QTest::keyClick(&memo, named.value(key));
            else
                QTest::keyClicks(&memo, key);
        }
        QCOMPARE(memo.statusText(), expected);
        QCOMPARE(memo.textCursor().position(), expectedCaret);
        // A caret in the right place can still have its anchor elsewhere, which the position alone
        // would not show.
        QVERIFY(!memo.textCursor().hasSelection());
    }

    void backspaceAcrossALineBreakStillJoinsTheLines()
    {
        StatusMemo memo;
        memo.setPlainText("ab\ncd");
        QTextCursor cursor = memo.textCursor();
        // Position 3 is just after the break, which takes one position in the document. Backspace
        // removes it and leaves the caret between b and c, so the Delete that follows takes c:
        // "abcd" becomes "abd".
        cursor.setPosition(3);
        memo.setTextCursor(cursor);
        QTest::keyClick(&memo, Qt::Key_Backspace);
        QCOMPARE(memo.statusText(), QStringLiteral("abcd"));
        QTest::keyClick(&memo, Qt::Key_Delete);
        QCOMPARE(memo.statusText(), QStringLiteral("abd"));
        // And an undo takes a cluster's deletion back whole.
        memo.setPlainText(QStringLiteral("a\U0001F1F5\U0001F1F1"));
        // setPlainText() leaves the caret at the start. From the end, one Backspace has to take
        // both code points of the flag, and one undo has to bring both back.
        memo.moveCursor(QTextCursor::End);
        QTest::keyClick(&memo, Qt::Key_Backspace);
        QCOMPARE(memo.statusText(), QStringLiteral("a"));
        memo.undo();
        QCOMPARE(memo.statusText(), QStringLiteral("a\U0001F1F5\U0001F1F1"));
    }
};

QTEST_MAIN(StatusMemoKeysTest)
#include "StatusMemoKeysTest.moc"
