/*
 * Drives the interval and trigger panes as live widgets and reads the results back through their
 * list models, labels, geometry, clipboard text and an exported file. Show() fills a document the
 * way a show command would and broadcasts a hint; on that hint the pane reloads its controls,
 * which the tests find by control number. The expected texts depend on the formulas in ManyRows()
 * and SomeTriggers(), so a change to either means recalculating them. The last test paints header
 * cells straight into an image, and two pane tests also leave a PNG in the build folder.
 */
#include "sheets/CHeaderCtrlEx.h"
#include "sheets/CSheetModel.h"
#include "sheets/CViewIntvalSheet.h"
#include "sheets/CViewTriggerSheet.h"
#include "sheets/CxListCtrl.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/TestFiles.h"
#include "tests/sheets/SheetFixtures.h"

#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the main frame's show command leaves in the document.
void Show(CKVZViewDoc& doc, const CMeasure& measure, std::uint32_t hint = KVZHint::kShow)
{
    // The document shares ownership of a heap copy, so callers may pass a temporary. Measure and
    // names are in place before the broadcast because the panes read the document when the hint
    // arrives.
    doc.ShowMeasure(std::make_shared<CMeasure>(measure));
    doc.m_strCustomer = "需要家Ａ";
    doc.m_strMeasName = "第１工場";
    // The name array counts from zero: index 0 is CH1, 2 is CH3 and 5 is CH6, the three channels
    // ManyRows() enables.
    doc.m_strChName[0] = "動力盤";
    doc.m_strChName[2] = "電灯盤";
    doc.m_strChName[5] = "空調";
    doc.UpdateAllViews(nullptr, hint);
}

// Builds one row a minute from 00:00, with CH1, CH3 and CH6 enabled. Row 5 is an outage and row 6
// the recovery, so a test needs at least seven rows to see both; zero rows gives the empty case.
CMeasure ManyRows(int rows)
{
    CMeasure measure;
    measure.m_tmStart = At(0, 0);
    EnableChannels(measure, {1, 3, 6});
    measure.m_intervals.m_nIntervalMin = 1;
    measure.m_intervals.m_nFreqHz = 50;
    CIntervals& intervals = measure.m_intervals;
    for (int r = 0; r < rows; ++r) {
        CInterval& row = intervals.ElementAt(intervals.FindOrAdd(At(0, 0) + CTimeSpanEx::FromSeconds(60 * r)));
        row.m_nKind = r == 5 ? CInterval::kindOutage : r == 6 ? CInterval::kindRecovery : CInterval::kindValues;
        for (int ch = 0; ch < 8; ++ch) {
            // The values follow from row and channel index, so expected texts can be worked out by
            // hand: row 6 of CH3 (index 2) is (42 + 6) % 40 + 0.4 = 8.4.
            row.m_dCur[ch] = (r * 7 + ch * 3) % 40 + 0.4;
            row.m_dMin[ch] = row.m_dCur[ch] / 2;
            // One peak is planted in row 3 of CH3: (21 + 6) % 40 + 0.4 = 27.4, times 1.5 is 41.1,
            // plus 2400 is 2441.1. The summary line must find it as 2441 at 00:03:00.
            row.m_dMax[ch] = row.m_dCur[ch] * 1.5 + (r == 3 && ch == 2 ? 2400 : 0);
        }
    }
    DeriveAll(measure);
    return measure;
}

// Four triggers chosen for grouping: CH2 and CH5 overlap between 10:01:30 and 10:05 and merge in
// the standard order, while CH7 stands alone at 11:00. CH4 spans all of them but is not enabled,
// and it forms a group of its own at the end.
CMeasure SomeTriggers()
{
    CMeasure measure = ManyRows(0);
    // Replaces the channel set from ManyRows() rather than adding to it; CH1 and CH3 show as
    // unused in the trigger pane.
    EnableChannels(measure, {2, 5, 7});
    SetTriggers(measure, {MakeTrigger(1, 2, At(10, 0), At(10, 5)), MakeTrigger(2, 5, At(10, 1, 30), At(10, 5)),
                          MakeTrigger(3, 7, At(11, 0), At(11, 2)), MakeTrigger(4, 4, At(9, 0), At(12, 0))});
    return measure;
}

