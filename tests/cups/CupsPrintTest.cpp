// The print job on the default printer, through a real CUPS scheduler of the
// test's own; the document that reaches the queue is read back with
// poppler-utils. A program of its own: the scheduler's address has to be
// set before anything in the process asks for printers.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <memory>
#include <vector>

#include "graphs/CViewIntvalGraph.h"
#include "graphs/CViewTriggerGraph.h"
#include "print/CGetDateTime.h"
#include "print/CKVZViewView.h"
#include "print/PageJob.h"
#include "print/CPageOutput.h"
#include "print/CPrintCommands.h"
#include "print/CupsQueue.h"
#include "print/IPageSource.h"
#include "store/KVZHints.h"
#include "tests/common/PrivateCups.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/PdfText.h"
#include "tests/print/SheetPageFixture.h"

using namespace PrintTestData;

namespace {

constexpr int kJobTimeoutMs = 60000;
constexpr int kOkButton = 1;  // the OK button's control number

// Texts that one page of a job's document holds.
struct PageTexts {
    int page;
    std::vector<const char*> texts;
};

CMeasure RowsWithTwoTriggers(int rows, int outages, std::initializer_list<int> channels, int firstTriggerRow)
{
    CMeasure m = Rows(rows, outages, channels);
    m.m_triggers.Add(Trigger(1, RowTime(firstTriggerRow), RowTime(firstTriggerRow + 1)));
    m.m_triggers.Add(Trigger(2, RowTime(firstTriggerRow + 2), RowTime(firstTriggerRow + 3)));
    GroupTriggers(m);
    return m;
}

class CupsPrintTest : public SheetPageFixture, public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (PrivateCups::MissingScheduler().isEmpty())
            s_cups = std::make_unique<PrivateCups>();
    }

    static void TearDownTestSuite() { s_cups.reset(); }

    void SetUp() override
    {
        const QString missing = PrivateCups::MissingScheduler();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(s_cups->IsRunning()) << s_cups->Error().toStdString();
        // Each test starts with the queue there as the default destination.
        ASSERT_TRUE(s_cups->AddDefaultQueue()) << s_cups->Error().toStdString();
        m_view.SetGraphViews(m_intervalGraph, m_triggerGraph);
    }

    // The print range is the range dialog's to set.
    void ShowMeasure(const CMeasure& m)
    {
        Show(m, CTimeEx::Invalid(), CTimeEx::Invalid());
        m_doc.UpdateAllViews(nullptr, KVZHint::kShow);
    }

    // The print command as the main window runs it: the range dialog,
    // confirmed with OK as it opens, then the job on the window's printer.
    void PrintCommand()
    {
        CPrintCommands commands(m_doc, m_view, m_printer, &m_window,
                                [this](const std::string& line) { m_log += line; });
        ModalWatch<CGetDateTime> confirm([](CGetDateTime* dlg) { FindControl<QPushButton>(*dlg, kOkButton)->click(); });
        commands.OnFilePrint();
        ASSERT_TRUE(confirm.Seen());
    }

    // The document the queue received, checked page by page; a copy stays
    // in build/print-pages/name.pdf for looking at.
    static void ExpectDocument(const char* name, int pages, const std::vector<PageTexts>& expected)
    {
        ASSERT_TRUE(s_cups->WaitForDocument(kJobTimeoutMs)) << s_cups->Error().toStdString();
        const QString pdf = s_cups->Output();
        KeepForLooking(pdf, name);
        ASSERT_EQ(PdfText::Pages(pdf), pages);
        EXPECT_EQ(PdfText::Info(pdf, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
        const QString today = QString::fromStdString(CTimeEx().Format("%Y/%m/%d"));
        for (const PageTexts& page : expected) {
            const QString text = PdfText::Page(pdf, page.page);
            EXPECT_TRUE(text.contains(today + QStringLiteral(" (%1/%2)").arg(page.page).arg(pages))) << page.page;
            for (const char* t : page.texts)
                EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << page.page << " " << t << "\n" << text.toStdString();
        }
    }

    static void KeepForLooking(const QString& received, const char* name)
    {
        const QString kept = QStringLiteral(KVZ_BINARY_DIR "/print-pages/%1.pdf").arg(QString::fromLatin1(name));
        QDir().mkpath(QFileInfo(kept).path());
        QFile::remove(kept);
        QFile::copy(received, kept);
    }

    static std::unique_ptr<PrivateCups> s_cups;
    CViewIntvalGraph m_intervalGraph{m_doc};
    CViewTriggerGraph m_triggerGraph{m_doc};
    CKVZViewView m_view{m_doc};
    QPrinter m_printer{QPrinter::HighResolution};
    QWidget m_window;
    std::string m_log;
};

std::unique_ptr<PrivateCups> CupsPrintTest::s_cups;

} // namespace

