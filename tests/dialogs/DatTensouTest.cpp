/*
 * Drives the CDatTensou dialog through its widgets and checks both the lists on screen and the
 * data in m_dlg.m_customers and m_dlg.m_received. A test opens the dialog on a small customer
 * tree, feeds it a recorder file through Receive, marks lines with SelectLines and presses buttons
 * by control number. List 1041 shows what was received and not yet filed, list 1040 what is filed
 * under the chosen measurement name. Open has to come first, and lines of 1041 can be selected
 * only after Receive has filled that list.
 */
#include "dialogs/CDatTensou.h"
#include "tests/common/DialogDrivers.h"
#include "tests/common/DialogTest.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/RecorderFile.h"
#include "tests/common/StoreTestData.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

class DatTensouTest : public DialogTest<CDatTensou> {
protected:
    DatTensouTest() : DialogTest(CCommReadSetup{}) {}

    // The file is written and the session object created before button 1042 is pressed, and the
    // session stays alive until the press returns. A failed ASSERT leaves only this helper, not
    // the calling test.
    void Receive(const std::vector<int>& minutes, int value)
    {
        const QString path = m_dir.filePath("recorder.txt");
        WriteRecorderFile(path, minutes, value);
        ReceiveFromFile session(path);
        Press(1042);
        ASSERT_TRUE(session.Seen());
    }

    void SelectLines(int listId, const std::vector<int>& rows)
    {
        QListWidget* list = Control<QListWidget>(listId);
        // Cleared first so that rows from an earlier selection are not acted on too. Each row must
        // exist, because item() returns null outside the list.
        list->clearSelection();
        for (int row : rows)
            list->item(row)->setSelected(true);
    }

    // Reads the data behind the dialog, so a test can tell a change in the store from a change in
    // the display.
    const CMeasures& Target(int customer = 0, int measName = 0) const
    {
        return m_dlg.m_customers.GetAt(customer).GetAt(measName);
    }

    static QString Label(int minute)
    {
        return QString::fromStdString(FormatJpYmdHm(RecordedStart(minute)));
    }

    QTemporaryDir m_dir;
};

TEST_F(DatTensouTest, OpensOnTheFirstCustomerAndListsItsMeasurementsByStartTime)
{
    // The minutes are given as 30, 5, yet 10時05分 must be listed ahead of 10時30分.
    Open(MakeCustomers({{"Alpha", {MakeMeasures("Site", {30, 5})}}, {"Beta", {MakeMeasures("Other")}}}));
    EXPECT_EQ(m_dlg.windowTitle(), "データ転送");
    EXPECT_EQ(Control<QComboBox>(1038)->currentText(), "Alpha");
    EXPECT_EQ(Control<QComboBox>(1039)->currentText(), "Site");
    EXPECT_EQ(Items(1040), (QStringList{"2014年 1月31日 10時05分", "2014年 1月31日 10時30分"}));
    // The lists take the system's fixed-pitch font, whatever family that
    // resolves to here (Qt may not report a dual-spaced one as fixed).
    const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    EXPECT_EQ(Control<QListWidget>(1040)->font().family(), fixedFamily);
    EXPECT_EQ(Control<QListWidget>(1041)->font().family(), fixedFamily);
    // "Other" has no measurements, so a list that was not refilled on the customer change would
    // still show the two lines of "Site".
    Control<QComboBox>(1038)->setCurrentIndex(1);
    EXPECT_EQ(Control<QComboBox>(1039)->currentText(), "Other");
    EXPECT_TRUE(Items(1040).isEmpty());
}

TEST_F(DatTensouTest, ACustomerWithoutMeasurementNamesCannotReceiveOrFile)
{
    Open(MakeCustomers({{"Alpha", {}}}));
    EXPECT_EQ(Control<QComboBox>(1039)->count(), 0);
    MessageAnswer answer(QMessageBox::Ok);
    Press(1042);
    ASSERT_TRUE(answer.Shown());
    EXPECT_EQ(answer.Text(), "測定名称を選んでください");
    EXPECT_EQ(answer.Icon(), QMessageBox::Critical);
    // Filing with no measurement name to file under must not create one.
    Press(1044);
    EXPECT_EQ(m_dlg.m_customers.GetAt(0).GetCount(), 0);
}