// A palette image of the 256 most frequent colours: small enough for the
// README, and the flat tints of a sheet stay exact.
QImage PaletteImage(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[rgb.pixel(x, y)];
    // The count comes first in the pair, so sorting pairs ranks by frequency. Equal counts fall
    // back to the colour value, which keeps the palette the same from run to run.
    std::vector<std::pair<int, QRgb>> byCount;
    for (const auto& [colour, count] : counts)
        byCount.emplace_back(count, colour);
    std::sort(byCount.rbegin(), byCount.rend());
    QList<QRgb> table;
    // An 8-bit index reaches 256 entries at most; rarer colours are dropped here.
    for (std::size_t i = 0; i < byCount.size() && i < 256; ++i)
        table.append(byCount[i].second);
    // Colours that missed the table go to the closest entry. Dithering is kept off because it
    // would scatter dots over the flat tints.
    return rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither | Qt::AvoidDither);
}

void SavePicture(QWidget& pane, const char* name)
{
    // Lets pending layout and paint events run, so that the grab shows the pane in its final
    // state.
    QApplication::processEvents();
    PaletteImage(pane.grab().toImage()).save(QString::fromUtf8(KVZ_BINARY_DIR) + QStringLiteral("/") + QString::fromUtf8(name));
}

// The document is declared before the pane, which is built on it; members are destroyed in reverse
// order, so the pane goes first. The store folder does not exist because these tests work on the
// document in memory and never open a store.
class IntervalSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed size makes geometry and scroll range predictable: 500 rows of 16 pixels cannot
        // fit in 620.
        m_pane.resize(900, 620);
        m_pane.show();
    }
    CxListCtrl& Intervals() { return *m_pane.List(1008); }
    CxListCtrl& Outages() { return *m_pane.List(1011); }

    CKVZViewDoc m_doc{"/nonexistent"};
    CViewIntvalSheet m_pane{m_doc};
};

