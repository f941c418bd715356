#pragma once
#include <QTableView>

class CSheetModel;

// A sheet's list: rows 16 pixels high, one row selected at a time and shown
// selected even without the focus, grid lines, no sorting. Ctrl+C puts the
// record of the selected row (the row, or the whole trigger group it belongs
// to) with the header line on the clipboard as tab-separated text.
class CxListCtrl : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 16;

    // movableColumns: the user may drag columns to another place.
    explicit CxListCtrl(bool movableColumns, QWidget* parent = nullptr);

    void SetSheetModel(CSheetModel* model);
    CSheetModel* SheetModel() const { return m_model; }
    // Takes the columns and rows anew from the document and shows the first row.
    void Rebuild();
    // Header line and the selected row's record as tab-separated text; empty
    // without a selection.
    QString SelectedRowText() const;
    void CopySelectedRow() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyColumns();

    CSheetModel* m_model = nullptr;
};
