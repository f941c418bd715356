/*
 * Drives the colour button with real mouse clicks and checks the colour, the signal, the shared
 * palette, the popup's position and the painted pixels. The popup is modal, so each test sets up a
 * ModalWatch before clicking; its handler acts on the open dialog and has to get it closed, or the
 * click would not return. What a handler sees is kept in a local variable and checked afterwards.
 * The palette is shared by the whole program, so SetUp resets it.
 */
#include "settings/CColorBtn.h"
#include "settings/CColorBtnDlg.h"
#include "settings/CColorPalette.h"
#include "tests/common/QtTestSupport.h"

#include <QColorDialog>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class ColorBtnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        // Choices reorder and replace cells in the shared palette, so without this reset the ranks
        // expected below would depend on which tests ran before.
        CColorPalette::Shared() = CColorPalette();
        m_window.resize(200, 60);
        // Owned by m_window through Qt's parent link, so it needs no delete.
        m_button = new CColorBtn(&m_window);
        m_button->setGeometry(10, 10, 80, 24);
        m_button->SetColor(QColor(10, 20, 30));
        m_window.move(100, 100);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Cells are found by object name, which is their numeric id. The click goes to the dialog at
    // the cell's centre, not to the cell widget. A missing cell fails the test but leaves only
    // this helper, not the calling test.
    void ClickInPalette(CColorBtnDlg* dlg, int id)
    {
        QWidget* cell = dlg->findChild<QWidget*>(QString::number(id));
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(dlg, Qt::LeftButton, {}, cell->geometry().center());
    }

    QWidget m_window;
    CColorBtn* m_button = nullptr;
};

TEST_F(ColorBtnTest, ACellChosenInThePaletteBecomesTheButtonColour)
{
    QSignalSpy chosen(m_button, &CColorBtn::ColorChosen);
    ModalWatch<CColorBtnDlg> watch([this](CColorBtnDlg* dlg) { ClickInPalette(dlg, 5114); });
    QTest::mouseClick(m_button, Qt::LeftButton);
    ASSERT_TRUE(watch.Seen());
    EXPECT_EQ(m_button->Color(), QColor(255, 0, 0));
    ASSERT_EQ(chosen.count(), 1);
    // Ids start at 5101, so 5114 is cell 13. Rank 1 marks the most recent choice.
    EXPECT_EQ(CColorPalette::Shared().RankAt(5114 - 5101), 1);
}

TEST_F(ColorBtnTest, AClickOutsideClosesThePaletteAndKeepsTheColour)
{
    QSignalSpy chosen(m_button, &CColorBtn::ColorChosen);
    ModalWatch<CColorBtnDlg> watch([](CColorBtnDlg* dlg) {
        // The point is in dialog coordinates, left of the popup and below it.
        QTest::mouseClick(dlg, Qt::LeftButton, {}, QPoint(-20, dlg->height() + 30));
    });
    QTest::mouseClick(m_button, Qt::LeftButton);
    ASSERT_TRUE(watch.Seen());
    EXPECT_EQ(m_button->Color(), QColor(10, 20, 30));
    EXPECT_EQ(chosen.count(), 0);
    // Cell 0 has rank 1 in a fresh palette, so this shows that nothing was chosen.
    EXPECT_EQ(CColorPalette::Shared().RankAt(0), 1);
}

