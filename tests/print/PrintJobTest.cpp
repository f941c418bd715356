#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "print/CGetDateTime.h"
#include "print/CKVZViewView.h"
#include "print/PageJob.h"
#include "print/CPageOutput.h"
#include "print/CPrintCommands.h"
#include "print/CPrintPreview.h"
#include "print/CPrintSetupDlg.h"
#include "print/CReprintDlg.h"
#include "print/CupsQueue.h"
#include "support/CFileFolders.h"
#include "support/CxWorkProgress.h"
#include "tests/common/PdfText.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/TestFiles.h"
#include "tests/print/SheetPageFixture.h"

using namespace PrintTestData;

namespace {

QPageLayout A4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

class PrintJobTest : public SheetPageFixture, public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    CKVZViewView m_view{m_doc};
    QTemporaryDir m_dir;
};

// A window as it looks, in build/print-pages for looking at.
void SavePicture(QWidget& widget, const char* name)
{
    const QString folder = QStringLiteral(KVZ_BINARY_DIR "/print-pages");
    QDir().mkpath(folder);
    widget.grab().save(folder + QLatin1Char('/') + QString::fromUtf8(name));
}

// Answers the next save dialog with path, noting its title and folder.
class SaveAnswer {
public:
    explicit SaveAnswer(const QString& path)
        : m_watch([this, path](QFileDialog* dialog) {
            m_title = dialog->windowTitle();
            m_folder = dialog->directory().absolutePath();
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        })
    {
    }
    QString m_title;
    QString m_folder;

private:
    ModalWatch<QFileDialog> m_watch;
};

// A printer engine (A4 at 300 dpi) that notes, in order, what a job asks
// of it; whether it can take back the pages drawn is the test's choice (Qt's
// Windows engine cannot).
class RecordingEngine : public QPaintEngine, public QPrintEngine {
public:
    explicit RecordingEngine(bool canTakeBack) : QPaintEngine(QPaintEngine::AllFeatures), m_bCanTakeBack(canTakeBack) {}

    std::vector<std::string> m_calls;

    bool begin(QPaintDevice*) override { return Note("begin"); }
    bool end() override { return Note("end"); }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    using QPaintEngine::drawPolygon;
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    void setProperty(PrintEnginePropertyKey, const QVariant&) override {}
    QVariant property(PrintEnginePropertyKey) const override { return {}; }
    bool newPage() override { return Note("newPage"); }
    bool abort() override { return Note(isActive() ? "abort while open" : "abort after end") && m_bCanTakeBack; }
    QPrinter::PrinterState printerState() const override { return isActive() ? QPrinter::Active : QPrinter::Idle; }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case QPaintDevice::PdmWidth: return 2480;
        case QPaintDevice::PdmHeight: return 3508;
        case QPaintDevice::PdmWidthMM: return 210;
        case QPaintDevice::PdmHeightMM: return 297;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY: return 300;
        case QPaintDevice::PdmDepth: return 32;
        case QPaintDevice::PdmNumColors: return INT_MAX;
        case QPaintDevice::PdmDevicePixelRatio: return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    bool Note(const char* call)
    {
        m_calls.emplace_back(call);
        return true;
    }

    bool m_bCanTakeBack;
};

class RecordingPrinter : public QPrinter {
public:
    explicit RecordingPrinter(bool canTakeBack) : m_engine(canTakeBack) { setEngines(&m_engine, &m_engine); }
    const std::vector<std::string>& Calls() const { return m_engine.m_calls; }

private:
    RecordingEngine m_engine;
};

} // namespace

// Where the print system takes no whole documents (Windows), a job cancelled
// after its second page is aborted while its document is open: ending the
// document first handed every page drawn to the printer. When the printer
// cannot take them back, the job says they are printed.
TEST_F(PrintJobTest, ACancelledPrinterJobIsAbortedBeforeItsDocumentEnds)
{
    if (SubmitsDocuments())
        GTEST_SKIP() << "here the print system takes whole documents (tests/cups covers a cancelled job)";
    Show(Rows(400, 3), RowTime(0), RowTime(399));
    for (const bool canTakeBack : {true, false}) {
        RecordingPrinter printer(canTakeBack);
        PageJob::Hooks hooks;
        hooks.progress = [](int done, int) { return done < 2; };
        std::string error;
        EXPECT_EQ(PageJob::PrintTo(m_view, printer, hooks, &error), PageJob::Outcome::Cancelled);
        EXPECT_EQ(printer.Calls(), (std::vector<std::string>{"begin", "newPage", "abort while open", "end"}));
        EXPECT_EQ(error, canTakeBack ? "" : PageJob::kPagesKeptOnCancel) << canTakeBack;
    }
}

