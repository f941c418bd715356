/*
 * Tests printing from page planning to finished output, using a view on the fixture's document.
 * PreparePages turns the page rectangle and the document's margins into row and page counts,
 * DrawPage then draws single pages, and PrintToPdf, the preview and the range dialog are run on
 * top of that. Spies take the place of the graph views and listen for the rectangle hint, so the
 * tests see which page asks for what. Show puts a measurement and its range into the document and
 * comes before the planning.
 */
#include <QPageLayout>
#include <QDateEdit>
#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "print/CGetDateTime.h"
#include "print/CKVZViewView.h"
#include "print/PageJob.h"
#include "print/CPageOutput.h"
#include "print/CPrintCommands.h"
#include "print/CPrintPreview.h"
#include "store/KVZHints.h"
#include "support/CxRecordingDC.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/TestFiles.h"
#include "tests/common/PdfText.h"
#include "tests/print/SheetPageFixture.h"

using namespace PrintTestData;

namespace {

// A view that keeps what hint 104 carried.
class RectSpy : public IKVZView {
public:
    explicit RectSpy(CKVZViewDoc& doc) : m_registration(doc, this) {}
    void OnUpdate(IKVZView*, std::uint32_t hint, void* object) override
    {
        // The object is cast only after the action matches, since other hints may carry something
        // else or nothing.
        if (KVZHint::Action(hint) == KVZHint::kPrintRect) {
            ++m_nHints;
            m_rc = *static_cast<const CxRect*>(object);
        }
    }
    int m_nHints = 0;
    CxRect m_rc;

private:
    // Declared last, so the counter and the rectangle are ready before the document can send a
    // hint, and the registration ends before they go away.
    CViewRegistration m_registration;
};

// A graph view that notes each graph page it is asked for.
class GraphPageSpy : public CDataPane {
public:
    // Both graph spies append to the same string, each with its own mark, so the string shows the
    // order of the graph pages over the whole job.
    GraphPageSpy(CKVZViewDoc& doc, std::string& pages, char mark) : CDataPane(doc), m_pages(pages), m_mark(mark) {}
    void OnDraw(CxDC&) override { m_pages += m_mark; }

private:
    std::string& m_pages;
    char m_mark;
};

class PrintViewTest : public SheetPageFixture, public ::testing::Test {
protected:
    // The spies are handed over here, once all members exist; m_graphPages is declared before them
    // because they keep a reference to it.
    void SetUp() override { m_view.SetGraphViews(m_intervalGraph, m_triggerGraph); }

    // A failed job is reported with its error text, but the path is returned all the same and the
    // test goes on.
    QString PdfOf(const QPageLayout& layout)
    {
        const QString path = m_dir.filePath(QStringLiteral("job.pdf"));
        std::string error;
        EXPECT_EQ(PageJob::PrintToPdf(m_view, path, layout, {}, &error), PageJob::Outcome::Done) << error;
        return path;
    }

    // The layout itself has no margins; the ones that count are set in the document's m_nMargin
    // fields.
    static QPageLayout A4()
    {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }

