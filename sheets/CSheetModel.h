#pragma once
#include <QAbstractTableModel>

#include <functional>
#include <memory>

class CMeasure;
class CSheetList;

// Owner data: a table model that answers every cell from the shown
// measurement when the view asks for it, through a CSheetList. It holds
// nothing of the rows; Rebuild takes the columns and the row count anew.
class CSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The header caption with its border-flag digit, for CHeaderCtrlEx.
    static constexpr int kStoredCaptionRole = Qt::UserRole;

    using MeasureSource = std::function<const CMeasure&()>;

    CSheetModel(std::unique_ptr<CSheetList> list, MeasureSource measure, QObject* parent = nullptr);
    ~CSheetModel() override;

    void Rebuild();
    const CSheetList& List() const { return *m_list; }
    const CMeasure& Measure() const { return m_measure(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::unique_ptr<CSheetList> m_list;
    MeasureSource m_measure;
};
