#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CMeasure;

// One list of a sheet without its window: the columns it had at the last
// Rebuild, its row count, and each cell's text and tint answered on demand
// from the measurement (nothing of the rows is copied). The sheet panes show
// it through CSheetModel; kvztool and the CSV export read it directly.
class CSheetList {
public:
    enum class Align { left, center, right };

    struct Column {
        std::string stored;  // the caption as the header keeps it (a drawn header's leading flag digit included)
        std::string csvName; // the caption in full, for a CSV header line
        int width = 0;
        Align align = Align::left;
    };

    // 0xRRGGBB behind a cell drawn in black; nullopt: the system colours.
    using Tint = std::optional<std::uint32_t>;

    virtual ~CSheetList() = default;

    // Re-creates the columns for the measurement's enabled channels and takes
    // its row count.
    virtual void Rebuild(const CMeasure& measure) = 0;
    // Text of one cell; "" for a cell outside the rows of the last Rebuild.
    virtual std::string CellText(const CMeasure& measure, int row, int column) const = 0;
    virtual Tint CellTint(const CMeasure& measure, int row, int column) const;

    // The list as a table for spreadsheets (CSV, the clipboard): a header of
    // full captions and records of fields. By default a record is a row as
    // shown; a list whose rows are lines of one item (the trigger groups)
    // makes one record of each item.
    virtual std::vector<std::string> RecordHeader() const;
    virtual int RecordCount(const CMeasure& measure) const;
    virtual std::vector<std::string> Record(const CMeasure& measure, int record) const;
    // The record a row is shown in; -1 for a row outside the list.
    virtual int RecordOfRow(const CMeasure& measure, int row) const;

    int RowCount() const { return m_nRows; }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const Column& ColumnAt(int column) const { return m_columns[static_cast<std::size_t>(column)]; }
    // The caption as the screen shows it: the flag digit of a drawn header removed.
    std::string Caption(int column) const;
    // Whether the captions start with a border-flag digit (a header drawn by CHeaderCtrlEx).
    bool HasFlagDigits() const { return m_bFlagDigits; }

protected:
    explicit CSheetList(bool flagDigits) : m_bFlagDigits(flagDigits) {}

    void ClearColumns() { m_columns.clear(); }
    void AddColumn(std::string stored, std::string csvName, int width, Align align);
    void SetRowCount(int rows) { m_nRows = rows; }
    bool IsRow(int row) const { return row >= 0 && row < m_nRows; }

private:
    bool m_bFlagDigits;
    std::vector<Column> m_columns;
    int m_nRows = 0;
};

// "CH%d" with the 1-based number of a 0-based channel index.
std::string ChannelCaption(int ch);
