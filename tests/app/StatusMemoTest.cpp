#include "StatusMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>

class StatusMemoTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StatusMemo> memo;

    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        memo->paste();
    }

private slots:
    void init()
    {
        memo = std::make_unique<StatusMemo>();
        memo->resize(389, 149);
        memo->show();
        memo->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(memo.get()));
    }
    void cleanup() { memo.reset(); }

    void typingStopsAtTheLimit()
    {
        QTest::keyClicks(memo.get(), QString(68, u'x'));
        QTest::keyClick(memo.get(), Qt::Key_Return);   // 68 + 2 = 70
        QTest::keyClicks(memo.get(), "yz");
        QCOMPARE(memo->statusText(), QString(68, u'x') + "\r\n");

        QTest::keyClick(memo.get(), Qt::Key_Backspace);   // the break goes, 68 left
        QTest::keyClicks(memo.get(), "yz");
        QCOMPARE(memo->statusText(), QString(68, u'x') + "yz");
    }

    void unusualTypedCharactersCountToo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("tab") << QStringLiteral("\t");
        QTest::newRow("zero-width space") << QStringLiteral("\u200b");
        QTest::newRow("private use") << QStringLiteral("\ue000");
        QTest::newRow("emoji") << QStringLiteral("\U0001F600");
    }
    void unusualTypedCharactersCountToo()
    {
        QFETCH(QString, typed);
        QTest::keyClicks(memo.get(), QString(69, u'x'));
        QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, typed, Qt::NoModifier);
        QCOMPARE(memo->statusText(), QString(69, u'x') + typed);
        QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, typed, Qt::NoModifier);
        QCOMPARE(memo->statusText(), QString(69, u'x') + typed);
    }

    void aLineBreakNeedsRoomForTwo()
    {
        QTest::keyClicks(memo.get(), QString(69, u'x'));
        QTest::keyClick(memo.get(), Qt::Key_Return);
        QTest::keyClick(memo.get(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(memo->statusText(), QString(69, u'x'));
    }

    void typingOverASelectionUsesItsRoom()
    {
        QTest::keyClicks(memo.get(), QString(70, u'x'));
        QTest::keyClick(memo.get(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, QStringLiteral("ą"), Qt::NoModifier);
        QCOMPARE(memo->statusText(), QString(69, u'x') + "ą");
    }

    void everyKeyboardLineBreakIsTheSame()
    {
        QTest::keyClicks(memo.get(), "a");
        QTest::keyClick(memo.get(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(memo.get(), "b");
        QTest::keyClick(memo.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(memo.get(), "c");
        QTest::keyClick(memo.get(), Qt::Key_Return);
        QCOMPARE(memo->statusText(), QString("a\r\nb\r\nc\r\n"));
        QCOMPARE(memo->blockCount(), 4);
    }

    void separatorsTypedAsCharactersAreWholeLineBreaks()
    {
        QTest::keyClicks(memo.get(), "a");
        QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, QString(QChar::LineSeparator), Qt::NoModifier);
        QTest::keyClicks(memo.get(), "b");
        QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, QString(QChar::ParagraphSeparator), Qt::NoModifier);
        QCOMPARE(memo->statusText(), QString("a\r\nb\r\n"));
        QVERIFY(!memo->document()->toRawText().contains(QChar::LineSeparator));
    }

    void charactersReachTheStatusTextExactly()
    {
        const QString exact = QString::fromUtf8("a\u00a0b\tźć \U0001F600");
        paste(exact);
        QCOMPARE(memo->statusText(), exact);
    }

    void pasteInsertsOnlyWhatFits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("status");
        QTest::newRow("fits whole") << "" << "ab\r\ncd" << "ab\r\ncd";
        QTest::newRow("every break kind is one break") << "" << "1\r2\n3\u20284\u20295\r\n6" << "1\r\n2\r\n3\r\n4\r\n5\r\n6";
        QTest::newRow("cut at the limit") << QString(65, u'x') << "abcdefgh" << QString(65, u'x') + "abcde";
        QTest::newRow("no half break") << QString(69, u'x') << "\r\nz" << QString(69, u'x');
        QTest::newRow("break fits whole") << QString(68, u'x') << "\r\nz" << QString(68, u'x') + "\r\n";
        QTest::newRow("emoji counts one") << QString(69, u'x') << "\U0001F600\U0001F600" << QString(69, u'x') + "\U0001F600";
        QTest::newRow("full editor takes nothing") << QString(70, u'x') << "a" << QString(70, u'x');
        QTest::newRow("many megabytes") << "" << QString(8 * 1024 * 1024, u'm') << QString(70, u'm');
    }
    void pasteInsertsOnlyWhatFits()
    {
        QFETCH(QString, before);
        QFETCH(QString, clipboard);
        QFETCH(QString, status);
        paste(before);
        paste(clipboard);
        QCOMPARE(memo->statusText(), status);
    }

    void pasteOverASelectionUsesItsRoom()
    {
        paste(QString(70, u'x'));
        memo->selectAll();
        paste("nowy\ntekst");
        QCOMPARE(memo->statusText(), QString("nowy\r\ntekst"));
    }

    // Text some programs offer under one name only: text/plain with its charset.
    void textOfferedAsTextPlainUtf8IsPasted_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("status");
        const QByteArray polish = "za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87\nb";
        const QString pasted = QStringLiteral("zażółć\r\nb");
        QTest::newRow("utf-8") << "text/plain;charset=utf-8" << polish << pasted;
        QTest::newRow("UTF-8") << "text/plain;charset=UTF-8" << polish << pasted;
        QTest::newRow("with a space") << "text/plain; charset=Utf-8" << polish << pasted;
        QTest::newRow("closing NUL") << "text/plain;charset=utf-8" << QByteArray("ab\0", 3) << QString("ab");
        QTest::newRow("another charset") << "text/plain;charset=iso-8859-2" << QByteArray("ab") << QString();
    }
    void textOfferedAsTextPlainUtf8IsPasted()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, status);
        auto *offered = new QMimeData;
        offered->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(offered);
        QCOMPARE(memo->canPaste(), !status.isEmpty());
        memo->paste();
        QCOMPARE(memo->statusText(), status);
    }

    // A drag from another program that proposes a move: Qt lists the actions
    // its source allows, a copy too or the move alone.
    void dropTakesWhatFitsAndNeverClaimsAMoveOfTheRest_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<int>("allowed");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("action");
        const int moveOrCopy = Qt::MoveAction | Qt::CopyAction;
        QTest::newRow("fits: moved") << QString(66, u'x') << "a\r\nb" << int(Qt::MoveAction)
                                     << QString(66, u'x') + "a\r\nb" << true << int(Qt::MoveAction);
        QTest::newRow("cut: copied") << QString(66, u'x') << "a\r\nbcd" << moveOrCopy
                                     << QString(66, u'x') + "a\r\nb" << true << int(Qt::CopyAction);
        QTest::newRow("cut, the source moves only: refused") << QString(66, u'x') << "a\r\nbcd" << int(Qt::MoveAction)
                                                             << QString(66, u'x') << false << int(Qt::IgnoreAction);
        QTest::newRow("full: refused") << QString(70, u'x') << "abc" << moveOrCopy << QString(70, u'x') << false
                                       << int(Qt::IgnoreAction);
        QTest::newRow("half a flag: refused") << QString(69, u'x') << "\U0001F1F5\U0001F1F1" << moveOrCopy
                                              << QString(69, u'x') << false << int(Qt::IgnoreAction);
    }
    void dropTakesWhatFitsAndNeverClaimsAMoveOfTheRest()
    {
        QFETCH(QString, before);
        QFETCH(QString, dragged);
        QFETCH(int, allowed);
        QFETCH(QString, status);
        QFETCH(bool, accepted);
        QFETCH(int, action);
        paste(before);
        QSignalSpy refusals(memo.get(), &StatusMemo::limitReached);
        QMimeData mime;
        mime.setText(dragged);
        const QPoint end = memo->viewport()->rect().bottomRight() - QPoint(5, 5);
        const auto actions = Qt::DropActions(allowed);
        // Shift held: the source's proposal is a move.
        QDragEnterEvent enter(end, actions, &mime, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(memo->viewport(), &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        if (enter.isAccepted())
            QCOMPARE(int(enter.dropAction()), action);
        QDragMoveEvent move(end, actions, &mime, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(memo->viewport(), &move);
        QCOMPARE(move.isAccepted(), accepted);
        if (move.isAccepted())
            QCOMPARE(int(move.dropAction()), action);
        // Dropped even when refused, as a careless source might.
        QDropEvent drop(QPointF(end), actions, &mime, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(memo->viewport(), &drop);
        QCOMPARE(drop.isAccepted(), accepted);
        if (drop.isAccepted())
            QCOMPARE(int(drop.dropAction()), action);
        QCOMPARE(memo->statusText(), status);
        // A refusal is heard once, as a refused key is.
        QCOMPARE(refusals.count(), accepted ? 0 : 1);
    }

    // What goes in is never half of what a reader sees as one character.
    void nothingIsCutInsideACharacter_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("status");
        const QString x69(69, u'x');
        const QString flagPl = QStringLiteral("\U0001F1F5\U0001F1F1");
        QTest::newRow("flag after 69") << x69 << flagPl << false << x69;
        QTest::newRow("flag after 68") << QString(68, u'x') << flagPl << false << QString(68, u'x') + flagPl;
        QTest::newRow("family after 67") << QString(67, u'x') << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467")
                                         << false << QString(67, u'x');
        QTest::newRow("e with ogonek after 69") << x69 << QStringLiteral("e\u0328") << false << x69;
        QTest::newRow("e with ogonek typed after 69") << x69 << QStringLiteral("e\u0328") << true << x69;
        QTest::newRow("ogonek typed after e at 70") << x69 + "e" << QStringLiteral("\u0328") << true << x69 + "e";
        QTest::newRow("ogonek typed after e at 69") << QString(68, u'x') + "e" << QStringLiteral("\u0328") << true
                                                    << QString(68, u'x') + "e\u0328";
        // The half flag already there pairs with the first one pasted, so
        // the next two are a flag of their own, which does not fit.
        QTest::newRow("flags after half a flag") << QString(67, u'x') + "\U0001F1F5"
                                                 << QStringLiteral("\U0001F1F1\U0001F1E9\U0001F1EA") << false
                                                 << QString(67, u'x') + flagPl;
        QTest::newRow("regional indicator typed after half a flag") << x69.left(68) + "\U0001F1F5"
                                                                    << QStringLiteral("\U0001F1F1") << true
                                                                    << x69.left(68) + flagPl;
    }
    void nothingIsCutInsideACharacter()
    {
        QFETCH(QString, before);
        QFETCH(QString, incoming);
        QFETCH(bool, typed);
        QFETCH(QString, status);
        paste(before);
        if (typed)
            QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, incoming, Qt::NoModifier);
        else
            paste(incoming);
        QCOMPARE(memo->statusText(), status);
    }

    void inputMethodCommitIsCutToFit()
    {
        paste(QString(68, u'x'));
        QInputMethodEvent commit;
        commit.setCommitString("żółw");
        QApplication::sendEvent(memo.get(), &commit);
        QCOMPARE(memo->statusText(), QString(68, u'x') + "żó");
    }

    void scrollBarIsShownAlwaysAndEnabledOnlyWhenNeeded()
    {
        QVERIFY(memo->verticalScrollBar()->isVisible());
        QVERIFY(!memo->verticalScrollBar()->isEnabled());
        paste(QString("x\n").repeated(20));
        QTRY_VERIFY(memo->verticalScrollBar()->isEnabled());
        memo->clear();
        QTRY_VERIFY(!memo->verticalScrollBar()->isEnabled());
        QVERIFY(memo->verticalScrollBar()->isVisible());
    }

    void longLinesWrapAtTheEditorsWidth()
    {
        QTest::keyClicks(memo.get(), QString(60, u'w'));
        QCOMPARE(memo->blockCount(), 1);
        QVERIFY(memo->document()->firstBlock().layout()->lineCount() > 1);
    }

    // Every key the platform calls Redo redoes, and Ctrl+Y (Windows' Redo)
    // does too wherever the platform's leaves it out.
    void redoByThePlatformsKeysAndCtrlY_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QList<QKeySequence> redo = QKeySequence::keyBindings(QKeySequence::Redo);
        if (!redo.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
            redo << QKeySequence(Qt::CTRL | Qt::Key_Y);
        for (const QKeySequence &keys : redo)
            QTest::newRow(qPrintable(keys.toString())) << keys;
    }
    void redoByThePlatformsKeysAndCtrlY()
    {
        QFETCH(QKeySequence, keys);
        QTest::keyClicks(memo.get(), "ab");
        QTest::keySequence(memo.get(), QKeySequence::Undo);
        QCOMPARE(memo->statusText(), QString());
        QTest::keySequence(memo.get(), keys);
        QCOMPARE(memo->statusText(), QString("ab"));
        // Y without Ctrl is a letter.
        QTest::keySequence(memo.get(), QKeySequence::Undo);
        QTest::keyClick(memo.get(), Qt::Key_Y);
        QCOMPARE(memo->statusText(), QString("y"));
    }
};

QTEST_MAIN(StatusMemoTest)
#include "StatusMemoTest.moc"
