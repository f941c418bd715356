#pragma once
#include "sheets/SheetCsv.h"
#include "sheets/SheetStatics.h"
#include "support/COneMoveControl.h"
#include "views/CDataPane.h"

#include <QPointer>
#include <QRect>

#include <functional>
#include <span>

class CMeasure;

class CxListCtrl;
class QLabel;
class QMenu;
class QScrollArea;

// What the two sheet panes share: a form of numbered controls (statics,
// group box, lists) kept placed by control anchoring, scrolled when the pane
// is smaller than the form; the refresh on hints 101 and 105; and the CSV
// export and copy of the list the user worked in last.
class CSheetPane : public CDataPane {
    Q_OBJECT
public:
    struct FormControl {
        enum Kind { title, text, fixedText, group, list, movableList };
        int id;
        Kind kind;
        const char* caption;  // a list's: the proposed CSV file name without ".csv"
        QRect rect;
        unsigned anchor;   // 0: not anchored

        // The anchors the forms use: a control widens with the pane, or
        // grows with it both ways.
        static constexpr unsigned widen = OneMove::RightKeepsDistanceToRight;
        static constexpr unsigned grow = OneMove::RightKeepsDistanceToRight | OneMove::BottomKeepsDistanceToBottom;
    };

    static constexpr const char* kExportCommandText = "CSVファイルに出力(&C)...";

    void OnInitialUpdate() override;
    virtual void RefreshSheet() = 0;

    CxListCtrl* List(int id) const;
    QLabel* Static(int id) const;
    QWidget* Form() const { return m_form; }
    // The list last focused or asked for its context menu; the first list before that.
    CxListCtrl* ActiveList() const;
    void SetActiveList(CxListCtrl* list);

    // Asks for a file and an encoding and writes the active list to it.
    void ExportCsv();
    // Writes the list's CSV to path; false after telling the user why.
    bool ExportCsvTo(const CxListCtrl& list, const QString& path, CsvEncoding encoding);

protected:
    CSheetPane(CKVZViewDoc& doc, std::span<const FormControl> controls, QSize designSize, QWidget* parent);

    void OnHint(std::uint32_t hint, void* object) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Commands a pane adds to its lists' context menu after the common ones.
    virtual void AddContextCommands(QMenu& menu);

    SheetHeading Heading() const;
    // How a list's model reads the measurement shown when it asks.
    std::function<const CMeasure&()> ShownMeasure() const;
    void SetStatics(const SheetStatics& statics);

private:
    void CreateControl(const FormControl& control);
    void ShowContextMenu(CxListCtrl* list, const QPoint& pos);

    QScrollArea* m_scroll;
    QWidget* m_form;
    COneMoveControls m_anchors;
    std::vector<std::pair<CxListCtrl*, QString>> m_lists;  // with the proposed file names
    QPointer<CxListCtrl> m_active;
};
