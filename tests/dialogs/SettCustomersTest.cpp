/*
 * Drives the customer and measurement name dialog CSettCustomers, and the channel name dialog
 * CSettChName both through it and on its own. Text typed into 1047 (customer) or 1048 (measurement
 * name) reaches m_customers through an add or rename button, and lists 1045 and 1040 and the edits
 * then follow the data and the selection. Button 1055 opens the channel dialog, whose button 1
 * hands the names back. Answers and watchers must be created before the press that opens their
 * window. Name lengths are limited in bytes, not characters: fifty here and twenty for channels.
 */
#include "dialogs/CSettChName.h"
#include "dialogs/CSettCustomers.h"
#include "dialogs/NameEntry.h"
#include "tests/common/DialogTest.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/StoreTestData.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

class SettCustomersTest : public DialogTest<CSettCustomers> {
protected:
    // Uses key events, so the limits on typing apply as they do for a user; tests that need text
    // past those limits call setText instead. The old text is deleted first because the dialog
    // fills the edits from the selection.
    void Type(int id, const QString& text)
    {
        QLineEdit* edit = Control<QLineEdit>(id);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        TypeText(edit, text);
    }

    void Choose(int listId, int row)
    {
        QListWidget* list = Control<QListWidget>(listId);
        // A real click on the middle of the line. visualItemRect is in viewport coordinates, so
        // the viewport has to receive the click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
};

TEST_F(SettCustomersTest, OpensOnTheFirstCustomerAndItsFirstMeasurementName)
{
    CMeasures site = MakeMeasures("Site");
    site.m_strChName[0] = "主幹";
    Open(MakeCustomers({{"Beta", {}}, {"alpha", {site, MakeMeasures("Annex")}}}));
    // The order ignores case: compared byte by byte, "Beta" would come before "alpha".
    EXPECT_EQ(Items(1045), (QStringList{"alpha", "Beta"}));
    EXPECT_EQ(Items(1040), (QStringList{"Annex", "Site"}));
    EXPECT_EQ(Control<QLineEdit>(1047)->text(), "alpha");
    EXPECT_EQ(Control<QLineEdit>(1048)->text(), "Annex");
    Choose(1040, 1);
    EXPECT_EQ(Control<QLineEdit>(1048)->text(), "Site");
    EXPECT_EQ(Control<QLineEdit>(1068)->text(), "主幹");
}

TEST_F(SettCustomersTest, AddingANameThatDiffersOnlyInCaseSelectsTheExistingCustomer)
{
    Open(MakeCustomers({{"Alpha", {}}, {"Beta", {}}}));
    Type(1047, "BETA");
    Press(1049);
    EXPECT_EQ(NamesOf(m_dlg.m_customers), (Names{"Alpha", "Beta"}));
    EXPECT_EQ(Selected(1045), 1);
    // The edit returns to the stored spelling, which shows that the existing entry was selected
    // and not renamed.
    EXPECT_EQ(Control<QLineEdit>(1047)->text(), "Beta");
}

TEST_F(SettCustomersTest, AddedNamesAreTrimmedOfSingleByteBlanksOnly)
{
    Open(CCustomers());
    // Set directly, because a typed Tab or Return would act as a key and not arrive as text.
    Control<QLineEdit>(1047)->setText(" \tNew\r\n ");
    Press(1049);
    // The new customer is already selected by the add, so this measurement name is filed under it.
    Type(1048, "　全角　");
    Press(1052);
    EXPECT_EQ(NamesOf(m_dlg.m_customers), (Names{"New"}));
    EXPECT_EQ(NamesOf(m_dlg.m_customers.GetAt(0)), (Names{"　全角　"}));
}

// Renaming onto another entry's name would drop that entry and everything
// filed under it: Yes replaces it, No leaves both as they were.
TEST_F(SettCustomersTest, RenamingACustomerOntoAnotherReplacesItOnlyWhenTheUserSaysYes)
{
    Open(MakeCustomers({{"Alpha", {MakeMeasures("A1")}}, {"Beta", {MakeMeasures("B1")}}}));
    // "Alpha" is selected from opening, so this renames it to a name that matches "Beta" when case
    // is ignored. The question quotes the stored spelling, not the typed one.
    Type(1047, "beta");
    {
        MessageAnswer answer(QMessageBox::No);
        Press(1051);
        ASSERT_TRUE(answer.Shown());
        EXPECT_EQ(answer.Text(), "需要家「Beta」はすでに登録されています\n"
                                 "置き換えると、その需要家の測定データはすべて削除されます\n置き換えてもよろしいですか");
        EXPECT_EQ(answer.Icon(), QMessageBox::Question);
    }
    EXPECT_EQ(NamesOf(m_dlg.m_customers), (Names{"Alpha", "Beta"}));
    EXPECT_EQ(NamesOf(m_dlg.m_customers.GetAt(1)), (Names{"B1"}));

    // The typed text is still in the edit after No, so a second press asks again without retyping.
    MessageAnswer yes(QMessageBox::Yes);
    Press(1051);
    ASSERT_TRUE(yes.Shown());
    ASSERT_EQ(NamesOf(m_dlg.m_customers), (Names{"beta"}));
    // "A1" shows that the renamed customer's data survives and "B1" is gone.
    EXPECT_EQ(NamesOf(m_dlg.m_customers.GetAt(0)), (Names{"A1"}));
    EXPECT_EQ(Items(1045), (QStringList{"beta"}));
}

TEST_F(SettCustomersTest, RenamingACustomerInAnotherCaseAsksNothing)
{
    Open(MakeCustomers({{"Alpha", {MakeMeasures("A1")}}, {"Beta", {MakeMeasures("B1")}}}));
    Type(1047, "ALPHA");
    // An entry does not clash with itself, so no box is expected. The answer is set up anyway, so
    // that an unexpected question is seen by the check and does not hold up the press.
    MessageAnswer answer(QMessageBox::No);
    Press(1051);
    EXPECT_FALSE(answer.Shown());
    EXPECT_EQ(NamesOf(m_dlg.m_customers), (Names{"ALPHA", "Beta"}));
}

TEST_F(SettCustomersTest, RenamingAMeasurementNameOntoAnotherKeepsTheRenamedOneOnlyWhenTheUserSaysYes)
{
    // Start minutes 1 and 2 and the channel name mark this data, so the checks can tell it from
    // "Second", which has minute 5.
    CMeasures first = MakeMeasures("First", {1, 2});
    first.m_strChName[3] = "CH4 of first";
    Open(MakeCustomers({{"Alpha", {first, MakeMeasures("Second", {5})}}}));
    Type(1048, "SECOND");
    {
        MessageAnswer answer(QMessageBox::No);
        Press(1054);
        ASSERT_TRUE(answer.Shown());
        EXPECT_EQ(answer.Text(), "測定名称「Second」はすでに登録されています\n"
                                 "置き換えると、その測定名称の測定データはすべて削除されます\n置き換えてもよろしいですか");
    }
    EXPECT_EQ(NamesOf(m_dlg.m_customers.GetAt(0)), (Names{"First", "Second"}));

    MessageAnswer yes(QMessageBox::Yes);
    Press(1054);
    const CCustomer& customer = m_dlg.m_customers.GetAt(0);
    ASSERT_EQ(NamesOf(customer), (Names{"SECOND"}));
    EXPECT_EQ(StartsOf(customer.GetAt(0)), (Names{"2014/01/31 10:01:00", "2014/01/31 10:02:00"}));
    EXPECT_EQ(customer.GetAt(0).m_strChName[3], "CH4 of first");
    // The channel edits are not numbered in an unbroken row: 1069 belongs to index 1 but 1072 to
    // index 3, so an index cannot be had by subtracting 1068.
    EXPECT_EQ(Control<QLineEdit>(1072)->text(), "CH4 of first");
}

TEST_F(SettCustomersTest, DeletingTheLastCustomerSelectsTheNewLastOne)
{
    Open(MakeCustomers({{"A", {MakeMeasures("a1")}}, {"B", {}}, {"C", {}}}));
    Choose(1045, 2);
    Press(1050);
    EXPECT_EQ(Items(1045), (QStringList{"A", "B"}));
    // Row 2 no longer exists after the deletion, so the selection falls back to row 1 and the name
    // edit follows it.
    EXPECT_EQ(Selected(1045), 1);
    EXPECT_EQ(Control<QLineEdit>(1047)->text(), "B");
}

TEST_F(SettCustomersTest, DeletingTheOnlyCustomerEmptiesBothLists)
{
    Open(MakeCustomers({{"A", {MakeMeasures("a1"), MakeMeasures("a2")}}}));
    // The only customer is selected on opening, so no click is needed. Its measurement names go
    // with it.
    Press(1050);
    EXPECT_TRUE(Items(1045).isEmpty());
    EXPECT_TRUE(Items(1040).isEmpty());
    EXPECT_EQ(m_dlg.m_customers.GetCount(), 0);
    EXPECT_EQ(Control<QLineEdit>(1047)->text(), "");
}

TEST_F(SettCustomersTest, DeletingMeasurementNamesMovesTheSelectionBack)
{
    Open(MakeCustomers({{"A", {MakeMeasures("m1"), MakeMeasures("m2")}}}));
    Choose(1040, 1);
    Press(1053);
    EXPECT_EQ(Items(1040), (QStringList{"m1"}));
    EXPECT_EQ(Selected(1040), 0);
    // Relies on the selection that the first deletion moved to row 0.
    Press(1053);
    EXPECT_TRUE(Items(1040).isEmpty());
    EXPECT_EQ(Control<QLineEdit>(1048)->text(), "");
}

TEST_F(SettCustomersTest, OkWithAnUnaddedCustomerNameAsksAndYesDropsIt)
{
    Open(MakeCustomers({{"A", {MakeMeasures("m1")}}}));
    // The text differs from the selected name "A", which makes it an unsaved entry when button 1
    // is pressed. Yes discards the text and still accepts the dialog.
    Type(1047, "Typed only");
    MessageAnswer answer(QMessageBox::Yes);
    Press(1);
    ASSERT_TRUE(answer.Shown());
    EXPECT_EQ(answer.Text(), "入力した需要家名が反映されていません\r\n破棄してもよろしいですか");
    EXPECT_EQ(answer.Icon(), QMessageBox::Question);
    EXPECT_EQ(m_dlg.result(), QDialog::Accepted);
    EXPECT_EQ(NamesOf(m_dlg.m_customers), (Names{"A"}));
}

TEST_F(SettCustomersTest, OkWithAnUnaddedMeasurementNameAsksAndNoStays)
{
    Open(MakeCustomers({{"A", {MakeMeasures("m1")}}}));
    Type(1048, "m2");
    MessageAnswer answer(QMessageBox::No);
    Press(1);
    ASSERT_TRUE(answer.Shown());
    EXPECT_EQ(answer.Text(), "入力した測定名称が反映されていません\r\n破棄してもよろしいですか");
    EXPECT_TRUE(m_dlg.isVisible());
}

TEST_F(SettCustomersTest, OkOnACustomerWithoutMeasurementNamesIsRefused)
{
    Open(MakeCustomers({{"A", {}}}));
    MessageAnswer answer(QMessageBox::Ok);
    Press(1);
    ASSERT_TRUE(answer.Shown());
    EXPECT_EQ(answer.Text(), "測定名称を登録してください");
    EXPECT_EQ(answer.Icon(), QMessageBox::Critical);
    EXPECT_TRUE(m_dlg.isVisible());
}

TEST_F(SettCustomersTest, EditingChannelNamesWithoutAMeasurementNameIsRefused)
{
    Open(MakeCustomers({{"A", {}}}));
    MessageAnswer answer(QMessageBox::Ok);
    Press(1055);
    ASSERT_TRUE(answer.Shown());
    EXPECT_EQ(answer.Text(), "測定名称を選んでください");
}

TEST_F(SettCustomersTest, ChannelNamesAreEditedTrimmedAndShown)
{
    Open(MakeCustomers({{"A", {MakeMeasures("m1")}}}));
    // Runs while the press of 1055 below is held by the modal dialog. It must end by closing that
    // dialog, or the press would not return.
    ModalWatch<CSettChName> watch([](CSettChName* names) {
        QLineEdit* ch2 = names->findChild<QLineEdit*>("1069");
        QLineEdit* ch8 = names->findChild<QLineEdit*>("1076");
        TypeText(ch2, "  Pump ");
        TypeText(ch8, QStringLiteral("\u3000Fan"));
        QTest::mouseClick(names->findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    Press(1055);
    ASSERT_TRUE(watch.Seen());
    const CMeasures& measures = m_dlg.m_customers.GetAt(0).GetAt(0);
    EXPECT_EQ(measures.m_strChName[1], "Pump");
    // The literal is split because a hex escape takes every hex digit that follows: joined, the F
    // of "Fan" would become part of \x80.
    EXPECT_EQ(measures.m_strChName[7], "\xE3\x80\x80" "Fan") << "a full-width space stays";
    EXPECT_EQ(Control<QLineEdit>(1069)->text(), "Pump");
}

TEST_F(SettCustomersTest, CancelInTheChannelDialogChangesNothing)
{
    Open(MakeCustomers({{"A", {MakeMeasures("m1")}}}));
    ModalWatch<CSettChName> watch([](CSettChName* names) {
        TypeText(names->findChild<QLineEdit*>("1068"), "x");
        QTest::mouseClick(names->findChild<QPushButton*>("2"), Qt::LeftButton);
    });
    Press(1055);
    ASSERT_TRUE(watch.Seen());
    // Had the typed "x" been handed back, it would be at index 0.
    EXPECT_EQ(m_dlg.m_customers.GetAt(0).GetAt(0).m_strChName[0], "");
}

TEST_F(SettCustomersTest, ANameLongerThanFiftyBytesIsRefusedWithTheLengthWarning)
{
    Open(CCustomers());
    // 26 full-width letters take 52 bytes, two over the limit, although they are only 26
    // characters. setText gets them past the limit on typing, so the check on adding has to catch
    // them.
    Control<QLineEdit>(1047)->setText(QString(26, QChar(0x3042)));
    MessageAnswer answer(QMessageBox::Ok);
    Press(1049);
    ASSERT_TRUE(answer.Shown());
    EXPECT_EQ(answer.Text(), "全角25文字（半角50文字）以内で入力してください");
    EXPECT_EQ(answer.Icon(), QMessageBox::Warning);
    // The focus goes back to the edit at fault so that the user can shorten the name.
    EXPECT_EQ(m_dlg.focusWidget(), Control<QLineEdit>(1047));
    EXPECT_EQ(m_dlg.m_customers.GetCount(), 0);
}

TEST_F(SettCustomersTest, TypingStopsAtFiftyBytes)
{
    Open(CCustomers());
    // Of 60 bytes, 50 fit, which is 25 full-width letters. Single-byte letters reach the same
    // limit at 50 characters.
    Type(1047, QString(30, QChar(0x3042)));
    EXPECT_EQ(Control<QLineEdit>(1047)->text(), QString(25, QChar(0x3042)));
    Type(1048, QString(60, 'x'));
    EXPECT_EQ(Control<QLineEdit>(1048)->text(), QString(50, 'x'));
}

TEST_F(SettCustomersTest, ANameCodePage932CannotHoldIsRefusedAtEntry)
{
    Open(CCustomers());
    // Code page 932 has no code for U+00E9. The name is short, so the refusal is not about length,
    // and the message must show the offending character.
    Control<QLineEdit>(1047)->setText(QStringLiteral("Caf\u00E9"));
    MessageAnswer answer(QMessageBox::Ok);
    Press(1049);
    ASSERT_TRUE(answer.Shown());
    EXPECT_EQ(answer.Icon(), QMessageBox::Critical);
    EXPECT_TRUE(answer.Text().contains(QStringLiteral("\u00E9")));
    EXPECT_EQ(m_dlg.m_customers.GetCount(), 0);
}

// Holds the channel dialog directly, so a test can preset m_strChEdit before showing it.
class SettChNameTest : public ::testing::Test {
protected:
    CSettChName m_dlg;
};

TEST_F(SettChNameTest, ATwentyFirstByteCannotBeTyped)
{
    m_dlg.show();
    QLineEdit* ch1 = m_dlg.findChild<QLineEdit*>("1068");
    TypeText(ch1, QString(21, 'a'));
    EXPECT_EQ(ch1->text(), QString(20, 'a'));
    QLineEdit* ch2 = m_dlg.findChild<QLineEdit*>("1069");
    // Five half-width katakana take 5 bytes and leave 15. Seven full-width letters bring the total
    // to 19, and an eighth would make 21, over the limit of 20.
    TypeText(ch2, QStringLiteral("ｱｱｱｱｱ") + QString(10, QChar(0x3042)));
    EXPECT_EQ(NameEntry::CountBytes(ch2->text()), 19) << "half-width katakana take one byte";
}

TEST_F(SettChNameTest, ALongNameGivenToItMustBeShortenedBeforeOk)
{
    // One byte too long and set before the dialog is shown. The limit on typing does not touch it,
    // so button 1 has to refuse it.
    m_dlg.m_strChEdit[4] = std::string(21, 'z');
    m_dlg.show();
    MessageAnswer answer(QMessageBox::Ok);
    QTest::mouseClick(m_dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    ASSERT_TRUE(answer.Shown());
    EXPECT_EQ(answer.Text(), "全角10文字（半角20文字）以内で入力してください");
    EXPECT_TRUE(m_dlg.isVisible());
    // Edit 1073 belongs to index 4, so the focus lands on the name that is too long.
    EXPECT_EQ(m_dlg.focusWidget(), m_dlg.findChild<QLineEdit*>("1073"));
}

}