// Cancelled after three pages: the old PDF stays as it was and no temporary
// file is left beside it.
TEST_F(PrintJobTest, ACancelledPdfLeavesTheOldFileUntouched)
{
    Show(Rows(400, 3), RowTime(0), RowTime(399));
    const QString path = Path("job.pdf");
    WriteFileBytes(path.toStdString(), "old");
    int pages = 0;
    PageJob::Hooks hooks;
    hooks.progress = [&pages](int done, int) {
        pages = done;
        return done < 3;
    };
    std::string error;
    EXPECT_EQ(PageJob::PrintToPdf(m_view, path, A4(), hooks, &error), PageJob::Outcome::Cancelled);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(ReadFileBytes(path.toStdString()), "old");
    EXPECT_EQ(Files(), QStringList{QStringLiteral("job.pdf")});
}

// The count reaches the caller before the file is opened; declining it
// writes nothing.
TEST_F(PrintJobTest, ConfirmSeesTheCountBeforeAnythingIsWritten)
{
    Show(Rows(100, 3), RowTime(0), RowTime(99));
    m_doc.m_nMarginTop = m_doc.m_nMarginBottom = 200;
    int counted = 0;
    PageJob::Hooks hooks;
    hooks.confirm = [&counted](int pages) {
        counted = pages;
        return false;
    };
    std::string error;
    EXPECT_EQ(PageJob::PrintToPdf(m_view, Path("job.pdf"), A4(), hooks, &error), PageJob::Outcome::Cancelled);
    EXPECT_EQ(counted, 9);
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_TRUE(error.empty());
}

// Above 100 pages the PDF command asks first; キャンセル writes nothing, OK
// writes every page. At 100 pages or fewer it does not ask.
TEST_F(PrintJobTest, ThePdfCommandAsksAboveOneHundredPages)
{
    QWidget window;
    QPrinter printer(QPrinter::HighResolution);
    CPrintCommands commands(m_doc, m_view, printer, &window);
    const auto run = [&](const char* name, std::vector<QMessageBox::StandardButton> answers) {
        ModalWatch<CGetDateTime> range([](CGetDateTime* dlg) { FindControl<QPushButton>(*dlg, 1)->click(); });
        SaveAnswer save(Path(name));
        MessageAnswer answer(std::move(answers));
        commands.OnFilePrintPdf();
        return std::make_pair(answer.Count(), answer.Text());
    };
    Show(Rows(3000), RowTime(0), RowTime(2999));
    const auto [asked, text] = run("big.pdf", {QMessageBox::Cancel});
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(text.endsWith(QStringLiteral(" ページを出力します。よろしいですか？"))) << text.toStdString();
    EXPECT_FALSE(QFile::exists(Path("big.pdf")));
    const int pages = text.section(QLatin1Char(' '), 0, 0).toInt();
    EXPECT_GT(pages, 100);
    EXPECT_EQ(run("big.pdf", {QMessageBox::Ok}).first, 1);
    EXPECT_EQ(PdfText::Pages(Path("big.pdf")), pages);
    Show(Rows(100), RowTime(0), RowTime(99));
    EXPECT_EQ(run("small.pdf", {}).first, 0);
    EXPECT_GT(PdfText::Pages(Path("small.pdf")), 1);
}

