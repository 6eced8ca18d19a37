/*
 * Holds the editor to its limit of 70 characters by sending text in through keys, the clipboard,
 * drops, input method commits and the accessibility interface, then reading back statusText(),
 * remaining() and the limitReached messages. Qt Test calls init() and cleanup() around each test
 * function and each data row, so every row starts with an empty, shown editor, while the clipboard
 * keeps what the row before left on it. putIn() sends a text by a chosen way, and addWays() turns
 * one case into a row per way, so that a single expectation binds them together. Where a test
 * counts messages, text that may itself be cut goes in before the QSignalSpy is made.
 */
#include "ShownStatusMemo.h"

#include "ControlCharacterCases.h"
#include "X11Selection.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>

// The expected numbers rest on one way of counting: a code point is one, a line break two. U+1F600
// is thus 1, though it takes two UTF-16 units, a flag is 2, and a family of three joined by two
// zero-width joiners is 5. statusText() gives line breaks as "\r\n".
class StatusMemoTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StatusMemo> memo;

    // Goes through the application's clipboard, so it replaces what was there. Tests also use it
    // to fill the editor; a text that is too long is cut, and announced, here as well.
    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        memo->paste();
    }

    // Every way text reaches the editor from outside.
    enum class Way { Paste, Drop, Commit, Typed, ToolInsert, ToolSetText };

    // Sends `text` as one event or one call, whatever its length. Except for ToolSetText, which
    // replaces the whole content, the text joins what is already in the editor.
    void putIn(Way way, const QString &text)
    {
        switch (way) {
        case Way::Paste:
            paste(text);
            break;
        case Way::Drop: {
            // The drag events keep a pointer to this object and do not own it, so it has to
            // outlive both sendEvent() calls.
            QMimeData mime;
            mime.setText(text);
            // Five pixels inside the corner, beyond the short text the tests use, so the drop
            // lands after its last character.
            const QPoint end = memo->viewport()->rect().bottomRight() - QPoint(5, 5);
            QDragEnterEvent enter(end, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            // A real drag enters before it drops, and the events go to the viewport, since that is
            // the widget a scroll area receives them on.
            QApplication::sendEvent(memo->viewport(), &enter);
            QDropEvent drop(QPointF(end), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(memo->viewport(), &drop);
            break;
        }
        case Way::Commit: {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(memo.get(), &commit);
            break;
        }
        case Way::Typed:
            // The whole text travels in one key event, where keyClicks() would send one UTF-16
            // unit at a time and split an emoji. Key_unknown leaves the event's text as the sole
            // sign of what was typed.
            QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, text, Qt::NoModifier);
            break;
        case Way::ToolInsert:
        case Way::ToolSetText: {
            // As an assistive tool writes through Qt's accessibility.
            QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(memo.get());
            // A failure here returns from putIn() alone; the calling test carries on with the
            // failure already recorded.
            QVERIFY(editor != nullptr);
            if (way == Way::ToolSetText) {
                editor->setText(QAccessible::Value, text);
            } else {
                QVERIFY(editor->editableTextInterface() != nullptr);
                // Inserted at the caret, as a paste would be, so that the same expected text holds
                // for both.
                editor->editableTextInterface()->insertText(memo->textCursor().position(), text);
            }
            break;
        }
        }
    }

    // Calls `row` at once for each listed way, with a name such as "flag at 69, drop". Way::Typed
    // is not in the list: a refused key is announced without the "Wstawiono ... z ..." count that
    // opens the message for these ways. A test that wants typing too adds that row itself.
    static void addWays(const char *what, const std::function<void(const QByteArray &, Way)> &row)
    {
        const std::pair<const char *, Way> ways[] = {
            {"paste", Way::Paste},
            {"drop", Way::Drop},
            {"input method", Way::Commit},
            {"tool's insert", Way::ToolInsert},
            {"tool's set text", Way::ToolSetText},
        };
        for (const auto &[name, way] : ways)
            row(QByteArray(what) + ", " + name, way);
    }

private slots:
    void init()
    {
        memo = ShownStatusMemo();
        // If the window does not become active, the failure here keeps the test body from running.
        QVERIFY(QTest::qWaitForWindowActive(memo.get()));
    }
    // Without this, init() would build and show the next editor while the last one was still open,
    // as the old one goes only when the pointer is assigned.
    void cleanup() { memo.reset(); }

    void typingStopsAtTheLimit()
    {
        QTest::keyClicks(memo.get(), QString(68, u'x'));
        QTest::keyClick(memo.get(), Qt::Key_Return); // 68 + 2 = 70
        QTest::keyClicks(memo.get(), "yz");
        QCOMPARE(memo->statusText(), QString(68, u'x') + "\r\n");

        // A break gives back both of the characters it cost: after one Backspace there is room for
        // y and z, 68 + 2 = 70.
        QTest::keyClick(memo.get(), Qt::Key_Backspace); // the break goes, 68 left
        QTest::keyClicks(memo.get(), "yz");
        QCOMPARE(memo->statusText(), QString(68, u'x') + "yz");
    }

    void unusualTypedCharactersCountToo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("tab, as a space") << QStringLiteral("\t") << QStringLiteral(" ");
        QTest::newRow("zero-width space") << QStringLiteral("\u200b") << QStringLiteral("\u200b");
        QTest::newRow("private use") << QStringLiteral("\ue000") << QStringLiteral("\ue000");
        QTest::newRow("emoji") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600");
    }
    void unusualTypedCharactersCountToo()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // With 69 in place, the first key has to fit and the second has to be refused, which
        // proves a cost of exactly one. A character counted as nothing would go in twice; one
        // counted as two would not go in at all.
        QTest::keyClicks(memo.get(), QString(69, u'x'));
        QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, typed, Qt::NoModifier);
        QCOMPARE(memo->statusText(), QString(69, u'x') + kept);
        QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, typed, Qt::NoModifier);
        QCOMPARE(memo->statusText(), QString(69, u'x') + kept);
    }

    // Windows keyboards type the zero-width non-joiner and joiner with
    // Ctrl+Shift (Persian, Indic layouts): typed text, refused at the limit
    // as a key is; while a letter with Ctrl is a shortcut, and types nothing.
    void formatCharactersTypedWithCtrlShiftAreTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("typesText");
        // Kept as an int, the type of the column; the test turns it back into
        // Qt::KeyboardModifiers.
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("zero-width non-joiner") << QStringLiteral("\u200c") << ctrlShift << true;
        QTest::newRow("zero-width joiner") << QStringLiteral("\u200d") << ctrlShift << true;
        QTest::newRow("left-to-right mark, Ctrl") << QStringLiteral("\u200e") << int(Qt::ControlModifier) << true;
        QTest::newRow("a letter with Ctrl+Shift") << QStringLiteral("q") << ctrlShift << false;
    }
    void formatCharactersTypedWithCtrlShiftAreTyped()
    {
        QFETCH(QString, typed);
        QFETCH(int, modifiers);
        QFETCH(bool, typesText);
        QTest::keyClicks(memo.get(), "ab");
        QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, typed, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(memo->statusText(), typesText ? "ab" + typed : QString("ab"));
        // Only the part that fits goes in, 67 or 68 of the 70, and the editor is full. The spy is
        // made after this, so the message for the cut is not counted.
        paste(QString(70, u'x'));
        QSignalSpy told(memo.get(), &StatusMemo::limitReached);
        QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, typed, Qt::KeyboardModifiers(modifiers));
        // At the limit a refused format character is announced once, while a shortcut stays silent
        // because it had nothing to put in.
        QCOMPARE(told.count(), typesText ? 1 : 0);
        if (typesText)
            QCOMPARE(told.first().first().toString(), QString("Osiągnięto limit 70 znaków. Zostało 0 znaków."));
    }

    void aLineBreakNeedsRoomForTwo()
    {
        QTest::keyClicks(memo.get(), QString(69, u'x'));
        // 69 + 2 would be 71, so neither kind of Return may act, and the one free character stays
        // unused.
        QTest::keyClick(memo.get(), Qt::Key_Return);
        QTest::keyClick(memo.get(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(memo->statusText(), QString(69, u'x'));
    }

    void typingOverASelectionUsesItsRoom()
    {
        QTest::keyClicks(memo.get(), QString(70, u'x'));
        // Selects the last x. The editor is full, yet the new letter fits because the selected one
        // is replaced: 70 - 1 + 1.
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
        // Three breaks make four blocks. By default QTextEdit answers Shift+Return with a line
        // separator inside the same block, which would leave fewer blocks even where the text read
        // the same.
        QCOMPARE(memo->blockCount(), 4);
    }

    void separatorsTypedAsCharactersAreWholeLineBreaks()
    {
        QTest::keyClicks(memo.get(), "a");
        QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, QString(QChar::LineSeparator), Qt::NoModifier);
        QTest::keyClicks(memo.get(), "b");
        QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, QString(QChar::ParagraphSeparator),
                            Qt::NoModifier);
        QCOMPARE(memo->statusText(), QString("a\r\nb\r\n"));
        // toRawText() shows the characters as stored; toPlainText() turns a line separator into
        // "\n" and would hide one that had stayed. The paragraph separator is not checked, since
        // the raw text has it between blocks anyway.
        QVERIFY(!memo->document()->toRawText().contains(QChar::LineSeparator));
    }

    void charactersReachTheStatusTextExactly()
    {
        // The no-break space is the delicate one: QTextDocument::toPlainText() turns it into an
        // ordinary space, so a status text read that way would differ. The joiner at the end has
        // nothing to join and must be kept all the same.
        const QString exact = QString::fromUtf8("a\u00a0bźć \U0001F600\u200d");
        paste(exact);
        QCOMPARE(memo->statusText(), exact);
    }

    void pasteInsertsOnlyWhatFits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("status");
        QTest::newRow("fits whole") << ""
                                    << "ab\r\ncd"
                                    << "ab\r\ncd";
        // CR, LF, U+2028, U+2029 and CRLF in turn. The last pair has to stay one break and not
        // become two.
        QTest::newRow("every break kind is one break") << ""
                                                       << "1\r2\n3\u20284\u20295\r\n6"
                                                       << "1\r\n2\r\n3\r\n4\r\n5\r\n6";
        QTest::newRow("cut at the limit") << QString(65, u'x') << "abcdefgh" << QString(65, u'x') + "abcde";
        // The break needs two and one is left. The z after it would fit, but the text ends at the
        // first thing that does not, so nothing later is pulled forward.
        QTest::newRow("no half break") << QString(69, u'x') << "\r\nz" << QString(69, u'x');
        QTest::newRow("break fits whole") << QString(68, u'x') << "\r\nz" << QString(68, u'x') + "\r\n";
        // 69 + 1 = 70: the first emoji goes in and the second does not. Counted in UTF-16 units,
        // even the first would be refused.
        QTest::newRow("emoji counts one")
            << QString(69, u'x') << "\U0001F600\U0001F600" << QString(69, u'x') + "\U0001F600";
        QTest::newRow("full editor takes nothing") << QString(70, u'x') << "a" << QString(70, u'x');
        // 8 * 1024 * 1024 = 8388608 characters offered, 70 kept.
        QTest::newRow("many megabytes") << "" << QString(8 * 1024 * 1024, u'm') << QString(70, u'm');
    }
    void pasteInsertsOnlyWhatFits()
    {
        QFETCH(QString, before);
        QFETCH(QString, clipboard);
        QFETCH(QString, status);
        // Goes in under the same limit, so a row's `before` must fit by itself and may not be more
        // than 70.
        paste(before);
        paste(clipboard);
        QCOMPARE(memo->statusText(), status);
    }

    void pasteOverASelectionUsesItsRoom()
    {
        paste(QString(70, u'x'));
        memo->selectAll();
        // The selection covers all 70, and its room is free again for the new text, which counts 4
        // + 2 + 5 = 11.
        paste("nowy\ntekst");
        QCOMPARE(memo->statusText(), QString("nowy\r\ntekst"));
    }

    // An offer whose text comes at once and is empty was answered, with
    // nothing: its holder is not told as silent, and nothing changes.
    void anEmptyTextGivenAtOnceIsNoSilence()
    {
        QSignalSpy told(memo.get(), &StatusMemo::limitReached);
        paste("ab");
        paste(QString());
        QCOMPARE(memo->statusText(), QString("ab"));
        QCOMPARE(told.count(), 0);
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
        // Neither the letter case of the charset nor the space before it may matter.
        QTest::newRow("with a space") << "text/plain; charset=Utf-8" << polish << pasted;
        // The length is given because the array would otherwise end before the NUL. That closing
        // NUL belongs to the offer, not to the text, and is dropped.
        QTest::newRow("closing NUL") << "text/plain;charset=utf-8" << QByteArray("ab\0", 3) << QString("ab");
        // These bytes would read the same in either charset; the offer is passed over for its name
        // alone.
        QTest::newRow("another charset") << "text/plain;charset=iso-8859-2" << QByteArray("ab") << QString();
    }
    void textOfferedAsTextPlainUtf8IsPasted()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, status);
        // Made with new because the clipboard takes ownership of it in setMimeData().
        auto *offered = new QMimeData;
        offered->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(offered);
        // An empty expected status also means that the offer cannot be pasted, so canPaste() and
        // paste() are held to the same answer.
        QCOMPARE(memo->canPaste(), !status.isEmpty());
        memo->paste();
        QCOMPARE(memo->statusText(), status);
    }

    // Another program's X selection read by the program itself, in part:
    // its bytes give the text Qt would give of the whole offer.
    void offerReadInPartGivesWhatQtWouldRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("latin1");
        QTest::addColumn<QString>("text");
        QTest::newRow("closing NUL") << QByteArray("ab\0", 3) << false << false << QString("ab");
        // Just one closing NUL is dropped; the one before it counts as text.
        QTest::newRow("one closing NUL") << QByteArray("ab\0\0", 4) << false << false << QString("ab") + QChar(0);
        // When more is to come, a NUL at the end of the bytes read is not the end of the text, so
        // it is kept.
        QTest::newRow("NUL where the read stopped")
            << QByteArray("ab\0", 3) << true << false << QString("ab") + QChar(0);
        // Each byte that is not valid UTF-8 gives a replacement character of its own, two here.
        // The literal is split so that the b is not read as another hex digit of the escape before
        // it.
        QTest::newRow("a bad byte") << QByteArray("a\xff\xfe"
                                                  "b")
                                    << false << false << QString::fromUtf8("a\uFFFD\uFFFDb");
        QTest::newRow("Polish") << QByteArray("\xc5\xbc\xc3\xb3\xc5\x82w") << false << false
                                << QString::fromUtf8("żółw");
        QTest::newRow("Latin-1") << QByteArray("\xe9t\xe9\0", 4) << false << true << QString::fromUtf8("été");
    }
    void offerReadInPartGivesWhatQtWouldRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, goesOn);
        QFETCH(bool, latin1);
        QFETCH(QString, text);
        // The size is passed explicitly, as a string_view made from the pointer alone would end at
        // the first NUL.
        const OfferRead read = OfferedTextRead(std::string_view(bytes.constData(), std::size_t(bytes.size())), goesOn,
                                               latin1 ? OfferEncoding::Latin1 : OfferEncoding::Utf8);
        QCOMPARE(int(read.outcome), int(OfferRead::Outcome::Text));
        QCOMPARE(read.text, text);
        QCOMPARE(read.goesOn, goesOn);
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
        // The text counts 4 and fills the editor: 66 + 4 = 70. Breaks in `dragged` are written as
        // "\r\n", as statusText() gives them, because the test compares the status with before +
        // dragged to tell a whole drop from a cut one.
        QTest::newRow("fits: moved") << QString(66, u'x') << "a\r\nb" << int(Qt::MoveAction)
                                     << QString(66, u'x') + "a\r\nb" << true << int(Qt::MoveAction);
        // Of the 6 characters 4 fit. Accepting a move would let the source delete "cd", which
        // never arrived, so the answer has to be a copy.
        QTest::newRow("cut: copied") << QString(66, u'x') << "a\r\nbcd" << moveOrCopy << QString(66, u'x') + "a\r\nb"
                                     << true << int(Qt::CopyAction);
        // The same cut with no copy on offer: nothing is taken, rather than a part whose rest the
        // source would then delete.
        QTest::newRow("cut, the source moves only: refused") << QString(66, u'x') << "a\r\nbcd" << int(Qt::MoveAction)
                                                             << QString(66, u'x') << false << int(Qt::IgnoreAction);
        QTest::newRow("full: refused") << QString(70, u'x') << "abc" << moveOrCopy << QString(70, u'x') << false
                                       << int(Qt::IgnoreAction);
        // One character is left and the flag needs two. No part of it can go in, so this is a
        // refusal and not a cut.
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
        // The answer to a move event has to match the one to the enter event, since a source goes
        // by the latest.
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
        // A refusal or a cut is heard once, as a refused key is; a drop taken whole not at all.
        QCOMPARE(refusals.count(), status == before + dragged ? 0 : 1);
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
        // Two code points with room for one: neither half goes in.
        QTest::newRow("flag after 69") << x69 << flagPl << false << x69;
        QTest::newRow("flag after 68") << QString(68, u'x') << flagPl << false << QString(68, u'x') + flagPl;
        // Three places are left for a character of five code points, so the text stays at 67
        // instead of ending in a part of the family.
        QTest::newRow("family after 67") << QString(67, u'x')
                                         << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467") << false
                                         << QString(67, u'x');
        QTest::newRow("e with ogonek after 69") << x69 << QStringLiteral("e\u0328") << false << x69;
        QTest::newRow("e with ogonek typed after 69") << x69 << QStringLiteral("e\u0328") << true << x69;
        // The e was in the editor before this key and stays there when the mark is refused.
        QTest::newRow("ogonek typed after e at 70") << x69 + "e" << QStringLiteral("\u0328") << true << x69 + "e";
        QTest::newRow("ogonek typed after e at 69")
            << QString(68, u'x') + "e" << QStringLiteral("\u0328") << true << QString(68, u'x') + "e\u0328";
        // The half flag already there pairs with the first one pasted, so
        // the next two are a flag of their own, which does not fit.
        QTest::newRow("flags after half a flag")
            << QString(67, u'x') + "\U0001F1F5" << QStringLiteral("\U0001F1F1\U0001F1E9\U0001F1EA") << false
            << QString(67, u'x') + flagPl;
        // 68 and the half flag make 69, and the other half takes the last place. It completes a
        // character already begun, so it may come in by itself.
        QTest::newRow("regional indicator typed after half a flag")
            << x69.left(68) + "\U0001F1F5" << QStringLiteral("\U0001F1F1") << true << x69.left(68) + flagPl;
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
        QSignalSpy told(memo.get(), &StatusMemo::limitReached);
        QInputMethodEvent commit;
        // Two of the four letters fit, 68 + 2 = 70, and the one commit gives one message.
        commit.setCommitString("żółw");
        QApplication::sendEvent(memo.get(), &commit);
        QCOMPARE(memo->statusText(), QString(68, u'x') + "żó");
        QCOMPARE(told.count(), 1);
    }

    // The shared table of what becomes of each kind of character, by every way in.
    void controlCharactersAreDecidedOnceForEveryWay_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("remaining");
        for (const ControlCharacterCase &c : ReadControlCharacterCases()) {
            QString status = QString::fromStdU16String(c.status);
            // The table writes a break as a single line feed, while statusText() gives "\r\n".
            status.replace(u'\n', QStringLiteral("\r\n"));
            // The lambda refers to `c` and `status` of this turn of the loop, which is sound
            // because addWays() calls it before returning.
            addWays(c.name.c_str(), [&](const QByteArray &name, Way way) {
                QTest::newRow(name) << int(way) << QString::fromStdU16String(c.offered) << status << c.remaining;
            });
            // Typing is missing from addWays(), so its row is added here with the same
            // expectation.
            QTest::newRow((c.name + ", typed").c_str())
                << int(Way::Typed) << QString::fromStdU16String(c.offered) << status << c.remaining;
        }
    }
    void controlCharactersAreDecidedOnceForEveryWay()
    {
        QFETCH(int, way);
        QFETCH(QString, offered);
        // A tool's insert ends at a NUL, which no D-Bus string holds (AccessibleStatusMemo.cpp).
        if (Way(way) == Way::ToolInsert && offered.contains(QChar(u'\0')))
            QSKIP("a tool's insert ends at its first NUL");
        QFETCH(QString, status);
        QFETCH(int, remaining);
        QSignalSpy told(memo.get(), &StatusMemo::limitReached);
        putIn(Way(way), offered);
        QCOMPARE(memo->statusText(), status);
        QCOMPARE(memo->remaining(), remaining);
        // Characters dropped or replaced because of their kind are not a matter of the limit, so
        // nothing may be announced.
        QCOMPARE(told.count(), 0);
    }

    // 95 characters into an empty editor: 70 go in, and the cut is told once, in words.
    void everyCutIsTold_data()
    {
        QTest::addColumn<int>("way");
        addWays("95 characters", [](const QByteArray &name, Way way) { QTest::newRow(name) << int(way); });
    }
    void everyCutIsTold()
    {
        QFETCH(int, way);
        QSignalSpy told(memo.get(), &StatusMemo::limitReached);
        putIn(Way(way), QString(95, u'y'));
        QCOMPARE(memo->statusText(), QString(70, u'y'));
        QCOMPARE(memo->remaining(), 0);
        // One message for the whole insertion, however many characters were left out. It gives
        // what went in and what was offered, 70 of 95.
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.first().first().toString(),
                 QStringLiteral("Wstawiono 70 z 95 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."));
    }

    // A flag with one character left goes nowhere, and the refusal names it, not a line break.
    void aFlagAtTheLimitIsRefusedByName_data()
    {
        QTest::addColumn<int>("way");
        addWays("flag at 69", [](const QByteArray &name, Way way) { QTest::newRow(name) << int(way); });
    }
    void aFlagAtTheLimitIsRefusedByName()
    {
        QFETCH(int, way);
        const QString flag = QStringLiteral("\U0001F1F5\U0001F1F1");
        paste(QString(69, u'x'));
        QSignalSpy told(memo.get(), &StatusMemo::limitReached);
        // A tool's new text for the whole editor is the same text with the flag after it.
        putIn(Way(way), Way(way) == Way::ToolSetText ? QString(69, u'x') + flag : flag);
        QCOMPARE(memo->statusText(), QString(69, u'x'));
        // The free character has to be left free, not taken by half of the flag.
        QCOMPARE(memo->remaining(), 1);
        QCOMPARE(told.count(), 1);
        // A tool's whole text is told as a whole.
        const QString wentIn = Way(way) == Way::ToolSetText ? "Wstawiono 69 z 71 znaków." : "Wstawiono 0 z 2 znaków.";
        QCOMPARE(told.first().first().toString(),
                 wentIn + " Osiągnięto limit 70 znaków. Został 1 znak, a „" + flag + "” liczy się za 2 znaki.");
    }

    void aTypedKeyRefusedNamesOnlyWhatDidNotFit()
    {
        QTest::keyClicks(memo.get(), QString(69, u'x'));
        QSignalSpy told(memo.get(), &StatusMemo::limitReached);
        // Each of the three refusals describes the room at its own moment: one left for the break,
        // which needs two, one left for the flag, which needs two, then none for the b, after the
        // a has taken the last place.
        QTest::keyClick(memo.get(), Qt::Key_Return);
        QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, QStringLiteral("\U0001F1F5\U0001F1F1"),
                            Qt::NoModifier);
        QTest::keyClicks(memo.get(), "ab"); // a goes in, b is refused
        QCOMPARE(memo->statusText(), QString(69, u'x') + "a");
        QCOMPARE(told.count(), 3);
        QCOMPARE(told.at(0).first().toString(),
                 QStringLiteral("Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa."));
        QCOMPARE(told.at(1).first().toString(),
                 QStringLiteral(
                     "Osiągnięto limit 70 znaków. Został 1 znak, a „\U0001F1F5\U0001F1F1” liczy się za 2 znaki."));
        QCOMPARE(told.at(2).first().toString(), QStringLiteral("Osiągnięto limit 70 znaków. Zostało 0 znaków."));
    }

    // X sends what is typed one code point a key: a flag comes as two keys,
    // a family as five. The character goes in whole or not at all: what
    // its first keys put in is taken back once it does not fit, its later
    // keys are refused with it, and the editor's description names all of it.
    void aCharacterTypedACodePointAKeyGoesInWhole_data()
    {
        QTest::addColumn<int>("typedFirst");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QString>("description");
        const QString flag = QStringLiteral("\U0001F1F5\U0001F1F1");
        const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        const QString full = QStringLiteral("Osiągnięto limit 70 znaków. Zostało 0 znaków.");
        // Builds the message expected when some room is left but the character needs more; `full`
        // above is the one for no room at all.
        const auto told = [](const QString &left, const QString &named, const QString &count) {
            return "Osiągnięto limit 70 znaków. " + left + ", a „" + named + "” liczy się za " + count + ".";
        };
        QTest::newRow("flag at 68") << 68 << flag << QString(68, u'x') + flag << 0 << QString();
        // The first key takes the 70th place. The second does not fit, so the half flag is removed
        // again and one character is free, as before the flag was begun.
        QTest::newRow("flag at 69") << 69 << flag << QString(69, u'x') << 1 << told("Został 1 znak", flag, "2 znaki");
        QTest::newRow("flag at 70") << 70 << flag << QString(70, u'x') << 0 << full;
        QTest::newRow("thumb with a skin tone at 69")
            << 69 << thumb << QString(69, u'x') << 1 << told("Został 1 znak", thumb, "2 znaki");
        QTest::newRow("family at 65") << 65 << family << QString(65, u'x') + family << 0 << QString();
        // The first three code points fill 67 to 70. The fourth is refused and the three are taken
        // back, leaving 3; the fifth would fit by then but has to be refused with the rest, or a
        // lone child would be left behind.
        QTest::newRow("family at 67") << 67 << family << QString(67, u'x') << 3
                                      << told("Zostały 3 znaki", family, "5 znaków");
        QTest::newRow("family at 68") << 68 << family << QString(68, u'x') << 2
                                      << told("Zostały 2 znaki", family, "5 znaków");
        QTest::newRow("family at 70") << 70 << family << QString(70, u'x') << 0 << full;
    }
    void aCharacterTypedACodePointAKeyGoesInWhole()
    {
        QFETCH(int, typedFirst);
        QFETCH(QString, character);
        QFETCH(QString, status);
        QFETCH(int, remaining);
        QFETCH(QString, description);
        QTest::keyClicks(memo.get(), QString(typedFirst, u'x'));
        QSignalSpy told(memo.get(), &StatusMemo::limitReached);
        // Split by code point, not by UTF-16 unit, so a flag gives two events with a whole
        // surrogate pair in each.
        for (const uint unit : character.toUcs4()) {
            const char32_t codePoint = unit;
            QTest::sendKeyEvent(QTest::Click, memo.get(), Qt::Key_unknown, QString::fromUcs4(&codePoint, 1),
                                Qt::NoModifier);
        }
        QCOMPARE(memo->statusText(), status);
        QCOMPARE(memo->remaining(), remaining);
        // The last message is compared because it can name the whole character only once its last
        // key has come. An empty `description` stands for no message at all.
        QCOMPARE(told.isEmpty() ? QString() : told.last().first().toString(), description);
        // Undo never brings back a part of it.
        memo->undo();
        const QString undone = memo->statusText();
        // How much one undo takes back is left open: any run of x alone passes, even an empty one,
        // and so does the first text with the whole character. A part of the character does not.
        QVERIFY2(undone == QString(undone.size(), u'x') || undone == QString(typedFirst, u'x') + character,
                 qPrintable(undone));
    }

    void anInputMethodCommitReplacesWhatItNames()
    {
        paste(QString(66, u'x') + "ab");
        QInputMethodEvent commit;
        // The replacement starts 2 before the caret and is 2 long. Its room counts as free: 68 - 2
        // + 4 = 70, so all four letters go in, where without that only two would.
        commit.setCommitString("żółw", -2, 2); // "ab" before the caret becomes as much of "żółw" as fits
        QApplication::sendEvent(memo.get(), &commit);
        QCOMPARE(memo->statusText(), QString(66, u'x') + "żółw");
        QInputMethodEvent more;
        more.setCommitString("xyz");
        QSignalSpy told(memo.get(), &StatusMemo::limitReached);
        QApplication::sendEvent(memo.get(), &more);
        QCOMPARE(memo->statusText(), QString(66, u'x') + "żółw");
        QCOMPARE(told.count(), 1);
    }

    void aToolsChangeIsMendedAndUndoneWhole()
    {
        paste(QString(60, u'x'));
        QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(memo.get());
        QVERIFY(editor && editor->editableTextInterface());
        // Of the 30 letters 10 fit, 60 + 10 = 70; the other 20 and the control character after
        // them do not stay.
        editor->editableTextInterface()->insertText(60, QString(30, u'z') + "\x07");
        QCOMPARE(memo->statusText(), QString(60, u'x') + QString(10, u'z'));
        // One undo takes back what the tool put in; what it was refused never comes back.
        memo->undo();
        QCOMPARE(memo->statusText(), QString(60, u'x'));
        // Redo has to lead to the trimmed text as well, not to what the tool first asked for.
        memo->redo();
        QCOMPARE(memo->statusText(), QString(60, u'x') + QString(10, u'z'));
    }

    void shiftF10OpensTheContextMenu()
    {
        QTest::keyClick(memo.get(), Qt::Key_F10, Qt::ShiftModifier);
        // keyClick() has returned by now, so this expects a menu that does not run an event loop
        // of its own, as exec() would. The wait allows for one that opens a little later.
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr);
        // An open popup takes the mouse and keyboard input, so it may not be left for the next
        // test.
        QApplication::activePopupWidget()->close();
    }

    void scrollBarIsShownAlwaysAndEnabledOnlyWhenNeeded()
    {
        QVERIFY(memo->verticalScrollBar()->isVisible());
        QVERIFY(!memo->verticalScrollBar()->isEnabled());
        // An x and a break count 3, so twenty pairs make 60 and go in whole. They give 21 lines,
        // more than an editor 149 pixels high can show.
        paste(QString("x\n").repeated(20));
        QTRY_VERIFY(memo->verticalScrollBar()->isEnabled());
        memo->clear();
        QTRY_VERIFY(!memo->verticalScrollBar()->isEnabled());
        QVERIFY(memo->verticalScrollBar()->isVisible());
    }

    void longLinesWrapAtTheEditorsWidth()
    {
        // Sixty letters without a space: wrapping has to break inside the word. The single block
        // shows that it adds no line break to the status text.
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
        // Added only where the platform's list lacks it, so that no key sequence gets two rows.
        if (!redo.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
            redo << QKeySequence(Qt::CTRL | Qt::Key_Y);
        for (const QKeySequence &keys : redo)
            QTest::newRow(qPrintable(keys.toString())) << keys;
    }
    void redoByThePlatformsKeysAndCtrlY()
    {
        QFETCH(QKeySequence, keys);
        QTest::keyClicks(memo.get(), "ab");
        // Both letters go with one undo, as typing in a row forms a single step; the redo that
        // follows has to bring both back.
        QTest::keySequence(memo.get(), QKeySequence::Undo);
        QCOMPARE(memo->statusText(), QString());
        QTest::keySequence(memo.get(), keys);
        QCOMPARE(memo->statusText(), QString("ab"));
        // Y without Ctrl is a letter.
        QTest::keySequence(memo.get(), QKeySequence::Undo);
        // The undone "ab" is still waiting to be redone at this point, so a plain Y taken for Redo
        // would show as "ab" and not "y".
        QTest::keyClick(memo.get(), Qt::Key_Y);
        QCOMPARE(memo->statusText(), QString("y"));
    }
};

QTEST_MAIN(StatusMemoTest)
#include "StatusMemoTest.moc"
