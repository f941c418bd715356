// Pages of a window other than the print view go through the same job and
// the same window output: confirm, progress, PDF dialog and preview.
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPrinter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "print/CPageOutput.h"
#include "print/CPrintPreview.h"
#include "print/IPageSource.h"
#include "print/PageJob.h"
#include "support/CFileFolders.h"
#include "support/CxDC.h"
#include "support/CxWorkProgress.h"
#include "support/XGDI.h"
#include "tests/common/PdfText.h"
#include "tests/common/QtTestSupport.h"
#ifndef _WIN32
#include "tests/common/ReplaceRules.h"
#endif
#include "tests/common/ScopedFileFolders.h"
#include "tests/common/TestFiles.h"

namespace {

// A source of numbered pages, each one line of text at the top left; a
// printable area lower than minHeight refuses the job.
class NumberedPages : public IPageSource {
public:
    explicit NumberedPages(int pages, int minHeight = 0) : m_nPages(pages), m_nMinHeight(minHeight) {}

    bool PreparePages(const CxRect& printable, std::string* error) override
    {
        m_printable = printable;
        if (std::abs(printable.Height()) < m_nMinHeight) {
            *error = "ページが小さすぎます。";
            return false;
        }
        return true;
    }
    int PageCount() const override { return m_nPages; }
    void BeginPages() override { ++m_nBegun; }
    void DrawPage(CxDC& dc, const CxRect& printable, int page) override
    {
        m_drawn.push_back(page);
        XGDI::CDrawFont font(dc, XGDI::MakeLogFont("ＭＳ ゴシック", 120, dc, false));
        CxRect rc = printable;
        dc.DrawText("番号 " + std::to_string(page), rc, CxDT::Left | CxDT::Top | CxDT::SingleLine);
    }

    CxRect m_printable;
    std::vector<int> m_drawn;
    int m_nBegun = 0;

private:
    int m_nPages;
    int m_nMinHeight;
};

class PageSourceTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
    ScopedFileFolders m_folders;
    QWidget m_window;
    QPrinter m_printer{QPrinter::HighResolution};
    std::string m_log;
    CPageOutput m_output{m_printer, &m_window, [this](const std::string& line) { m_log += line + '\n'; }};
};

} // namespace

