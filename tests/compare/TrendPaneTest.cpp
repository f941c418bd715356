#include <gtest/gtest.h>

#include <QCheckBox>
#include <QScrollBar>
#include <QWheelEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "compare/CTrendPane.h"
#include "settings/ColorRef.h"
#include "support/CxPainterDC.h"
#include "support/CxRecordingDC.h"
#include "tests/common/QtTestSupport.h"
#include "tests/compare/TrendFixture.h"

namespace {

// The hand-worked recording on 17 August; another three days later.
CStoreData TwoRecordingsWithAGap()
{
    CStoreData store;
    FilePlace(store, {HandWorkedRecording(), Recording({{0, 0, 400, 450, 300, 340}, {30, 0, 500, 550, 500, 600}}, {}, 20)});
    return store;
}

class TrendPane : public ::testing::Test {
protected:
    void Show(const CStoreData& store, const std::string& place = kTrendPlace)
    {
        pane = std::make_unique<CTrendPane>(store, cache);
        pane->resize(900, 500);
        pane->SetPlace(kTrendCustomer, place);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }

    // Pixels of any chosen channel's line or band colour in the plot's column at x.
    int ChannelPixels(const QImage& image, const CStoreData& store, int x) const
    {
        const QRect plot = pane->ScreenPlot();
        int found = 0;
        for (int y = plot.top() + 2; y < plot.bottom() - 1; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            for (int ch : pane->Channels()) {
                const QColor line = ColorFromRef(store.m_crLine[ch - 1]);
                found += pixel == line || (pixel != Qt::white && pixel.hue() == line.hue() && pixel.saturation() > 0);
            }
        }
        return found;
    }

    CDailySummaryCache cache;
    std::unique_ptr<CTrendPane> pane;
};

} // namespace

TEST_F(TrendPane, OneRecordingShowsItsEnabledChannelsAndOneSpan)
{
    CStoreData store;
    FilePlace(store, {HandWorkedRecording()});
    Show(store);
    EXPECT_EQ(pane->RecordingCount(), 1);
    EXPECT_EQ(pane->Channels(), (std::vector<int>{1, 2}));
    const QImage image = Picture(*pane, "trend_one");
    ASSERT_EQ(pane->SpanBars().size(), 1u);
    EXPECT_FALSE(pane->SpanBars()[0].isEmpty());
    EXPECT_GT(ChannelPixels(image, store, pane->ScreenX(CTimeEx(2024, 8, 17, 12, 0, 0))), 0);
    EXPECT_TRUE(pane->findChild<QCheckBox*>("trendCh1")->isChecked());
    EXPECT_FALSE(pane->findChild<QCheckBox*>("trendCh3")->isEnabled());
    EXPECT_EQ(cache.Count(), 1);
}

// CH2's maximum reads OVER on the only day: the scale follows the values
// that read as numbers (CH1's 30), and the OVER band runs off the top.
TEST_F(TrendPane, AnOverValueDoesNotSetTheScale)
{
    CStoreData store;
    FilePlace(store, {HandWorkedRecording()});
    Show(store);
    EXPECT_EQ(pane->FullScale(), 50);
}

// Days between the recordings have no values: nothing is drawn across them.
TEST_F(TrendPane, GapBetweenRecordingsStaysOpen)
{
    const CStoreData store = TwoRecordingsWithAGap();
    Show(store);
    const QImage image = Picture(*pane, "trend_gap");
    for (int day : {17, 20})
        EXPECT_GT(ChannelPixels(image, store, pane->ScreenX(CTimeEx(2024, 8, day, 12, 0, 0))), 0) << day;
    for (int day : {18, 19})
        EXPECT_EQ(ChannelPixels(image, store, pane->ScreenX(CTimeEx(2024, 8, day, 12, 0, 0))), 0) << day;
}

