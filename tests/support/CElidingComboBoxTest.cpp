/*
 * Checks a combo box that shortens its shown text to fit a field 120 pixels wide while its popup
 * stays wide enough for the full names. The fixture puts the box into a real window and waits
 * until that is exposed, so the tests measure a finished layout.
 */
#include "support/CElidingComboBox.h"
#include "tests/common/QtTestSupport.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kLongName = QStringLiteral("株式会社ゾルテカ電機製作所 第二工場 東棟 高圧受電設備 監視盤");

class ElidingComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        m_combo = new CElidingComboBox(&m_window);
        m_combo->setFixedWidth(120);
        auto* layout = new QHBoxLayout(&m_window);
        layout->addWidget(m_combo);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    QWidget m_window;
    CElidingComboBox* m_combo = nullptr;
};

TEST_F(ElidingComboBoxTest, AShortNameIsShownWhole)
{
    m_combo->addItem(QStringLiteral("需要家A"));
    EXPECT_EQ(m_combo->ShownText(), QStringLiteral("需要家A"));
}

TEST_F(ElidingComboBoxTest, ALongNameEndsInAnEllipsisAtACharacterBoundary)
{
    m_combo->addItem(kLongName);
    const QString shown = m_combo->ShownText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Cutting off the ellipsis must leave an exact prefix of the name; with the size check below,
    // at least two of its characters stay visible.
    EXPECT_TRUE(kLongName.startsWith(shown.chopped(1)));
    EXPECT_GT(shown.size(), 2);
}

TEST_F(ElidingComboBoxTest, LongEntriesNeitherWidenTheFieldNorItsSizeHint)
{
    // Taken while the box is still empty, so any difference later comes from the long entry.
    const int hintBefore = m_combo->sizeHint().width();
    m_combo->addItem(kLongName);
    EXPECT_EQ(m_combo->width(), 120);
    EXPECT_EQ(m_combo->sizeHint().width(), hintBefore);
}

TEST_F(ElidingComboBoxTest, ThePopupIsAsWideAsTheLongestEntry)
{
    m_combo->addItem(QStringLiteral("短い"));
    m_combo->addItem(kLongName);
    m_combo->showPopup();
    QWidget* popup = m_combo->view()->window();
    const int needed = m_combo->view()->fontMetrics().horizontalAdvance(kLongName);
    // The viewport leaves out the frame and any scroll bar, so this is the width the entry itself
    // gets.
    EXPECT_GE(m_combo->view()->viewport()->width(), needed);
    EXPECT_GE(popup->width(), needed);
    m_combo->hidePopup();
}

}  // namespace
