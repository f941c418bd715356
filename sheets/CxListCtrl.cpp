/*
 * Sets up a read-only style of table for the sheets, with fixed low rows and single-row selection,
 * and fills it from a CSheetModel. A rebuild passes from the model to the column widths and then
 * to the scroll position. Copying takes the selected row's whole record from the model's list, not
 * the text of one cell.
 */
#include "sheets/CxListCtrl.h"

#include "sheets/CSheetList.h"
#include "sheets/CSheetModel.h"
#include "sheets/SheetCsv.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

CxListCtrl::CxListCtrl(bool movableColumns, QWidget* parent) : QTableView(parent)
{
    QHeaderView* rows = verticalHeader();
    rows->hide();
    // A style's own minimum row height may be above 16 pixels, so the minimum is lowered along
    // with the default.
    rows->setMinimumSectionSize(kRowHeight);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(movableColumns);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setWordWrap(false);
    setSortingEnabled(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection stays visible when another control has the focus.
    QPalette colors = palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        colors.setColor(QPalette::Inactive, role, colors.color(QPalette::Active, role));
    setPalette(colors);
}

void CxListCtrl::SetSheetModel(CSheetModel* model)
{
    // Kept beside the base class's pointer because model() gives only the general type; both must
    // be set together.
    m_model = model;
    setModel(model);
}

void CxListCtrl::Rebuild()
{
    if (!m_model)
        return;
    // The model goes first, since the widths are read from the list it rebuilds. Widths the user
    // has dragged are reset here.
    m_model->Rebuild();
    ApplyColumns();
    scrollToTop();
}

void CxListCtrl::ApplyColumns()
{
    const CSheetList& list = m_model->List();
    // Sections are addressed by logical number, so a column the user has moved still gets its own
    // width.
    for (int c = 0; c < list.ColumnCount(); ++c)
        horizontalHeader()->resizeSection(c, list.ColumnAt(c).width);
}

QString CxListCtrl::SelectedRowText() const
{
    // There is no selection model until a model is set. With single selection, front() is the only
    // selected row.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    if (!m_model || rows.isEmpty())
        return {};
    return QString::fromStdString(SheetRecordTsv(m_model->List(), m_model->Measure(), rows.front().row()));
}

void CxListCtrl::CopySelectedRow() const
{
    const QString text = SelectedRowText();
    // Without a selection the clipboard keeps what it holds.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void CxListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Handled before the base class, whose own copy would take only the current cell.
    if (event->matches(QKeySequence::Copy)) {
        CopySelectedRow();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