TEST_F(DatTensouTest, ReceivedMeasurementsAreListedAndTheFirstAndThirdFiled)
{
    Open(MakeCustomers({{"Alpha", {MakeMeasures("Site")}}}));
    Receive({1, 2, 3}, 7);
    ASSERT_EQ(Items(1041), (QStringList{Label(1), Label(2), Label(3)}));
    // Rows 0 and 2 leave a gap: once row 0 is taken out, the old row 2 is row 1. Only minute 2 may
    // remain.
    SelectLines(1041, {0, 2});
    Press(1044);
    EXPECT_EQ(Items(1041), QStringList{Label(2)});
    EXPECT_EQ(Items(1040), (QStringList{Label(1), Label(3)}));
    EXPECT_EQ(m_dlg.m_received.GetCount(), 1);
    // Index 1 is minute 3, the second one filed, and 7.0 is the value given to Receive, so the
    // readings moved along with the start time.
    EXPECT_EQ(Target().ShareAt(1)->m_intervals.GetAt(0).m_dCur[0], 7.0);
}

TEST_F(DatTensouTest, FilingOntoStartTimesAlreadyFiledReplacesThem)
{
    CMeasures site;
    site.m_strName = "Site";
    site.m_strChName[2] = "kept";
    for (int minute : {1, 2}) {
        CMeasure& old = site.ElementAt(site.FindOrAdd(RecordedStart(minute)));
        old.m_intervals.FindOrAdd(RecordedStart(minute));
    }
    Open(MakeCustomers({{"Alpha", {site}}}));
    Receive({1, 2}, 5);
    SelectLines(1041, {0, 1});
    Press(1044);
    // Matching start times are replaced, so the count stays 2 and does not grow to 4.
    ASSERT_EQ(Target().GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Target().ShareAt(i)->m_intervals.GetAt(0).m_dCur[0], 5.0);
        EXPECT_EQ(Target().ShareAt(i)->m_bChUse[1], 1);
    }
    // Channel names belong to the CMeasures and not to a single measurement, so they outlive the
    // replacement.
    EXPECT_EQ(Target().m_strChName[2], "kept");
    EXPECT_TRUE(Items(1041).isEmpty());
}

TEST_F(DatTensouTest, ASecondReceiveReplacesTheFirst)
{
    Open(MakeCustomers({{"Alpha", {MakeMeasures("Site")}}}));
    Receive({1, 2}, 5);
    Receive({9}, 5);
    EXPECT_EQ(Items(1041), QStringList{Label(9)});
}

TEST_F(DatTensouTest, DeletingTheLastLineSelectsTheNewLastAndTheOnlyLineLeavesNone)
{
    Open(MakeCustomers({{"Alpha", {MakeMeasures("Site", {1, 2, 3})}}}));
    SelectLines(1040, {2});
    Press(1045);
    EXPECT_EQ(Items(1040).size(), 2);
    EXPECT_EQ(Selected(1040), 1);
    // After the first of two lines is deleted, index 0 stands for the former second line, so the
    // next press needs no new selection.
    SelectLines(1040, {0});
    Press(1045);
    EXPECT_EQ(Selected(1040), 0);
    Press(1045);
    EXPECT_TRUE(Items(1040).isEmpty());
    EXPECT_EQ(Selected(1040), -1);
    EXPECT_EQ(Target().GetCount(), 0);
    EXPECT_TRUE(Items(1041).isEmpty()) << "deleted measurements do not go back to the received list";
}

TEST_F(DatTensouTest, OkWithUnfiledLinesAsksAndNoKeepsTheDialogOpen)
{
    Open(MakeCustomers({{"Alpha", {MakeMeasures("Site")}}}));
    Receive({1, 2}, 5);
    {
        // The block ends this answer before the Yes answer is created, so each press meets only
        // its own.
        MessageAnswer answer(QMessageBox::No);
        Press(1);
        ASSERT_TRUE(answer.Shown());
        EXPECT_EQ(answer.Text(), "取り込みデータが残ってます\n破棄してもよろしいですか？");
        EXPECT_EQ(answer.Icon(), QMessageBox::Question);
    }
    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(Items(1041).size(), 2);
    MessageAnswer yes(QMessageBox::Yes);
    Press(2);
    ASSERT_TRUE(yes.Shown());
    EXPECT_EQ(m_dlg.result(), QDialog::Rejected);
}

TEST_F(DatTensouTest, OkWithoutUnfiledLinesClosesAtOnce)
{
    Open(MakeCustomers({{"Alpha", {MakeMeasures("Site")}}}));
    Receive({1}, 5);
    SelectLines(1041, {0});
    Press(1044);
    Press(1);
    EXPECT_EQ(m_dlg.result(), QDialog::Accepted);
    EXPECT_EQ(StartsOf(Target()).size(), 1u);
}

}
