/*
 * Drives the print range dialog through its real pickers, boxes and buttons, and checks the range
 * rules beneath it. The caller puts the available range and the chosen outputs into the dialog's
 * members before show(); an accepted OK writes the picked values back to the same members, while a
 * refused OK or Cancel leaves them as they were. The tests therefore change the controls first,
 * press a button, and then compare the members with what went in.
 */
#include <QApplication>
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
    // The available range runs from the 17th, 10:00:00, to the 18th, 18:30:15; the last argument
    // of At is the day. Output 2 starts switched off so that the tests can tell the boxes apart.
    // All of this is set before show(), and the wait makes sure that clicks and keys meet a
    // visible window.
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

    // Goes through the four pickers and not the members, so the values take the same way as a
    // user's choice and reach the members only through OK.
    void Choose(const CTimeEx& from, const CTimeEx& to)
    {
        Control<QDateEdit>(CGetDateTime::kStartDate)->setDate(QDate(from.GetYear(), from.GetMonth(), from.GetDay()));
        Control<QTimeEdit>(CGetDateTime::kStartTime)->setTime(QTime(from.GetHour(), from.GetMinute(), from.GetSecond()));
        Control<QDateEdit>(CGetDateTime::kEndDate)->setDate(QDate(to.GetYear(), to.GetMonth(), to.GetDay()));
        Control<QTimeEdit>(CGetDateTime::kEndTime)->setTime(QTime(to.GetHour(), to.GetMinute(), to.GetSecond()));
    }

    // Control 1 is OK, which ends in Accepted when the range is good; control 2 is Cancel.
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
        // The boxes have the ids 1004 to 1007 in the order of m_bTargets, so 1004 + n belongs to
        // output n.
        QCheckBox* box = Control<QCheckBox>(1004 + n);
        EXPECT_EQ(box->text(), QString::fromUtf8(captions[n]));
        EXPECT_EQ(box->isChecked(), n != 2);
    }
    bool noteShown = false;
    // The note is looked for by its text among all labels of the dialog.
    for (const QLabel* label : m_dlg.findChildren<QLabel*>())
        noteShown = noteShown || label->text() == QString::fromUtf8(CGetDateTime::kNote);
    EXPECT_TRUE(noteShown);
    // Saving the picture does not create missing folders, so the folder has to exist first.
    std::filesystem::create_directories(KVZ_BINARY_DIR "/print-pages");
    EXPECT_TRUE(m_dlg.grab().save(QStringLiteral(KVZ_BINARY_DIR "/print-pages/get-date-time.png")));
}

