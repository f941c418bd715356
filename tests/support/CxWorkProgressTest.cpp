#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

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
