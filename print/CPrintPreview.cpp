/*
 * Shows a prepared job one page at a time and hands a page range to the caller for printing.
 * Buttons, page box, keys and wheel all end in ShowPage, which limits the page number, updates the
 * controls and asks the view to repaint. The view then calls the page drawer for an image fitted
 * to its size and keeps that one image until the page or the size changes.
 */
#include "print/CPrintPreview.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "print/CReprintDlg.h"

// Paints the shown page fitted into the view on a grey ground, drawing the
// page image again only for another page or another size.
class CPrintPreview::CPageView : public QWidget {
public:
    explicit CPageView(CPrintPreview& owner) : QWidget(&owner), m_owner(owner)
    {
        setMinimumSize(300, 400);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setFocusPolicy(Qt::StrongFocus);
    }

    // The kept image starts as page 0, a number no page has, so the first call draws. The size
    // compared is in device pixels, so a new screen scaling draws the page again as well.
    const QImage& Image()
    {
        const QSize size = PageSize();
        if (m_nImagePage != m_owner.m_nPage || m_image.size() != size) {
            // The paper at the size shown: its resolution follows from the
            // page's 0.1 mm width.
            const double dpi = size.width() * 254.0 / m_owner.m_paper.width();
            m_image = QImage(size, QImage::Format_RGB32);
            // The resolution is set before the drawer runs, so that it gets an image with the
            // paper's true dimensions. A page 2100 units wide shown 827 pixels wide gives 827 *
            // 254 / 2100, about 100 dpi or 3938 dots per metre.
            m_image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
            m_image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
            m_image.fill(Qt::white);
            m_owner.m_draw(m_image, m_owner.m_nPage);
            m_nImagePage = m_owner.m_nPage;
        }
        return m_image;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        const QImage& image = Image();
        const qreal ratio = devicePixelRatioF();
        // The image is in device pixels while the painter works in logical units: at a ratio of 2,
        // an image 1400 pixels wide covers 700 units.
        const QSizeF shown = QSizeF(image.size()) / ratio;
        const QPointF at((width() - shown.width()) / 2, (height() - shown.height()) / 2);
        painter.drawImage(QRectF(at, shown), image);
    }

private:
    // The page fitted into the view with a margin, in device pixels.
    QSize PageSize() const
    {
        const qreal ratio = devicePixelRatioF();
        const double w = std::max(50, width() - 20) * ratio;
        const double h = std::max(50, height() - 20) * ratio;
        // The smaller ratio makes both sides fit: 2100 x 2970 paper in 700 x 891 pixels gives
        // 0.333 and 0.3, so 0.3 is used and the page is about 630 pixels wide. The lower limits
        // above and below keep the image from being empty in a tiny window.
        const double scale = std::min(w / m_owner.m_paper.width(), h / m_owner.m_paper.height());
        return QSize(std::max(1, static_cast<int>(m_owner.m_paper.width() * scale)),
                     std::max(1, static_cast<int>(m_owner.m_paper.height() * scale)));
    }

    CPrintPreview& m_owner;
    QImage m_image;
    int m_nImagePage = 0;
};

