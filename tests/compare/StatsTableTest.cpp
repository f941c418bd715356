#include <gtest/gtest.h>

#include <QLabel>
#include <QTableView>

#include "compare/CStatsTable.h"
#include "model/CRecordingStats.h"
#include "model/HistoryTexts.h"
#include "support/CxPainterDC.h"
#include "support/CxRecordingDC.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/TestFiles.h"
#include "tests/compare/TrendFixture.h"

#include <QPainter>

namespace {

std::vector<std::string> RowOf(const QTableView& table, int r)
{
    std::vector<std::string> row;
    for (int c = 0; c < table.model()->columnCount(); ++c)
        row.push_back(table.model()->index(r, c).data().toString().toStdString());
    return row;
}

} // namespace

// The table shows RecordingStats' figures of the hand-worked recording: the
// tie for CH1's maximum keeps the earlier time, CH2's OVER row is counted
// apart from its mean.
TEST(StatsTable, AgreesWithTheRecordingsStatistics)
{
    CStoreData store;
    const CMeasure m = HandWorkedRecording();
    FilePlace(store, {m});
    CRecordingStatsCache statsCache;
    CStatsTable table(store, statsCache);
    table.SetPlace(kTrendCustomer, kTrendPlace, {1, 2});
    const QTableView& t = *table.Table();
    ASSERT_EQ(t.model()->rowCount(), 2);
    EXPECT_EQ(RowOf(t, 0), (std::vector<std::string>{"2024/08/17 10:00:00", "1", "30", "2024/08/17 10:00:00", "20.00",
                                                      "0", "2", "1"}));
    EXPECT_EQ(RowOf(t, 1), (std::vector<std::string>{"2024/08/17 10:00:00", "2", "OVER", "2024/08/17 10:02:00", "6.00",
                                                      "1", "2", "2"}));
    const auto stats = RecordingStats(m);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(RowOf(t, r), StatsFields(m.m_tmStart, stats[r]));
    EXPECT_EQ(t.model()->headerData(5, Qt::Horizontal), QStringLiteral("OVER"));

    const QLabel& note = *table.findChild<QLabel*>(QStringLiteral("statsNote"));
    EXPECT_TRUE(note.isHidden());
    table.SetChannels({2});
    ASSERT_EQ(t.model()->rowCount(), 1);
    EXPECT_EQ(RowOf(t, 0)[1], "2");
    // No channel chosen: no figures (to RecordingStats an empty list is every
    // channel), and a note says what to do.
    table.SetChannels({});
    EXPECT_EQ(t.model()->rowCount(), 0);
    EXPECT_FALSE(note.isHidden());
    EXPECT_EQ(note.text(), QString::fromUtf8(CStatsTable::kChooseChannels));
    table.SetPlace(kTrendCustomer, "第２変電室", {1, 2});
    EXPECT_EQ(t.model()->rowCount(), 0);
}

// Rows over several pages: every page repeats the captions, the rows follow
// on from the page before, the last page holds the rest.
TEST(StatsTable, PrintedPages)
{
    CStoreData store;
    std::initializer_list<CMeasure> many = {HandWorkedRecording(), Recording({{0, 0, 1, 2, 3, 4}}, {}, 18),
                                            Recording({{0, 0, 5, 6, 7, 8}}, {1}, 19)};
    FilePlace(store, many);
    CRecordingStatsCache statsCache;
    CStatsTable table(store, statsCache);
    table.SetPlace(kTrendCustomer, kTrendPlace, {1, 2});
    const CStatsPages pages = table.Pages();
    const CxRect print{0, 0, 1900, -450};  // a short page: few rows each
    const int perPage = pages.RowsPerPage(print);
    ASSERT_LT(perPage, 6);
    ASSERT_EQ(pages.Count(print), (6 + perPage - 1) / perPage);
    for (int k = 0; k < pages.Count(print); ++k) {
        CxRecordingDC dc;
        pages.Draw(dc, print, k);
        EXPECT_EQ(dc.FindText("最大値の日時").size(), 1u) << k;
        EXPECT_EQ(dc.FindText(CStatsPages::kTitle).size(), 1u) << k;
        // Rows 4 and 5 are the last recording's, its start and the time of
        // its maximum both 2024/08/19 10:00:00.
        size_t lastRecordingRows = 0;
        for (int r = k * perPage; r < std::min(6, (k + 1) * perPage); ++r)
            lastRecordingRows += r >= 4 ? 1 : 0;
        EXPECT_EQ(dc.FindText("2024/08/19 10:00:00").size(), 2 * lastRecordingRows) << k;
        for (const CxDrawRecord& r : dc.Records())
            EXPECT_GE(r.rect.bottom, print.bottom) << r.text;
    }
    EXPECT_EQ(CStatsPages(kTrendCustomer, kTrendPlace, {}).Count(print), 1);

    // A full page to look at.
    QImage page = BlankA4Page();
    {
        QPainter painter(&page);
        CxPainterDC dc(painter);
        pages.Draw(dc, CxRect{100, -100, 2000, -2870}, 0);
    }
    const std::filesystem::path dir = std::filesystem::path(KVZ_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(dir);
    page.save(QString::fromStdString((dir / "stats_page.png").string()));
    table.resize(700, 200);
    Picture(table, "stats_table");
}

// The file: captions then rows, Shift_JIS, or UTF-8 after a byte-order mark.
TEST(StatsTable, CsvFile)
{
    CStoreData store;
    FilePlace(store, {HandWorkedRecording()});
    CRecordingStatsCache statsCache;
    CStatsTable table(store, statsCache);
    table.SetPlace(kTrendCustomer, kTrendPlace, {1, 2});
    const auto dir = FreshTestFolder("kvz_stats_csv");
    const std::string expected =
        "開始日時,CH,最大値,最大値の日時,平均値,OVER,停電,トリガー\r\n"
        "2024/08/17 10:00:00,1,30,2024/08/17 10:00:00,20.00,0,2,1\r\n"
        "2024/08/17 10:00:00,2,OVER,2024/08/17 10:02:00,6.00,1,2,2\r\n";
    const auto utf8 = dir / PathFromUtf8("統計.csv");
    ASSERT_TRUE(table.ExportCsvTo(QString::fromStdString(Utf8FromPath(utf8)), CsvEncoding::utf8));
    EXPECT_EQ(ReadFileBytes(utf8), std::string(kUtf8ByteOrderMark) + expected);
    const auto sjis = dir / "sjis.csv";
    ASSERT_TRUE(table.ExportCsvTo(QString::fromStdString(sjis.string()), CsvEncoding::cp932));
    EXPECT_EQ(ReadFileBytes(sjis).substr(0, 8), "\x8a\x4a\x8e\x6e\x93\xfa\x8e\x9e");  // 開始日時
    std::filesystem::remove_all(dir);
}
