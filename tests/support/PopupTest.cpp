/*
 * Tests what keeps the windows alive during a wait: PumpMessages and WaitThreadPumping handle
 * events, CPictureEx animates on them, and CxInformationDlg shows a popup with texts and progress
 * bars beside such a picture. The tests run the event loop by hand, so timers and posted events
 * take effect only where a call pumps them.
 */
#include "support/CPictureEx.h"
#include "support/CxInformationDlg.h"
#include "support/PumpMessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kPortSearch = QStringLiteral("利用可能なポートを探しています\r\nしばらくお待ちください");

TEST(PumpMessages, HandlesPendingEventsAndReportsAQuitRequest)
{
    bool ran = false;
    // A timer of 0 ms fires only from the event loop, so ran proves that PumpMessages handled
    // events.
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_TRUE(PumpMessages());
    EXPECT_TRUE(ran);

    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    EXPECT_FALSE(PumpMessages());
    EXPECT_TRUE(PumpMessages());  // the request was handled once
}

TEST(PumpMessages, WaitThreadPumpingKeepsEventsFlowingUntilTheThreadEnds)
{
    // Without a thread there is nothing to wait for, which counts as success.
    EXPECT_TRUE(WaitThreadPumping(nullptr));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    QThread* worker = QThread::create([] { QThread::msleep(150); });
    worker->start();
    EXPECT_TRUE(WaitThreadPumping(worker));
    EXPECT_TRUE(worker->isFinished());
    // A 5 ms timer could tick about 30 times in 150 ms; asking for more than 3 leaves room for a
    // slow machine.
    EXPECT_GT(ticks, 3);
    delete worker;
}

TEST(CPictureEx, AnimatesUntilStopped)
{
    CPictureEx picture;
    EXPECT_NE(picture.Frame(0), picture.Frame(1));
    picture.Draw();
    EXPECT_TRUE(picture.IsPlaying());
    QElapsedTimer clock;
    clock.start();
    // The clock ends the loop after 3 seconds if the picture never moves on.
    while (picture.CurrentFrame() < 2 && clock.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(picture.CurrentFrame(), 2);
    picture.Stop();
    EXPECT_FALSE(picture.IsPlaying());
    EXPECT_EQ(picture.CurrentFrame(), 0);
    // Two frame delays pass before events are handled, so a timer left running by Stop would move
    // the frame here.
    QThread::msleep(2 * CPictureEx::kFrameDelayMs);
    QApplication::processEvents();
    EXPECT_EQ(picture.CurrentFrame(), 0);
}

TEST(CxInformationDlg, ShowsAtOnceCentredOnItsOwnerAndFitsItsText)
{
    QApplication::setApplicationDisplayName(QStringLiteral("KVZView"));
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    {
        CxInformationDlg popup(kPortSearch, &owner);
        EXPECT_TRUE(popup.isVisible());
        EXPECT_FALSE(popup.isModal());
        // The popup is not modal: it blocks its owner by disabling it, and its destructor at the
        // end of this block enables it again.
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_EQ(popup.windowTitle(), QStringLiteral("KVZView"));
        // The \r\n of kPortSearch comes back as a plain \n.
        EXPECT_EQ(popup.FirstText(), QStringLiteral("利用可能なポートを探しています\nしばらくお待ちください"));
        EXPECT_LE(std::abs(popup.frameGeometry().center().x() - owner.frameGeometry().center().x()), 2);

        auto* first = popup.findChildren<QLabel*>().at(0);
        const QFontMetrics fm(popup.font());
        EXPECT_GE(first->width(), fm.horizontalAdvance(QStringLiteral("利用可能なポートを探しています")));
        // The text has two lines, so the label needs at least two font heights.
        EXPECT_GE(first->height(), 2 * fm.height());
        EXPECT_LE(first->geometry().right(), popup.width() - CxInformationDlg::kMargin);
        EXPECT_GE(first->x(), CPictureEx::kSide + CxInformationDlg::kMargin);

        EXPECT_TRUE(popup.ProgressBar(0)->isHidden());
        EXPECT_FALSE(popup.ProgressBar(0)->isEnabled());
        // Taken before the second text and the bar are shown, since the popup has to grow to hold
        // them.
        const int before = popup.height();
        popup.SetSecondText(QStringLiteral("COM3"));
        popup.ShowProgress(0, 0, 8);
        EXPECT_GT(popup.height(), before);
        EXPECT_EQ(popup.ProgressBar(0)->width(), first->width());
        EXPECT_GE(popup.ProgressBar(0)->y(), first->geometry().bottom() + CxInformationDlg::kProgressGap);
    }
    EXPECT_TRUE(owner.isEnabled());
}

TEST(CxInformationDlg, WithoutOwnerItTakesItsCaptionAndCentresOnTheScreen)
{
    CxInformationDlg popup(QStringLiteral("お待ちください"), nullptr, QStringLiteral("ｲﾝﾌｫﾒｰｼｮﾝ"));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.windowTitle(), QStringLiteral("ｲﾝﾌｫﾒｰｼｮﾝ"));
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(popup.geometry().center().x() - screen.center().x()), 2);
}

} // namespace
