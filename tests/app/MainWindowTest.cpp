#include "CommandButton.h"
#include "MessageBoxWatcher.h"
#include "StatusMemo.h"
#include "TextClipboard.h"
#include "Unit1.h"
#include "WindowPlacement.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class RefusingClipboard : public TextClipboard
{
public:
    bool setText(const QString &) override { return false; }
};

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
    void cleanup() { form.reset(); }

    void windowIsLaidOutAsDescribed()
    {
        showForm();
        QCOMPARE(form->windowTitle(), QString("Lumiko xD"));
        QCOMPARE(form->size(), QSize(627, 210));
        QCOMPARE(form->minimumSize(), QSize(627, 210));
        QCOMPARE(form->maximumSize(), QSize(627, 210));
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(form->windowType(), Qt::Window);   // keeps its taskbar entry

        const struct {
            QWidget *widget;
            QRect geometry;
        } controls[] = {
            {form->Image1, {212, 188, 15, 18}},
            {form->Memo1, {4, 28, 389, 149}},         {form->Edit1, {4, 4, 389, 21}},
            {form->Button1, {400, 4, 73, 25}},        {form->ListboxFriends, {400, 36, 221, 169}},
            {form->Button2, {476, 4, 75, 25}},        {form->Button3, {556, 4, 65, 25}},
        };
        for (const auto &control : controls)
            QCOMPARE(control.widget->geometry(), control.geometry);

        // The count: right-aligned at the editor's right edge, on the author's row.
        QCOMPARE(form->LabelRemaining->geometry().right(), 392);
        QCOMPARE(form->LabelRemaining->y(), 188);
        QVERIFY(form->LabelRemaining->x() >= 212);
        QVERIFY(form->LabelRemaining->alignment().testFlag(Qt::AlignRight));
        QCOMPARE(form->Label1->pos(), QPoint(8, 188));
        QCOMPARE(form->Label1->size(), form->Label1->sizeHint());   // fitted to its text
        QCOMPARE(form->Label1->text(), QString("Fajny program no nie? Autor: Trombek"));
        QCOMPARE(form->Button1->text(), QString("Zamień"));
        QCOMPARE(form->Button2->text(), QString("Kopiuj"));
        QCOMPARE(form->Button3->text(), QString("About xD"));
        QVERIFY(!form->Image1->isVisible());
        QCOMPARE(form->Image1->pixmap().size(), QSize(15, 18));
        QCOMPARE(form->ListboxFriends->count(), 1);
        QCOMPARE(form->ListboxFriends->item(0)->text(), QString("Podgląd xD"));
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
        QTest::addColumn<int>("kept");   // characters the editor holds, each break as two
        QTest::newRow("nothing") << "" << "Zostało 70 znaków" << 0;
        QTest::newRow("a break counts two") << "ab\ncd" << "Zostały 64 znaki" << 6;
        QTest::newRow("twelve left") << QString(58, u'a') << "Zostało 12 znaków" << 58;
        QTest::newRow("twenty-two left") << QString(48, u'a') << "Zostały 22 znaki" << 48;
        QTest::newRow("a break fills the last two") << QString(68, u'a') + "\n" << "Zostało 0 znaków" << 70;
        QTest::newRow("a break refused at one left") << QString(69, u'a') + "\n" << "Został 1 znak" << 69;
        QTest::newRow("a key refused at the limit") << QString(70, u'a') + "b" << "Zostało 0 znaków" << 70;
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
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        const QRect frame = form->frameGeometry();
        const WindowOrigin expected
            = DesktopCentre({desktop.x(), desktop.y(), desktop.width(), desktop.height()}, frame.width(), frame.height());
        QCOMPARE(frame.topLeft(), QPoint(expected.left, expected.top));
    }

    void tabVisitsControlsInOrderAndWraps()
    {
        showForm();
        const QList<QWidget *> order = {form->Memo1,   form->Edit1,   form->Button1, form->ListboxFriends,
                                        form->Button2, form->Button3, form->Memo1};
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
        QCOMPARE(form->Memo1->statusText(), QString("ab\r\ncd"));   // Enter in the editor is a new line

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
        QCOMPARE(form->Memo1->statusText(), QString("Q: co?\r\nA: nic\r\n"));   // the editor is left alone
    }

    void refusedClipboardShowsTheErrorBoxAndKeepsEverything()
    {
        showForm(std::make_shared<RefusingClipboard>());
        typeStatus("ab\ncd");
        const SeenMessageBox seen
            = closeMessageBoxOpenedBy([&] { QTest::mouseClick(form->Button2, Qt::LeftButton); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.owner, static_cast<QWidget *>(form.get()));
        QCOMPARE(seen.text, QString("Cannot open clipboard."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.title, QString("main_window_tests"));   // from this test's own file name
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
        QVERIFY(form->Edit1->text().isEmpty());   // the window took no input
        QCOMPARE(seen.owner, static_cast<QWidget *>(form.get()));
        QCOMPARE(seen.title, QString("O programie..."));
        QCOMPARE(seen.text, QString("Autor: Trombek\n\nQ: Dlaczego to napisałem?\nA: A tak z nudów :D"));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttons.size(), 1);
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
