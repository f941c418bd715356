#include "compare/CCompareChoice.h"
#include "compare/CCompareGraph.h"
#include "compare/CCompareGraphPage.h"
#include "compare/CCompareWindow.h"
#include "compare/CStatsTable.h"
#include "compare/CTrendPane.h"
#include "print/PageJob.h"
#include "store/CKVZViewDoc.h"
#include "support/CxRecordingDC.h"
#include "tests/common/PdfText.h"
#include "tests/common/QtTestSupport.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

class CompareGraphPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(m_dir.isValid());
    }

    void Add(const CTimeEx& start, int rows, std::initializer_list<int> used = {0, 2})
    {
        CCustomer& c = m_doc.m_customers.ElementAt(m_doc.m_customers.FindOrAdd("需要家"));
        CMeasures& n = c.ElementAt(c.FindOrAdd("第１変電室"));
        CMeasure& measure = n.ElementAt(n.FindOrAdd(start));
        for (const int ch : used)
            measure.m_bChUse[ch] = 1;
        measure.m_intervals.m_nIntervalMin = 1;
        for (int i = 1; i <= rows; ++i) {
            CInterval row;
            row.m_tm = start + CTimeSpanEx::FromSeconds(60 * i);
            for (int ch = 0; ch < 8; ++ch)
                row.m_dCur[ch] = 10 + i % 7 + ch;
            measure.m_intervals.Put(row);
        }
    }

    static QPageLayout A4()
    {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }

    QTemporaryDir m_dir;
    CKVZViewDoc m_doc{"/nonexistent"};
};

