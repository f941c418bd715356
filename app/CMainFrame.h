#pragma once
#include "app/CommandIds.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class CCompareWindow;
class CFirstSteps;
class CGraphPane;
class CTimeEx;
class CKVZViewDoc;
class CKVZViewView;
class CSheetPane;
class ST_SplitterWnd;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QPushButton;
class QToolBar;

// The main window: menus, toolbar, the measurement chooser (dialog bar),
// status bar and the two-column splitter that switches between the panes.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Column 1 (main) and column 0 (channel selection) view numbers.
    enum { kViewIntvalGraph = 0, kViewIntvalSheet = 1, kViewTriggerGraph = 2, kViewTriggerSheet = 3 };
    enum { kViewIntvalCtrl = 0, kViewTriggerCtrl = 1 };

    explicit CMainFrame(CKVZViewDoc& doc, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The first initial update: panes, then the store, then the chooser.
    void InitialUpdate();
    // The user ended the start from the progress box of the store's read.
    bool StartEnded() const { return m_bStartEnded; }

    void ApplyPaneMode(int mode);
    void RefreshDialogBar();
    void OnSelChangeCustomer();
    void OnSelChangeMeasName();
    void OnShow();
    // The dialog bar set to a recording, then 表示; false (nothing changed
    // but the lists) when the store has no such recording.
    bool ShowMeasurement(const QString& customer, const QString& measName, const CTimeEx& start);
    // 測定の比較: opens the window, or brings the open one to the front.
    void OnCompare();
    // The open 測定の比較 window, or nullptr.
    CCompareWindow* CompareWindow() const;
    void OnDataTransfer();
    // A file handed to the viewer (command line, drop, second start, 開く),
    // told apart by its first bytes: a store file is merged into the store
    // after a question, never replacing it; a measurement data file opens
    // the import with that file chosen; anything else is refused.
    void OpenFile(const QString& path);
    // The same, as soon as no dialog is open (a dialog may be editing a
    // copy of the customers) and no long work runs.
    void OpenFileWhenIdle(const QString& path);
    void UpdateCaption();
    void BringToFront();

    // A command whose dialog lives elsewhere (print, import, export,
    // customers, environment and communication settings): the handler runs
    // it; until one is installed the command stays disabled. The data
    // transfer takes a dialog that edits a copy of the customers and returns
    // true on OK; the frame files the copy, saves and refreshes. The viewer
    // installs them in CKVZViewApp::InitInstance.
    void SetCommandHandler(int commandId, std::function<void()> handler);
    using DataTransferDialog = std::function<bool(class CCustomers& customers)>;
    void SetDataTransferDialog(DataTransferDialog dialog);
    // The import dialog with a measurement data file already chosen.
    using DataFileImport = std::function<void(const QString& path)>;
    void SetDataFileImport(DataFileImport import);

    QAction* Action(int commandId) const;
    ST_SplitterWnd& Splitter() const { return *m_wndSplitter; }
    CKVZViewView* PrintView() const { return m_pPrintView; }
    QComboBox* CustomerCombo() const { return m_cmbCustomer; }
    QComboBox* MeasNameCombo() const { return m_cmbMeasName; }
    QComboBox* MeasureCombo() const { return m_cmbMeasure; }
    // The printer chosen with the printer setup; print jobs use it.
    QPrinter& Printer() const { return *m_printer; }
    // What to do next, over the data pane while nothing is shown.
    CFirstSteps* FirstSteps() const { return m_firstSteps; }
    // The name filters of 開く, the first one chosen.
    static QStringList OpenFileFilters();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool OpenStoreWithProgress();
    void CreateActions();
    void CreateMenus();
    void AddTriggerOrderMenu(QMenu& viewMenu);
    void CreateToolBar();
    void CreateDialogBar();
    void CreateStatusBar();
    void CreateSplitter();
    void CreateFirstSteps();
    void UpdateFirstSteps();
    void ConnectGraph(CGraphPane* graph);
    // A window's notice shown over it and written to the application log.
    void ShowNotice(QWidget* over, const QString& text);
    void CreateShortcuts();
    void ShowSaveProgress();
    void ApplySavedPlacement();
    void UpdateCommandStates();
    void SetTriggerOrder(int order, const char* message);
    void MergeStoreFile(const QString& path);
    void FocusNextPane(int step);
    // The sheet pane shown in the main column, if a sheet is shown.
    CSheetPane* ShownSheet() const;
    void OnExportCsv();
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFilePrintSetup();
    void ApplyPrintSetup();
    void OnAppAbout();

    CKVZViewDoc& m_doc;
    std::unique_ptr<QPrinter> m_printer;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;
    DataTransferDialog m_dataTransferDialog;
    DataFileImport m_dataFileImport;
    QToolBar* m_wndToolBar = nullptr;
    QToolBar* m_wndDlgBar = nullptr;
    QComboBox* m_cmbCustomer = nullptr;
    QComboBox* m_cmbMeasName = nullptr;
    QComboBox* m_cmbMeasure = nullptr;
    QPushButton* m_btnShow = nullptr;
    QLabel* m_lblReady = nullptr;
    ST_SplitterWnd* m_wndSplitter = nullptr;
    CKVZViewView* m_pPrintView = nullptr;
    CFirstSteps* m_firstSteps = nullptr;
    int m_nEmptyStorePage = -1;
    int m_nChooseMeasurePage = -1;
    bool m_bInitialUpdateDone = false;
    bool m_bStartEnded = false;
    QPointer<CCompareWindow> m_compareWindow;
};