TEST_F(ColorBtnTest, OtherTakesANewColourFromTheColourDialog)
{
    // The chooser is opened from inside the palette's handler by the click on 5121, so its watch
    // has to be in place before that.
    ModalWatch<QColorDialog> chooser([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    ModalWatch<CColorBtnDlg> watch([this](CColorBtnDlg* dlg) { ClickInPalette(dlg, 5121); });
    QTest::mouseClick(m_button, Qt::LeftButton);
    ASSERT_TRUE(chooser.Seen());
    EXPECT_EQ(m_button->Color(), QColor(1, 2, 3));
    // Cell 10 is the one used longest ago in a fresh palette, so the new colour replaces it.
    EXPECT_EQ(CColorPalette::Shared().ColorAt(5111 - 5101), QColor(1, 2, 3));
}

TEST_F(ColorBtnTest, TheColourDialogOpensAtTheButtonColour)
{
    QColor shown;
    ModalWatch<QColorDialog> chooser([&shown](QColorDialog* dialog) {
        shown = dialog->currentColor();
        dialog->reject();
    });
    ModalWatch<CColorBtnDlg> watch([this](CColorBtnDlg* dlg) {
        ClickInPalette(dlg, 5121);
        // Rejecting the colour dialog leaves the palette open, so it has to be closed separately.
        dlg->reject();
    });
    QTest::mouseClick(m_button, Qt::LeftButton);
    ASSERT_TRUE(chooser.Seen());
    EXPECT_EQ(shown, QColor(10, 20, 30));
}

TEST_F(ColorBtnTest, TheOtherColourButtonSpeaksJapanese)
{
    QString text;
    ModalWatch<CColorBtnDlg> watch([&text](CColorBtnDlg* dlg) {
        text = FindControl<QAbstractButton>(*dlg, 5121)->text();
        dlg->reject();
    });
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(text, QStringLiteral("その他の色..."));
}

TEST_F(ColorBtnTest, CancelInTheColourDialogLeavesThePaletteOpen)
{
    bool stillOpen = false;
    ModalWatch<CColorBtnDlg> watch([&](CColorBtnDlg* dlg) {
        ModalWatch<QColorDialog> chooser([](QColorDialog* dialog) { dialog->reject(); });
        ClickInPalette(dlg, 5121);
        // Read inside the handler, while the palette can still be on screen. Choosing cell 5101,
        // black, then closes it.
        stillOpen = dlg->isVisible() && chooser.Seen();
        ClickInPalette(dlg, 5101);
    });
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(m_button->Color(), QColor(0, 0, 0));
}

TEST_F(ColorBtnTest, ThePaletteOpensUnderTheButton)
{
    QRect placed;
    ModalWatch<CColorBtnDlg> watch([&](CColorBtnDlg* dlg) {
        placed = dlg->geometry();
        dlg->reject();
    });
    QTest::mouseClick(m_button, Qt::LeftButton);
    // y = height() is the first pixel row below the button, so the popup touches it without
    // overlapping.
    const QPoint bottomLeft = m_button->mapToGlobal(QPoint(0, m_button->height()));
    EXPECT_EQ(placed.topLeft(), bottomLeft);
}

TEST_F(ColorBtnTest, NearTheScreenBottomThePaletteOpensAboveTheButton)
{
    const QRect screen = m_window.screen()->geometry();
    // The button's top lands 40 pixels above the screen's bottom edge and its left side 50 pixels
    // from the right edge, which leaves too little room below and to the right.
    m_window.move(screen.right() - 60, screen.bottom() - 50);
    QTest::qWait(20);
    QRect placed;
    ModalWatch<CColorBtnDlg> watch([&](CColorBtnDlg* dlg) {
        placed = dlg->geometry();
        dlg->reject();
    });
    QTest::mouseClick(m_button, Qt::LeftButton);
    const QPoint buttonTop = m_button->mapToGlobal(QPoint(0, 0));
    // QRect::bottom() is the last row inside the rectangle, so top - 1 means that the popup ends
    // directly above the button.
    EXPECT_EQ(placed.bottom(), buttonTop.y() - 1);
    EXPECT_EQ(placed.right(), screen.right()) << "moved left by the overhang";
}

QImage Render(CColorBtn& button)
{
    return button.grab().toImage();
}

TEST_F(ColorBtnTest, DrawsSwatchFrameSeparatorAndArrow)
{
    const QImage image = Render(*m_button);
    // The button is 80 by 24, so at a pixel ratio of 1 the separator's grey and white columns are
    // x = 69 and 70, and the arrow tip is at (75, 13).
    const int r = image.width(), b = image.height();
    EXPECT_EQ(QColor(image.pixel(r - 1, b - 1)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(r / 2, b - 2)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(image.pixel(r / 2, 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(r - 10, b / 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(r - 11, b / 2)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(image.pixel(r - 5, b / 2 + 1)), QColor(Qt::black)) << "arrow tip";
    EXPECT_EQ(QColor(image.pixel(5, 4)), QColor(Qt::black)) << "swatch outline";
    EXPECT_EQ(QColor(image.pixel(10, b / 2)), QColor(10, 20, 30));
}

TEST_F(ColorBtnTest, ADisabledButtonShowsNoSwatch)
{
    m_button->setEnabled(false);
    const QImage image = Render(*m_button);
    const QColor face = m_button->palette().color(QPalette::Button);
    EXPECT_EQ(QColor(image.pixel(10, image.height() / 2)), face);
    // The arrow is still drawn when disabled, but in grey instead of black.
    EXPECT_EQ(QColor(image.pixel(image.width() - 5, image.height() / 2 + 1)), QColor(128, 128, 128));
}

}
