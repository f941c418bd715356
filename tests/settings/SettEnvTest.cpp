/*
 * Drives the settings dialog through its widgets and checks what it shows, what OK writes back to
 * its public fields, and what a refused or cancelled form leaves alone. The fixture fills those
 * fields before show(), and the tests compare controls and fields with these starting values.
 * Controls are looked up by number, so the ids are part of what is tested. Message boxes and the
 * colour dialog are answered by helpers that are set up before the click that opens them.
 */
#include "settings/CColorBtn.h"
#include "settings/CColorBtnDlg.h"
#include "settings/CColorPalette.h"
#include "settings/CSettEnv.h"
#include "tests/common/QtTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Packs red into the lowest byte: Ref(0, 0, 255) is 0xFF0000. Nothing is masked, so components
// must stay within 0 to 255.
constexpr std::uint32_t Ref(int r, int g, int b)
{
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

class SettEnvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        // The palette outlives a test, so a fresh one keeps colours from an earlier test out of
        // this one.
        CColorPalette::Shared() = CColorPalette();
        // Red varies for lines and green for marks, so swapped channels show up; channel 0 is
        // black in both.
        for (int ch = 0; ch < 8; ++ch) {
            m_dlg.m_crLine[ch] = Ref(ch, 0, 0);
            m_dlg.m_crMark[ch] = Ref(0, ch, 0);
        }
        m_dlg.m_nMarginTop = 1;
        m_dlg.m_nMarginBottom = 2;
        m_dlg.m_nMarginLeft = 3;
        m_dlg.m_nMarginRight = 4;
        m_dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dlg));
    }

    template <typename T>
    T* Control(int id) { return FindControl<T>(m_dlg, id); }

    // Clears the field before typing. With an empty text no key follows the Delete, which leaves
    // the field blank.
    void TypeMargin(int id, const QString& text)
    {
        QLineEdit* edit = Control<QLineEdit>(id);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    void PressOk() { QTest::mouseClick(Control<QPushButton>(1), Qt::LeftButton); }

    CSettEnv m_dlg;
};

TEST_F(SettEnvTest, ShowsTheValuesItWasGiven)
{
    const std::array<int, 8> lineIds{1006, 1010, 1014, 1018, 1022, 1026, 1030, 1034};
    const std::array<int, 8> markIds{1007, 1009, 1012, 1013, 1017, 1019, 1021, 1023};
    for (int ch = 0; ch < 8; ++ch) {
        EXPECT_EQ(Control<CColorBtn>(lineIds[ch])->Color(), QColor(ch, 0, 0));
        EXPECT_EQ(Control<CColorBtn>(markIds[ch])->Color(), QColor(0, ch, 0));
    }
    EXPECT_EQ(Control<QLineEdit>(1057)->text(), "1");
    // The ids run top, left, bottom, right, unlike the order of the fields.
    EXPECT_EQ(Control<QLineEdit>(1058)->text(), "3");
    EXPECT_EQ(Control<QLineEdit>(1059)->text(), "2");
    EXPECT_EQ(Control<QLineEdit>(1060)->text(), "4");
}

TEST_F(SettEnvTest, OkHandsBackChosenColoursAndMargins)
{
    ModalWatch<CColorBtnDlg> watch([](CColorBtnDlg* dlg) {
        QWidget* cell = dlg->findChild<QWidget*>("5117");
        // geometry() is relative to the cell's parent, so this point is right while the cell is a
        // direct child of the dialog.
        QTest::mouseClick(dlg, Qt::LeftButton, {}, cell->geometry().center());
    });
    // 1019 is the mark button at index 5, hence m_crMark[5] below.
    QTest::mouseClick(Control<CColorBtn>(1019), Qt::LeftButton);
    ASSERT_TRUE(watch.Seen());
    TypeMargin(1057, "200");
    TypeMargin(1059, "0");
    PressOk();
    EXPECT_EQ(m_dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m_dlg.m_crMark[5], Ref(0, 0, 255)) << "CH6 colour 2";
    EXPECT_EQ(m_dlg.m_crLine[5], Ref(5, 0, 0));
    EXPECT_EQ(m_dlg.m_nMarginTop, 200);
    EXPECT_EQ(m_dlg.m_nMarginBottom, 0);
    EXPECT_EQ(m_dlg.m_nMarginLeft, 3);
    EXPECT_EQ(m_dlg.m_nMarginRight, 4);
}

struct BadMargin {
    const char* text;
    const char* message;
};

// Found by googletest through the argument's namespace; without it a failing case would be named
// by the raw bytes of the struct.
void PrintTo(const BadMargin& bad, std::ostream* os)
{
    *os << '"' << bad.text << '"';
}

class SettEnvBadMargin : public SettEnvTest, public ::testing::WithParamInterface<BadMargin> {};

TEST_P(SettEnvBadMargin, IsRefusedAndTheDialogStaysOpen)
{
    // A valid change beside the bad one: if OK copied fields one by one before checking them all,
    // the right margin would become 7.
    TypeMargin(1060, "7");
    TypeMargin(1058, QString::fromUtf8(GetParam().text));
    MessageAnswer answer(QMessageBox::Ok);
    PressOk();
    ASSERT_TRUE(answer.Shown());
    EXPECT_EQ(answer.Text(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(answer.Icon(), QMessageBox::Warning);
    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.m_nMarginLeft, 3);
    EXPECT_EQ(m_dlg.m_nMarginRight, 4) << "nothing is taken over from a refused form";
    EXPECT_EQ(m_dlg.focusWidget(), Control<QLineEdit>(1058));
}

// Digits outside the range get the range message, even 99999999999, which doesn't fit a 32-bit
// int. A sign, letters or an empty field get the other one.
INSTANTIATE_TEST_SUITE_P(Margins, SettEnvBadMargin,
                         ::testing::Values(BadMargin{"201", "0 から 200 までの整数を入力してください。"},
                                           BadMargin{"99999999999", "0 から 200 までの整数を入力してください。"},
                                           BadMargin{"-1", "正の整数を入力してください。"},
                                           BadMargin{"abc", "正の整数を入力してください。"},
                                           BadMargin{"", "正の整数を入力してください。"}));

TEST_F(SettEnvTest, CancelHandsNothingBack)
{
    TypeMargin(1057, "150");
    QTest::mouseClick(Control<QPushButton>(2), Qt::LeftButton);
    EXPECT_EQ(m_dlg.result(), QDialog::Rejected);
    EXPECT_EQ(m_dlg.m_nMarginTop, 1);
}

}
