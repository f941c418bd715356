// Both graph panes of the sample recorder file as the screen shows them,
// written as pictures beside the build for a look (docs/ keeps a copy).
#include "graphs/CViewIntvalGraph.h"
#include "graphs/CViewTriggerGraph.h"
#include "intake/RecordLineReader.h"
#include "intake/RecordParser.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "tests/common/QtTestSupport.h"

#include <QImage>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// The sample file's measurement with the most interval rows, or with the
// most triggers.
CMeasure SampleMeasure(bool mostTriggers)
{
    CMeasures measures;
    std::FILE* file = std::fopen(KVZ_SOURCE_DIR "/samples/sample.txt", "rb");
    EXPECT_NE(file, nullptr);
    CRecordParser parser(measures);
    ReadRecordFile(file, parser);
    std::fclose(file);
    measures.BuildDerived(true, nullptr);
    const auto count = [&](int i) {
        const CMeasure& m = measures.GetAt(i);
        return mostTriggers ? m.m_triggers.GetSize() : m.m_intervals.GetSize();
    };
    int best = 0;
    for (int i = 1; i < measures.GetSize(); ++i) {
        if (count(i) > count(best))
            best = i;
    }
    return measures.GetAt(best);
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

} // namespace
