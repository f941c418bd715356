/*
 * Keeps two stacked panes, the sizes they have when both are shown, and at most one hidden pane
 * per orientation. Drags and HidePane store the sizes through RecordSizes; ShowPane, SwitchView
 * and LoadPaneState apply them through RecalcLayout. A layout asked for before the splitter is
 * visible stays pending until a show or resize event can do it. The Rearranging guards raise one
 * counter shared by all splitters, which IsRearranging reports.
 */
#include "ST_SplitterWnd.h"

#include <QApplication>
#include <QSplitterHandle>
#include <QStackedWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <sstream>

// Raises the shared counter while a splitter rearranges its panes.
class ST_SplitterWnd::Rearranging {
public:
    // A count lets guards nest: it returns to 0 when the outermost ends.
    Rearranging() { ++s_rearranging; }
    ~Rearranging() { --s_rearranging; }
    Rearranging(const Rearranging&) = delete;
    Rearranging& operator=(const Rearranging&) = delete;
};

CPaneState CPaneState::Parse(const std::string& text, const CPaneState& defaults)
{
    CPaneState state = defaults;
    std::istringstream in(text);
    for (int* field : {&state.hiddenColumn, &state.firstSize, &state.hiddenRow, &state.secondSize}) {
        int value = 0;
        // Stops at the first thing that is no integer: "0 150 x" sets hiddenColumn and firstSize
        // and leaves the other two at their defaults.
        if (!(in >> value))
            break;
        *field = value;
    }
    return state;
}

std::string CPaneState::Format() const
{
    // Four 32-bit integers take at most 11 characters each, with three spaces and the terminator
    // 48 in all.
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", hiddenColumn, firstSize, hiddenRow, secondSize);
    return text;
}

ST_SplitterWnd::ST_SplitterWnd(int number, QWidget* parent)
    : CFlatSplitterWnd(Qt::Horizontal, parent), m_number(number)
{
    for (int pane = 0; pane < 2; ++pane) {
        m_panes[pane] = new QStackedWidget(this);
        MakeFlatPane(*m_panes[pane]);
        addWidget(m_panes[pane]);
    }
    m_panes[0]->setMinimumSize(m_firstMin, m_firstMin);
    m_panes[1]->setMinimumSize(m_secondMin, m_secondMin);
    // With these factors a resized window gives its extra space to pane 1.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    // Handle 1 lies between the panes and exists only once both are added; Qt keeps handle 0
    // hidden.
    handle(1)->installEventFilter(this);
    connect(this, &QSplitter::splitterMoved, this, [this] { RecordSizes(); });
}

void ST_SplitterWnd::CreateMainSplitter(QWidget* mainView)
{
    m_namePrefix = "main";
    SetColumnSplitter(true);
    if (mainView) {
        m_panes[1]->addWidget(mainView);
        m_panes[1]->setCurrentWidget(mainView);
    }
}

void ST_SplitterWnd::SetColumnSplitter(bool columns)
{
    setOrientation(columns ? Qt::Horizontal : Qt::Vertical);
}

std::string ST_SplitterWnd::PaneKey() const
{
    return m_namePrefix + "_Panes_" + std::to_string(m_number);
}

void ST_SplitterWnd::LoadPaneState(const ProfileReader& read)
{
    const CPaneState fallback{m_hiddenColumn, m_firstSize, m_hiddenRow, m_secondSize};
    const CPaneState state = CPaneState::Parse(read(m_section, PaneKey(), m_defaultPanes), fallback);
    m_firstSize = state.firstSize;
    m_secondSize = state.secondSize;
    const int hidden = IsColumnSplitter() ? state.hiddenColumn : state.hiddenRow;
    // Anything but a pane of ours (a damaged value) leaves both panes shown.
    if (ValidPane(hidden) && Hidden() == -1)
        TogglePane(hidden);
    else
        RecalcLayout();
}

std::string ST_SplitterWnd::SavePaneState() const
{
    CPaneState state{m_hiddenColumn, m_firstSize, m_hiddenRow, m_secondSize};
    // Live sizes count only while both panes are laid out; otherwise the stored ones are written,
    // so a hidden pane keeps its former size.
    if (Hidden() == -1 && Available() > 0) {
        state.firstSize = sizes().value(0);
        state.secondSize = sizes().value(1);
    }
    return state.Format();
}

int ST_SplitterWnd::AddView(int pane, QWidget* view)
{
    if (!ValidPane(pane) || !view)
        return -1;
    Rearranging busy;
    m_panes[pane]->addWidget(view);
    m_panes[pane]->setCurrentWidget(view);
    m_views[pane].push_back(view);
    // The index counts m_views, not the stack's pages: pane 1's stack may also hold the main view.
    // SwitchView therefore selects by pointer.
    m_current[pane] = static_cast<int>(m_views[pane].size()) - 1;
    view->show();
    update();
    return m_current[pane];
}