// A job on any source: the range chosen, every page drawn once, in order,
// after one BeginPages, on the layout's printable area.
TEST_F(PageSourceTest, AJobDrawsTheSourcesPagesInOrder)
{
    NumberedPages source(6);
    std::string error;
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    ASSERT_EQ(PageJob::PrintToPdf(source, Path("all.pdf"), a4, {}, &error), PageJob::Outcome::Done) << error;
    EXPECT_EQ(source.m_drawn, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(source.m_nBegun, 1);
    // A4 in 0.1 mm, to the device's pixel.
    EXPECT_NEAR(source.m_printable.Width(), 2100, 1);
    EXPECT_NEAR(std::abs(source.m_printable.Height()), 2970, 1);
    ASSERT_EQ(PdfText::Pages(Path("all.pdf")), 6);
    EXPECT_TRUE(PdfText::Page(Path("all.pdf"), 4).contains(QStringLiteral("番号 4")));

    QPdfWriter writer(Path("part.pdf"));
    writer.setPageLayout(a4);
    source.m_drawn.clear();
    ASSERT_EQ(PageJob::PrintPages(source, writer, {}, &error, 2, 4), PageJob::Outcome::Done) << error;
    EXPECT_EQ(source.m_drawn, (std::vector<int>{2, 3, 4}));
}

// Above 100 pages the window asks first; the file dialog has the PDF title
// and the file name the window gave; the progress runs over every page.
TEST_F(PageSourceTest, SavePdfAsksAboveOneHundredPagesAndWritesEveryPage)
{
    NumberedPages source(101);
    QString title;
    QString offered;
    ModalWatch<QFileDialog> save([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        offered = dialog->selectedFiles().value(0);
        dialog->selectFile(Path("trend.pdf"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    MessageAnswer answer(QMessageBox::Ok);
    m_output.SavePdf(source, QStringLiteral("比較.pdf"));
    EXPECT_EQ(title, QString::fromUtf8(CPageOutput::kPdfTitle));
    EXPECT_TRUE(offered.endsWith(QStringLiteral("比較.pdf"))) << offered.toStdString();
    EXPECT_EQ(answer.Text(), QStringLiteral("101 ページを出力します。よろしいですか？"));
    EXPECT_EQ(PdfText::Pages(Path("trend.pdf")), 101);
    EXPECT_EQ(source.m_drawn.size(), 101u);
    EXPECT_EQ(m_log, "");
}

// A source that refuses the paper: the preview says why, as printing does,
// and opens nothing; a source that fits opens the preview on its page 1.
TEST_F(PageSourceTest, PreviewShowsTheSourcesPagesOrItsRefusal)
{
    {
        NumberedPages refusing(3, 100000);
        MessageAnswer answer(QMessageBox::Ok);
        ModalWatch<CPrintPreview> preview([](CPrintPreview* dlg) { dlg->reject(); });
        m_output.Preview(refusing);
        EXPECT_EQ(answer.Text(), QStringLiteral("ページが小さすぎます。"));
        EXPECT_FALSE(preview.Seen());
        EXPECT_EQ(m_log, "印刷: ページが小さすぎます。\n");
    }
    NumberedPages source(3);
    int pages = 0;
    bool drawn = false;
    ModalWatch<CPrintPreview> preview([&](CPrintPreview* dlg) {
        pages = dlg->findChild<QSpinBox*>() ? dlg->findChild<QSpinBox*>()->maximum() : 0;
        QTest::keyClick(dlg->focusWidget(), Qt::Key_End);
        const QImage& image = dlg->PageImage();
        QImage white(image.size(), image.format());
        white.fill(Qt::white);
        drawn = image != white;
        dlg->reject();
    });
    m_output.Preview(source);
    ASSERT_TRUE(preview.Seen());
    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(source.m_drawn.back(), 3);
}

#ifndef _WIN32
// The PDF output replaces a file as every writer here does, and says why
// when it must not.
TEST_F(PageSourceTest, PdfOutputKeepsTheReplacedFileAsItsUserSetItUp)
{
    NumberedPages source(1);
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    ReplaceRules::Check(m_dir.path().toStdString(), "old bytes", [&](const std::string& path) {
        std::string error;
        return PageJob::PrintToPdf(source, QString::fromStdString(path), a4, {}, &error) == PageJob::Outcome::Done;
    });

    WriteFileBytes(Path("read-only.pdf").toStdString(), "old bytes");
    QFile::setPermissions(Path("read-only.pdf"), QFileDevice::ReadOwner);
    std::string error;
    EXPECT_EQ(PageJob::PrintToPdf(source, Path("read-only.pdf"), a4, {}, &error), PageJob::Outcome::Failed);
    EXPECT_EQ(error, "読み取り専用のファイルです");
}
#endif

// A source without pages is refused before anything is opened or written
// (it drew "page 0" on a one-page PDF).
TEST_F(PageSourceTest, AJobWithoutPagesIsRefused)
{
    NumberedPages source(0);
    std::string error;
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    EXPECT_EQ(PageJob::PrintToPdf(source, Path("none.pdf"), a4, {}, &error), PageJob::Outcome::Failed);
    EXPECT_EQ(error, PageJob::kNoPages);
    EXPECT_TRUE(source.m_drawn.empty());
    EXPECT_FALSE(QFile::exists(Path("none.pdf")));
    MessageAnswer answer(QMessageBox::Ok);
    ModalWatch<CPrintPreview> preview([](CPrintPreview* dlg) { dlg->reject(); });
    m_output.Preview(source);
    EXPECT_EQ(answer.Text(), QString::fromUtf8(PageJob::kNoPages));
    EXPECT_FALSE(preview.Seen());
}

// The preview opens with the focus on the page; the page keys turn the pages
// from there and from the page-number box alike (where PageUp and PageDown
// stepped ten pages and the arrows ran the wrong way), and a number typed in
// the box still goes to its page.
TEST_F(PageSourceTest, PreviewPageKeysTurnPagesFromTheFocusedWidget)
{
    CPrintPreview preview(30, QSizeF(2100, 2970), [](QImage&, int) {}, [](int, int, int) {});
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QSpinBox* number = preview.findChild<QSpinBox*>(QStringLiteral("page"));
    ASSERT_NE(number, nullptr);
    QWidget* page = preview.focusWidget();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page != number && !number->isAncestorOf(page)) << page->metaObject()->className();
    const struct {
        Qt::Key key;
        int page;
    } keys[] = {{Qt::Key_PageDown, 2}, {Qt::Key_Down, 3},  {Qt::Key_PageUp, 2},
                {Qt::Key_Up, 1},       {Qt::Key_End, 30},  {Qt::Key_Home, 1}};
    for (QWidget* from : {page, static_cast<QWidget*>(number)}) {
        from->setFocus();
        for (const auto& k : keys) {
            QTest::keyClick(preview.focusWidget(), k.key);
            EXPECT_EQ(preview.CurrentPage(), k.page) << from->objectName().toStdString() << " " << k.key;
        }
    }
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(preview.focusWidget(), QStringLiteral("12"));
    QTest::keyClick(preview.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(preview.CurrentPage(), 12);
}
