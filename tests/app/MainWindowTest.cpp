#include "CommandButton.h"
#include "FakeClipboard.h"
#include "MessageBoxWatcher.h"
#include "StatusMemo.h"
#include "TextClipboard.h"
#include "Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>

#include <algorithm>

namespace {

// The window as Unit1.json says it is: the table its two descriptions,
// Unit1.ui and Unit1.rc, are held against.
QJsonObject windowTable()
{
    QFile file(QStringLiteral(LUMIKO_WINDOW_TABLE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// What a control shows as its text; the list shows its items instead.
QString captionOf(const QWidget *widget)
{
    if (const auto *editor = qobject_cast<const QPlainTextEdit *>(widget))
        return editor->toPlainText();
    const QVariant text = widget->property("text");
    return text.isValid() ? text.toString() : QString();
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> form;

    void showForm(std::shared_ptr<TextClipboard> clipboard = {})
    {
        form = std::make_unique<TForm1>(nullptr, std::move(clipboard));
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void typeStatus(const QString &text)
    {
        for (QChar c : text) {
            if (c == u'\n')
                QTest::keyClick(form->Memo1, Qt::Key_Return);
            else
                QTest::keyClicks(form->Memo1, QString(c));
        }
    }

private slots:
    void initTestCase() { TForm1::UseWindowFontEverywhere(); } // as the program starts
    void cleanup() { form.reset(); }

    void windowIsLaidOutAsDescribed()
    {
        showForm();
        const QJsonObject table = windowTable();
        QVERIFY2(!table.isEmpty(), "cannot read " LUMIKO_WINDOW_TABLE);
        const QJsonArray client = table["client"].toArray();
        const QSize size(client[0].toInt(), client[1].toInt());
        QCOMPARE(form->windowTitle(), table["caption"].toString());
        QCOMPARE(form->size(), size);
        QCOMPARE(form->minimumSize(), size);
        QCOMPARE(form->maximumSize(), size);
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(form->windowType(), Qt::Window); // keeps its taskbar entry

        // Every control where the table puts it, with its caption and items.
        const QJsonArray controls = table["controls"].toArray();
        QVERIFY(!controls.isEmpty());
        QRect imagePlace;
        for (const QJsonValue &value : controls) {
            const QJsonObject control = value.toObject();
            const QString name = control["name"].toString();
            auto *widget = form->findChild<QWidget *>(name);
            QVERIFY2(widget != nullptr, qPrintable(name));
            const QJsonArray place = control["place"].toArray();
            const QJsonArray extent = control["size"].toArray();
            const QRect described(place[0].toInt(), place[1].toInt(), extent[0].toInt(), extent[1].toInt());
            if (widget == form->Image1)
                imagePlace = described;
            if (widget == form->Label1) {
                QCOMPARE(widget->pos(), described.topLeft());
                QCOMPARE(widget->size(), widget->sizeHint()); // fitted to its text
            } else if (widget == form->LabelRemaining) {
                // The count: right-aligned at its right edge, on the author's row.
                QCOMPARE(widget->geometry().right(), described.right());
                QCOMPARE(widget->y(), described.y());
                QVERIFY(form->LabelRemaining->alignment().testFlag(Qt::AlignRight));
            } else {
                QVERIFY2(widget->geometry() == described, qPrintable(name));
            }
            QVERIFY2(widget->isVisibleTo(form.get()) == control["visible"].toBool(), qPrintable(name));
            if (!control["caption"].isNull())
                QCOMPARE(captionOf(widget), control["caption"].toString());
            if (control.contains("items")) {
                auto *list = qobject_cast<QListWidget *>(widget);
                QVERIFY2(list != nullptr, qPrintable(name));
                QStringList items;
                for (int i = 0; i < list->count(); ++i)
                    items << list->item(i)->text();
                QCOMPARE(items, control["items"].toVariant().toStringList());
            }
        }
        QVERIFY(form->LabelRemaining->x() >= imagePlace.x()); // never over the icon's place
        QVERIFY(!form->Image1->isVisible());
        QCOMPARE(form->Image1->pixmap().size(), imagePlace.size());
        QVERIFY(form->Edit1->isReadOnly());
        QCOMPARE(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(form->Timer1->isActive());
        QCOMPARE(form->Timer1->interval(), 200);
    }

    void countShowsWhatIsLeftAfterEveryEdit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("kept"); // characters the editor holds, each break as two
        QTest::newRow("nothing") << ""
                                 << "Zostało 70 znaków" << 0;
        QTest::newRow("a break counts two") << "ab\ncd"
                                            << "Zostały 64 znaki" << 6;
        QTest::newRow("twelve left") << QString(58, u'a') << "Zostało 12 znaków" << 58;
        QTest::newRow("twenty-two left") << QString(48, u'a') << "Zostały 22 znaki" << 48;
        QTest::newRow("a break fills the last two") << QString(68, u'a') + "\n"
                                                    << "Zostało 0 znaków" << 70;
        QTest::newRow("a break refused at one left") << QString(69, u'a') + "\n"
                                                     << "Został 1 znak" << 69;
        QTest::newRow("a key refused at the limit") << QString(70, u'a') + "b"
                                                    << "Zostało 0 znaków" << 70;
    }
    void countShowsWhatIsLeftAfterEveryEdit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, count);
        QFETCH(int, kept);
        showForm();
        typeStatus(typed);
        QCOMPARE(form->LabelRemaining->text(), count);
        QCOMPARE(form->Memo1->statusText().size(), kept);
        form->Memo1->clear();
        QCOMPARE(form->LabelRemaining->text(), QString("Zostało 70 znaków"));
    }

    void aCutStaysToldUntilTheNextEdit()
    {
        showForm();
        const QString own = QStringLiteral("Do 70 znaków; każde przejście do nowego wiersza liczy się za dwa.");
        const QString cut = QStringLiteral("Wstawiono 2 z 5 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków.");
        QCOMPARE(form->Memo1->accessibleDescription(), own);
        typeStatus(QString(68, u'a'));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("ti\u1EBFng"));
        QApplication::sendEvent(form->Memo1, &commit);
        QCOMPARE(form->Memo1->statusText(), QString(68, u'a') + "ti");
        QCOMPARE(form->Memo1->accessibleDescription(), cut);
        // What ibus-m17n sends a moment after its commit: its preedit,
        // emptied, with the underline every preedit of it carries. Qt's
        // editor (6.4) says its text changed, though none of it did.
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        QInputMethodEvent emptied(QString(), {{QInputMethodEvent::TextFormat, 0, 0, underlined}});
        QApplication::sendEvent(form->Memo1, &emptied);
        QCOMPARE(form->Memo1->accessibleDescription(), cut);
        // Moving the caret edits nothing; Backspace does.
        QTest::keyClick(form->Memo1, Qt::Key_Left);
        QCOMPARE(form->Memo1->accessibleDescription(), cut);
        QTest::keyClick(form->Memo1, Qt::Key_Backspace);
        QCOMPARE(form->Memo1->accessibleDescription(), own);
    }

    void startsEmptyWithFocusInTheEditor()
    {
        showForm();
        QVERIFY(form->Memo1->statusText().isEmpty());
        QVERIFY(form->Edit1->text().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), form->Memo1);
    }

    void windowIsCentredOnTheDesktop()
    {
        showForm();
        // The whole frame in the middle of all screens taken together; a
        // window larger than the desktop at its left or top edge.
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        const QRect frame = form->frameGeometry();
        const auto centred = [](int room, int size) { return std::max(0, (room - size) / 2); };
        QCOMPARE(frame.topLeft(),
                 desktop.topLeft()
                     + QPoint(centred(desktop.width(), frame.width()), centred(desktop.height(), frame.height())));
    }

    void tabVisitsControlsInOrderAndWraps()
    {
        showForm();
        QList<QWidget *> order;
        for (const QJsonValue &name : windowTable()["tabOrder"].toArray())
            order << form->findChild<QWidget *>(name.toString());
        QVERIFY(order.size() > 1 && !order.contains(nullptr));
        order << order.first(); // and round again
        QTRY_COMPARE(QApplication::focusWidget(), order.first());
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        for (qsizetype i = order.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
    }

    void arrowsOnAButtonMoveFocusInTabOrder_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Right from Zamień") << "Button1" << int(Qt::Key_Right) << "ListboxFriends";
        QTest::newRow("Down from Zamień") << "Button1" << int(Qt::Key_Down) << "ListboxFriends";
        QTest::newRow("Left from Zamień") << "Button1" << int(Qt::Key_Left) << "Edit1";
        QTest::newRow("Up from Zamień") << "Button1" << int(Qt::Key_Up) << "Edit1";
        QTest::newRow("Up from Kopiuj") << "Button2" << int(Qt::Key_Up) << "ListboxFriends";
        QTest::newRow("Right from About wraps") << "Button3" << int(Qt::Key_Right) << "Memo1";
        QTest::newRow("Down from About wraps") << "Button3" << int(Qt::Key_Down) << "Memo1";
    }
    void arrowsOnAButtonMoveFocusInTabOrder()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        showForm();
        auto *start = form->findChild<QWidget *>(from);
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }

