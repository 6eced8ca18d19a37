#include "StatusMemo.h"
#include "Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class PreviewRefreshTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> form;

    // What the window shows now, read back from the screen without painting anything.
    QImage onScreen() const
    {
        return form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    QPoint itemTopLeft() const
    {
        return form->ListboxFriends->viewport()->mapTo(form.get(), form->ListboxFriends->visualItemRect(form->ListboxFriends->item(0)).topLeft());
    }

    // Pixels that differ from the item's background in the band of status line k.
    int inkInLine(const QImage &image, int k) const
    {
        const QPoint item = itemTopLeft();
        const QColor background = image.pixelColor(item + QPoint(1, 1));
        int ink = 0;
        for (int y = 20 + 14 * k; y < 34 + 14 * k; ++y)
            for (int x = 20; x < 200; ++x)
                ink += image.pixelColor(item + QPoint(x, y)) != background;
        return ink;
    }

    void waitForTicks(int ticks)
    {
        QSignalSpy spy(form->Timer1, &QTimer::timeout);
        QVERIFY(spy.wait(1000));
        while (spy.size() < ticks)
            QVERIFY(spy.wait(1000));
    }

private slots:
    void init()
    {
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { form.reset(); }

    void typingShowsInThePreviewAtTheNextTick()
    {
        waitForTicks(1);
        QCOMPARE(inkInLine(onScreen(), 0), 0);

        form->Timer1->stop();   // no tick can come between the typing and the look
        QTest::keyClicks(form->Memo1, "ab");
        QTest::keyClick(form->Memo1, Qt::Key_Return);
        QTest::keyClicks(form->Memo1, "cd");
        QTest::qWait(50);
        QCOMPARE(inkInLine(onScreen(), 0), 0);   // typing alone does not touch the preview

        form->Timer1->start();
        waitForTicks(1);
        const QImage image = onScreen();
        QVERIFY(inkInLine(image, 0) > 0);
        QVERIFY(inkInLine(image, 1) > 0);
        QCOMPARE(inkInLine(image, 2), 0);
    }

    void aSelectionLastsUntilTheNextTick_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("click") << false;
        QTest::newRow("typing p") << true;
    }
    void aSelectionLastsUntilTheNextTick()
    {
        QFETCH(bool, byKeyboard);
        QListWidget *list = form->ListboxFriends;
        const QColor highlight = list->palette().color(QPalette::Highlight);
        const QColor base = list->palette().color(QPalette::Base);
        const QPoint clear = itemTopLeft() + QPoint(10, 120);   // below the icon and any text

        // Hold the ticks while the selection is made and drawn, so that a busy
        // machine cannot clear it before it is seen.
        form->Timer1->stop();
        if (byKeyboard) {
            list->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(list, "p");
        } else {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        }
        QVERIFY(list->item(0)->isSelected());
        QTRY_COMPARE(onScreen().pixelColor(clear), highlight);

        form->Timer1->start();
        waitForTicks(1);
        QVERIFY(!list->item(0)->isSelected());
        QCOMPARE(onScreen().pixelColor(clear), base);
    }
};

QTEST_MAIN(PreviewRefreshTest)
#include "PreviewRefreshTest.moc"