// One page with the header block (title, place, axis, both recordings by
// their start) and the graph, its texts searchable in the PDF.
TEST_F(CompareGraphPageTest, PrintsTheGraphAsOnePage)
{
    Add(CTimeEx(2024, 5, 1, 10, 0, 0), 600);
    Add(CTimeEx(2024, 6, 3, 14, 30, 0), 600);
    m_doc.m_nMarginTop = m_doc.m_nMarginBottom = m_doc.m_nMarginLeft = m_doc.m_nMarginRight = 150;
    CCompareWindow window(m_doc);
    const QString pdf = m_dir.filePath(QStringLiteral("compare.pdf"));
    std::string error;
    ASSERT_EQ(PageJob::PrintToPdf(window.GraphPage(), pdf, A4(), {}, &error), PageJob::Outcome::Done) << error;
    EXPECT_EQ(PdfText::Pages(pdf), 1);
    const QString text = PdfText::Page(pdf, 1);
    for (const char* expected : {"測定の比較", "需要家：第１変電室", "横軸：経過時間", "① 2024/06/03 14:30",
                                 "② 2024/05/01 10:00", "CH1", "CH3", "経過時間", "(1/1)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    if (const QString folder = qEnvironmentVariable("KVZ_PICTURES"); !folder.isEmpty())
        QFile::copy(pdf, folder + QStringLiteral("/compare-page.pdf"));
}

// Eight channels on A4 portrait: the line-style legend names every channel
// drawn, inside the plot's width (CH7 and CH8 were left out for want of room).
TEST_F(CompareGraphPageTest, LegendNamesEveryChannelDrawn)
{
    Add(CTimeEx(2024, 5, 1, 10, 0, 0), 600, {0, 1, 2, 3, 4, 5, 6, 7});
    Add(CTimeEx(2024, 6, 3, 14, 30, 0), 600, {0, 1, 2, 3, 4, 5, 6, 7});
    m_doc.m_nMarginTop = m_doc.m_nMarginBottom = m_doc.m_nMarginLeft = m_doc.m_nMarginRight = 150;
    CCompareWindow window(m_doc);
    ASSERT_EQ(window.Set().ShownChannels().size(), 8u);
    const CxRect printable{0, 0, 2100, -2970};
    std::string error;
    ASSERT_TRUE(window.GraphPage().PreparePages(printable, &error)) << error;
    CxRecordingDC dc;
    dc.SetMapMode(CxMapMode::LoMetric);
    window.GraphPage().DrawPage(dc, printable, 1);
    const CxRect& plot = window.Graph()->m_graph.m_rcPlot;
    for (int ch = 1; ch <= 8; ++ch) {
        const auto labels = dc.FindText("CH" + std::to_string(ch));
        ASSERT_EQ(labels.size(), 1u) << ch;
        EXPECT_LE(labels[0].textBox.right, plot.right) << ch;
    }
    // The page to look at.
    QImage page = BlankA4Page(QImage::Format_RGB32);
    PageJob::DrawPageOn(window.GraphPage(), page, 1);
    QDir().mkpath(QStringLiteral(KVZ_BINARY_DIR "/pictures"));
    page.save(QStringLiteral(KVZ_BINARY_DIR "/pictures/compare_page_eight.png"));
}

TEST_F(CompareGraphPageTest, RefusesWithoutRecordingsOrRoom)
{
    CCompareWindow empty(m_doc);
    std::string error;
    EXPECT_FALSE(empty.GraphPage().PreparePages({0, 0, 2100, -2970}, &error));
    EXPECT_EQ(error, CCompareGraphPage::kNothingToPrint);
    EXPECT_FALSE(empty.PrintButton()->isEnabled());

    Add(CTimeEx(2024, 5, 1, 10, 0, 0), 60);
    m_doc.m_nMarginLeft = m_doc.m_nMarginRight = 1000;
    CCompareWindow window(m_doc);
    EXPECT_FALSE(window.GraphPage().PreparePages({0, 0, 2100, -2970}, &error));
    EXPECT_EQ(error, CCompareGraphPage::kNoRoom);
    m_doc.m_nMarginLeft = m_doc.m_nMarginRight = 100;
    EXPECT_TRUE(window.GraphPage().PreparePages({0, 0, 2100, -2970}, &error));
    EXPECT_EQ(window.GraphPage().PageCount(), 1);
}

// The trend is summed up only once 推移 comes to the front; it then shows the
// first row's place, the print buttons print its pages, and a click on a
// recording's span asks the main window to show that recording.
TEST_F(CompareGraphPageTest, TheTrendTabFollowsTheFirstRowsPlace)
{
    Add(CTimeEx(2024, 5, 1, 10, 0, 0), 60);
    Add(CTimeEx(2024, 6, 3, 14, 30, 0), 60);
    CCompareWindow window(m_doc);
    EXPECT_EQ(window.Tabs()->tabText(CCompareWindow::kTrendTab), QStringLiteral("推移"));
    EXPECT_EQ(window.Trend()->RecordingCount(), 0);
    EXPECT_EQ(&window.FrontPages(), static_cast<IPageSource*>(&window.GraphPage()));

    window.Tabs()->setCurrentIndex(CCompareWindow::kTrendTab);
    EXPECT_EQ(window.Trend()->RecordingCount(), 2);
    EXPECT_EQ(&window.FrontPages(), static_cast<IPageSource*>(&window.TrendPages()));
    const QString pdf = m_dir.filePath(QStringLiteral("trend.pdf"));
    std::string error;
    ASSERT_EQ(PageJob::PrintToPdf(window.FrontPages(), pdf, A4(), {}, &error), PageJob::Outcome::Done) << error;
    EXPECT_TRUE(PdfText::Page(pdf, 1).contains(QStringLiteral("第１変電室")));

    std::string shown;
    QObject::connect(&window, &CCompareWindow::ShowRequested,
                     [&](const QString& customer, const QString& name, const CTimeEx& start) {
                         shown = (customer + '/' + name).toStdString() + '/' + start.Format("%Y/%m/%d %H:%M");
                     });
    emit window.Trend()->RecordingChosen(QStringLiteral("需要家"), QStringLiteral("第１変電室"),
                                          CTimeEx(2024, 5, 1, 10, 0, 0));
    EXPECT_EQ(shown, "需要家/第１変電室/2024/05/01 10:00");
}

// What was summed up stays with the document for the run: a window opened
// again finds it.
TEST_F(CompareGraphPageTest, TheSummariesOutliveTheWindow)
{
    Add(CTimeEx(2024, 5, 1, 10, 0, 0), 60);
    Add(CTimeEx(2024, 6, 3, 14, 30, 0), 60);
    {
        CCompareWindow window(m_doc);
        window.Tabs()->setCurrentIndex(CCompareWindow::kTrendTab);
    }
    EXPECT_EQ(m_doc.m_dailySummaries.Count(), 2);
    EXPECT_EQ(m_doc.m_recordingFigures.Count(), 2);
    const auto kept = m_doc.m_dailySummaries.Get(*FindPlace(m_doc.m_customers, "需要家", "第１変電室"), 0);
    CCompareWindow again(m_doc);
    again.Tabs()->setCurrentIndex(CCompareWindow::kTrendTab);
    EXPECT_EQ(m_doc.m_dailySummaries.Get(*FindPlace(m_doc.m_customers, "需要家", "第１変電室"), 0), kept);
}


// A store change reaches the trend and its table: a recording filed under the
// place meanwhile is there, as the next opening of 推移 would show it.
TEST_F(CompareGraphPageTest, TheTrendFollowsTheStore)
{
    Add(CTimeEx(2024, 5, 1, 10, 0, 0), 60);
    Add(CTimeEx(2024, 6, 3, 14, 30, 0), 60);
    CCompareWindow window(m_doc);
    window.Tabs()->setCurrentIndex(CCompareWindow::kTrendTab);
    ASSERT_EQ(window.Trend()->RecordingCount(), 2);
    ASSERT_EQ(window.StatsTable()->Rows().size(), 4u);  // CH1 and CH3 of each

    Add(CTimeEx(2024, 7, 8, 9, 0, 0), 60);
    window.StoreChanged();
    EXPECT_EQ(window.Trend()->RecordingCount(), 3);
    EXPECT_EQ(window.StatsTable()->Rows().size(), 6u);

    // Changed while 比較 is in front: 推移 shows it when it comes back.
    window.Tabs()->setCurrentIndex(0);
    Add(CTimeEx(2024, 8, 8, 9, 0, 0), 60);
    window.StoreChanged();
    window.Tabs()->setCurrentIndex(CCompareWindow::kTrendTab);
    EXPECT_EQ(window.Trend()->RecordingCount(), 4);
    EXPECT_EQ(window.StatsTable()->Rows().size(), 8u);
}

} // namespace