TEST_F(CupsPrintTest, EveryOutputReachesTheDefaultQueue)
{
    ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), QString::fromLatin1(PrivateCups::kQueue));
    ShowMeasure(RowsWithTwoTriggers(100, 3, {1, 2, 3, 4, 5, 6, 7, 8}, 5));
    m_doc.m_nMarginTop = m_doc.m_nMarginBottom = 200;
    m_doc.m_nMarginLeft = m_doc.m_nMarginRight = 150;
    PrintCommand();
    ASSERT_EQ(m_log, "");
    EXPECT_EQ(m_printer.printerName(), QString::fromLatin1(PrivateCups::kQueue));
    EXPECT_EQ(m_view.PageCount(), 9);
    ExpectDocument("cups-every-output", 9,
                   {
                       {1, {"インターバルデータ", "東京工場：第１変電所", "(mA)", "8月17日"}},
                       {2, {"インターバルデータ", "最大値（mA）", "CH4", "2014/08/17 10:00:00"}},
                       {5, {"CH5", "CH8", "2014/08/17 10:00:00"}},
                       {7, {"2014/08/18 04:45:00", "停電時データ（mA）", "2014/08/18 11:00:01 停電"}},
                       {8, {"トリガーデータ", "(mA)"}},
                       {9, {"トリガーデータ", "設定値（mA）", "2014/08/17", "* 101"}},
                   });
}

TEST_F(CupsPrintTest, OnlyTheChosenOutputsArePrinted)
{
    ShowMeasure(RowsWithTwoTriggers(60, 2, {1, 2, 3}, 3));
    m_doc.m_nPrintTargets = PrintTarget::IntervalSheet | PrintTarget::TriggerSheet;
    PrintCommand();
    ASSERT_EQ(m_log, "");
    // 60 rows and the outage list in both sections of three channels, then
    // one trigger sheet page.
    EXPECT_EQ(m_doc.m_nPagesIntvA, 2);
    ExpectDocument("cups-chosen-outputs", 5,
                   {
                       {1, {"インターバルデータ", "2014/08/17 10:00:00"}},
                       {2, {"停電時データ（mA）"}},
                       {5, {"トリガーデータ", "* 101"}},
                   });
}

TEST_F(CupsPrintTest, WithoutADefaultPrinterTheCommandSaysSoAndPrintsNothing)
{
    ASSERT_TRUE(s_cups->RemoveQueue()) << s_cups->Error().toStdString();
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());
    ShowMeasure(RowsWithTwoTriggers(3, 0, {1}, 0));
    MessageAnswer answer(QMessageBox::Ok);
    PrintCommand();
    EXPECT_EQ(answer.Text(), QString::fromUtf8(CPageOutput::kNoPrinter));
    EXPECT_EQ(answer.Icon(), QMessageBox::Critical);
    EXPECT_NE(m_log.find(CPageOutput::kNoPrinter), std::string::npos) << m_log;
    EXPECT_FALSE(QFile::exists(s_cups->Output()));
}

