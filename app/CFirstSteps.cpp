/*
 * Lays a widget over a pane and shows one of several pages of instructions on it. The constructor
 * leaves it hidden; AddPage builds the pages and returns their numbers, and ShowPage picks one or
 * hides the whole. An event filter on the pane keeps the cover at the pane's size.
 */
#include "app/CFirstSteps.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTextWidth = 460;  // pixels: lines short enough to read at a glance

QLabel* WrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Plain text is shown literally; by default a label may take its text for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFixedWidth(kTextWidth);
    return label;
}

}  // namespace

CFirstSteps::CFirstSteps(QWidget& pane) : QWidget(&pane), m_pane(pane), m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("FirstSteps"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    // Spare height is split one part above and two below, so 300 spare pixels put the page 100
    // from the top.
    layout->addStretch(1);
    layout->addWidget(m_pages, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    m_pane.installEventFilter(this);
    hide();
}

int CFirstSteps::AddPage(const QString& heading, const std::vector<Step>& steps)
{
    auto* page = new QWidget(m_pages);
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(12);
    auto* title = new QLabel(heading, page);
    QFont bigger = title->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.4);
    bigger.setBold(true);
    title->setFont(bigger);
    grid->addWidget(title, 0, 0, 1, 2);
    int row = 1;
    for (const Step& step : steps) {
        grid->addWidget(WrappedLabel(step.text, page), row, 0, Qt::AlignTop);
        if (!step.button.isEmpty()) {
            auto* button = new QPushButton(step.button, page);
            // run is used only for steps with a button; a step without one may leave it empty.
            connect(button, &QPushButton::clicked, this, step.run);
            grid->addWidget(button, row, 1, Qt::AlignTop);
        }
        ++row;
    }
    // The stack's index serves as the page number. Pages are not removed, so it stays valid.
    return m_pages->addWidget(page);
}

void CFirstSteps::ShowPage(int page)
{
    if (page < 0) {
        hide();
        return;
    }
    m_pages->setCurrentIndex(page);
    // Sized and raised before it is shown, so that it appears in place and above the pane's other
    // children.
    CoverPane();
    raise();
    show();
}

void CFirstSteps::CoverPane()
{
    setGeometry(m_pane.contentsRect());
}

bool CFirstSteps::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_pane && event->type() == QEvent::Resize)
        CoverPane();
    // The event is passed on, so the pane still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
