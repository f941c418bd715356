// Both graph panes of the sample recorder file as the screen shows them,
// written as pictures beside the build for a look (docs/ keeps a copy).
#include "graphs/CViewIntvalGraph.h"
#include "graphs/CViewTriggerGraph.h"
#include "intake/RecordLineReader.h"
#include "intake/RecordParser.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "support/CxPageDC.h"
#include "support/CxPainterDC.h"
#include "tests/common/GeneratedIntervals.h"
#include "tests/common/QtTestSupport.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// The sample file's measurement with the most interval rows, or with the
// most triggers.
CMeasure SampleMeasure(bool mostTriggers)
{
    CMeasures measures;
    CxTxtFile file;
    file.SetPath(KVZ_SOURCE_DIR "/samples/sample.txt");
    EXPECT_EQ(file.Open(), 0);
    CRecordParser parser(measures);
    ReadRecordFile(file, parser);
    measures.BuildDerived(true, nullptr);
    const auto count = [&](int i) {
        const CMeasure& m = *measures.ShareAt(i);  // the parser's, in memory
        return mostTriggers ? m.m_triggers.GetSize() : m.m_intervals.GetSize();
    };
    int best = 0;
    for (int i = 1; i < measures.GetSize(); ++i) {
        if (count(i) > count(best))
            best = i;
    }
    return *measures.ShareAt(best);
}

int InkInside(const QImage& image, const CxRect& plot)
{
    const double scale = image.logicalDpiX() / 254.0;
    int ink = 0;
    for (int y = static_cast<int>(-plot.top * scale) + 2; y < static_cast<int>(-plot.bottom * scale) - 1; ++y) {
        for (int x = static_cast<int>(plot.left * scale) + 2; x < static_cast<int>(plot.right * scale) - 1; ++x) {
            const QRgb p = image.pixel(x, y);
            ink += p != qRgb(255, 255, 255) && p != qRgb(170, 170, 170) ? 1 : 0;
        }
    }
    return ink;
}

TEST(GraphPictures, SampleMeasurementOnBothPanes)
{
    CKVZViewDoc doc("/nonexistent");
    CViewIntvalGraph interval(doc);
    CViewTriggerGraph trigger(doc);
    doc.m_strCustomer = "東京工場";
    doc.m_strMeasName = "第１変電室";
    const char* names[] = {"動力盤１", "動力盤２", "電灯盤", "空調", "", "", "照明", "予備"};
    for (int ch = 0; ch < 8; ++ch)
        doc.m_strChName[ch] = names[ch];
    const struct {
        CGraphPane* pane;
        bool triggers;
        int fullScale;
        const char* file;
    } panes[] = {{&interval, false, 50, "/graph-interval.png"}, {&trigger, true, 50, "/graph-trigger.png"}};
    for (const auto& p : panes) {
        doc.ShowMeasure(std::make_shared<CMeasure>(SampleMeasure(p.triggers)));
        doc.UpdateAllViews(nullptr, KVZHint::kShow);
        p.pane->m_graph.m_nRange = p.fullScale;
        ASSERT_TRUE(p.pane->m_graph.HasData()) << p.file;
        QImage image(1000, 560, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        p.pane->DrawOnImage(image);
        EXPECT_GT(InkInside(image, p.pane->m_graph.m_rcPlot), 500) << p.file;
        // A palette image: the pictures have few colours, and docs/ keeps them small.
        image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither)
            .save(QString::fromUtf8(std::string(KVZ_BINARY_DIR) + p.file), nullptr, 0);
    }
}