// Faults mended, one row each: what the user does and what must follow.
TEST_F(PrintJobTest, FaultsOfTheOldPrintPath)
{
    QWidget window;
    QPrinter printer(QPrinter::HighResolution);
    CPrintCommands commands(m_doc, m_view, printer, &window);

    // A refused job (no row fits the page) never opens its device.
    {
        Show(Rows(3), RowTime(0), RowTime(2));
        m_doc.m_nMarginTop = m_doc.m_nMarginBottom = 200;
        QBuffer sink;
        QPdfWriter writer(&sink);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 90), QPageSize::Millimeter), QPageLayout::Portrait,
                                         QMarginsF()));
        std::string error;
        EXPECT_EQ(PageJob::PrintPages(m_view, writer, {}, &error), PageJob::Outcome::Failed);
        EXPECT_EQ(error, CPrintPlan::kNoRowFits);
        EXPECT_TRUE(sink.data().isEmpty()) << "nothing sent for a refused job";
        m_doc.m_nMarginTop = m_doc.m_nMarginBottom = 0;
    }
    // No output ticked: the dialog refuses and keeps nothing.
    {
        Show(Rows(3), RowTime(0), RowTime(2));
        m_doc.m_nPrintTargets = 15;
        MessageAnswer answer(QMessageBox::Ok);
        bool closed = false;
        ModalWatch<CGetDateTime> range([&closed](CGetDateTime* dlg) {
            for (int n = 0; n < 4; ++n)
                FindControl<QCheckBox>(*dlg, CGetDateTime::kIntervalGraph + n)->setChecked(false);
            FindControl<QPushButton>(*dlg, 1)->click();
            closed = !dlg->isVisible();
            dlg->reject();
        });
        EXPECT_FALSE(commands.AskRange());
        EXPECT_FALSE(closed);
        EXPECT_EQ(answer.Text(), QString::fromUtf8(CGetDateTime::kNoTarget));
        EXPECT_EQ(m_doc.m_nPrintTargets, 15);
    }
    // The preview of a refused job says why, as printing does.
    {
        Show(Rows(3), RowTime(0), RowTime(2));
        m_doc.m_nMarginTop = m_doc.m_nMarginBottom = 200;
        printer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 90), QPageSize::Millimeter), QPageLayout::Portrait,
                                          QMarginsF()));
        ModalWatch<CGetDateTime> range([](CGetDateTime* dlg) { FindControl<QPushButton>(*dlg, 1)->click(); });
        MessageAnswer answer(QMessageBox::Ok);
        ModalWatch<CPrintPreview> preview([](CPrintPreview* dlg) { dlg->reject(); });
        commands.OnFilePrintPreview();
        EXPECT_EQ(answer.Text(), QString::fromUtf8(CPrintPlan::kNoRowFits));
        EXPECT_FALSE(preview.Seen());
        m_doc.m_nMarginTop = m_doc.m_nMarginBottom = 0;
        printer.setPageLayout(A4());
    }
    // PDF: the save dialog has its title and goes back to the folder of the
    // last PDF; a writer that cannot start gives its own reason.
    {
        Show(Rows(3), RowTime(0), RowTime(2));
        QDir(m_dir.path()).mkdir(QStringLiteral("pdfs"));
        {
            ModalWatch<CGetDateTime> range([](CGetDateTime* dlg) { FindControl<QPushButton>(*dlg, 1)->click(); });
            SaveAnswer save(Path("pdfs/one.pdf"));
            commands.OnFilePrintPdf();
            EXPECT_EQ(save.m_title, QString::fromUtf8(CPageOutput::kPdfTitle));
        }
        ModalWatch<CGetDateTime> range([](CGetDateTime* dlg) { FindControl<QPushButton>(*dlg, 1)->click(); });
        SaveAnswer save(Path("missing/two.pdf"));
        MessageAnswer answer(QMessageBox::Ok);
        commands.OnFilePrintPdf();
        EXPECT_EQ(save.m_folder, Path("pdfs"));
        EXPECT_TRUE(answer.Shown());
        EXPECT_NE(answer.Text(), QString::fromUtf8(CPageOutput::kNoPrinter));
        EXPECT_FALSE(answer.Text().isEmpty());
    }
}

// The setup chooses the printer, the paper and the orientation only.
TEST_F(PrintJobTest, PrinterSetupChoosesPaperAndOrientationOnly)
{
    CPrintSetupDlg dlg;
    dlg.m_choice.pageSize = QPageSize(QPageSize::A3);
    ModalWatch<CPrintSetupDlg> watch([](CPrintSetupDlg* shown) {
        SavePicture(*shown, "setup-dialog.png");
        EXPECT_EQ(shown->PaperBox()->currentText(), QPageSize(QPageSize::A3).name());
        EXPECT_EQ(shown->findChildren<QSpinBox*>().size(), 0) << "no page range";
        const int b5 = shown->PaperBox()->findText(QPageSize(QPageSize::JisB5).name());
        shown->PaperBox()->setCurrentIndex(b5);
        shown->LandscapeButton()->setChecked(true);
        FindControl<QPushButton>(*shown, 1)->click();
    });
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_TRUE(dlg.m_choice.pageSize.isEquivalentTo(QPageSize(QPageSize::JisB5)));
    EXPECT_EQ(dlg.m_choice.orientation, QPageLayout::Landscape);
    QPrinter printer(QPrinter::HighResolution);
    CPrintSetupDlg::Apply(dlg.m_choice, printer);
    EXPECT_TRUE(printer.pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::JisB5)));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

// Closing the main window (or SIGTERM, which closes it) cancels the job
// running now; the job stops at the page being drawn.
TEST_F(PrintJobTest, CancelRunningStopsTheJobAtItsPage)
{
    Show(Rows(2000), RowTime(0), RowTime(1999));
    int pages = 0;
    CxWorkProgress progress(nullptr, QStringLiteral("印刷中..."), QStringLiteral("ページ"), 100);
    PageJob::Hooks hooks;
    hooks.progress = [&](int done, int) {
        pages = done;
        if (done == 2)
            CxWorkProgress::CancelRunning();
        return progress.Step(done);
    };
    std::string error;
    EXPECT_EQ(PageJob::PrintToPdf(m_view, Path("job.pdf"), A4(), hooks, &error), PageJob::Outcome::Cancelled);
    EXPECT_EQ(pages, 2);
    EXPECT_TRUE(Files().isEmpty());
}

