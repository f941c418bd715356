/*
 * Tests the column splitter with two panes: reading and writing its pane state, hiding and showing
 * a pane, switching views within a pane, and ignoring the mouse wheel. The fixture builds the
 * splitter in a frame; a test then usually loads a pane state through a fake profile reader, calls
 * Show and reads the pane sizes. Sizes are settled only after events were processed, so Show and
 * several tests do that before they measure.
 */
#include "support/ST_SplitterWnd.h"

#include <QApplication>
#include <QLabel>
#include <QSplitterHandle>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 800;

// A shown main splitter of 800 pixels with two views in each pane.
class SplitterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // m_frame is the parent and deletes the splitter, so the fixture needs no TearDown.
        m_splitter = new ST_SplitterWnd(0, &m_frame);
        m_splitter->CreateMainSplitter(new QLabel(QStringLiteral("print view")));
        for (int pane = 0; pane < 2; ++pane) {
            for (int i = 0; i < 2; ++i)
                m_splitter->AddView(pane, new QLabel(QStringLiteral("view %1.%2").arg(pane).arg(i)));
        }
        // The first number is the hidden column, -1 for none, the second the width of pane 0 and
        // the last that of pane 1. Pane 1 takes the remaining width, whatever the 0 here says.
        m_splitter->SetDefaultPaneString("-1 180 -1 0");
    }

    // Called after LoadPaneState, so that the first layout already uses the loaded widths.
    void Show()
    {
        m_frame.resize(kWidth, 300);
        m_splitter->setGeometry(0, 0, kWidth, 300);
        m_frame.show();
        QApplication::processEvents();
    }

    int FullWidth() const { return m_splitter->contentsRect().width(); }

    // Returns a reader that notes what the splitter asked for and answers with value, or with the
    // splitter's own default if value is empty. It captures this, so it must not outlive the
    // fixture.
    ST_SplitterWnd::ProfileReader Profile(std::string value)
    {
        return [this, value](const std::string& section, const std::string& key, const std::string& def) {
            m_askedSection = section;
            m_askedKey = key;
            m_askedDefault = def;
            return value.empty() ? def : value;
        };
    }

    QWidget m_frame;
    ST_SplitterWnd* m_splitter = nullptr;
    std::string m_askedSection;
    std::string m_askedKey;
    std::string m_askedDefault;
};

TEST(CPaneState, ParsesAsManyNumbersAsTheTextHolds)
{
    // Numbers that the text does not supply come from here. Parsing ends at the first part that is
    // no number: "-1 250 x 7" gives -1 and 250, then the defaults -1 and 100, and the 7 is not
    // used.
    const CPaneState defaults{-1, 100, -1, 100};
    struct Case {
        const char* text;
        CPaneState expected;
    };
    const Case cases[] = {
        {"-1 180 -1 0", {-1, 180, -1, 0}},
        {"0 200 -1 300", {0, 200, -1, 300}},
        {"", defaults},
        {"1", {1, 100, -1, 100}},
        {"-1 250 x 7", {-1, 250, -1, 100}},
        {"garbage", defaults},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPaneState::Parse(c.text, defaults), c.expected) << c.text;
    EXPECT_EQ((CPaneState{0, 200, -1, 300}).Format(), "0 200 -1 300");
}

TEST_F(SplitterFixture, DefaultPaneStringGivesTheLeftColumn180Pixels)
{
    m_splitter->LoadPaneState(Profile(""));
    Show();
    EXPECT_EQ(m_askedSection, "SplitterWnd");
    EXPECT_EQ(m_askedKey, "main_Panes_0");
    EXPECT_EQ(m_askedDefault, "-1 180 -1 0");
    EXPECT_EQ(m_splitter->HiddenColumn(), -1);
    EXPECT_EQ(m_splitter->PaneSize(0), 180);
    // The two panes and the bar between them fill the contents width exactly.
    EXPECT_EQ(m_splitter->PaneSize(1), FullWidth() - 180 - CFlatSplitterWnd::kBarWidth);
}

TEST_F(SplitterFixture, ProfileValueHidingColumnZeroLetsTheRightPaneFillTheSplitter)
{
    m_splitter->LoadPaneState(Profile("0 200 -1 300"));
    Show();
    EXPECT_EQ(m_splitter->HiddenColumn(), 0);
    EXPECT_EQ(m_splitter->PaneSize(0), 0);
    EXPECT_EQ(m_splitter->PaneSize(1), FullWidth());
    // The width of 200 was kept while the column was hidden, so showing it again brings that width
    // back.
    m_splitter->TogglePane(0);
    QApplication::processEvents();
    EXPECT_EQ(m_splitter->PaneSize(0), 200);
}