TEST_F(CupsPrintTest, QueueReadinessIsWhatTheSchedulerSays)
{
    const std::string queue = PrivateCups::kQueue;
    EXPECT_EQ(ReadQueueReadiness(queue).state, QueueReadiness::State::ready);
    ASSERT_TRUE(s_cups->StopQueue(QStringLiteral("紙づまり"))) << s_cups->Error().toStdString();
    const QueueReadiness stopped = ReadQueueReadiness(queue);
    EXPECT_EQ(stopped.state, QueueReadiness::State::stopped);
    EXPECT_EQ(stopped.reason, "紙づまり");
    ASSERT_TRUE(s_cups->RejectJobs(QStringLiteral("修理中"))) << s_cups->Error().toStdString();
    const QueueReadiness refusing = ReadQueueReadiness(queue);
    EXPECT_EQ(refusing.state, QueueReadiness::State::refusing);
    EXPECT_EQ(refusing.reason, "修理中");
    // Without a reason of its own the scheduler's stock English words are
    // no reason.
    ASSERT_TRUE(s_cups->RejectJobs(QString())) << s_cups->Error().toStdString();
    EXPECT_EQ(ReadQueueReadiness(queue).reason, "");
    ASSERT_TRUE(s_cups->StopQueue(QString())) << s_cups->Error().toStdString();
    EXPECT_EQ(ReadQueueReadiness(queue).reason, "");
    // A queue the scheduler does not know is left to the job to report.
    EXPECT_EQ(ReadQueueReadiness("kvz-no-such-queue").state, QueueReadiness::State::ready);
}

TEST_F(CupsPrintTest, AQueueThatRefusesJobsIsReportedAndNothingIsSent)
{
    ASSERT_TRUE(s_cups->RejectJobs(QStringLiteral("修理中"))) << s_cups->Error().toStdString();
    ShowMeasure(RowsWithTwoTriggers(3, 0, {1}, 0));
    MessageAnswer answer(QMessageBox::Ok);
    PrintCommand();
    EXPECT_EQ(answer.Text(), QString::fromUtf8(CPageOutput::kQueueRefuses) + QStringLiteral("\n修理中"));
    EXPECT_EQ(answer.Icon(), QMessageBox::Critical);
    EXPECT_NE(m_log.find(std::string("印刷: ") + CPageOutput::kQueueRefuses + " 修理中"), std::string::npos) << m_log;
    EXPECT_EQ(s_cups->PendingJobs(), 0);
    EXPECT_FALSE(QFile::exists(s_cups->Output()));
}

// A queue that refuses jobs without saying why: the message says it in
// Japanese (the print system's own words were "Rejecting Jobs.").
TEST_F(CupsPrintTest, AQueueThatRefusesWithoutAReasonIsReportedInJapanese)
{
    ASSERT_TRUE(s_cups->RejectJobs(QString())) << s_cups->Error().toStdString();
    ShowMeasure(RowsWithTwoTriggers(3, 0, {1}, 0));
    MessageAnswer answer(QMessageBox::Ok);
    PrintCommand();
    EXPECT_EQ(answer.Text(), QString::fromUtf8(CPageOutput::kQueueRefuses) + QStringLiteral("\n") +
                                 QString::fromUtf8(CPageOutput::kQueueRefusesJobs));
    EXPECT_EQ(s_cups->PendingJobs(), 0);
}

// The stopped queue's box names the printer's reason.
TEST_F(CupsPrintTest, AStoppedQueueHoldsTheJobAndTheCommandSaysSo)
{
    ASSERT_TRUE(s_cups->StopQueue(QStringLiteral("紙づまり"))) << s_cups->Error().toStdString();
    ShowMeasure(RowsWithTwoTriggers(3, 0, {1}, 0));
    MessageAnswer answer(QMessageBox::Ok);
    PrintCommand();
    EXPECT_EQ(answer.Text(), QString::fromUtf8(CPageOutput::kQueueStopped) + QStringLiteral("\n紙づまり"));
    EXPECT_EQ(answer.Icon(), QMessageBox::Information);
    EXPECT_EQ(s_cups->PendingJobs(), 1);
    EXPECT_FALSE(QFile::exists(s_cups->Output()));
}


// A job cancelled before its first page or after some pages: nothing
// reaches the queue (not the pages drawn so far either) and no spool file
// stays behind.
TEST_F(CupsPrintTest, ACancelledJobLeavesNothingQueued)
{
    QTemporaryDir spool;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(spool.path()));
    Show(RowsWithTwoTriggers(100, 3, {1, 2, 3, 4, 5, 6, 7, 8}, 5), RowTime(0), RowTime(99));
    m_doc.UpdateAllViews(nullptr, KVZHint::kShow);
    CPageOutput output(m_printer, &m_window);
    ASSERT_TRUE(output.ReadyPrinter());
    for (const int pages : {0, 1, 3}) {
        int drawn = 0;
        PageJob::Hooks hooks;
        hooks.confirm = [pages](int) { return pages > 0; };
        hooks.progress = [&drawn, pages](int done, int) {
            drawn = done;
            return done < pages;
        };
        std::string error;
        EXPECT_EQ(PageJob::PrintTo(m_view, m_printer, hooks, &error), PageJob::Outcome::Cancelled) << pages;
        EXPECT_EQ(drawn, pages);
        EXPECT_TRUE(s_cups->Jobs().empty()) << pages;
        EXPECT_TRUE(QDir(spool.path()).isEmpty()) << pages;
    }
    EXPECT_FALSE(QFile::exists(s_cups->Output()));
    qputenv("TMPDIR", savedTemp);
}