TEST_F(IntervalSheetTest, ControlsCarryTheirNumbersAndTexts)
{
    const struct {
        int id;
        const char* text;
    } statics[] = {{1009, "インターバルデータ"}, {1054, "インターバル設定時間："}, {1064, "インターバルデータ（mA）"},
                   {1066, "停電時データ（mA）"}};
    for (const auto& s : statics)
        EXPECT_EQ(m_pane.Static(s.id)->text(), QString::fromUtf8(s.text)) << s.id;
    EXPECT_EQ(FindControl<QGroupBox>(*m_pane.Form(), 1010)->title(), QStringLiteral("最大値（mA）"));
    EXPECT_TRUE(m_pane.Static(1009)->font().bold());
    EXPECT_EQ(m_pane.Static(1009)->font().pointSize(), 10);
    EXPECT_EQ(m_pane.Static(1055)->font().family(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_NE(qobject_cast<CHeaderCtrlEx*>(Intervals().horizontalHeader()), nullptr);
    // The two lists differ on purpose: the columns of the interval list are pinned, those of the
    // outage list can be dragged.
    EXPECT_FALSE(Intervals().horizontalHeader()->sectionsMovable());
    EXPECT_TRUE(Outages().horizontalHeader()->sectionsMovable());
    EXPECT_EQ(Intervals().verticalHeader()->defaultSectionSize(), 16);
    EXPECT_EQ(Intervals().selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(Intervals().selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(Intervals().showGrid());
}

TEST_F(IntervalSheetTest, ShowFillsTheListsAndTheSummary)
{
    Show(m_doc, ManyRows(200));
    QAbstractItemModel* model = Intervals().model();
    ASSERT_EQ(model->rowCount(), 200);
    ASSERT_EQ(model->columnCount(), 10);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("1\n最小値"));
    // Row 5 is the outage row, which shows OFF where a value would stand.
    EXPECT_EQ(model->data(model->index(5, 4)).toString(), QStringLiteral("OFF"));
    // Column 4 opens the block of the second enabled channel and is tinted; column 1, in the first
    // block, has no background at all, which is why the next check asks for an invalid value and
    // not for white.
    EXPECT_EQ(model->data(model->index(0, 4), Qt::BackgroundRole).value<QColor>(), QColor(230, 255, 230));
    EXPECT_FALSE(model->data(model->index(0, 1), Qt::BackgroundRole).isValid());
    EXPECT_EQ(Intervals().horizontalHeader()->sectionSize(0), 130);
    EXPECT_EQ(Intervals().horizontalHeader()->sectionSize(1), 70);
    // Of the 200 rows, just the outage in row 5 and the recovery in row 6 belong in this list.
    EXPECT_EQ(Outages().model()->rowCount(), 2);
    EXPECT_EQ(m_pane.Static(1053)->text(), QStringLiteral("需要家Ａ：第１工場：2024年 5月 1日 00時00分"));
    EXPECT_TRUE(m_pane.Static(1057)->text().startsWith(QStringLiteral("CH1:動力盤")));
    EXPECT_TRUE(m_pane.Static(1055)->text().contains(QStringLiteral("<CH3>01日00:03:00 [ 2441]")))
        << m_pane.Static(1055)->text().toStdString();
    SavePicture(m_pane, "sheet-interval.png");

    // Without rows the summary lines empty; the names stay as they were.
    Show(m_doc, ManyRows(0));
    // The model pointer was taken before this second show, so the pane has to refill the same
    // model object and not put a new one in its place.
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(m_pane.Static(1053)->text(), QString());
    EXPECT_EQ(m_pane.Static(1055)->text(), QString());
    EXPECT_TRUE(m_pane.Static(1057)->text().startsWith(QStringLiteral("CH1:動力盤")));
}

TEST_F(IntervalSheetTest, EveryRefreshShowsTheFirstRow)
{
    Show(m_doc, ManyRows(500));
    Intervals().scrollToBottom();
    // Guards the test itself: if the list had not scrolled, the zero expected after the refresh
    // would prove nothing.
    ASSERT_GT(Intervals().verticalScrollBar()->value(), 0);
    m_doc.UpdateAllViews(nullptr, KVZHint::kRefresh);
    EXPECT_EQ(Intervals().verticalScrollBar()->value(), 0);
}

TEST_F(IntervalSheetTest, CtrlCCopiesTheSelectedRowWithTheHeaderLine)
{
    Show(m_doc, ManyRows(10));
    Outages().selectRow(1);
    QTest::keyClick(&Outages(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("日時\t状態\tCH1\tCH3\tCH6\n2024/05/01 00:06:00\t復電\t2\t8\t17\n"));
}

TEST_F(IntervalSheetTest, ExportWritesTheListTheUserWorkedInLast)
{
    Show(m_doc, ManyRows(10));
    // Before the user has touched a list, the interval list is the active one.
    EXPECT_EQ(m_pane.ActiveList(), &Intervals());
    Outages().setFocus();
    // Set by hand as well, since a focus change is delivered only when the window is active, and a
    // test run does not guarantee that.
    m_pane.SetActiveList(&Outages());
    const fs::path dir = FreshTestFolder("kvz-sheet-pane");
    // The Japanese file name also checks that the path survives the trip through UTF-8 and
    // QString.
    const fs::path path = dir / PathFromUtf8("停電.csv");
    ASSERT_TRUE(m_pane.ExportCsvTo(*m_pane.ActiveList(), QString::fromStdString(Utf8FromPath(path)), CsvEncoding::utf8));
    // The file opens with the UTF-8 byte order mark, separates fields by commas and ends lines
    // with CR LF, unlike the clipboard text with its tabs and bare LF.
    EXPECT_TRUE(ReadFileBytes(path).starts_with("\xEF\xBB\xBF日時,状態,CH1,CH3,CH6\r\n2024/05/01 00:05:00,停電,"));
    fs::remove_all(dir);
}

TEST_F(IntervalSheetTest, ListsFollowTheResizedPane)
{
    const QRect before = Intervals().geometry();
    const QRect outagesBefore = Outages().geometry();
    m_pane.resize(m_pane.width() + 100, m_pane.height() + 50);
    QApplication::processEvents();
    // The interval list takes up the whole growth in both directions; the outage list keeps its
    // height and moves down by the same 50 pixels, so the gap between them stays.
    EXPECT_EQ(Intervals().geometry().width(), before.width() + 100);
    EXPECT_EQ(Intervals().geometry().height(), before.height() + 50);
    EXPECT_EQ(Outages().geometry().height(), outagesBefore.height());
    EXPECT_EQ(Outages().geometry().top(), outagesBefore.top() + 50);
}

// Same arrangement as the interval fixture, with the document declared first so that it outlives
// the pane. Model() asks the pane each time and holds no pointer of its own.
class TriggerSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pane.resize(900, 620);
        m_pane.show();
    }
    QAbstractItemModel& Model() { return *m_pane.List(1019)->model(); }

    CKVZViewDoc m_doc{"/nonexistent"};
    CViewTriggerSheet m_pane{m_doc};
};

TEST_F(TriggerSheetTest, ShowsTheGroupsWithTheirColoursAndSettings)
{
    Show(m_doc, SomeTriggers());
    // Standard order: the merged group of CH2 and CH5 (3 lines), CH7, CH4.
    ASSERT_EQ(Model().rowCount(), 7);
    // Three leading columns and one for each enabled channel, CH2, CH5 and CH7, which puts CH2 in
    // column 3 and CH7 in column 5.
    EXPECT_EQ(Model().columnCount(), 6);
    EXPECT_EQ(Model().data(Model().index(2, 2)).toString(), QStringLiteral("検出時間"));
    EXPECT_EQ(Model().data(Model().index(0, 3), Qt::BackgroundRole).value<QColor>(), QColor(255, 230, 240));
    EXPECT_EQ(Model().data(Model().index(0, 5), Qt::BackgroundRole).value<QColor>(), QColor(230, 255, 230));
    EXPECT_EQ(Model().data(Model().index(0, 5), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    // Only enabled channels show their level; the comparison is exact, padding and trailing spaces
    // included.
    EXPECT_EQ(m_pane.Static(1055)->text(), QStringLiteral("<CH1>   ---  , <CH2> [   20], <CH3>   ---  , <CH4>   ---    "));
    EXPECT_TRUE(m_pane.List(1019)->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(m_pane.List(1019)->horizontalHeader()->sectionSize(3), 75);
    SavePicture(m_pane, "sheet-trigger.png");
}

TEST_F(TriggerSheetTest, AnOrderChangeShowsAtTheNextRefresh)
{
    Show(m_doc, SomeTriggers());
    ASSERT_EQ(Model().data(Model().index(1, 0)).toString(), QString());  // merged: no own detection time
    m_doc.m_nTrigOrder = 1;
    // Setting the order does not touch the list by itself. The rows stay at seven until a hint
    // makes the pane rebuild them.
    EXPECT_EQ(Model().rowCount(), 7);
    EXPECT_EQ(Model().data(Model().index(1, 0)).toString(), QString());
    m_doc.UpdateAllViews(nullptr, KVZHint::kRefresh);
    // A group takes one line more than it has triggers: merged that was 3 + 2 + 2 = 7, now it is
    // four times 2.
    ASSERT_EQ(Model().rowCount(), 8);  // one group per trigger, in record order
    EXPECT_EQ(Model().data(Model().index(1, 0)).toString(), QStringLiteral("10:00:00"));
    EXPECT_EQ(Model().data(Model().index(3, 0)).toString(), QStringLiteral("10:01:30"));
    m_doc.m_nTrigOrder = 0;
}

TEST_F(TriggerSheetTest, CtrlCCopiesTheWholeGroupOfTheSelectedLine)
{
    Show(m_doc, SomeTriggers());
    CxListCtrl& list = *m_pane.List(1019);
    list.selectRow(2);  // the third line of the merged group of CH2 and CH5
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);  // header, the group, and the empty rest after the last line end
    EXPECT_EQ(lines[0], QStringLiteral("検出時間\t検出OFF時間\tCH2 検出値\tCH2 最大値\tCH2 検出時刻\tCH2 検出\t"
                                       "CH5 検出値\tCH5 最大値\tCH5 検出時刻\tCH5 検出\t"
                                       "CH7 検出値\tCH7 最大値\tCH7 検出時刻\tCH7 検出"));
    const QStringList fields = lines[1].split(QLatin1Char('\t'));
    // Two times for the group, then four fields for each of three channels. The detection mark of
    // channel block c sits at 5 + 4c, hence 5, 9 and 13.
    ASSERT_EQ(fields.size(), 14);
    EXPECT_EQ(fields[0], QStringLiteral("2024/05/01 10:00:00"));
    EXPECT_EQ(fields[5], QStringLiteral("*"));   // CH2 and CH5 detected together
    EXPECT_EQ(fields[8], QStringLiteral("10:01:30"));
    EXPECT_EQ(fields[9], QStringLiteral("*"));
    EXPECT_EQ(fields[13], QString());            // CH7 did not
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(list.selectionModel()->selectedRows().size(), 1);  // the list keeps its single selection
}

// The first character of a caption is a hexadecimal flag digit and is not drawn: 1 is left, 4
// right, 2 top and 8 bottom. At most one line appears, and in the tested pairs the lower bit wins:
// 5 (1 + 4) gives left, C (4 + 8) right, A (2 + 8) top.
TEST(HeaderCtrlEx, BorderLineByFlagDigitAndTwoLineCaption)
{
    const QRect rect(0, 0, 70, 36);
    // Painting into a plain image needs no header widget, and the white start makes any pixel
    // DrawItem leaves untouched stand out from its 250 grey.
    const auto paint = [&](const QString& text) {
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CHeaderCtrlEx::DrawItem(painter, rect, text);
        return image;
    };
    const auto black = [](const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); };
    const struct {
        const char* text;
        bool left, right, top, bottom;
    } cases[] = {
        {"1現在値", true, false, false, false}, {"4最大値", false, true, false, false},
        {"2X", false, false, true, false},      {"8X", false, false, false, true},
        {"5X", true, false, false, false},      {"CX", false, true, false, false},
        {"AX", false, false, true, false},      {"0X", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QImage image = paint(QString::fromUtf8(c.text));
        // Each probe sits at the middle of an edge of the 70 by 36 cell, away from the corners,
        // where a neighbouring line would also show.
        EXPECT_EQ(black(image, 0, 18), c.left);
        EXPECT_EQ(black(image, 69, 18), c.right);
        EXPECT_EQ(black(image, 35, 0), c.top);
        EXPECT_EQ(black(image, 35, 35), c.bottom);
        EXPECT_EQ(image.pixelColor(30, 3), QColor(250, 250, 250));
    }
    // "3\n最小値": ink in both halves, centred; a one-line caption sits at the bottom from x = 10.
    const auto inkRows = [](const QImage& image, int x0, int x1, int y0, int y1) {
        // Counts dark pixels, not rows, in a box whose upper bounds are excluded. Callers start at
        // 1 so that a border line at 0 is not taken for text.
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        return count;
    };
    // Flag 0 draws no border, so the ink found here can only come from the two caption lines.
    const QImage twoLines = paint(QStringLiteral("03\n最小値"));
    EXPECT_GT(inkRows(twoLines, 25, 45, 1, 18), 0);
    EXPECT_EQ(inkRows(twoLines, 1, 25, 1, 18), 0);  // the "3" is centred, not at the left
    EXPECT_GT(inkRows(twoLines, 5, 65, 18, 34), 0);
    const QImage oneLine = paint(QStringLiteral("1現在値"));
    // The left border of flag 1 lies at x = 0, outside this box; the caption must leave columns 1
    // to 9 empty.
    EXPECT_EQ(inkRows(oneLine, 1, 10, 1, 35), 0);
    EXPECT_EQ(inkRows(oneLine, 1, 69, 1, 18), 0);
    EXPECT_GT(inkRows(oneLine, 10, 69, 18, 36), 0);
}

}  // namespace