// The interval graph's marks stamped from images paint the same pixels as
// the same marks drawn one by one as vector shapes, at several pixel ratios
// (each rounds the marks to other device sizes), on the sample's rows and on
// a generated stretch with every channel's marks.
TEST(GraphPictures, StampedMarksPaintWhatVectorMarksPaint)
{
    CKVZViewDoc doc("/nonexistent");
    CViewIntvalGraph view(doc);
    const auto render = [&](double ratio, CxPainterDC::MarkDrawing marks) {
        QImage image(static_cast<int>(1000 * ratio), static_cast<int>(560 * ratio), QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        CxPainterDC dc(painter, marks);
        dc.SetMapMode(CxMapMode::LoMetric);
        view.DrawGraph(dc, 160, -340, 2480, -1300);
        return image;
    };
    auto sample = std::make_shared<CMeasure>(SampleMeasure(false));
    auto generated = std::make_shared<CMeasure>();
    FillGeneratedIntervals(generated->m_intervals, 700);
    for (const auto& measure : {sample, generated}) {
        for (int& used : measure->m_bChUse)
            used = 1;
        doc.ShowMeasure(measure);
        doc.UpdateAllViews(nullptr, KVZHint::kShow);
        view.m_graph.m_nRange = 100;
        for (const double ratio : {1.0, 1.25, 2.0}) {
            const QImage stamped = render(ratio, CxPainterDC::MarkDrawing::Stamps);
            const QImage vectors = render(ratio, CxPainterDC::MarkDrawing::Vectors);
            int differing = 0;
            for (int y = 0; y < stamped.height(); ++y) {
                for (int x = 0; x < stamped.width(); ++x)
                    differing += stamped.pixel(x, y) != vectors.pixel(x, y) ? 1 : 0;
            }
            EXPECT_EQ(differing, 0) << measure->m_intervals.GetSize() << " rows, ratio " << ratio;
            if (ratio == 1.0) {
                EXPECT_GT(InkInside(vectors, view.m_graph.m_rcPlot), 500);
            }
        }
    }
}

// A year of rows 15 minutes apart at zoom 1 (the date row) and in a window of
// five days (midnights with their day), a year of triggers, and the year on a
// printed graph page, written beside the build for a look.
TEST(GraphPictures, LongRecordingsShowDates)
{
    CKVZViewDoc doc("/nonexistent");
    CViewIntvalGraph interval(doc);
    CViewTriggerGraph trigger(doc);
    doc.m_strCustomer = "東京工場";
    doc.m_strMeasName = "第１変電室";
    auto year = std::make_shared<CMeasure>();
    FillGeneratedIntervals(year->m_intervals, 365 * 96, {2000, 9000, 0, 15});
    year->m_tmStart = year->m_intervals.GetAt(0).m_tm;
    for (int ch = 0; ch < 4; ++ch) {
        year->m_bChUse[ch] = 1;
        doc.m_intv[ch] = {1, ch == 0, ch == 0};
    }
    for (int i = 0; i < 240; ++i) {
        CTrigger t;
        const int ch = i % 4;
        t.m_nChOccur = ch + 1;
        t.m_tmOccur = year->m_intervals.GetAt(i * 145).m_tm;
        // The last one is still on when the recording ends.
        t.m_tmRecover = i == 239 ? CTimeEx::Invalid() : t.m_tmOccur + CTimeSpanEx::FromSeconds(3600 * (1 + i % 30));
        t.m_dOccur[ch] = 12 + (i * 7) % 30;
        t.m_dRecover[ch] = t.m_dOccur[ch] + 3 + i % 9;
        year->m_triggers.Add(t);
    }
    year->BuildTriggersTm();
    doc.ShowMeasure(year);
    doc.UpdateAllViews(nullptr, KVZHint::kShow);
    const auto save = [](CGraphPane& pane, const char* file) {
        QImage image(1000, 560, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        pane.DrawOnImage(image);
        EXPECT_GT(InkInside(image, pane.m_graph.m_rcPlot), 500) << file;
        image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither)
            .save(QString::fromUtf8(std::string(KVZ_BINARY_DIR) + file), nullptr, 0);
    };
    save(interval, "/graph-interval-year.png");
    save(trigger, "/graph-trigger-year.png");

    CxPageDC page(*[] {
        static QPdfWriter writer(QString::fromUtf8(KVZ_BINARY_DIR "/print-graph-page-year.pdf"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(600);
        return &writer;
    }());
    ASSERT_TRUE(page.IsOpen());
    CxRect area = page.PageRect();
    interval.OnUpdate(nullptr, KVZHint::kPrintRect, &area);
    interval.OnDraw(page.Dc());
    EXPECT_TRUE(page.End());

    // About five days from the middle of the year.
    QScrollBar* zoom = interval.ZoomBar();
    interval.OnHScroll(CGraphPane::kThumbPosition, zoom->maximum() + 1 - 14, zoom);
    interval.OnHScroll(CGraphPane::kThumbPosition, interval.TimeBar()->maximum() / 2, interval.TimeBar());
    save(interval, "/graph-interval-five-days.png");
}

} // namespace
