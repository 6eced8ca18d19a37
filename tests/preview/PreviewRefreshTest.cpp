#include "StatusMemo.h"
#include "Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Remembers the regions painted on a widget since the timer last fired.
class PaintWatcher : public QObject
{
public:
    PaintWatcher(QWidget *widget, QTimer *timer)
    {
        widget->installEventFilter(this);
        timer->installEventFilter(this);
    }
    bool covered(const QRect &rect) const { return painted.contains(rect); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            painted = QRegion();
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QRegion painted;
};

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
        return form->ListboxFriends->viewport()->mapTo(
            form.get(), form->ListboxFriends->visualItemRect(form->ListboxFriends->item(0)).topLeft());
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
        QVERIFY(spy.wait(5000));
        while (spy.size() < ticks)
            QVERIFY(spy.wait(5000));
    }

private slots:
    void initTestCase() { TForm1::UseWindowFontEverywhere(); } // as the program starts
    void init()
    {
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { form.reset(); }

    // Typing, or anything else that changes what the editor shows, reaches
    // the preview in the same turn of the event loop, with no tick between.
    void editsShowInThePreviewAtOnce()
    {
        waitForTicks(1);
        form->Timer1->stop();
        QCOMPARE(inkInLine(onScreen(), 0), 0);

        QTest::keyClicks(form->Memo1, "ab");
        QTest::keyClick(form->Memo1, Qt::Key_Return);
        QTest::keyClicks(form->Memo1, "cd");
        QCoreApplication::processEvents();
        QImage image = onScreen();
        QVERIFY(inkInLine(image, 0) > 0);
        QVERIFY(inkInLine(image, 1) > 0);
        QCOMPARE(inkInLine(image, 2), 0);

        QTest::keyClick(form->Memo1, Qt::Key_Backspace);
        QTest::keyClick(form->Memo1, Qt::Key_Backspace);
        QCoreApplication::processEvents();
        image = onScreen();
        QVERIFY(inkInLine(image, 0) > 0);
        QCOMPARE(inkInLine(image, 1), 0);

        // The same text wrapped anew by a narrower editor: two lines now.
        form->Memo1->setPlainText("slowo slowo slowo slowo slowo");
        QCoreApplication::processEvents();
        QCOMPARE(inkInLine(onScreen(), 1), 0);
        form->Memo1->resize(90, form->Memo1->height());
        QCoreApplication::processEvents();
        QVERIFY(inkInLine(onScreen(), 1) > 0);
    }

    // Every tick draws the whole entry, whether or not anything changed.
    void everyTickDrawsTheWholeEntry()
    {
        waitForTicks(1);
        QWidget *viewport = form->ListboxFriends->viewport();
        const QRect item = form->ListboxFriends->visualItemRect(form->ListboxFriends->item(0));
        const PaintWatcher paints(viewport, form->Timer1);
        QList<bool> drawnWhole;
        // Connected after the window's own handler: it sees what that tick painted.
        const QObject context;
        connect(form->Timer1, &QTimer::timeout, &context, [&] { drawnWhole << paints.covered(item); });
        waitForTicks(3);
        QVERIFY(drawnWhole.size() >= 3);
        QCOMPARE(drawnWhole, QList<bool>(drawnWhole.size(), true));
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
        const QPoint clear = itemTopLeft() + QPoint(10, 120); // below the icon and any text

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
