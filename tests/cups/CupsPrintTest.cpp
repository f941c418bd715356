// The print job on the default printer, through a real CUPS scheduler of the
// test's own; the document that reaches the queue is read back with
// poppler-utils. A program of its own: the scheduler's address has to be
// set before anything in the process asks for printers.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphs/CViewIntvalGraph.h"
#include "graphs/CViewTriggerGraph.h"
#include "sheets/CGetDateTime.h"
#include "sheets/CKVZViewView.h"
#include "sheets/CPrintCommands.h"
#include "store/KVZHints.h"
#include "tests/common/PrivateCups.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/PdfText.h"
#include "tests/sheets/SheetPageFixture.h"

using namespace PrintTestData;

namespace {

constexpr int kJobTimeoutMs = 60000;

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

    // The print command as the main window runs it: the range dialog,
    // accepted as it opens, then the job on the window's printer.
    void PrintCommand()
    {
        CPrintCommands commands(m_doc, m_view, m_printer, nullptr, [this](const std::string& line) { m_log += line; });
        ModalWatch<CGetDateTime> accept([](CGetDateTime* dlg) { dlg->accept(); });
        commands.OnFilePrint();
        ASSERT_TRUE(accept.Seen());
    }

    void ShowRows()
    {
        CMeasure m = Rows(100, 3);
        m.m_triggers.Add(Trigger(1, RowTime(5), RowTime(6)));
        m.m_triggers.Add(Trigger(2, RowTime(7), RowTime(8)));
        GroupTriggers(m);
        Show(m, RowTime(0), RowTime(99));
        m_doc.UpdateAllViews(nullptr, KVZHint::kShow);
    }

    // A copy of the queue's document in build/print-pages, for looking at.
    static void KeepForLooking(const QString& received)
    {
        const QString kept = QStringLiteral(KVZ_BINARY_DIR "/print-pages/cups-job.pdf");
        QDir().mkpath(QFileInfo(kept).path());
        QFile::remove(kept);
        QFile::copy(received, kept);
    }

    static std::unique_ptr<PrivateCups> s_cups;
    CViewIntvalGraph m_intervalGraph{m_doc};
    CViewTriggerGraph m_triggerGraph{m_doc};
    CKVZViewView m_view{m_doc};
    QPrinter m_printer{QPrinter::HighResolution};
    std::string m_log;
};

std::unique_ptr<PrivateCups> CupsPrintTest::s_cups;

} // namespace

TEST_F(CupsPrintTest, TheJobOnTheDefaultPrinterReachesTheQueueWithEveryPage)
{
    ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), QString::fromLatin1(PrivateCups::kQueue));
    ShowRows();
    m_doc.m_nMarginTop = m_doc.m_nMarginBottom = 200;
    m_doc.m_nMarginLeft = m_doc.m_nMarginRight = 150;

    PrintCommand();
    ASSERT_EQ(m_log, "");
    ASSERT_TRUE(s_cups->WaitForCompletedJobs(1, kJobTimeoutMs)) << s_cups->Error().toStdString();

    const QString pdf = s_cups->Output();
    KeepForLooking(pdf);
    ASSERT_EQ(m_view.GetMaxPage(), 9);
    ASSERT_EQ(PdfText::Pages(pdf), 9);
    EXPECT_EQ(PdfText::Info(pdf, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    const QString today = QString::fromStdString(CTimeEx().Format("%Y/%m/%d"));
    const struct {
        int page;
        std::vector<const char*> texts;
    } expected[] = {
        {1, {"インターバルデータ", "東京工場：第１変電所", "(mA)", "8月17日"}},
        {2, {"インターバルデータ", "最大値（mA）", "CH4", "2014/08/17 10:00:00"}},
        {5, {"CH5", "CH8", "2014/08/17 10:00:00"}},
        {7, {"2014/08/18 04:45:00", "停電時データ（mA）", "2014/08/18 11:00:01 停電"}},
        {8, {"トリガーデータ", "(mA)"}},
        {9, {"トリガーデータ", "設定値（mA）", "2014/08/17", "* 101"}},
    };
    for (const auto& page : expected) {
        const QString text = PdfText::Page(pdf, page.page);
        EXPECT_TRUE(text.contains(today + QStringLiteral(" (%1/9)").arg(page.page))) << page.page;
        for (const char* t : page.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << page.page << " " << t << "\n" << text.toStdString();
    }
}

TEST_F(CupsPrintTest, WithoutADefaultPrinterTheCommandSaysSoAndPrintsNothing)
{
    ASSERT_TRUE(s_cups->RemoveQueue()) << s_cups->Error().toStdString();
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());
    ShowRows();
    QFile::remove(s_cups->Output());
    MessageAnswer answer(QMessageBox::Ok);
    PrintCommand();
    EXPECT_EQ(answer.Text(), QString::fromUtf8(CKVZViewView::kNoPrinter));
    EXPECT_EQ(answer.Icon(), QMessageBox::Critical);
    EXPECT_NE(m_log.find(CKVZViewView::kNoPrinter), std::string::npos) << m_log;
    EXPECT_FALSE(QFile::exists(s_cups->Output()));
}