// The preview draws the page it shows and nothing else; its 印刷... hands
// the chosen pages and copies on.
TEST_F(PrintJobTest, PreviewDrawsShownPagesAndReprintsARange)
{
    Show(Rows(400, 3), RowTime(0), RowTime(399));
    std::string error;
    QPdfWriter paper(QString{});
    paper.setPageLayout(A4());
    ASSERT_TRUE(PageJob::Prepare(m_view, paper, &error));
    std::vector<int> drawn;
    std::tuple<int, int, int> reprinted{};
    CPrintPreview preview(
        m_view.PageCount(), QSizeF(2100, 2970),
        [&](QImage& image, int p) {
            drawn.push_back(p);
            PageJob::DrawPageOn(m_view, image, p);
        },
        [&](int first, int last, int copies) { reprinted = {first, last, copies}; });
    preview.resize(400, 560);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_EQ(drawn, std::vector<int>{1});
    SavePicture(preview, "preview-first.png");
    QTest::keyClick(preview.focusWidget(), Qt::Key_End);
    preview.PageImage();
    SavePicture(preview, "preview-last.png");
    EXPECT_EQ(drawn.back(), m_view.PageCount());
    EXPECT_EQ(drawn.size(), 2u);
    ModalWatch<CReprintDlg> reprint([](CReprintDlg* dlg) {
        dlg->FirstBox()->setValue(2);
        dlg->LastBox()->setValue(3);
        dlg->CopiesBox()->setValue(2);
        FindControl<QPushButton>(*dlg, 1)->click();
    });
    preview.PrintButton()->click();
    EXPECT_EQ(reprinted, std::make_tuple(2, 3, 2));
    const QImage& image = preview.PageImage();
    const QImage blank = [&] {
        QImage white(image.size(), image.format());
        white.fill(Qt::white);
        return white;
    }();
    EXPECT_NE(image, blank) << "the last page is drawn";
}

// Outage-list continuation pages: no interval table header, the list's
// column header first (counted as a line), and the count agrees with the
// pages written.
TEST_F(PrintJobTest, OutageContinuationPagesCarryTheirOwnHeader)
{
    Show(Rows(40, 60, {1, 2, 3, 4}), RowTime(0), RowTime(39));
    m_doc.m_nPrintTargets = PrintTarget::IntervalSheet;
    std::string error;
    ASSERT_EQ(PageJob::PrintToPdf(m_view, Path("job.pdf"), A4(), {}, &error), PageJob::Outcome::Done) << error;
    const QString pdf = Path("job.pdf");
    ASSERT_EQ(PdfText::Pages(pdf), m_view.PageCount());
    ASSERT_EQ(m_doc.m_nRowsPerPage, 48);
    // 40 rows, title, header and 6 outage rows, then 47 rows a page after
    // the repeated header: three pages a section.
    ASSERT_EQ(m_view.PageCount(), 6);
    qsizetype outageRows = 0;
    for (int p = 1; p <= 6; ++p) {
        const QString text = PdfText::Page(pdf, p);
        const bool continuation = p % 3 != 1;
        EXPECT_EQ(text.contains(QStringLiteral("最小")), !continuation) << p;
        EXPECT_TRUE(text.contains(QStringLiteral("状態"))) << p;
        EXPECT_EQ(text.contains(QStringLiteral("停電時データ（mA）")), !continuation) << p;
        outageRows += text.count(QStringLiteral("停電")) - text.count(QStringLiteral("停電時")) + text.count(QStringLiteral("復電"));
    }
    EXPECT_EQ(outageRows, 2 * 60);
    const CPrintPage& second = m_view.Plan().Page(2);
    EXPECT_TRUE(second.outageHeader);
    EXPECT_EQ(second.lineEnd - second.lineBegin, 47);
}

// The preview's 印刷... runs a whole job on the same view; the preview
// still draws its sheet pages afterwards (they were let go at the end of
// every job, and the next preview page read through a null page layout).
TEST_F(PrintJobTest, PreviewPagesStillDrawAfterAReprint)
{
    Show(Rows(400, 3), RowTime(0), RowTime(399));
    std::string error;
    QPdfWriter paper(QString{});
    paper.setPageLayout(A4());
    ASSERT_TRUE(PageJob::Prepare(m_view, paper, &error));
    ASSERT_EQ(PageJob::PrintToPdf(m_view, Path("reprint.pdf"), A4(), {}, &error), PageJob::Outcome::Done) << error;
    ASSERT_EQ(m_view.Plan().Page(2).kind, CPageKind::IntervalSheet);
    QImage image(420, 594, QImage::Format_RGB32);
    image.fill(Qt::white);
    QImage white = image;
    PageJob::DrawPageOn(m_view, image, 2);
    EXPECT_NE(image, white);
}
