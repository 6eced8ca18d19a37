#include "ShownStatusMemo.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <functional>

// The status editor as assistive tools read it and write into it.
class AccessibleStatusMemoTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StatusMemo> memo;

    QAccessibleInterface *editor() const { return QAccessible::queryAccessibleInterface(memo.get()); }

    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        memo->paste();
    }

    // A tool's write, by the way it names.
    enum class Write { Insert, Replace, SetValue };

    void write(Write way, int start, int end, const QString &text)
    {
        QAccessibleInterface *accessible = editor();
        switch (way) {
        case Write::Insert:
            accessible->editableTextInterface()->insertText(start, text);
            break;
        case Write::Replace:
            accessible->editableTextInterface()->replaceText(start, end, text);
            break;
        case Write::SetValue:
            accessible->setText(QAccessible::Value, text);
            break;
        }
    }

private slots:
    void init()
    {
        memo = ShownStatusMemo();
        QVERIFY(QTest::qWaitForWindowActive(memo.get()));
    }
    void cleanup() { memo.reset(); }

    // 10 MB written by a tool: the model answers before the document takes
    // any of it, so the document never holds more than the status, and the
    // tool's cut is told.
    void aHugeWriteNeverReachesTheDocument_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("told");
        const QString cut = QStringLiteral(" z ponad 1048576 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków.");
        const QString first70 = QStringLiteral("0123456789").repeated(7);
        QTest::newRow("SetTextContents") << int(Write::Replace) << 0 << 3 << first70 << "Wstawiono 70" + cut;
        QTest::newRow("setText") << int(Write::SetValue) << 0 << 0 << first70 << "Wstawiono 70" + cut;
        QTest::newRow("InsertText at 0") << int(Write::Insert) << 0 << 0 << first70.left(67) + "abc"
                                         << "Wstawiono 67" + cut;
        QTest::newRow("ReplaceText of the b") << int(Write::Replace) << 1 << 2 << "a" + first70.left(68) + "c"
                                              << "Wstawiono 68" + cut;
    }
    void aHugeWriteNeverReachesTheDocument()
    {
        QFETCH(int, way);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, status);
        QFETCH(QString, told);
        paste(QStringLiteral("abc"));
        qsizetype held = 0;
        connect(memo->document(), &QTextDocument::contentsChange, memo.get(),
                [&] { held = std::max(held, memo->document()->toRawText().size()); });
        QSignalSpy spoken(memo.get(), &StatusMemo::limitReached);
        write(Write(way), start, end, QStringLiteral("0123456789").repeated(1000 * 1000));
        QCOMPARE(memo->statusText(), status);
        QCOMPARE(held, 70);
        QCOMPARE(spoken.count(), 1);
        QCOMPARE(spoken.first().first().toString(), told);
    }

    // Qt's AT-SPI bridge (6.4 to 6.8) resizes a copy of a tool's text to the
    // length the tool named; past the text, the copy holds whatever the heap
    // held, after a NUL where the text ended. Only the tool's own text goes
    // in: its insert ends at that NUL.
    void aToolsInsertEndsWhereItsTextEnded()
    {
        const QString sent = QStringLiteral("xyz");
        QString handed(sent);
        handed.resize(1000);
        QCOMPARE(handed.at(3), QChar(u'\0'));

        paste(QStringLiteral("abc"));
        QSignalSpy spoken(memo.get(), &StatusMemo::limitReached);
        QString leftovers = QStringLiteral("xyz");
        leftovers += QChar(u'\0');
        leftovers += QStringLiteral("\u0001\uFFFFheap\u0007memory");
        write(Write::Insert, 0, 0, leftovers);
        QCOMPARE(memo->statusText(), QStringLiteral("xyzabc"));
        QCOMPARE(spoken.count(), 0);
        QCOMPARE(memo->textCursor().position(), 3);
    }

    // U+FDD0 and U+FDD1 are dropped from a tool's text as from every other
    // way: Qt's own document would make each a line break.
    void reservedCharactersFromAToolAreDropped_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("InsertText") << int(Write::Insert);
        QTest::newRow("SetTextContents") << int(Write::Replace);
        QTest::newRow("setText") << int(Write::SetValue);
    }
    void reservedCharactersFromAToolAreDropped()
    {
        QFETCH(int, way);
        QSignalSpy spoken(memo.get(), &StatusMemo::limitReached);
        write(Write(way), 0, 0, QStringLiteral("a\uFDD0b\uFDD1c"));
        QCOMPARE(memo->statusText(), QStringLiteral("abc"));
        QCOMPARE(memo->remaining(), 67);
        QCOMPARE(spoken.count(), 0);
    }

    void aToolsDeletionStandsAndIsAStepOfUndo()
    {
        paste(QStringLiteral("ab\ncd"));
        editor()->editableTextInterface()->deleteText(1, 4);
        QCOMPARE(memo->statusText(), QStringLiteral("ad"));
        memo->undo();
        QCOMPARE(memo->statusText(), QStringLiteral("ab\r\ncd"));
    }

    // What Qt's own plain-text editor gives assistive tools, the status
    // editor gives them too: read by every boundary, from every offset.
    void readsAsQtsOwnEditor()
    {
        const QString status = QStringLiteral("Ala ma kota. Kot ma psa?\nTak, i to\u00A0duży pies! A kot? Śpi.");
        QPlainTextEdit plain;
        for (QPlainTextEdit *edit : {static_cast<QPlainTextEdit *>(memo.get()), &plain}) {
            edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            edit->resize(150, 149);
            edit->show();
        }
        paste(status);
        plain.setPlainText(status);
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QAccessibleInterface *ours = editor();
        QAccessibleInterface *qts = QAccessible::queryAccessibleInterface(&plain);
        QAccessibleTextInterface *ourText = ours->textInterface();
        QAccessibleTextInterface *qtText = qts->textInterface();
        QVERIFY(ourText && qtText && ours->editableTextInterface());

        QCOMPARE(ours->role(), qts->role());
        QCOMPARE(ours->text(QAccessible::Value), qts->text(QAccessible::Value));
        const QAccessible::State state = ours->state(), qtState = qts->state();
        QCOMPARE(state.editable, qtState.editable);
        QCOMPARE(state.readOnly, qtState.readOnly);
        QCOMPARE(state.multiLine, qtState.multiLine);
        QCOMPARE(state.selectableText, qtState.selectableText);
        QCOMPARE(state.focusable, qtState.focusable);
        const int count = qtText->characterCount();
        QCOMPARE(ourText->characterCount(), count);
        QCOMPARE(ourText->text(0, count), qtText->text(0, count));
        QVERIFY(memo->document()->lineCount() > 2); // wrapped: lines are not paragraphs

        using Read = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int *, int *) const;
        const std::pair<const char *, Read> reads[] = {{"at", &QAccessibleTextInterface::textAtOffset},
                                                       {"after", &QAccessibleTextInterface::textAfterOffset},
                                                       {"before", &QAccessibleTextInterface::textBeforeOffset}};
        for (const QAccessible::TextBoundaryType boundary :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::LineBoundary, QAccessible::ParagraphBoundary, QAccessible::NoBoundary}) {
            for (int offset = 0; offset <= count; ++offset) {
                for (const auto &[name, read] : reads) {
                    int qtStart = -1, qtEnd = -1, start = -1, end = -1;
                    // Before the first piece there is nothing, where Qt gives the first again.
                    ourText->textAtOffset(offset, boundary, &start, &end);
                    if (read == &QAccessibleTextInterface::textBeforeOffset && start == 0)
                        continue;
                    const QString qtPiece = (qtText->*read)(offset, boundary, &qtStart, &qtEnd);
                    const QString piece = (ourText->*read)(offset, boundary, &start, &end);
                    const QByteArray where = QByteArray(name) + " " + QByteArray::number(offset) + " by "
                                             + QByteArray::number(int(boundary));
                    QVERIFY2(piece == qtPiece && start == qtStart && end == qtEnd,
                             where + ": " + piece.toUtf8() + " against Qt's " + qtPiece.toUtf8());
                }
            }
        }
        int start = 0, end = 0;
        QCOMPARE(ourText->attributes(5, &start, &end), qtText->attributes(5, &start, &end));
    }

    void caretAndSelectionAreTheEditors()
    {
        paste(QStringLiteral("ab\ncd"));
        QAccessibleTextInterface *text = editor()->textInterface();
        QCOMPARE(text->cursorPosition(), 5);
        text->setSelection(0, 1, 4);
        QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("b\u2029c"));
        int start = 0, end = 0;
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(1, 4));
        QCOMPARE(text->selectionCount(), 1);
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);
        text->setCursorPosition(2);
        QCOMPARE(memo->textCursor().position(), 2);
    }

    // Each character is drawn where a point in it finds it again.
    void characterRectsAreWhereTheCharactersAre()
    {
        memo->resize(150, 149);
        paste(QStringLiteral("Ala ma kota, a kot ma Alę.\nDruga linia"));
        QAccessibleTextInterface *text = editor()->textInterface();
        const QRect viewport(memo->viewport()->mapToGlobal(QPoint(0, 0)), memo->viewport()->size());
        for (int offset = 0; offset < text->characterCount(); ++offset) {
            if (text->text(offset, offset + 1) == u"\n")
                continue;
            const QRect drawn = text->characterRect(offset);
            QVERIFY2(viewport.contains(drawn), QByteArray::number(offset));
            QCOMPARE(text->offsetAtPoint(drawn.center() - QPoint(drawn.width() / 4, 0)), offset);
        }
        QCOMPARE(text->characterRect(text->characterCount()), QRect());
        QCOMPARE(text->offsetAtPoint(viewport.topLeft() - QPoint(5, 5)), -1);
    }
};

QTEST_MAIN(AccessibleStatusMemoTest)
#include "AccessibleStatusMemoTest.moc"
