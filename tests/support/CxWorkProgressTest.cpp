#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <chrono>
#include <gtest/gtest.h>

#include "support/CxWaitProgress.h"
#include "support/CxWorkProgress.h"
#include "tests/common/QtTestSupport.h"

// The box appears once the work has run a moment, counts the steps and
// cancels on its 中止 button; quick work never shows it.
TEST(CxWorkProgress, ShowsAfterAMomentAndCancelsOnItsButton)
{
    TestApp();
    {
        CxWorkProgress quick(nullptr, QStringLiteral("印刷中..."), QStringLiteral("ページ"), 3);
        EXPECT_TRUE(quick.Step(1));
        EXPECT_EQ(quick.Dialog(), nullptr);
    }
    CxWorkProgress work(nullptr, QStringLiteral("印刷中..."), QStringLiteral("ページ"), 10);
    EXPECT_EQ(CxWorkProgress::Running(), &work);
    QThread::msleep(CxWorkProgress::kShowAfterMs + 10);
    ASSERT_TRUE(work.Step(4));
    ASSERT_NE(work.Dialog(), nullptr);
    EXPECT_TRUE(work.Dialog()->labelText().contains(QStringLiteral("4 / 10 ページ")));
    EXPECT_EQ(work.Dialog()->windowModality(), Qt::ApplicationModal);
    QPushButton* cancel = work.Dialog()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QString::fromUtf8(CxWorkProgress::kCancel));
    cancel->click();
    EXPECT_FALSE(work.Step(5));
    EXPECT_TRUE(work.Cancelled());
}

// A quit request (SIGTERM ends in one) and CancelRunning (the main window
// closing) both cancel the work that runs.
TEST(CxWorkProgress, QuitAndCancelRunningCancel)
{
    TestApp();
    EXPECT_FALSE(CxWorkProgress::CancelRunning());
    {
        CxWorkProgress work(nullptr, QStringLiteral("印刷中..."), QStringLiteral("ページ"), 10);
        QThread::msleep(40);
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        EXPECT_FALSE(work.Step(1));
    }
    CxWorkProgress work(nullptr, QStringLiteral("印刷中..."), QStringLiteral("ページ"), 10);
    EXPECT_TRUE(CxWorkProgress::CancelRunning());
    EXPECT_FALSE(work.Step(1));
}

// A wait of the model (a file another program holds) shows as long work:
// seconds of its limit, and 中止 gives up the wait.
TEST(CxWaitProgress, CountsSecondsAndItsCancelGivesUp)
{
    TestApp();
    CxWaitProgress waits;
    waits.Begin("他のプログラムが使用中のファイルを待っています（KVZ.DAT）", std::chrono::seconds(60));
    ASSERT_NE(CxWorkProgress::Running(), nullptr);
    QThread::msleep(CxWorkProgress::kShowAfterMs + 10);
    ASSERT_TRUE(waits.Step(std::chrono::milliseconds(2400)));
    QProgressDialog* box = CxWorkProgress::Running()->Dialog();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->labelText().contains(QStringLiteral("KVZ.DAT）\n2 / 60 秒"))) << box->labelText().toStdString();
    box->findChild<QPushButton*>()->click();
    EXPECT_FALSE(waits.Step(std::chrono::milliseconds(2600)));
    waits.End();
    EXPECT_EQ(CxWorkProgress::Running(), nullptr);
}