// At least one page is assumed even for a count of 0, which keeps the range 1 .. m_nPages valid
// for the page box and for the clamp in ShowPage.
CPrintPreview::CPrintPreview(int pages, QSizeF paper, PageDrawer draw, Reprint reprint, QWidget* parent)
    : QDialog(parent), m_nPages(std::max(1, pages)), m_paper(paper), m_draw(std::move(draw)),
      m_reprint(std::move(reprint))
{
    setWindowTitle(QString::fromUtf8(kTitle));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(720, 900);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromUtf8(name));
        // Push buttons in a dialog are auto-default otherwise, and Enter typed in the page box
        // would press one of them.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    m_btnFirst = button("|<", "first");
    m_btnPrev = button("<", "previous");
    m_spPage = new QSpinBox(this);
    m_spPage->setObjectName(QStringLiteral("page"));
    m_spPage->setRange(1, m_nPages);
    bar->addWidget(m_spPage);
    m_stCount = new QLabel(QStringLiteral("/ %1").arg(m_nPages), this);
    bar->addWidget(m_stCount);
    m_btnNext = button(">", "next");
    m_btnLast = button(">|", "last");
    bar->addStretch();
    m_btnPrint = button("印刷...", "print");
    QPushButton* close = button("閉じる", "close");
    layout->addLayout(bar);
    m_view = new CPageView(*this);
    layout->addWidget(m_view, 1);
    connect(m_btnFirst, &QPushButton::clicked, this, [this] { ShowPage(1); });
    connect(m_btnPrev, &QPushButton::clicked, this, [this] { ShowPage(m_nPage - 1); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { ShowPage(m_nPage + 1); });
    connect(m_btnLast, &QPushButton::clicked, this, [this] { ShowPage(m_nPages); });
    connect(m_spPage, &QSpinBox::valueChanged, this, [this](int page) { ShowPage(page); });
    connect(m_btnPrint, &QPushButton::clicked, this, &CPrintPreview::OnPrint);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The page keys turn the pages from the page-number box too, where
    // typing a number still works.
    m_spPage->installEventFilter(this);
    // The box's inner line edit gets the filter too, so the keys are caught whichever of the two
    // widgets receives them.
    for (QLineEdit* edit : m_spPage->findChildren<QLineEdit*>())
        edit->installEventFilter(this);
    // With the focus on the view, which handles no keys itself, key presses pass up to the
    // dialog's keyPressEvent.
    m_view->setFocus();
    UpdateControls();
}

// Callers may pass numbers beyond either end, such as m_nPage - 1 on page 1; they are clamped
// here, and a request for the current page does nothing.
void CPrintPreview::ShowPage(int page)
{
    page = std::clamp(page, 1, m_nPages);
    if (page == m_nPage)
        return;
    m_nPage = page;
    UpdateControls();
    m_view->update();
}

const QImage& CPrintPreview::PageImage()
{
    return m_view->Image();
}

void CPrintPreview::UpdateControls()
{
    // Without the blocker setValue would emit valueChanged and enter ShowPage again from within
    // its own update.
    QSignalBlocker block(m_spPage);
    m_spPage->setValue(m_nPage);
    m_btnFirst->setEnabled(m_nPage > 1);
    m_btnPrev->setEnabled(m_nPage > 1);
    m_btnNext->setEnabled(m_nPage < m_nPages);
    m_btnLast->setEnabled(m_nPage < m_nPages);
}

// True means the key is used up, even at the first or last page where nothing moves; false leaves
// it to the caller's default handling.
bool CPrintPreview::TurnPage(int key, bool sideways)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!sideways)
            return false;
        ShowPage(m_nPage + (key == Qt::Key_Left ? -1 : 1));
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_Up:
        ShowPage(m_nPage - 1);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        ShowPage(m_nPage + 1);
        return true;
    case Qt::Key_Home:
        ShowPage(1);
        return true;
    case Qt::Key_End:
        ShowPage(m_nPages);
        return true;
    default:
        return false;
    }
}

// Keys that turn no page go on to QDialog, so Escape still closes the preview.
void CPrintPreview::keyPressEvent(QKeyEvent* event)
{
    if (TurnPage(event->key(), true))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

bool CPrintPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the key from the page box, which would otherwise step its own value the
    // opposite way: Up raises a spin box but goes back a page here.
    if (event->type() == QEvent::KeyPress && TurnPage(static_cast<QKeyEvent*>(event)->key(), false))
        return true;
    return QDialog::eventFilter(watched, event);
}

// A notch away from the user goes back a page.
void CPrintPreview::wheelEvent(QWheelEvent* event)
{
    // Several notches at once may point past either end; ShowPage stops at the first or last page.
    ShowPage(m_nPage - m_notches.Add(event->angleDelta().y()));
    event->accept();
}

// The range starts out as the whole job. The preview stays open afterwards, so further ranges can
// be printed from it, and an empty m_reprint is skipped because calling it would throw.
void CPrintPreview::OnPrint()
{
    CReprintDlg dlg(this);
    dlg.m_nPages = m_nPages;
    dlg.m_nFirst = 1;
    dlg.m_nLast = m_nPages;
    if (dlg.exec() == QDialog::Accepted && m_reprint)
        m_reprint(dlg.m_nFirst, dlg.m_nLast, dlg.m_nCopies);
}
