/*
 * Runs the interval and trigger channel panes with their graphs on one document and checks how
 * check boxes, range lists, document flags and full scales follow each other. Everything travels
 * through the document: a click writes a flag and broadcasts a refresh, a shown measurement sets
 * boxes and range, and a range choice goes out as a hint that carries its value. A logging view on
 * the same document records the hints. Tests that change the document directly must call
 * UpdateAllViews before they look at the panes.
 */
#include "graphs/CViewIntvalCtrl.h"
#include "graphs/CViewIntvalGraph.h"
#include "graphs/CViewTriggerCtrl.h"
#include "graphs/CViewTriggerGraph.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "tests/common/QtTestSupport.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Registers as one more view and keeps the hint codes in order of arrival, so tests can see what
// was broadcast as well as its effect.
class HintLog : public IKVZView {
public:
    explicit HintLog(CKVZViewDoc& doc) : m_registration(doc, this) {}
    void OnUpdate(IKVZView*, std::uint32_t hint, void*) override { m_hints.push_back(hint); }
    std::vector<std::uint32_t> m_hints;

private:
    // Declared after m_hints, so it is built after the list and destroyed before it.
    CViewRegistration m_registration;
};

class ChannelPaneTest : public ::testing::Test {
protected:
    // As after the store load: the boxes show the document's flags.
    void SetUp() override
    {
        m_doc.UpdateAllViews(nullptr, KVZHint::kRefresh);
        // Drops the hints of the setup, so that a test finds its own alone.
        m_log.m_hints.clear();
    }

    // Channels are zero-based and the list must not be empty, because the largest value goes to
    // its first entry.
    void ShowIntervalsUsing(std::initializer_list<int> channels, double largest)
    {
        auto measure = std::make_shared<CMeasure>();
        measure->m_tmStart = CTimeEx(2024, 5, 1, 10, 0, 0);
        for (const int ch : channels)
            measure->m_bChUse[ch] = 1;
        CInterval& row = measure->m_intervals.ElementAt(measure->m_intervals.FindOrAdd(measure->m_tmStart));
        row.m_dMax[*channels.begin()] = largest;
        m_doc.ShowMeasure(std::move(measure));
        // The panes take over the new measurement on this hint, so it has to follow ShowMeasure.
        m_doc.UpdateAllViews(nullptr, KVZHint::kShow);
    }

    // The members below hold a reference to the document, so it is declared first and destroyed
    // last.
    CKVZViewDoc m_doc{"/nonexistent"};
    CViewIntvalCtrl m_intvPane{m_doc};
    CViewTriggerCtrl m_trigPane{m_doc};
    CViewIntvalGraph m_intvGraph{m_doc};
    CViewTriggerGraph m_trigGraph{m_doc};
    HintLog m_log{m_doc};
};

TEST_F(ChannelPaneTest, FormHasTheRangeListAndTwentyFourBoxes)
{
    ASSERT_EQ(m_intvPane.RangeList()->count(), 7);
    EXPECT_EQ(m_intvPane.RangeList()->itemText(6), QStringLiteral("2500"));
    // Box arguments are zero-based channel and column; only the first column carries the caption,
    // so index 7 reads CH8.
    EXPECT_EQ(m_intvPane.CheckBox(7, 0)->text(), QStringLiteral("CH8"));
    EXPECT_TRUE(m_intvPane.CheckBox(7, 2)->text().isEmpty());
}

TEST_F(ChannelPaneTest, InitialUpdateBroadcastsFiftyToItsGraphOnly)
{
    m_intvPane.OnInitialUpdate();
    EXPECT_EQ(m_intvPane.RangeList()->currentText(), QStringLiteral("50"));
    ASSERT_EQ(m_log.m_hints.size(), 1u);
    // The hint packs its kind and the chosen range into one number, so no object goes with it.
    EXPECT_EQ(m_log.m_hints[0], KVZHint::Make(KVZHint::kIntervalRange, 50));
    EXPECT_EQ(m_intvGraph.FullScale(), 50);
}

TEST_F(ChannelPaneTest, ShownMeasurementTicksItsChannelsAndKeepsTheMarks)
{
    // The flags start set, so one click clears them. Both clicks come before the measurement is
    // shown, which must not set them again.
    m_intvPane.CheckBox(0, 1)->click();  // CH1 minimum marks off
    m_intvPane.CheckBox(2, 2)->click();  // CH3 maximum marks off
    ShowIntervalsUsing({0, 2}, 100.1);

    for (int ch = 0; ch < 8; ++ch) {
        const bool used = ch == 0 || ch == 2;
        EXPECT_EQ(m_intvPane.CheckBox(ch, 0)->isChecked(), used) << ch;
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(m_intvPane.CheckBox(ch, column)->isEnabled(), used) << ch << ',' << column;
        EXPECT_EQ(m_doc.m_intv[ch].m_bShow, used ? 1 : 0) << ch;
    }
    EXPECT_FALSE(m_intvPane.CheckBox(0, 1)->isChecked());
    EXPECT_FALSE(m_intvPane.CheckBox(2, 2)->isChecked());
    EXPECT_TRUE(m_intvPane.CheckBox(2, 1)->isChecked());
    EXPECT_EQ(m_doc.m_intv[0].m_bMin, 0);
    EXPECT_EQ(m_doc.m_intv[2].m_bMax, 0);
    // 100.1 just exceeds the 100 range, so the next one, 200, is chosen.
    EXPECT_EQ(m_intvPane.RangeList()->currentText(), QStringLiteral("200"));
    EXPECT_EQ(m_intvGraph.FullScale(), 200);
    EXPECT_EQ(m_trigGraph.FullScale(), 50);  // the trigger graph ignores hint 102
}

