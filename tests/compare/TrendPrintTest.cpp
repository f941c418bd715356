/*
 * Checks that a trend pane and its statistics table print as one numbered run of pages. The
 * fixture files three recordings for a place and points the pane, then the table, at it.
 * PreparePages lays out the job, after which each page can be drawn into a recording device
 * context and its texts searched. The last test sends the same page source through PageJob into a
 * PDF file.
 */
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>

#include "compare/CStatsTable.h"
#include "compare/CTrendPane.h"
#include "compare/CTrendPrint.h"
#include "print/CPrintPlan.h"
#include "print/PageJob.h"
#include "support/CxRecordingDC.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/TestFiles.h"
#include "tests/compare/TrendFixture.h"

namespace {

class TrendPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        FilePlace(store, {HandWorkedRecording(), Recording({{0, 0, 1, 2, 3, 4}}, {}, 18),
                          Recording({{0, 0, 5, 6, 7, 8}}, {1}, 19)});
        store.m_nMarginLeft = store.m_nMarginRight = store.m_nMarginTop = store.m_nMarginBottom = 100;
        pane.SetPlace(kTrendCustomer, kTrendPlace);
        // The table takes its channels from the pane, so the pane's place has to be set first.
        table.SetPlace(kTrendCustomer, kTrendPlace, pane.Channels());
    }

    // Every text drawn on page p.
    std::vector<std::string> Texts(int page)
    {
        CxRecordingDC dc;
        // LoMetric counts tenths of a millimetre with y growing upwards, hence the negative bottom
        // of the printable area: -1900 is 190 mm down.
        dc.SetMapMode(CxMapMode::LoMetric);
        print.DrawPage(dc, printable, page);
        std::vector<std::string> texts;
        for (const CxDrawRecord& r : dc.Records()) {
            if (r.kind == CxDrawRecord::Kind::Text)
                texts.push_back(r.text);
        }
        return texts;
    }

    static bool Has(const std::vector<std::string>& texts, const std::string& part)
    {
        // A substring match, so "(1/2)" is found inside a longer page line.
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }

    // Declaration order matters: the pane, table and print are built from the members above them
    // and destroyed before them.
    CStoreData store;
    CDailySummaryCache summaries;
    CRecordingStatsCache figures;
    CTrendPane pane{store, summaries};
    CStatsTable table{store, figures};
    CTrendPrint print{pane, table, store};
    CxRect printable{0, 0, 2770, -1900};  // A4 landscape less the unprintable edge
};

} // namespace

// The trend's page, then the table's pages, each with its page line.
TEST_F(TrendPrint, TrendPageThenTablePages)
{
    std::string error;
    ASSERT_TRUE(print.PreparePages(printable, &error)) << error;
    ASSERT_EQ(print.PageCount(), 2);
    const auto first = Texts(1);
    EXPECT_TRUE(Has(first, CTrendPane::kTitle));
    EXPECT_TRUE(Has(first, "(1/2)"));
    EXPECT_FALSE(Has(first, CStatsPages::kTitle));
    const auto second = Texts(2);
    EXPECT_TRUE(Has(second, CStatsPages::kTitle));
    EXPECT_TRUE(Has(second, "(2/2)"));
    EXPECT_TRUE(Has(second, "2024/08/19 10:00:00"));

    // A short page: the table takes more pages.
    ASSERT_TRUE(print.PreparePages({0, 0, 2770, -600}, &error));
    EXPECT_GT(print.PageCount(), 2);
}

TEST_F(TrendPrint, MarginsLeavingNoRoomAreRefused)
{
    // The side margins alone claim 2600 of the 2770 units of width.
    store.m_nMarginLeft = store.m_nMarginRight = 1300;
    std::string error;
    EXPECT_FALSE(print.PreparePages(printable, &error));
    EXPECT_EQ(error, CPrintPlan::kNoRowFits);
    // A refused layout must also leave no pages that a caller could go on to draw.
    EXPECT_EQ(print.PageCount(), 0);
}

// The job as a PDF file (kept under the build folder for a look).
TEST_F(TrendPrint, PdfOfTheTab)
{
    const auto dir = std::filesystem::path(KVZ_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "trend_print.pdf").string();
    std::string error;
    // QPageLayout takes margins in points by default, so 5 is about 1.8 mm.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5));
    ASSERT_EQ(PageJob::PrintToPdf(print, QString::fromStdString(pdf), layout, {}, &error), PageJob::Outcome::Done)
        << error;
    EXPECT_EQ(ReadFileBytes(std::filesystem::path(pdf)).substr(0, 5), "%PDF-");
}
