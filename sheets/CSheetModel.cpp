/*
 * Adapts a CSheetList to Qt's table views. Each cell text or tint request calls the measure source
 * afresh and passes the measurement to the list, while the columns and the row count stay as the
 * last Rebuild left them. A change in the number of rows or channels therefore reaches the views
 * only through Rebuild.
 */
#include "sheets/CSheetModel.h"

#include "sheets/CSheetList.h"

#include <QColor>

namespace {

Qt::Alignment AlignmentOf(CSheetList::Align align)
{
    switch (align) {
    case CSheetList::Align::left: return Qt::AlignLeft | Qt::AlignVCenter;
    case CSheetList::Align::center: return Qt::AlignCenter;
    default: return Qt::AlignRight | Qt::AlignVCenter;
    }
}

QColor ColorOf(std::uint32_t rgb)
{
    // 0xE6FFE6 gives 230, 255, 230. The red part is not masked, so the top byte of rgb must be
    // zero.
    return QColor(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
}

}  // namespace

CSheetModel::CSheetModel(std::unique_ptr<CSheetList> list, MeasureSource measure, QObject* parent)
    : QAbstractTableModel(parent), m_list(std::move(list)), m_measure(std::move(measure))
{
}

// Defined here because deleting the list needs the complete CSheetList, which the header only
// declares.
CSheetModel::~CSheetModel() = default;

void CSheetModel::Rebuild()
{
    // The list replaces its columns between these two calls; the reset makes the views drop
    // indexes that may no longer exist.
    beginResetModel();
    m_list->Rebuild(m_measure());
    endResetModel();
}

int CSheetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_list->RowCount();
}

int CSheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_list->ColumnCount();
}

QVariant CSheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(m_list->CellText(m_measure(), index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(m_list->ColumnAt(index.column()).align));
    case Qt::BackgroundRole:
        if (const auto tint = m_list->CellTint(m_measure(), index.row(), index.column()))
            return ColorOf(*tint);
        return {};
    case Qt::ForegroundRole:
        // A tinted cell sets both colours, so its text does not depend on the palette; an untinted
        // one leaves both to the view.
        if (m_list->CellTint(m_measure(), index.row(), index.column()))
            return QColor(Qt::black);
        return {};
    default:
        return {};
    }
}

QVariant CSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_list->ColumnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(m_list->Caption(section));
    case kStoredCaptionRole: return QString::fromStdString(m_list->ColumnAt(section).stored);
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(m_list->ColumnAt(section).align));
    default: return {};
    }
}