TEST_F(ChannelPaneTest, EmptyMeasurementGivesFiftyAndDisablesEveryRow)
{
    m_doc.UpdateAllViews(nullptr, KVZHint::kShow);
    EXPECT_EQ(m_trigPane.RangeList()->currentText(), QStringLiteral("50"));
    for (int ch = 0; ch < 8; ++ch) {
        EXPECT_FALSE(m_trigPane.CheckBox(ch, 0)->isChecked());
        EXPECT_FALSE(m_trigPane.CheckBox(ch, 0)->isEnabled());
        EXPECT_EQ(m_doc.m_trig[ch].m_bShow, 0);
        // An unused channel loses its show flag only; the detect flag keeps its value although the
        // row is disabled.
        EXPECT_EQ(m_doc.m_trig[ch].m_bDetect, 1);
    }
}

TEST_F(ChannelPaneTest, ClickWritesTheDocumentAndBroadcastsRefresh)
{
    m_trigPane.CheckBox(4, 1)->click();
    EXPECT_EQ(m_doc.m_trig[4].m_bDetect, 0);
    // back() on an empty list is undefined, so the test stops here if nothing was broadcast.
    ASSERT_FALSE(m_log.m_hints.empty());
    EXPECT_EQ(m_log.m_hints.back(), KVZHint::kRefresh);
    // The interval pane reloaded from the document, which its flags did not change.
    EXPECT_TRUE(m_intvPane.CheckBox(4, 1)->isChecked());
}

TEST_F(ChannelPaneTest, MaximumWithoutShowChangesOnlyTheDocument)
{
    m_doc.m_intv[5] = CIntvFlags{0, 0, 0};
    // The boxes must first load the cleared flags; otherwise the click would toggle a box that is
    // still ticked and clear the maximum.
    m_doc.UpdateAllViews(nullptr, KVZHint::kRefresh);
    m_intvPane.CheckBox(5, 2)->click();
    EXPECT_EQ(m_doc.m_intv[5], (CIntvFlags{0, 0, 1}));
}

TEST_F(ChannelPaneTest, RangeChoiceReachesOnlyItsOwnGraph)
{
    m_trigPane.RangeList()->setCurrentIndex(4);
    // The handler is called directly, so the result does not depend on which signal the list is
    // connected to. Index 4 is the range 1000.
    m_trigPane.OnSelchangeRange();
    EXPECT_EQ(m_trigGraph.FullScale(), 1000);
    EXPECT_EQ(m_intvGraph.FullScale(), 50);
    EXPECT_EQ(m_log.m_hints.back(), KVZHint::Make(KVZHint::kTriggerRange, 1000));
}

TEST_F(ChannelPaneTest, RefreshReloadsTheBoxesFromTheDocument)
{
    m_doc.m_trig[1] = CTrigFlags{0, 1, 0};
    m_doc.m_intv[1] = CIntvFlags{1, 0, 1};
    m_doc.UpdateAllViews(nullptr, KVZHint::kRefresh);
    EXPECT_FALSE(m_trigPane.CheckBox(1, 0)->isChecked());
    EXPECT_TRUE(m_trigPane.CheckBox(1, 1)->isChecked());
    EXPECT_FALSE(m_trigPane.CheckBox(1, 2)->isChecked());
    EXPECT_TRUE(m_intvPane.CheckBox(1, 0)->isChecked());
    EXPECT_FALSE(m_intvPane.CheckBox(1, 1)->isChecked());
}

TEST_F(ChannelPaneTest, TriggerPaneScalesOnTheRecoveryValueOfTheOccurringChannel)
{
    CTrigger trigger;
    // The occurring channel is counted from 1, the value arrays from 0: channel 3 has its recovery
    // value at index 2. 2400 exceeds 2000 and so needs the 2500 range.
    trigger.m_nChOccur = 3;
    trigger.m_dRecover[2] = 2400.0;
    auto measure = std::make_shared<CMeasure>();
    measure->m_triggers.Add(trigger);
    measure->m_bChUse[2] = 1;
    m_doc.ShowMeasure(std::move(measure));
    m_doc.UpdateAllViews(nullptr, KVZHint::kShow);
    EXPECT_EQ(m_trigPane.RangeList()->currentText(), QStringLiteral("2500"));
    EXPECT_EQ(m_trigGraph.FullScale(), 2500);
    // The measurement has no interval rows, so the interval graph stays at the smallest range.
    EXPECT_EQ(m_intvGraph.FullScale(), 50);
}

}  // namespace