TEST_F(TrendPane, ClickOnASpanChoosesThatRecording)
{
    const CStoreData store = TwoRecordingsWithAGap();
    Show(store);
    pane->repaint();
    ASSERT_EQ(pane->SpanBars().size(), 2u);
    QSignalSpy chosen(pane.get(), &CTrendPane::RecordingChosen);
    const QRect second = pane->SpanBars()[1];
    QTest::mouseClick(pane.get(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString().toStdString(), kTrendCustomer);
    EXPECT_EQ(chosen[0][1].toString().toStdString(), kTrendPlace);
    EXPECT_EQ(chosen[0][2].value<CTimeEx>(), CTimeEx(2024, 8, 20, 10, 0, 0));
    // Between the bars nothing is chosen.
    QTest::mouseClick(pane.get(), Qt::LeftButton, {}, QPoint(pane->ScreenX(CTimeEx(2024, 8, 18, 12, 0, 0)), second.center().y()));
    EXPECT_EQ(chosen.count(), 1);
}

TEST_F(TrendPane, HoverReadsTheDayUnderThePointer)
{
    const CStoreData store = TwoRecordingsWithAGap();
    Show(store);
    pane->repaint();
    const int y = pane->ScreenPlot().center().y();
    QTest::mouseMove(pane.get(), QPoint(pane->ScreenX(CTimeEx(2024, 8, 20, 12, 0, 0)), y));
    EXPECT_EQ(pane->Readout().toStdString(), "2024/08/20  CH1 400〜550 平均 450.00  CH2 300〜600 平均 400.00");
    QTest::mouseMove(pane.get(), QPoint(pane->ScreenX(CTimeEx(2024, 8, 19, 12, 0, 0)), y));
    EXPECT_TRUE(pane->Readout().isEmpty());
}

// A day whose values read OVER reads "OVER" under the pointer, as the
// statistics table has it, never the raw value.
TEST_F(TrendPane, ReadoutReadsOverAsTheTableDoes)
{
    CStoreData store;
    FilePlace(store, {HandWorkedRecording()});
    Show(store);
    pane->repaint();
    QTest::mouseMove(pane.get(), QPoint(pane->ScreenX(CTimeEx(2024, 8, 17, 12, 0, 0)), pane->ScreenPlot().center().y()));
    EXPECT_EQ(pane->Readout().toStdString(), "2024/08/17  CH1 10〜30 平均 20.00  CH2 5〜OVER 平均 6.00");
}

// Eight channels: the legend's note stands whole, clear of the channels'
// entries, on a page of any width (it was cut on screen and drawn into a
// rectangle of no width on A4).
TEST_F(TrendPane, LegendNoteStandsWholeWithEightChannels)
{
    CMeasure m = HandWorkedRecording();
    std::fill(std::begin(m.m_bChUse), std::end(m.m_bChUse), 1);
    CStoreData store;
    FilePlace(store, {m});
    Show(store);
    ASSERT_EQ(pane->Channels().size(), 8u);
    const CxRect areas[] = {{100, -100, 2870, -2000}, {100, -100, 2000, -2870}, {0, 0, 2380, -1300}};
    for (const CxRect& area : areas) {
        CxRecordingDC dc;
        pane->DrawPage(dc, area);
        const auto notes = dc.FindText("帯：日ごとの最小〜最大　線：日ごとの平均（mA）");
        ASSERT_EQ(notes.size(), 1u) << area.right;
        const CxRect box = notes[0].textBox;
        EXPECT_GE(box.left, area.left) << area.right;
        EXPECT_LE(box.right, area.right) << area.right;
        ASSERT_TRUE(notes[0].textClip.has_value());
        EXPECT_GE(box.left, notes[0].textClip->left) << area.right;
        EXPECT_LE(box.right, notes[0].textClip->right) << area.right;
        for (int ch = 1; ch <= 8; ++ch) {
            for (const CxDrawRecord& label : dc.FindText("CH" + std::to_string(ch))) {
                const CxRect& l = label.textBox;
                const bool apart = l.right <= box.left || l.left >= box.right || l.bottom >= box.top || l.top <= box.bottom;
                EXPECT_TRUE(apart) << ch << " " << area.right;
            }
        }
    }
    // A4 portrait to look at.
    QImage page = BlankA4Page();
    {
        QPainter painter(&page);
        CxPainterDC dc(painter);
        pane->DrawPage(dc, areas[1]);
    }
    page.save(QString::fromStdString((std::filesystem::path(KVZ_BINARY_DIR) / "pictures" / "trend_page_eight.png").string()));
}

// A recording without an enabled channel has nothing to draw or choose.
TEST_F(TrendPane, NoEnabledChannel)
{
    CMeasure m = HandWorkedRecording();
    m.m_bChUse[0] = m.m_bChUse[1] = 0;
    CStoreData store;
    FilePlace(store, {m});
    Show(store);
    EXPECT_TRUE(pane->Channels().empty());
    for (int ch = 1; ch <= 8; ++ch)
        EXPECT_FALSE(pane->findChild<QCheckBox*>(QStringLiteral("trendCh%1").arg(ch))->isEnabled());
    Picture(*pane, "trend_no_channel");
    EXPECT_EQ(pane->SpanBars().size(), 1u);
    CxRecordingDC page;
    pane->DrawPage(page, CxRect{0, 0, 2770, -1900});
    EXPECT_EQ(page.FindText("有効なチャンネルがありません").size(), 1u);
}

// A notch away from the user narrows the calendar to 0.75 of it, keeping its
// start; one towards the user widens it again.
TEST_F(TrendPane, WheelZoomsTheCalendar)
{
    const CStoreData store = TwoRecordingsWithAGap();
    Show(store);
    pane->repaint();
    const CTimeEx noon(2024, 8, 18, 12, 0, 0);
    const int before = pane->ScreenX(noon) - pane->ScreenPlot().left();
    const auto notch = [this](int delta) {
        QWheelEvent wheel(QPointF(pane->ScreenPlot().center()), QPointF(pane->mapToGlobal(pane->ScreenPlot().center())),
                          QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane.get(), &wheel);
        pane->repaint();
    };
    notch(120);
    const int zoomed = pane->ScreenX(noon) - pane->ScreenPlot().left();
    EXPECT_NEAR(zoomed, before / 0.75, 3);
    EXPECT_GT(pane->findChild<QScrollBar*>("trendBar")->maximum(), 0);
    notch(-120);
    EXPECT_NEAR(pane->ScreenX(noon) - pane->ScreenPlot().left(), before, 3);
}

TEST_F(TrendPane, UnknownPlaceAndChannelChoice)
{
    const CStoreData store = TwoRecordingsWithAGap();
    Show(store, "第２変電室");
    EXPECT_EQ(pane->RecordingCount(), 0);
    pane->SetPlace(kTrendCustomer, kTrendPlace);
    pane->SetChannels({2, 9, 2});
    EXPECT_EQ(pane->Channels(), std::vector<int>{2});
    EXPECT_FALSE(pane->findChild<QCheckBox*>("trendCh1")->isChecked());
    QSignalSpy chosen(pane.get(), &CTrendPane::ChannelsChosen);
    pane->findChild<QCheckBox*>("trendCh1")->setChecked(true);
    EXPECT_EQ(pane->Channels(), (std::vector<int>{1, 2}));
    EXPECT_EQ(chosen.count(), 1);
    // Its own list handed back keeps it.
    pane->SetChannels(pane->Channels());
    EXPECT_EQ(pane->Channels(), (std::vector<int>{1, 2}));
    pane->SetChannels({1});  // the window's choice: no signal back
    EXPECT_EQ(chosen.count(), 1);
}

// The printed page: the header block's texts and a span bar per recording;
// a picture of it at 100 dpi to look at.
TEST_F(TrendPane, PrintedPage)
{
    const CStoreData store = TwoRecordingsWithAGap();
    Show(store);
    const CxRect area{100, -100, 2870, -2000};
    CxRecordingDC recording;
    pane->DrawPage(recording, area);
    EXPECT_EQ(recording.FindText(CTrendPane::kTitle).size(), 1u);
    EXPECT_EQ(recording.FindText("東工場：第１変電室：2024/08/17 〜 2024/08/20（2 件）").size(), 1u);
    EXPECT_EQ(recording.FindText("2024/08/20").size(), 1u);
    for (const CxDrawRecord& r : recording.Records()) {
        for (const CxRect& rc : r.rects)
            EXPECT_TRUE(rc.left >= area.left && rc.right <= area.right && rc.top <= area.top && rc.bottom >= area.bottom);
    }

    QImage page(1169, 827, QImage::Format_ARGB32);  // A4 landscape
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        CxPainterDC dc(painter);
        pane->DrawPage(dc, CxRect{100, -100, 2870, -2000});
    }
    page.save(QString::fromStdString((std::filesystem::path(KVZ_BINARY_DIR) / "pictures" / "trend_page.png").string()));
}
