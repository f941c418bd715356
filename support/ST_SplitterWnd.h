#pragma once
#include "CFlatSplitterWnd.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class QStackedWidget;

// Pane state as kept in the profile: "%d %d %d %d" = hidden column, first
// size, hidden row, second size (-1: nothing hidden).
struct CPaneState {
    int hiddenColumn = -1;
    int firstSize = 100;
    int hiddenRow = -1;
    int secondSize = 100;
    // Reads as many leading integers as the text holds; the rest keep the
    // values of `defaults`.
    static CPaneState Parse(const std::string& text, const CPaneState& defaults);
    std::string Format() const;
    friend bool operator==(const CPaneState&, const CPaneState&) = default;
};

// The main window's two-pane splitter: a list of views per pane with
// switching between them, hiding and showing one pane while the other takes
// the whole space, and the initial sizes and hidden pane from the profile.
class ST_SplitterWnd : public CFlatSplitterWnd {
    Q_OBJECT
public:
    // Reads one profile value: (section, key, default) -> value.
    using ProfileReader =
        std::function<std::string(const std::string& section, const std::string& key, const std::string& def)>;

    explicit ST_SplitterWnd(int number, QWidget* parent = nullptr);

    // Columns, name prefix "main", and the main view in pane 1 (not in the
    // pane's view list: the first AddView on pane 1 covers it).
    void CreateMainSplitter(QWidget* mainView);

    void SetColumnSplitter(bool columns);
    bool IsColumnSplitter() const { return orientation() == Qt::Horizontal; }
    void SetNamePrefix(const std::string& prefix) { m_namePrefix = prefix; }
    void SetProfileSection(const std::string& section) { m_section = section; }
    void SetDefaultPaneString(const std::string& text) { m_defaultPanes = text; }
    std::string PaneKey() const;  // "%s_Panes_%d"

    void LoadPaneState(const ProfileReader& read);
    std::string SavePaneState() const;

    // Takes ownership of view; returns its index in the pane's list, or -1.
    int AddView(int pane, QWidget* view);
    void SwitchView(int pane, int index);
    int ViewCount(int pane) const;
    QWidget* View(int pane, int index) const;
    int CurrentView(int pane) const;

    void HideColumn(int column);
    void ShowColumn();
    void HideRow(int row);
    void ShowRow();
    void TogglePane(int index);
    void HideFirstPane();
    int HiddenColumn() const { return m_hiddenColumn; }
    int HiddenRow() const { return m_hiddenRow; }

    // Pane 0 at its ideal size, pane 1 taking the rest.
    void RecalcLayout();
    int PaneSize(int pane) const;

    // Set while a splitter rearranges its panes.
    static bool IsRearranging() { return s_rearranging > 0; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Rearranging;
    int& Hidden() { return IsColumnSplitter() ? m_hiddenColumn : m_hiddenRow; }
    int Hidden() const { return IsColumnSplitter() ? m_hiddenColumn : m_hiddenRow; }
    bool ValidPane(int pane) const { return pane == 0 || pane == 1; }
    void HidePane(int pane);
    void ShowPane();
    void RecordSizes();
    int Available() const;  // 0 until the splitter is shown

    static inline int s_rearranging = 0;

    int m_number;
    std::string m_defaultPanes = "-1 150 -1 150";
    std::string m_namePrefix;
    std::string m_section = "SplitterWnd";
    int m_hiddenColumn = -1;
    int m_hiddenRow = -1;
    int m_firstSize = 100;
    int m_secondSize = 100;
    int m_firstMin = 10;
    int m_secondMin = 10;
    bool m_layoutPending = false;
    std::array<QStackedWidget*, 2> m_panes{};
    std::array<std::vector<QWidget*>, 2> m_views;
    std::array<int, 2> m_current{0, 0};
};