    void editorAndFieldsKeepTheirArrowKeys()
    {
        showForm();
        typeStatus("ab\ncd");
        QTest::keyClick(form->Memo1, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), form->Memo1);
        QCOMPARE(form->Memo1->textCursor().blockNumber(), 0);
        form->ListboxFriends->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->ListboxFriends, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), form->ListboxFriends);
    }

    void enterAndSpacePressTheFocusedButtonOnly()
    {
        showForm();
        typeStatus("ab\ncd");
        QCOMPARE(form->Memo1->statusText(), QString("ab\r\ncd")); // Enter in the editor is a new line

        form->Edit1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->Edit1, Qt::Key_Return);
        form->ListboxFriends->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->ListboxFriends, Qt::Key_Return);
        QTest::keyClick(form->ListboxFriends, Qt::Key_Escape);
        QVERIFY(form->Edit1->text().isEmpty());
        QVERIFY(form->isVisible());

        form->Button1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->Button1, Qt::Key_Return);
        QCOMPARE(form->Edit1->text(), QString("ab\ncd"));

        form->Edit1->clear();
        QTest::keyClick(form->Button1, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(form->Edit1->text(), QString("ab\ncd"));

        form->Edit1->clear();
        QTest::keyClick(form->Button1, Qt::Key_Space);
        QCOMPARE(form->Edit1->text(), QString("ab\ncd"));
    }

    void resultFieldSelectsAllWhenEnteredByKeyboard()
    {
        showForm();
        typeStatus("ab");
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        form->Memo1->setFocus();
        QTest::keyClick(form->Memo1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->Edit1);
        QCOMPARE(form->Edit1->selectedText(), QString("ab"));
    }

    void copyPutsTheConvertedTextOnTheClipboard()
    {
        showForm();
        QGuiApplication::clipboard()->setText("stare");
        typeStatus("Q: co?\nA: nic\n");
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QCOMPARE(form->Edit1->text(), QString("Q: co?\nA: nic\n"));
        QCOMPARE(QGuiApplication::clipboard()->text(), form->Edit1->text());
        QCOMPARE(form->Memo1->statusText(), QString("Q: co?\r\nA: nic\r\n")); // the editor is left alone
    }

    void refusedClipboardShowsTheErrorBoxAndKeepsEverything()
    {
        auto refusing = std::make_shared<FakeClipboard>();
        refusing->refuse = true;
        showForm(refusing);
        typeStatus("ab\ncd");
        const SeenMessageBox seen = closeMessageBoxOpenedBy([&] { QTest::mouseClick(form->Button2, Qt::LeftButton); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.owner, static_cast<QWidget *>(form.get()));
        QCOMPARE(seen.text, QString("Cannot open clipboard."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.title, QString("main_window_tests")); // from this test's own file name
        QCOMPARE(seen.buttons.size(), 1);
        QVERIFY(form->isVisible());
        QCOMPARE(form->Memo1->statusText(), QString("ab\r\ncd"));
        QCOMPARE(form->Edit1->text(), QString("ab\ncd"));
    }

    void aboutBoxIsModalAndNamesTheAuthor()
    {
        showForm();
        typeStatus("ab");
        // A click on "Zamień" while the box is up, as the window system would deliver it.
        const QPoint replace = form->Button1->geometry().center();
        const SeenMessageBox seen = closeMessageBoxOpenedBy(
            [&] { QTest::mouseClick(form->Button3, Qt::LeftButton); },
            [&] { QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, replace); });
        QVERIFY(seen.shown);
        QVERIFY(form->Edit1->text().isEmpty()); // the window took no input
        QCOMPARE(seen.owner, static_cast<QWidget *>(form.get()));
        QCOMPARE(seen.title, QString("O programie..."));
        QCOMPARE(seen.text, QString("Autor: Trombek\n\nQ: Dlaczego to napisałem?\nA: A tak z nudów :D"));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttons.size(), 1);
        // An alert to screen readers, which read its text as it comes up.
        QCOMPARE(seen.role, QAccessible::AlertMessage);
        QCOMPARE(seen.spoken, seen.text);
        QTRY_VERIFY(form->isActiveWindow());
    }

    void controlsTellAssistiveToolsWhatTheyAreFor()
    {
        showForm();
        const QList<QWidget *> controls = {form->Memo1,          form->Edit1,   form->Button1,
                                           form->ListboxFriends, form->Button2, form->Button3};
        QSet<QString> names;
        for (QWidget *control : controls) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible != nullptr);
            const QString name = accessible->text(QAccessible::Name);
            QVERIFY2(name.size() > 5, qPrintable(control->objectName()));
            names.insert(name);
        }
        QCOMPARE(names.size(), controls.size());
        // Voice control finds a button by the word on it.
        for (QPushButton *button : {form->Button1, form->Button2, form->Button3})
            QVERIFY2(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).contains(button->text()),
                     qPrintable(button->text()));
        const QAccessible::State result = QAccessible::queryAccessibleInterface(form->Edit1)->state();
        QVERIFY(result.readOnly);
        QVERIFY(!result.editable);
        QVERIFY(QAccessible::queryAccessibleInterface(form->Edit1)->editableTextInterface() == nullptr);
        form->Edit1->setText("ab\ncd");
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(form->Edit1)->textInterface();
        QCOMPARE(text->text(0, text->characterCount()), QString("ab\ncd"));
        QCOMPARE(QAccessible::queryAccessibleInterface(form->Button2)->text(QAccessible::Name),
                 QString("Kopiuj opis do schowka"));
    }

    void previewEntryReadsAsItIsSeen()
    {
        showForm();
        typeStatus("ab\ncd");
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(form->ListboxFriends);
        QCOMPARE(list->childCount(), 1);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QString("Podgląd xD\nab\ncd"));
        form->Memo1->clear();
        QCOMPARE(list->child(0)->text(QAccessible::Name), QString("Podgląd xD"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