TEST_F(SplitterFixture, ToggleTwiceRestoresTheColumnWidths)
{
    m_splitter->LoadPaneState(Profile("-1 240 -1 0"));
    Show();
    const int left = m_splitter->PaneSize(0);
    const int right = m_splitter->PaneSize(1);
    ASSERT_EQ(left, 240);
    m_splitter->TogglePane(0);
    QApplication::processEvents();
    EXPECT_EQ(m_splitter->HiddenColumn(), 0);
    // While column 0 is hidden, the saved state holds both widths from before the hiding, not the
    // full width that pane 1 has now. That lets a later session restore the split.
    EXPECT_EQ(m_splitter->SavePaneState(), "0 240 -1 " + std::to_string(right));
    m_splitter->TogglePane(1);  // another pane is hidden: nothing happens
    EXPECT_EQ(m_splitter->HiddenColumn(), 0);
    m_splitter->TogglePane(0);
    QApplication::processEvents();
    EXPECT_EQ(m_splitter->HiddenColumn(), -1);
    EXPECT_EQ(m_splitter->PaneSize(0), left);
    EXPECT_EQ(m_splitter->PaneSize(1), right);
}

TEST_F(SplitterFixture, HideFirstPaneOnlyWhenNothingIsHidden)
{
    m_splitter->LoadPaneState(Profile(""));
    Show();
    m_splitter->HideColumn(1);
    // Column 1 is hidden already, so this must change nothing; otherwise both columns could be
    // gone.
    m_splitter->HideFirstPane();
    EXPECT_EQ(m_splitter->HiddenColumn(), 1);
    m_splitter->HideRow(0);  // a column splitter has no rows to hide
    EXPECT_EQ(m_splitter->HiddenRow(), -1);
    // With column 1 back, HideFirstPane has its effect and hides column 0.
    m_splitter->ShowColumn();
    m_splitter->HideFirstPane();
    EXPECT_EQ(m_splitter->HiddenColumn(), 0);
}

TEST_F(SplitterFixture, SwitchViewWhileColumnZeroIsHiddenFillsTheFrame)
{
    m_splitter->LoadPaneState(Profile(""));
    Show();
    m_splitter->TogglePane(0);
    // The fixture added view 1 of this pane last, which made it the current one, so this is a real
    // change of view.
    m_splitter->SwitchView(1, 0);
    QApplication::processEvents();
    QWidget* view = m_splitter->View(1, 0);
    EXPECT_EQ(m_splitter->CurrentView(1), 0);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(m_splitter->View(1, 1)->isVisible());
    EXPECT_GE(view->width(), FullWidth() - 2);  // less the pane's sunken edge
}

TEST_F(SplitterFixture, AddViewListsViewsPerPaneAndCoversTheMainView)
{
    EXPECT_EQ(m_splitter->ViewCount(0), 2);
    EXPECT_EQ(m_splitter->ViewCount(1), 2);
    EXPECT_EQ(m_splitter->CurrentView(1), 1);
    // The panes are 0 and 1, so pane 2 is refused with -1, as is a null view. A successful call
    // returns the new view's index in its pane, here 2 for the third view, and makes it the
    // current one.
    EXPECT_EQ(m_splitter->AddView(2, new QLabel), -1);
    EXPECT_EQ(m_splitter->AddView(0, nullptr), -1);
    EXPECT_EQ(m_splitter->AddView(1, new QLabel), 2);
    EXPECT_EQ(m_splitter->CurrentView(1), 2);
}

// Counts the wheel events that reach the object it filters. Installed on the frame, it sees those
// that the splitter or its bar let through, because Qt passes an ignored wheel event on to the
// parent widget.
class WheelCounter : public QObject {
public:
    int wheels = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel)
            ++wheels;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(SplitterFixture, MouseWheelOverTheBarHasNoEffect)
{
    m_splitter->LoadPaneState(Profile(""));
    Show();
    WheelCounter counter;
    m_frame.installEventFilter(&counter);
    const QList<int> before = m_splitter->sizes();
    QSplitterHandle* bar = m_splitter->handle(1);
    const QPointF at(2, 10);
    // An angle delta of 120 is one notch of a common wheel.
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(counter.wheels, 0);
    QWheelEvent overSplitter(at, m_splitter->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_splitter, &overSplitter);
    EXPECT_TRUE(overSplitter.isAccepted());
    EXPECT_EQ(counter.wheels, 0);
    // Neither wheel event may have moved the bar.
    EXPECT_EQ(m_splitter->sizes(), before);
}

} // namespace
