/*
 * Builds a popup whose child widgets are placed by hand rather than by a Qt layout. A change of
 * text or a newly shown bar stores its state first and then goes through LayOut, which measures,
 * places, grows the window and ends by pumping messages. A new bar position skips the layout and
 * only pumps. The owner is kept disabled while the popup exists, and the destructor enables it
 * again only if this popup was what disabled it.
 */
#include "CxInformationDlg.h"

#include "CPictureEx.h"
#include "PumpMessages.h"
#include "XGDI.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>

namespace {

constexpr int kFontTenthsOfPoint = 110;
constexpr QSize kDesignSize(280, 70);

// Texts may come with Windows line ends.
QString UnixLines(const QString& text)
{
    QString lines = text;
    return lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

CxInformationDlg::CxInformationDlg(const QString& firstText, QWidget* owner, const QString& caption)
    : QDialog(owner), m_owner(owner), m_firstText(UnixLines(firstText))
{
    setModal(false);
    setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
    QFont font;
    XGDI::CreateWindowFont("ＭＳ Ｐゴシック", this, font, kFontTenthsOfPoint, false);
    setFont(font);
    resize(kDesignSize);

    m_animation = new CPictureEx(this);
    m_animation->move(kMargin / 2, kMargin);
    m_first = new QLabel(this);
    m_second = new QLabel(this);
    for (auto& bar : m_progress) {
        bar = new QProgressBar(this);
        bar->setEnabled(false);
        bar->hide();
    }
    m_progressHeight = m_progress[0]->sizeHint().height();

    m_animation->Draw();
    LayOut();
    CentreOnOwner();
    // An owner that is already disabled is left alone and not noted, so with two popups on one
    // owner, closing the second does not enable it while the first is still up. This comes before
    // show() so that the pumped events find the owner disabled.
    if (m_owner && m_owner->isEnabled()) {
        m_owner->setEnabled(false);
        m_disabledOwner = true;
    }
    show();
    PumpMessages();
}

CxInformationDlg::~CxInformationDlg()
{
    if (m_disabledOwner && m_owner)
        m_owner->setEnabled(true);
}

void CxInformationDlg::SetFirstText(const QString& text)
{
    m_firstText = UnixLines(text);
    LayOut();
}

void CxInformationDlg::SetSecondText(const QString& text)
{
    m_secondText = UnixLines(text);
    LayOut();
}

void CxInformationDlg::ShowProgress(int bar, int minimum, int maximum)
{
    QProgressBar* progress = ProgressBar(bar);
    progress->setRange(minimum, maximum);
    progress->setValue(minimum);
    progress->setEnabled(true);
    // The bar must be shown before LayOut runs, because LayOut skips hidden bars.
    progress->show();
    LayOut();
}

void CxInformationDlg::SetProgress(int bar, int position)
{
    ProgressBar(bar)->setValue(position);
    PumpMessages();
}

int CxInformationDlg::LeftMargin() const
{
    // The animation starts at x 5, so text begins 5 pixels past its right edge: an animation 40
    // wide gives a left margin of 50.
    return m_animation->isHidden() ? kMargin : m_animation->width() + kMargin;
}

void CxInformationDlg::LayOut()
{
    const QFontMetrics fm(font());
    const int left = LeftMargin();
    int textWidth = std::max(0, width() - left - kMargin);
    int y = kMargin;
    std::vector<std::pair<QLabel*, QRect>> placed;
    for (auto [label, text] : {std::pair{m_first, m_firstText}, std::pair{m_second, m_secondText}}) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
        if (text.isEmpty())
            continue;
        // Without a wrap flag the text breaks only at its own newlines, so a long line widens the
        // window instead of folding.
        const QRect bounds = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, text);
        textWidth = std::max(textWidth, bounds.width());
        placed.push_back({label, QRect(left, y, bounds.width(), bounds.height())});
        y += bounds.height();
    }
    for (auto& [label, rect] : placed)
        label->setGeometry(rect.x(), rect.y(), textWidth, rect.height());
    for (QProgressBar* bar : m_progress) {
        if (bar->isHidden())
            continue;
        y += kProgressGap;
        bar->setGeometry(left, y, textWidth, m_progressHeight);
        y += m_progressHeight;
    }
    const int bottom = std::max(y, m_animation->geometry().bottom() + 1) + kMargin;
    // The window grows but does not shrink. With a left margin of 10, a text 300 wide turns the
    // design width of 280 into 320, and a shorter text later keeps 320.
    resize(std::max(width(), left + textWidth + kMargin), std::max(height(), bottom));
    PumpMessages();
}

void CxInformationDlg::CentreOnOwner()
{
    QRect area;
    if (m_owner)
        area = m_owner->frameGeometry();
    else if (const QScreen* screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    if (m_owner && m_owner->parentWidget())
        area.moveTopLeft(m_owner->parentWidget()->mapToGlobal(area.topLeft()));
    if (area.isValid())
        move(area.center() - rect().center());
}