void ST_SplitterWnd::SwitchView(int pane, int index)
{
    Q_ASSERT(ValidPane(pane) && index >= 0 && index < ViewCount(pane));
    if (!ValidPane(pane) || index < 0 || index >= ViewCount(pane))
        return;
    Rearranging busy;
    m_panes[pane]->setCurrentWidget(m_views[pane][index]);
    m_current[pane] = index;
    RecalcLayout();
    update();
}

int ST_SplitterWnd::ViewCount(int pane) const
{
    return ValidPane(pane) ? static_cast<int>(m_views[pane].size()) : 0;
}

QWidget* ST_SplitterWnd::View(int pane, int index) const
{
    if (index < 0 || index >= ViewCount(pane))
        return nullptr;
    return m_views[pane][index];
}

int ST_SplitterWnd::CurrentView(int pane) const
{
    return ValidPane(pane) ? m_current[pane] : -1;
}

void ST_SplitterWnd::HideColumn(int column)
{
    if (IsColumnSplitter())
        HidePane(column);
}

void ST_SplitterWnd::ShowColumn()
{
    if (IsColumnSplitter())
        ShowPane();
}

void ST_SplitterWnd::HideRow(int row)
{
    if (!IsColumnSplitter())
        HidePane(row);
}

void ST_SplitterWnd::ShowRow()
{
    if (!IsColumnSplitter())
        ShowPane();
}

void ST_SplitterWnd::TogglePane(int index)
{
    // While the other pane is hidden neither branch applies, so both panes can't be hidden at
    // once.
    if (Hidden() == -1)
        HidePane(index);
    else if (Hidden() == index)
        ShowPane();
}

void ST_SplitterWnd::HideFirstPane()
{
    if (Hidden() == -1)
        TogglePane(0);
}

void ST_SplitterWnd::HidePane(int pane)
{
    if (!ValidPane(pane) || Hidden() != -1)
        return;
    Rearranging busy;
    // Must come before Hidden() is set, because RecordSizes does nothing once a pane is hidden.
    RecordSizes();
    Hidden() = pane;
    QStackedWidget* other = m_panes[1 - pane];
    // Moves the keyboard focus out of the pane before it disappears, if the other pane has a view
    // to take it.
    if (m_panes[pane]->isAncestorOf(QApplication::focusWidget()) && other->currentWidget())
        other->currentWidget()->setFocus();
    m_panes[pane]->hide();
}

void ST_SplitterWnd::ShowPane()
{
    if (Hidden() == -1)
        return;
    Rearranging busy;
    // Hidden() still names the pane here; it is cleared next because RecalcLayout returns early
    // while one is hidden.
    m_panes[Hidden()]->show();
    Hidden() = -1;
    RecalcLayout();
}

void ST_SplitterWnd::RecordSizes()
{
    if (Hidden() != -1 || Available() <= 0)
        return;
    const QList<int> current = sizes();
    m_firstSize = current.value(0);
    m_secondSize = current.value(1);
}

int ST_SplitterWnd::Available() const
{
    if (!isVisible())
        return 0;
    const QRect area = contentsRect();
    return (IsColumnSplitter() ? area.width() : area.height()) - handleWidth();
}

void ST_SplitterWnd::RecalcLayout()
{
    if (Hidden() != -1)
        return;
    const int available = Available();
    if (available <= 0) {
        m_layoutPending = true;
        return;
    }
    m_layoutPending = false;
    // With 495 available and a first size of 150 the panes get 150 and 345. With 155 they ask for
    // 150 and 10, and QSplitter spreads the shortage.
    const int first = std::max(m_firstSize, m_firstMin);
    setSizes({first, std::max(available - first, m_secondMin)});
}

int ST_SplitterWnd::PaneSize(int pane) const
{
    // isHidden() tells of an explicit hide, so a pane whose window is not yet shown still reports
    // its size.
    if (!ValidPane(pane) || m_panes[pane]->isHidden())
        return 0;
    return IsColumnSplitter() ? m_panes[pane]->width() : m_panes[pane]->height();
}

void ST_SplitterWnd::wheelEvent(QWheelEvent* event)
{
    // The splitter has nothing to scroll and passes the wheel to nobody.
    event->accept();
}

bool ST_SplitterWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Accepted and swallowed, so the wheel does not travel from the handle to its parents.
    if (event->type() == QEvent::Wheel && watched == handle(1)) {
        event->accept();
        return true;
    }
    return CFlatSplitterWnd::eventFilter(watched, event);
}

void ST_SplitterWnd::resizeEvent(QResizeEvent* event)
{
    CFlatSplitterWnd::resizeEvent(event);
    // If there is still no room, RecalcLayout sets the flag again for a later event.
    if (m_layoutPending)
        RecalcLayout();
}

void ST_SplitterWnd::showEvent(QShowEvent* event)
{
    CFlatSplitterWnd::showEvent(event);
    if (m_layoutPending)
        RecalcLayout();
}