    CKVZViewView m_view{m_doc};
    std::string m_graphPages;
    GraphPageSpy m_intervalGraph{m_doc, m_graphPages, 'I'};
    GraphPageSpy m_triggerGraph{m_doc, m_graphPages, 'T'};
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PrintViewTest, PageOneSendsThePrintRectangleAndTheDateAndPageLine)
{
    Show(Rows(100, 3), RowTime(0), RowTime(99));
    m_doc.m_nMarginLeft = 0;
    RectSpy spy(m_doc);
    // 40 rows per page on a page of 2570 with 200 above and 200 below.
    m_doc.m_nMarginTop = m_doc.m_nMarginBottom = 200;
    std::string error;
    // Planning comes before drawing: it fills the row and page counts in the document that the
    // following lines read.
    ASSERT_TRUE(m_view.PreparePages({0, 0, 2100, -2970}, &error)) << error;
    EXPECT_EQ(m_doc.m_nRowsPerPage, 40);
    EXPECT_EQ(m_doc.m_nRowsPerPageTrig, 40);
    EXPECT_EQ(m_doc.m_nPagesIntvA, 3);
    EXPECT_EQ(m_doc.m_nPagesIntvB, 3);
    EXPECT_EQ(m_doc.m_nPagesTrig, 1);
    // 100 rows at 40 per page need 3 pages, once for each of the two interval sheets. With 1
    // trigger sheet and 2 graph pages that makes 3 + 3 + 1 + 2 = 9.
    EXPECT_EQ(m_view.PageCount(), 9);
    CxRecordingDC dc;
    dc.SetMapMode(CxMapMode::LoMetric);
    m_view.BeginPages();
    m_view.DrawPage(dc, {0, 0, 2100, -2970}, 1);
    EXPECT_EQ(spy.m_nHints, 1);
    // Heights run downwards as negative numbers. Right is 2100 - 5 = 2095, and bottom is -2970 +
    // 200 + 5 = -2765.
    EXPECT_EQ(spy.m_rc, (CxRect{0, -200, 2095, -2765}));
    const std::string line = CTimeEx().Format("%Y/%m/%d") + " (1/9)";
    const std::vector<CxDrawRecord> found = dc.FindText(line);
    ASSERT_EQ(found.size(), 1u);
    // The date and page line uses the same rectangle with its top 20 lower: -200 - 20 = -220.
    EXPECT_EQ(found[0].rect, (CxRect{0, -220, 2095, -2765}));
    EXPECT_TRUE(found[0].format & CxDT::Right);
    EXPECT_EQ(found[0].font.face, "ＭＳ ゴシック");
    EXPECT_EQ(m_graphPages, "I");
    m_view.DrawPage(dc, {0, 0, 2100, -2970}, 2);
    EXPECT_EQ(spy.m_nHints, 1) << "only page 1 sends the rectangle";
}

TEST_F(PrintViewTest, MarginsOfZeroInsetTheRectangleOnlyRightAndBottom)
{
    Show(Rows(3), RowTime(0), RowTime(2));
    m_doc.m_nMarginTop = m_doc.m_nMarginBottom = m_doc.m_nMarginLeft = m_doc.m_nMarginRight = 0;
    std::string error;
    ASSERT_TRUE(m_view.PreparePages({0, 0, 2100, -2970}, &error));
    CxRecordingDC dc;
    m_view.DrawPage(dc, {0, 0, 2100, -2970}, 1);
    // The fixed inset of 5 remains without margins: 2100 - 5 and -2970 + 5, while left and top
    // stay at 0.
    EXPECT_EQ(m_view.PrintRect(), (CxRect{0, 0, 2095, -2965}));
}

TEST_F(PrintViewTest, TooLargeMarginsAreRefusedWithAMessage)
{
    Show(Rows(3), RowTime(0), RowTime(2));
    // The margins take 400 of the 900 in height, and the 500 left over do not hold a single row.
    m_doc.m_nMarginTop = m_doc.m_nMarginBottom = 200;
    std::string error;
    EXPECT_FALSE(m_view.PreparePages({0, 0, 2100, -900}, &error));
    EXPECT_EQ(error, CPrintPlan::kNoRowFits);
}

TEST_F(PrintViewTest, PdfHoldsEveryPageWithItsTexts)
{
    CMeasure m = Rows(100, 3);
    m.m_triggers.Add(Trigger(1, RowTime(5), RowTime(6)));
    m.m_triggers.Add(Trigger(2, RowTime(7), RowTime(8)));
    GroupTriggers(m);
    Show(m, RowTime(0), RowTime(99));
    m_doc.m_nMarginTop = m_doc.m_nMarginBottom = 200;
    m_doc.m_nMarginLeft = m_doc.m_nMarginRight = 150;
    const QString pdf = PdfOf(A4());
    ASSERT_EQ(PdfText::Pages(pdf), 9);
    EXPECT_EQ(PdfText::Info(pdf, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    // Each graph is drawn once in the job: the interval graph on page 1, the trigger graph on page
    // 8, between the interval sheets and the trigger sheet.
    EXPECT_EQ(m_graphPages, "IT");
    const QString today = QString::fromStdString(CTimeEx().Format("%Y/%m/%d"));
    // Pages 2 to 4 hold the first interval sheet and 5 to 7 the second, which begins again at
    // 10:00:00. Page 4 ends with the last of the 100 rows, on the next day. A nullptr fills an
    // unused place.
    const struct {
        int page;
        const char* texts[3];
    } expected[] = {
        {2, {"インターバルデータ", "2014/08/17 10:00:00", "東京工場：第１変電所"}},
        {4, {"2014/08/18 10:45:00", "CH4", nullptr}},
        {5, {"CH5", "2014/08/17 10:00:00", nullptr}},
        {7, {"停電時データ（mA）", "停電", "復電"}},
        {9, {"トリガーデータ", "2014/08/17", "* 101"}},
    };
    for (const auto& page : expected) {
        const QString text = PdfText::Page(pdf, page.page);
        EXPECT_TRUE(text.contains(today + QStringLiteral(" (%1/9)").arg(page.page))) << page.page;
        for (const char* t : page.texts) {
            if (t) {
                EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << page.page << " " << t << "\n"
                                                                 << text.toStdString();
            }
        }
    }
}

TEST_F(PrintViewTest, AFailedPdfLeavesTheOldFileAlone)
{
    Show(Rows(3), RowTime(0), RowTime(2));
    const QString path = m_dir.filePath(QStringLiteral("job.pdf"));
    WriteFileBytes(path.toStdString(), "old");
    m_doc.m_nMarginTop = m_doc.m_nMarginBottom = 200;
    std::string error;
    // A page 90 mm high is 900 in the units of the margins, so planning fails just as it does for
    // the rectangle in the margin test.
    const QPageLayout small(QPageSize(QSizeF(100, 90), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
    EXPECT_EQ(PageJob::PrintToPdf(m_view, path, small, {}, &error), PageJob::Outcome::Failed);
    EXPECT_EQ(error, CPrintPlan::kNoRowFits);
    EXPECT_EQ(ReadFileBytes(path.toStdString()), "old");
    // The folder must hold nothing but the old file, so a failed job may not leave a partly
    // written one behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("job.pdf")});
}

// Without a printer the preview shows the pages of the PDF output: the same
// pages the job counts.
TEST_F(PrintViewTest, PreviewShowsEveryPageOfTheJob)
{
    Show(Rows(100, 3), RowTime(0), RowTime(99));
    m_doc.m_nMarginTop = m_doc.m_nMarginBottom = 200;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(A4());
    QWidget window;
    CPrintCommands commands(m_doc, m_view, printer, &window);
    // Both watches are set up before the command runs, because it stops in each dialog until that
    // is closed. This one accepts the range unchanged, which lets the command go on to the
    // preview.
    ModalWatch<CGetDateTime> range([](CGetDateTime* dlg) { FindControl<QPushButton>(*dlg, 1)->click(); });
    int shownPages = -1;
    ModalWatch<CPrintPreview> preview([&shownPages](CPrintPreview* dlg) {
        // The highest number the page box allows is the count of pages shown. The -1 above remains
        // if the preview never opens.
        shownPages = dlg->findChild<QSpinBox*>(QStringLiteral("page"))->maximum();
        dlg->reject();
    });
    commands.OnFilePrintPreview();
    ASSERT_TRUE(range.Seen());
    ASSERT_TRUE(preview.Seen());
    EXPECT_EQ(shownPages, m_view.PageCount());
    EXPECT_EQ(shownPages, 9);
}

// The range dialog opens on the range chosen last for the same measurement in
// this run; another measurement opens on its available range.
TEST_F(PrintViewTest, TheRangeDialogRemembersTheLastRangeOfEachMeasurement)
{
    Show(Rows(100, 3), RowTime(0), RowTime(99));
    QPrinter printer(QPrinter::HighResolution);
    QWidget window;
    CPrintCommands commands(m_doc, m_view, printer, &window);
    CTimeEx openedFrom, openedTo;
    // Opens the range dialog once and notes what the pickers show before touching them, so
    // openedFrom and openedTo are the opening range and not the chosen one. With choose set, only
    // the start time is changed, which is enough because that row lies on the same day as the
    // first. OK then makes the range the last one used.
    const auto ask = [&](const CTimeEx* choose) {
        ModalWatch<CGetDateTime> range([&](CGetDateTime* dlg) {
            const auto pickers = [dlg](int dateId, int timeId) {
                const QDate d = FindControl<QDateEdit>(*dlg, dateId)->date();
                const QTime t = FindControl<QTimeEdit>(*dlg, timeId)->time();
                return CTimeEx(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
            };
            openedFrom = pickers(CGetDateTime::kStartDate, CGetDateTime::kStartTime);
            openedTo = pickers(CGetDateTime::kEndDate, CGetDateTime::kEndTime);
            if (choose) {
                FindControl<QTimeEdit>(*dlg, CGetDateTime::kStartTime)
                    ->setTime(QTime(choose->GetHour(), choose->GetMinute(), choose->GetSecond()));
            }
            FindControl<QPushButton>(*dlg, 1)->click();
        });
        EXPECT_TRUE(commands.AskRange());
    };
    const CTimeEx later = RowTime(10);
    ask(&later);
    EXPECT_EQ(openedFrom, RowTime(0));
    // The end was not changed, so it must come back as it is the next time, next to the new start.
    const CTimeEx availableTo = openedTo;
    ask(nullptr);
    EXPECT_EQ(openedFrom, later);
    EXPECT_EQ(openedTo, availableTo);

    // Only the name changes here, while the rows stay the same: a different name is enough to
    // count as another measurement, and the remembered start no longer applies.
    m_doc.m_strMeasName = "第２変電所";
    ask(nullptr);
    EXPECT_EQ(openedFrom, RowTime(0));
    EXPECT_EQ(openedTo, availableTo);
}