// Pages 2 to 5, three copies: one job of the pages asked for, titled, with
// its copies.
TEST_F(CupsPrintTest, AWholeJobIsOneJobWithItsCopies)
{
    Show(RowsWithTwoTriggers(100, 3, {1, 2, 3, 4, 5, 6, 7, 8}, 5), RowTime(0), RowTime(99));
    m_doc.m_nMarginTop = m_doc.m_nMarginBottom = 200;
    m_doc.UpdateAllViews(nullptr, KVZHint::kShow);
    CPageOutput output(m_printer, &m_window, [this](const std::string& line) { m_log += line; });
    output.Print(m_view, 2, 5, 3);
    ASSERT_EQ(m_log, "");
    ASSERT_TRUE(s_cups->WaitForDocument(kJobTimeoutMs)) << s_cups->Error().toStdString();
    const std::vector<PrivateCups::Job> jobs = s_cups->Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].copies, 3);
    EXPECT_EQ(jobs[0].title, QStringLiteral("KVZView"));
    const QString pdf = s_cups->Output();
    KeepForLooking(pdf, "cups-pages-2-to-5");
    ASSERT_EQ(PdfText::Pages(pdf), 4);
    EXPECT_TRUE(PdfText::Page(pdf, 1).contains(QStringLiteral(" (2/9)")));
    EXPECT_TRUE(PdfText::Page(pdf, 4).contains(QStringLiteral(" (5/9)")));
}

namespace {

// The print view's pages; when the last one is drawn the queue starts
// refusing jobs, after the check before the job and before the submission.
class RefusedAtTheEnd : public IPageSource {
public:
    RefusedAtTheEnd(IPageSource& pages, PrivateCups& cups) : m_pages(pages), m_cups(cups) {}
    bool PreparePages(const CxRect& printable, std::string* error) override
    {
        return m_pages.PreparePages(printable, error);
    }
    int PageCount() const override { return m_pages.PageCount(); }
    void BeginPages() override { m_pages.BeginPages(); }
    void DrawPage(CxDC& dc, const CxRect& printable, int page) override
    {
        m_pages.DrawPage(dc, printable, page);
        if (page == PageCount()) {
            EXPECT_TRUE(m_cups.RejectJobs(QStringLiteral("修理中"))) << m_cups.Error().toStdString();
        }
    }

private:
    IPageSource& m_pages;
    PrivateCups& m_cups;
};

} // namespace

// The queue refuses the finished document: the print system's reason is
// shown after "印刷できませんでした。" and logged, and no job is left.
TEST_F(CupsPrintTest, ADocumentTheQueueRefusesIsReported)
{
    Show(RowsWithTwoTriggers(3, 0, {1}, 0), RowTime(0), RowTime(2));
    m_doc.UpdateAllViews(nullptr, KVZHint::kShow);
    RefusedAtTheEnd source(m_view, *s_cups);
    CPageOutput output(m_printer, &m_window, [this](const std::string& line) { m_log += line; });
    MessageAnswer answer(QMessageBox::Ok);
    output.Print(source);
    const QString prefix = QString::fromUtf8(CPageOutput::kQueueRefuses) + QLatin1Char('\n');
    EXPECT_TRUE(answer.Text().startsWith(prefix)) << answer.Text().toStdString();
    EXPECT_GT(answer.Text().size(), prefix.size()) << "the print system's reason";
    EXPECT_EQ(answer.Icon(), QMessageBox::Critical);
    EXPECT_EQ(m_log.rfind(std::string("印刷: ") + CPageOutput::kQueueRefuses + " ", 0), 0u) << m_log;
    EXPECT_TRUE(s_cups->Jobs().empty());
}
