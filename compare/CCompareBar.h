#pragma once
#include "compare/CCompareChoice.h"
#include "compare/CCompareSet.h"

#include <QWidget>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;

// The choice bar of the comparison: one row per recording (customer,
// measurement name and measurement start, each from the store's lists), 追加
// and 削除 for rows (two to four; one when the store holds only one
// measurement), the channel check boxes (only channels some chosen recording
// uses can be ticked) and the alignment 経過時間 / 時刻. The bar reads the
// store and keeps no measurement: the window resolves what a row names.
class CCompareBar : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kAdd = "追加";
    static constexpr const char* kRemove = "削除";
    static constexpr const char* kElapsed = "経過時間";
    static constexpr const char* kTimeOfDay = "時刻";
    // After an entry the store no longer has (the row keeps what it chose).
    static constexpr const char* kNotInStore = "（ストアにありません）";

    explicit CCompareBar(const CCustomers& customers, QWidget* parent = nullptr);

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    CCompareChoice Choice(int row) const;
    std::vector<CCompareChoice> Choices() const;
    void AddRow(const CCompareChoice& choice);
    // The row's lists set to choice; what of it the store lacks stays chosen
    // in its list, marked kNotInStore.
    void SetChoice(int row, const CCompareChoice& choice);
    void RemoveRow(int row);
    // The lists anew from the store; each row keeps its choice.
    void Refill();

    // Boxes of channels outside `enabled` are disabled and unticked.
    void SetChannels(unsigned enabled, unsigned checked);
    unsigned CheckedChannels() const;
    CCompareSet::Align Alignment() const;

    // Where the window adds its own buttons, at the right end of the bar.

    QComboBox* CustomerCombo(int row) const { return m_rows.at(static_cast<std::size_t>(row)).customer; }
    QComboBox* MeasNameCombo(int row) const { return m_rows.at(static_cast<std::size_t>(row)).measName; }
    QComboBox* MeasureCombo(int row) const { return m_rows.at(static_cast<std::size_t>(row)).measure; }
    QPushButton* RemoveButton(int row) const { return m_rows.at(static_cast<std::size_t>(row)).remove; }
    QPushButton* AddButton() const { return m_btnAdd; }
    QCheckBox* ChannelBox(int ch) const { return m_channels.at(static_cast<std::size_t>(ch)); }
    QRadioButton* ElapsedButton() const { return m_rbElapsed; }
    QRadioButton* TimeOfDayButton() const { return m_rbTimeOfDay; }

signals:
    // The user chose another recording in a row.
    void RowChosen(int row);
    void AddRequested();
    void RemoveRequested(int row);
    void ChannelsChanged();
    void AlignChanged();

private:
    struct Row {
        QLabel* mark;
        QComboBox* customer;
        QComboBox* measName;
        QComboBox* measure;
        QPushButton* remove;
    };
    void FillCustomers(const Row& row, const std::string& customer);
    void FillMeasNames(const Row& row, const std::string& measName);
    void FillMeasures(const Row& row, const CTimeEx& start);
    int RowOf(const QObject* control) const;
    void UpdateButtons();
    int MeasureCount() const;

    const CCustomers& m_customers;
    QGridLayout* m_grid = nullptr;
    std::vector<Row> m_rows;
    QPushButton* m_btnAdd = nullptr;
    std::vector<QCheckBox*> m_channels;
    QRadioButton* m_rbElapsed = nullptr;
    QRadioButton* m_rbTimeOfDay = nullptr;
};