TEST_F(GetDateTimeTest, ExactlyTheAvailableRangePasses)
{
    // Box 1005 is output 1. Both limits belong to the range: the pickers still show exactly
    // 10:00:00 and 18:30:15, and OK accepts them.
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

// The ranges below fix which message wins when several checks fail. 9:00 to 8:00 lies outside the
// available range too, but reports the order; 9:59:59 to 18:30:16 is one second out at both ends
// and reports the start. Equal ends, 12:00 to 12:00, count as a bad order.
class GetDateTimeBadRange : public GetDateTimeTest, public ::testing::WithParamInterface<BadRange> {};

TEST_P(GetDateTimeBadRange, IsRefusedWithItsMessageAndNothingStored)
{
    Choose(GetParam().from, GetParam().to);
    Control<QCheckBox>(1004)->setChecked(false);
    // Has to exist before the click, since the message box comes up while OK is being handled.
    MessageAnswer answer(QMessageBox::Ok);
    PressOk();
    ASSERT_TRUE(answer.Shown());
    EXPECT_EQ(answer.Text(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(answer.Icon(), QMessageBox::Critical);
    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.m_tmStart, At(10, 0, 0));
    // Box 1004 was cleared above, yet the member is still true: a refused OK stores neither the
    // range nor the outputs.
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
    // This trigger moves the start to 9:00 by its occurrence; the next one moves the end to 11:00
    // by its recovery. Both times of a trigger count.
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
    // One row and one trigger do not add up to two: either the rows or the triggers alone must
    // number more than one.
    EXPECT_FALSE(IsPrintable(m));
    m.m_triggers.Add(Trigger(1, At(9, 20), At(9, 30)));
    EXPECT_TRUE(IsPrintable(m));
    EXPECT_TRUE(IsPrintable(Rows(2)));
}

// What a user types right after the dialog opens, Tab moving between the
// pickers, then OK: the range the dialog hands back.
struct Typed {
    const char* keys;  // '\t' stands for the Tab key
    CTimeEx from, to;
};

class GetDateTimeTyping : public GetDateTimeTest, public ::testing::WithParamInterface<Typed> {
protected:
    // Asks for the focus widget again at each character, because a Tab moves the focus to another
    // picker. A failed ASSERT leaves only Type, and the calling test goes on.
    static void Type(const char* keys)
    {
        for (const char* k = keys; *k; ++k) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            if (*k == '\t')
                QTest::keyClick(focus, Qt::Key_Tab);
            else
                QTest::keyClick(focus, *k);
        }
    }
};

TEST_P(GetDateTimeTyping, LandsInThePickers)
{
    // The keys go to whatever has the focus, so the window must be active before typing starts;
    // the first characters land in the start date.
    m_dlg.activateWindow();
    Type(GetParam().keys);
    // Answers a message box that should not appear, so a refused range is reported with its text
    // instead of leaving the test waiting for an answer.
    MessageAnswer guard(QMessageBox::Ok);
    PressOk();
    EXPECT_FALSE(guard.Shown()) << guard.Text().toStdString();
    ASSERT_EQ(m_dlg.result(), QDialog::Accepted) << GetParam().keys;
    EXPECT_EQ(m_dlg.m_tmStart, GetParam().from) << m_dlg.m_tmStart.GetText();
    EXPECT_EQ(m_dlg.m_tmEnd, GetParam().to) << m_dlg.m_tmEnd.GetText();
}

// Tab goes from start date to start time, end date and end time. Two leading tabs therefore leave
// the start alone and type into the end, and pickers that get no keys keep the available range. A
// month typed as 8 reads the same as 08.
INSTANTIATE_TEST_SUITE_P(
    Keys, GetDateTimeTyping,
    ::testing::Values(Typed{"2014/08/18", At(10, 0, 0, 18), At(18, 30, 15, 18)},
                      Typed{"2014/8/18", At(10, 0, 0, 18), At(18, 30, 15, 18)},
                      Typed{"2014/08/17\t12:34:56", At(12, 34, 56), At(18, 30, 15, 18)},
                      Typed{"2014/08/17\t10:30:00\t2014/08/17\t11:00:00", At(10, 30, 0), At(11, 0, 0)},
                      Typed{"\t\t2014/08/18\t09:05:07", At(10, 0, 0), At(9, 5, 7, 18)}));

// It opens on the range chosen last for the measurement, clipped to what is
// there; "全範囲" sets the available range again.
TEST(GetDateTimeOpenRange, OpensOnTheLastRangeClippedAndWholeRangeResets)
{
    // The second case sticks out at both ends and is cut to the available range. The invalid pair
    // stands for no earlier choice and opens on the whole available range.
    const struct {
        CTimeEx openFrom, openTo, shownFrom, shownTo;
    } cases[] = {
        {At(11, 0, 0), At(12, 0, 0), At(11, 0, 0), At(12, 0, 0)},
        {At(9, 0, 0), At(20, 0, 0, 18), At(10, 0, 0), At(18, 30, 15, 18)},
        {At(20, 0, 0, 18), At(21, 0, 0, 18), At(10, 0, 0), At(18, 30, 15, 18)},  // nothing left of it
        {CTimeEx::Invalid(), CTimeEx::Invalid(), At(10, 0, 0), At(18, 30, 15, 18)},
    };
    for (const auto& c : cases) {
        CGetDateTime dlg;
        dlg.m_tmStart = At(10, 0, 0);
        dlg.m_tmEnd = At(18, 30, 15, 18);
        dlg.m_tmOpenFrom = c.openFrom;
        dlg.m_tmOpenTo = c.openTo;
        dlg.show();
        // Joins a date picker and its time picker into one time, so each end is compared as a
        // whole.
        const auto shown = [&dlg](int dateId, int timeId) {
            const QDate d = FindControl<QDateEdit>(dlg, dateId)->date();
            const QTime t = FindControl<QTimeEdit>(dlg, timeId)->time();
            return CTimeEx(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
        };
        EXPECT_EQ(shown(CGetDateTime::kStartDate, CGetDateTime::kStartTime), c.shownFrom) << c.openFrom.GetText();
        EXPECT_EQ(shown(CGetDateTime::kEndDate, CGetDateTime::kEndTime), c.shownTo) << c.openTo.GetText();
        // Pressed in each case, so the reset must work both from a narrower range and from one
        // that is already whole.
        FindControl<QPushButton>(dlg, CGetDateTime::kWholeRange)->click();
        EXPECT_EQ(shown(CGetDateTime::kStartDate, CGetDateTime::kStartTime), At(10, 0, 0));
        EXPECT_EQ(shown(CGetDateTime::kEndDate, CGetDateTime::kEndTime), At(18, 30, 15, 18));
        EXPECT_EQ(FindControl<QPushButton>(dlg, CGetDateTime::kWholeRange)->text(), QStringLiteral("全範囲"));
    }
}
