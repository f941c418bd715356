#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <filesystem>

#include "print/CGetDateTime.h"
#include "model/SheetTexts.h"
#include "print/PrintRange.h"
#include "tests/common/QtTestSupport.h"
#include "tests/print/PrintTestData.h"

using namespace PrintTestData;

namespace {

class GetDateTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dlg.m_tmStart = At(10, 0, 0);
        m_dlg.m_tmEnd = At(18, 30, 15, 18);
        m_dlg.m_bTargets[2] = false;
        m_dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dlg));
    }

    template <typename T>
    T* Control(int id) { return FindControl<T>(m_dlg, id); }

    void Choose(const CTimeEx& from, const CTimeEx& to)
    {
        Control<QDateEdit>(CGetDateTime::kStartDate)->setDate(QDate(from.GetYear(), from.GetMonth(), from.GetDay()));
        Control<QTimeEdit>(CGetDateTime::kStartTime)->setTime(QTime(from.GetHour(), from.GetMinute(), from.GetSecond()));
        Control<QDateEdit>(CGetDateTime::kEndDate)->setDate(QDate(to.GetYear(), to.GetMonth(), to.GetDay()));
        Control<QTimeEdit>(CGetDateTime::kEndTime)->setTime(QTime(to.GetHour(), to.GetMinute(), to.GetSecond()));
    }

    void PressOk() { QTest::mouseClick(Control<QPushButton>(1), Qt::LeftButton); }

    CGetDateTime m_dlg;
};

} // namespace

TEST_F(GetDateTimeTest, ShowsTheAvailableRangeAndTheOutputs)
{
    EXPECT_EQ(m_dlg.windowTitle(), QStringLiteral("範囲設定"));
    EXPECT_EQ(Control<QLabel>(CGetDateTime::kAvailable)->text(),
              QStringLiteral("2014年08月17日 10時00分00秒 ～ 2014年08月18日 18時30分15秒"));
    EXPECT_EQ(Control<QTimeEdit>(CGetDateTime::kEndTime)->time(), QTime(18, 30, 15));
    EXPECT_EQ(Control<QDateEdit>(CGetDateTime::kStartDate)->date(), QDate(2014, 8, 17));
    const char* captions[] = {"インターバル・グラフ", "インターバル・シート", "トリガー・グラフ", "トリガー・シート"};
    for (int n = 0; n < 4; ++n) {
        QCheckBox* box = Control<QCheckBox>(1004 + n);
        EXPECT_EQ(box->text(), QString::fromUtf8(captions[n]));
        EXPECT_EQ(box->isChecked(), n != 2);
    }
    bool noteShown = false;
    for (const QLabel* label : m_dlg.findChildren<QLabel*>())
        noteShown = noteShown || label->text() == QString::fromUtf8(CGetDateTime::kNote);
    EXPECT_TRUE(noteShown);
    std::filesystem::create_directories(KVZ_BINARY_DIR "/print-pages");
    EXPECT_TRUE(m_dlg.grab().save(QStringLiteral(KVZ_BINARY_DIR "/print-pages/get-date-time.png")));
}

TEST_F(GetDateTimeTest, ExactlyTheAvailableRangePasses)
{
    Control<QCheckBox>(1005)->setChecked(false);
    PressOk();
    EXPECT_EQ(m_dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m_dlg.m_tmStart, At(10, 0, 0));
    EXPECT_EQ(m_dlg.m_tmEnd, At(18, 30, 15, 18));
    EXPECT_FALSE(m_dlg.m_bTargets[1]);
}

struct BadRange {
    CTimeEx from, to;
    const char* message;
};

class GetDateTimeBadRange : public GetDateTimeTest, public ::testing::WithParamInterface<BadRange> {};

TEST_P(GetDateTimeBadRange, IsRefusedWithItsMessageAndNothingStored)
{
    Choose(GetParam().from, GetParam().to);
    Control<QCheckBox>(1004)->setChecked(false);
    MessageAnswer answer(QMessageBox::Ok);
    PressOk();
    ASSERT_TRUE(answer.Shown());
    EXPECT_EQ(answer.Text(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(answer.Icon(), QMessageBox::Critical);
    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.m_tmStart, At(10, 0, 0));
    EXPECT_TRUE(m_dlg.m_bTargets[0]);
}

// The order of the checks: the order of the ends first, then the start, then the end.
INSTANTIATE_TEST_SUITE_P(
    Ranges, GetDateTimeBadRange,
    ::testing::Values(BadRange{At(12, 0, 0), At(12, 0, 0), PrintRange::kBadOrder},
                      BadRange{At(9, 0, 0), At(8, 0, 0), PrintRange::kBadOrder},
                      BadRange{At(9, 59, 59), At(12, 0, 0), PrintRange::kStartOutside},
                      BadRange{At(9, 59, 59), At(18, 30, 16, 18), PrintRange::kStartOutside},
                      BadRange{At(10, 0, 0), At(18, 30, 16, 18), PrintRange::kEndOutside}));

TEST_F(GetDateTimeTest, CancelStoresNothing)
{
    Choose(At(11, 0, 0), At(12, 0, 0));
    QTest::mouseClick(Control<QPushButton>(2), Qt::LeftButton);
    EXPECT_EQ(m_dlg.result(), QDialog::Rejected);
    EXPECT_EQ(m_dlg.m_tmStart, At(10, 0, 0));
    EXPECT_EQ(m_dlg.m_tmEnd, At(18, 30, 15, 18));
}

TEST(PrintRangeTest, AvailableRangeWidenedByRowsAndTriggers)
{
    CMeasure m = Rows(3);
    m.m_triggers.Add(Trigger(1, At(9, 0), At(9, 10)));
    m.m_triggers.Add(Trigger(2, At(10, 0), At(11, 0)));
    CTimeEx start;
    CTimeEx end;
    PrintRange::Available(m, start, end);
    EXPECT_EQ(start, At(9, 0));
    EXPECT_EQ(end, At(11, 0));
}

TEST(PrintRangeTest, PrintingNeedsMoreThanOneRowOrTrigger)
{
    CMeasure m = Rows(1);
    EXPECT_FALSE(IsPrintable(m));
    m.m_triggers.Add(Trigger(1, At(9, 0), At(9, 10)));
    EXPECT_FALSE(IsPrintable(m));
    m.m_triggers.Add(Trigger(1, At(9, 20), At(9, 30)));
    EXPECT_TRUE(IsPrintable(m));
    EXPECT_TRUE(IsPrintable(Rows(2)));
}
