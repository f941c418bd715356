/*
 * Builds the main window around one document and turns commands into changes to it. Tables
 * describe the commands, menus and tool bar; CreateActions makes one QAction for each command, and
 * the menus, bars and first steps share those objects. Handlers change the document, then tell the
 * views through UpdateAllViews and refresh the command states. InitialUpdate opens the store after
 * construction, and closing saves it. Dialogs from outside are plugged in as functions, and their
 * commands stay disabled until then.
 */
#include "app/CMainFrame.h"

#include "app/CAboutDlg.h"
#include "app/CAppSettings.h"
#include "app/CFirstSteps.h"
#include "app/AppLog.h"
#include "intake/CxLogFile.h"
#include "app/CToolbarIcons.h"
#include "compare/CCompareWindow.h"
#include "graphs/CViewIntvalCtrl.h"
#include "graphs/CViewIntvalGraph.h"
#include "graphs/CViewTriggerCtrl.h"
#include "graphs/CViewTriggerGraph.h"
#include "model/IErrorReporter.h"
#include "model/SheetTexts.h"
#include "print/CKVZViewView.h"
#include "print/CPrintSetupDlg.h"
#include "sheets/CSheetPane.h"
#include "sheets/CViewIntvalSheet.h"
#include "sheets/CViewTriggerSheet.h"
#include "store/CKVZViewDoc.h"
#include "store/CStoreFile.h"
#include "store/KVZHints.h"
#include "store/MergeCustomers.h"
#include "store/StoreFileKind.h"
#include "support/CElidingComboBox.h"
#include "support/CFileFolders.h"
#include "support/CxWorkProgress.h"
#include "support/MessageBoxes.h"
#include "support/ST_SplitterWnd.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <utility>

namespace {

const QString kFrameTitle = QStringLiteral("ゾルテカビュー");
const QString kFileFilter = QStringLiteral("ｿﾞﾙﾃｶ (*.kzv)");
// 開く takes a store file or a measurement data file, whatever its name;
// the first filter offers both kinds.
const char* const kOpenFileFilters[] = {
    "ストアファイル・測定データファイル (*.kzv *.DAT)",
    "ストアファイル (*.kzv KVZ.DAT)",
    "測定データファイル (*.DAT)",
    "すべてのファイル (*)",
};
// Gives the text "-1 180 -1 0", which the splitter receives as its default before the saved state
// is read.
const std::string kDefaultPaneState = QStringLiteral("%1 %2 %3 %4").arg(-1).arg(180).arg(-1).arg(0).toStdString();
const QSize kDefaultWindowSize(1024, 720);

struct CommandText {
    int id;
    const char* text;    // menu text
    const char* prompt;  // status-bar prompt "\n" tool tip
};

// Menu texts, status-bar prompts and tool tips of every command.
const CommandText kCommands[] = {
    {ID_FILE_NEW, "新規作成(&N)", "新規にファイルを作成\n新規作成"},
    {ID_FILE_OPEN, "開く(&O)...", "既存のファイルを開く\n開く"},
    {ID_FILE_SAVE, "上書き保存(&S)", "作業中のファイルを上書きして保存\n上書き保存"},
    {ID_FILE_PRINT, "印刷(&P)...", "作業中のファイルを印刷\n印刷"},
    {ID_FILE_PRINT_PREVIEW, "印刷プレビュー(&V)", "フル ページ表示\n印刷プレビュー"},
    {ID_FILE_PRINT_PDF, "PDFに出力(&F)...", "印刷するページをPDFファイルに出力\nPDFに出力"},
    {ID_FILE_PRINT_SETUP, "プリンタの設定(&R)...", "プリンタおよび印刷オプションを変更\n印刷設定"},
    {ID_DATA_IMPORT, "データのインポート(&I)...", "データのインポート\nデータのインポート"},
    {ID_DATA_EXPORT, "データのエクスポート(&O)...", "データのエクスポート\nデータのエクスポート"},
    {ID_FILE_EXPORT_CSV, "CSVファイルに出力(&C)...", "表示中のシートの一覧をCSVファイルに出力\nCSVファイルに出力"},
    {ID_APP_EXIT, "アプリケーションの終了(&X)", "アプリケーションを終了し、ファイルの保存を指示\n終了"},
    {ID_CUSTOMER_INFO, "需要家情報(&C)...", "需要家情報\n需要家情報"},
    {ID_SETT_ENV, "環境設定(&E)...", "環境設定\n環境設定"},
    {ID_SET_SERIAL, "通信設定(&C)...", "通信設定\n通信設定"},
    {ID_DATA_TRANSFER, "データの取り込み(&R)", "データの取り込み\nデータの取り込み"},
    {ID_DATA_COMPARE, "測定の比較(&M)...", "二つから四つの測定を一つの時間軸に重ねて比較\n測定の比較"},
    {ID_VIEW_INTV_GRAPH, "インターバルグラフ(&I)", "インターバルグラフ\nインターバルグラフ"},
    {ID_VIEW_INTV_SHEET, "インターバルシート(&H)", "インターバルシート\nインターバルシート"},
    {ID_VIEW_TRIG_GRAPH, "トリガーグラフ(&K)", "トリガーグラフ\nトリガーグラフ"},
    {ID_VIEW_TRIG_SHEET, "トリガーシート(&N)", "トリガーシート\nトリガーシート"},
    {ID_VIEW_TOOLBAR, "ツール バー(&T)", "ツール バーの表示/非表示\nツール バーの表示切り替え"},
    {ID_VIEW_STATUS_BAR, "ステータス バー(&S)", "ステータス バーの表示/非表示\nステータス バーの表示切り替え"},
    {ID_APP_ABOUT, "バージョン情報(&A)...", "プログラム情報、バージョン、著作権を表示\nバージョン情報"},
};

// Menus, top to bottom; 0 is a separator. One ends in the trigger order.
const struct {
    const char* title;
    std::initializer_list<int> commands;
    bool triggerOrder;
} kMenus[] = {
    {"ファイル(&F)", {ID_FILE_OPEN, 0, ID_DATA_IMPORT, ID_DATA_EXPORT, ID_FILE_EXPORT_CSV, 0, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
                      ID_FILE_PRINT_PDF, ID_FILE_PRINT_SETUP, 0, ID_APP_EXIT}, false},
    {"データ(&D)", {ID_DATA_TRANSFER, 0, ID_CUSTOMER_INFO, 0, ID_DATA_COMPARE}, false},
    {"表示(&V)", {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, 0, ID_VIEW_INTV_GRAPH, ID_VIEW_INTV_SHEET,
                  ID_VIEW_TRIG_GRAPH, ID_VIEW_TRIG_SHEET}, true},
    {"設定(&S)", {ID_SETT_ENV, ID_SET_SERIAL}, false},
    {"ヘルプ(&H)", {ID_APP_ABOUT}, false},
};

const int kToolBar[] = {ID_FILE_PRINT, 0, ID_CUSTOMER_INFO, ID_SETT_ENV, 0, ID_DATA_TRANSFER, 0,
                        ID_VIEW_INTV_GRAPH, ID_VIEW_INTV_SHEET, ID_VIEW_TRIG_GRAPH, ID_VIEW_TRIG_SHEET, 0,
                        ID_DATA_COMPARE, 0, ID_APP_ABOUT};

// Commands opened by dialogs that are installed from outside the frame.
const int kDialogCommands[] = {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_PDF, ID_DATA_IMPORT,
                               ID_DATA_EXPORT, ID_CUSTOMER_INFO, ID_SETT_ENV, ID_SET_SERIAL};

// Modes 1 and 3 are graphs, 2 and 4 are sheets; ApplyPaneMode relies on these numbers, and
// UpdateCommandStates uses them to set the check marks.
const struct {
    int mode;
    int id;
} kPaneModeCommands[] = {
    {1, ID_VIEW_INTV_GRAPH}, {2, ID_VIEW_INTV_SHEET}, {3, ID_VIEW_TRIG_GRAPH}, {4, ID_VIEW_TRIG_SHEET}};

QKeySequence ShortcutOf(int id)
{
    switch (id) {
    case ID_FILE_NEW: return QKeySequence(Qt::CTRL | Qt::Key_N);
    case ID_FILE_OPEN: return QKeySequence(Qt::CTRL | Qt::Key_O);
    case ID_FILE_SAVE: return QKeySequence(Qt::CTRL | Qt::Key_S);
    case ID_FILE_PRINT: return QKeySequence(Qt::CTRL | Qt::Key_P);
    default: return QKeySequence();
    }
}

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Stops at the first measurement found. Customers and measurement names without measurements do
// not count, so a store that holds nothing else still gets the first steps.
bool StoreHoldsAMeasurement(const CCustomers& customers)
{
    for (int c = 0; c < customers.GetCount(); ++c) {
        const CCustomer& customer = customers.GetAt(c);
        for (int n = 0; n < customer.GetCount(); ++n) {
            if (customer.GetAt(n).GetCount() > 0)
                return true;
        }
    }
    return false;
}

}  // namespace

// The order matters. Menus, bars and first steps look up actions, so CreateActions comes before
// them, and the first steps lie over a pane that CreateSplitter makes. CreateSplitter already
// updates the command states, before the first steps exist, which is why UpdateCommandStates tests
// for them.
CMainFrame::CMainFrame(CKVZViewDoc& doc, QWidget* parent)
    : QMainWindow(parent), m_doc(doc), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    ApplyPrintSetup();
    ApplySavedPlacement();
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateDialogBar();
    CreateStatusBar();
    CreateSplitter();
    CreateFirstSteps();
    CreateShortcuts();
    setAcceptDrops(true);
    UpdateCaption();
    UpdateCommandStates();
    ShowSaveProgress();
}

CMainFrame::~CMainFrame()
{
    // The document outlives the frame and its callback holds this frame's pointer, so it is taken
    // away here.
    m_doc.m_saveProgress = {};
}

// A long save (a store of years being rewritten) shows its progress; it
// cannot be cancelled halfway.
void CMainFrame::ShowSaveProgress()
{
    // A std::function must be copyable and a unique_ptr is not, so the box is held through a
    // shared pointer.
    auto box = std::make_shared<std::unique_ptr<CxWorkProgress>>();
    m_doc.m_saveProgress = [this, box](int done, int total) {
        // Tested first, so that a save of nothing (0 of 0) opens no box. A save of 500 opens it at
        // 0, moves it at each call in between and closes it at 500.
        if (done >= total)
            box->reset();
        else if (done == 0)
            *box = std::make_unique<CxWorkProgress>(this, QStringLiteral("データを保存中..."), QStringLiteral("件"),
                                                    total, false);
        else if (*box)
            (*box)->Step(done);
    };
}

void CMainFrame::ApplySavedPlacement()
{
    // The default size comes first and stays in force when there is no saved placement, or when
    // the saved one has no positive width and height; in the latter case only the position is
    // taken.
    resize(kDefaultWindowSize);
    const auto rect = AppSettings().RestoredNormalRect();
    if (!rect)
        return;
    move(rect->topLeft());
    if (rect->width() > 0 && rect->height() > 0)
        resize(rect->size());
}

void CMainFrame::CreateActions()
{
    for (const CommandText& command : kCommands) {
        // "A\nB" gives A for the status bar and B for the tool tip.
        const QStringList prompt = QString::fromUtf8(command.prompt).split(QLatin1Char('\n'));
        auto* action = new QAction(QString::fromUtf8(command.text), this);
        action->setStatusTip(prompt.value(0));
        action->setToolTip(prompt.value(1));
        action->setIcon(ToolbarIcon(command.id));
        action->setShortcut(ShortcutOf(command.id));
        // Adding the action to the window keeps its shortcut working even when no menu holds it,
        // as with Ctrl+N and Ctrl+S.
        addAction(action);
        m_actions[command.id] = action;
    }
    // The group is exclusive, so checking one of the four view commands unchecks the others.
    auto* paneModes = new QActionGroup(this);
    for (const auto& [mode, id] : kPaneModeCommands) {
        QAction* action = Action(id);
        action->setCheckable(true);
        paneModes->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode = mode] { ApplyPaneMode(mode); });
    }
    for (const int id : kDialogCommands) {
        // The handler is looked up when the command runs, so it can be installed or replaced after
        // this connection is made.
        connect(Action(id), &QAction::triggered, this, [this, id] {
            if (const auto handler = m_handlers.find(id); handler != m_handlers.end())
                handler->second();
        });
    }
    connect(Action(ID_FILE_NEW), &QAction::triggered, this, &CMainFrame::OnFileNew);
    connect(Action(ID_FILE_OPEN), &QAction::triggered, this, &CMainFrame::OnFileOpen);
    connect(Action(ID_FILE_SAVE), &QAction::triggered, this, &CMainFrame::OnFileSave);
    connect(Action(ID_FILE_PRINT_SETUP), &QAction::triggered, this, &CMainFrame::OnFilePrintSetup);
    connect(Action(ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);
    connect(Action(ID_APP_ABOUT), &QAction::triggered, this, &CMainFrame::OnAppAbout);
    connect(Action(ID_DATA_TRANSFER), &QAction::triggered, this, &CMainFrame::OnDataTransfer);
    connect(Action(ID_FILE_EXPORT_CSV), &QAction::triggered, this, &CMainFrame::OnExportCsv);
    connect(Action(ID_DATA_COMPARE), &QAction::triggered, this, &CMainFrame::OnCompare);
}

void CMainFrame::CreateMenus()
{
    for (const auto& menu : kMenus) {
        QMenu* popup = menuBar()->addMenu(QString::fromUtf8(menu.title));
        // The menus take the same action objects as the tool bar, so enabling or checking one
        // shows in both places.
        for (const int id : menu.commands) {
            if (id == 0)
                popup->addSeparator();
            else
                popup->addAction(Action(id));
        }
        if (menu.triggerOrder)
            AddTriggerOrderMenu(*popup);
    }
}

// 並び順 under the view commands: filled each time it opens, so that its
// check mark shows the order however it was set.
void CMainFrame::AddTriggerOrderMenu(QMenu& viewMenu)
{
    viewMenu.addSeparator();
    QMenu* orders = viewMenu.addMenu(QString::fromUtf8(CViewTriggerSheet::kOrderMenuText));
    orders->setObjectName(QStringLiteral("TriggerOrder"));
    connect(orders, &QMenu::aboutToShow, this, [this, orders] {
        // Drops the entries of the previous opening, which would otherwise pile up.
        orders->clear();
        if (auto* sheet = qobject_cast<CViewTriggerSheet*>(m_wndSplitter->View(1, kViewTriggerSheet)))
            sheet->FillOrderMenu(*orders);
    });
}

void CMainFrame::CreateToolBar()
{
    m_wndToolBar = addToolBar(QStringLiteral("ToolBar"));
    m_wndToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_wndToolBar->setIconSize(QSize(16, 16));
    m_wndToolBar->setMovable(true);
    for (const int id : kToolBar) {
        if (id == 0)
            m_wndToolBar->addSeparator();
        else
            m_wndToolBar->addAction(Action(id));
    }
    QAction* toggle = Action(ID_VIEW_TOOLBAR);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    // The two connections keep the menu's check mark and the bar in step, also when the bar is
    // hidden by other means. They do not loop, because setChecked with an unchanged value emits
    // nothing.
    connect(toggle, &QAction::toggled, m_wndToolBar, &QWidget::setVisible);
    connect(m_wndToolBar, &QToolBar::visibilityChanged, toggle, &QAction::setChecked);
}

void CMainFrame::CreateDialogBar()
{
    // Starts a new row, so the selection lists stand below the tool bar.
    addToolBarBreak();
    m_wndDlgBar = addToolBar(QStringLiteral("DialogBar"));
    m_wndDlgBar->setObjectName(QStringLiteral("DialogBar"));
    auto* bar = new QWidget(m_wndDlgBar);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    const auto addCombo = [&](const char* label, int width) {
        layout->addWidget(new QLabel(QString::fromUtf8(label), bar));
        // Fixed widths keep 表示 in its place whatever names the store holds.
        auto* combo = new CElidingComboBox(bar);
        combo->setFixedWidth(width);
        layout->addWidget(combo);
        return combo;
    };
    m_cmbCustomer = addCombo("需要家", 160);
    m_cmbMeasName = addCombo("測定名称", 160);
    m_cmbMeasure = addCombo("測定", 190);
    m_btnShow = new QPushButton(QStringLiteral("表示"), bar);
    layout->addWidget(m_btnShow);
    m_wndDlgBar->addWidget(bar);
    // activated is emitted for a choice by the user, not for setCurrentIndex. Code that sets an
    // index therefore calls the matching OnSelChange method itself, as RefreshDialogBar and
    // ShowMeasurement do.
    connect(m_cmbCustomer, &QComboBox::activated, this, &CMainFrame::OnSelChangeCustomer);
    connect(m_cmbMeasName, &QComboBox::activated, this, &CMainFrame::OnSelChangeMeasName);
    connect(m_btnShow, &QPushButton::clicked, this, &CMainFrame::OnShow);
}

void CMainFrame::CreateStatusBar()
{
    // The stretch of 1 lets this label take the spare width, which pushes the indicators to the
    // right.
    m_lblReady = new QLabel(QStringLiteral("レディ"));
    statusBar()->addWidget(m_lblReady, 1);
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* label = new QLabel(QString::fromLatin1(indicator));
        label->setEnabled(false);  // the keyboard's lock states are not visible to the viewer here
        statusBar()->addPermanentWidget(label);
    }
    QAction* toggle = Action(ID_VIEW_STATUS_BAR);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    connect(toggle, &QAction::toggled, statusBar(), &QWidget::setVisible);
}

void CMainFrame::CreateSplitter()
{
    m_wndSplitter = new ST_SplitterWnd(0, this);
    m_pPrintView = new CKVZViewView(m_doc);
    m_wndSplitter->CreateMainSplitter(m_pPrintView);
    auto* intervalGraph = new CViewIntvalGraph(m_doc);
    auto* triggerGraph = new CViewTriggerGraph(m_doc);
    ConnectGraph(intervalGraph);
    ConnectGraph(triggerGraph);
    // Both graphs are handed to the print view, so they have to exist by now.
    m_pPrintView->SetGraphViews(*intervalGraph, *triggerGraph);
    m_wndSplitter->AddView(1, intervalGraph);
    m_wndSplitter->AddView(1, new CViewIntvalSheet(m_doc));
    m_wndSplitter->AddView(1, triggerGraph);
    m_wndSplitter->AddView(1, new CViewTriggerSheet(m_doc));
    m_wndSplitter->AddView(0, new CViewIntvalCtrl(m_doc));
    m_wndSplitter->AddView(0, new CViewTriggerCtrl(m_doc));
    // Column 0 holds the control views and column 1 the graphs and sheets. The default is set
    // before the saved state is loaded through the reader below, which converts between the
    // splitter's std::string and the profile's QString.
    m_wndSplitter->SetDefaultPaneString(kDefaultPaneState);
    const CProfileFile profile = AppSettings().Profile();
    m_wndSplitter->LoadPaneState([&profile](const std::string& section, const std::string& key,
                                            const std::string& def) {
        return profile.GetString(Utf8(section), Utf8(key), Utf8(def)).toStdString();
    });
    setCentralWidget(m_wndSplitter);
    // A first view for the time before the store is open; InitialUpdate applies the document's own
    // mode afterwards.
    ApplyPaneMode(1);
}

// Until something is shown the data pane says what to do: with an empty
// store the first steps, otherwise how to show a measurement.
void CMainFrame::CreateFirstSteps()
{
    // Makes a function that triggers the command's action, so a button takes the same path as the
    // menu entry. The action is looked up while the page is built.
    const auto command = [this](int id) { return [action = Action(id)] { action->trigger(); }; };
    m_firstSteps = new CFirstSteps(*m_wndSplitter->widget(1));
    m_nEmptyStorePage = m_firstSteps->AddPage(
        QStringLiteral("はじめに"),
        {{QStringLiteral("ストアにはまだ測定がありません。次の順に進めてください。"), {}, {}},
         {QStringLiteral("1. 需要家と、その測定名称（測定場所）を登録します。"), QStringLiteral("需要家情報..."),
          command(ID_CUSTOMER_INFO)},
         {QStringLiteral("2. レコーダーから受信するか、レコーダーのデータを保存したテキストファイルを読み込んで、"
                         "登録した需要家と測定名称に取り込みます。"),
          QStringLiteral("データの取り込み..."), command(ID_DATA_TRANSFER)},
         {QStringLiteral("　または、ストアファイル（*.kzv、KVZ.DAT）や測定データファイルを開いて取り込みます。"),
          QStringLiteral("開く..."), command(ID_FILE_OPEN)},
         {QStringLiteral("3. 上の欄で需要家・測定名称・測定を選び、［表示］を押します。"), {}, {}}});
    m_nChooseMeasurePage = m_firstSteps->AddPage(
        QStringLiteral("測定の表示"),
        {{QStringLiteral("上の欄で需要家・測定名称・測定を選び、［表示］を押してください。"), QStringLiteral("表示"),
          [this] { OnShow(); }}});
}

void CMainFrame::UpdateFirstSteps()
{
    // A valid start time means that a measurement is shown, and the steps give way to it.
    // Otherwise the content of the store decides which page appears.
    if (m_doc.ShownMeasure().m_tmStart.IsValid())
        m_firstSteps->ShowPage(-1);
    else if (StoreHoldsAMeasurement(m_doc.m_customers))
        m_firstSteps->ShowPage(m_nChooseMeasurePage);
    else
        m_firstSteps->ShowPage(m_nEmptyStorePage);
}

// The graph's cursor readout goes to the status bar; its notices are shown
// and written to the application log.
void CMainFrame::ConnectGraph(CGraphPane* graph)
{
    connect(graph, &CGraphPane::StatusText, this, [this](const QString& text) {
        // An empty text means there is no readout, and clearing lets the normal status text come
        // back.
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    connect(graph, &CGraphPane::Notice, this, [this](const QString& text) { ShowNotice(this, text); });
}

void CMainFrame::ShowNotice(QWidget* over, const QString& text)
{
    // Written before the box opens, so the log line does not wait for the user to close it.
    AppLog().WriteLine(text.toStdString());
    MessageBoxes::ShowError(over, text);
}

void CMainFrame::CreateShortcuts()
{
    const struct {
        Qt::Key key;
        int order;
        const char* message;
    } chords[] = {
        {Qt::Key_A, 0, "トリガーシートの並びを「標準」にしました\n更新してください"},
        {Qt::Key_S, 1, "トリガーシートの並びを「受信順」にしました\n更新してください"},
        {Qt::Key_D, 2, "トリガーシートの並びを「時間順」にしました\n更新してください"},
    };
    for (const auto& chord : chords) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | chord.key), this);
        // order and message are copied into the lambda because chord ends with this loop; the
        // message pointer stays good since it points to a string literal.
        connect(shortcut, &QShortcut::activated, this,
                [this, order = chord.order, message = chord.message] { SetTriggerOrder(order, message); });
    }
    auto* next = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(next, &QShortcut::activated, this, [this] { FocusNextPane(1); });
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
    connect(previous, &QShortcut::activated, this, [this] { FocusNextPane(-1); });
}

// Gives null for an id that is not in kCommands. The code that builds menus, bars and connections
// uses the result directly, so an id added to one of the other tables needs an entry in kCommands
// too.
QAction* CMainFrame::Action(int commandId) const
{
    const auto found = m_actions.find(commandId);
    return found == m_actions.end() ? nullptr : found->second;
}

void CMainFrame::SetCommandHandler(int commandId, std::function<void()> handler)
{
    // A later handler for the same command replaces the earlier one. The update below enables the
    // command.
    m_handlers[commandId] = std::move(handler);
    UpdateCommandStates();
}

void CMainFrame::SetDataTransferDialog(DataTransferDialog dialog)
{
    m_dataTransferDialog = std::move(dialog);
    UpdateCommandStates();
}

void CMainFrame::SetDataFileImport(DataFileImport import)
{
    // No update of the states follows, because no command depends on this function: OpenFile tests
    // it at the moment of use.
    m_dataFileImport = std::move(import);
}

void CMainFrame::UpdateCommandStates()
{
    // Sets every dialog command by its handler alone; the loop further down then narrows the three
    // print commands, which also need a printable measurement. The order of the two loops must
    // stay.
    for (const int id : kDialogCommands)
        Action(id)->setEnabled(m_handlers.count(id) != 0);
    const CMeasure& shown = m_doc.ShownMeasure();
    const bool printable = IsPrintable(shown);
    for (const int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_PDF})
        Action(id)->setEnabled(m_handlers.count(id) != 0 && printable);
    // OnDataTransfer calls this dialog without a test, so the command has to stay disabled until
    // one is installed.
    Action(ID_DATA_TRANSFER)->setEnabled(static_cast<bool>(m_dataTransferDialog));
    for (const auto& [mode, id] : kPaneModeCommands)
        Action(id)->setChecked(m_doc.m_nPaneMode == mode);
    Action(ID_FILE_EXPORT_CSV)->setEnabled(ShownSheet() != nullptr);
    if (m_firstSteps)
        UpdateFirstSteps();
}

CSheetPane* CMainFrame::ShownSheet() const
{
    if (!m_wndSplitter)
        return nullptr;
    // The cast gives null when the view in column 1 is a graph, which is how the CSV command comes
    // to be disabled there.
    return qobject_cast<CSheetPane*>(m_wndSplitter->View(1, m_wndSplitter->CurrentView(1)));
}

void CMainFrame::OnExportCsv()
{
    if (CSheetPane* sheet = ShownSheet())
        sheet->ExportCsv();
}

void CMainFrame::InitialUpdate()
{
    // The views are updated on each call, but the store is opened on the first one only.
    m_doc.InitialUpdateAllViews();
    if (m_bInitialUpdateDone)
        return;
    m_bInitialUpdateDone = true;
    // When the store does not open, the interval graph chosen by CreateSplitter stays.
    if (OpenStoreWithProgress())
        ApplyPaneMode(m_doc.m_nPaneMode);
    RefreshDialogBar();
    UpdateCaption();
}

// A store of years may take a moment to open: the shared progress box shows
// how far its index has been read, and 中止 there ends the start.
bool CMainFrame::OpenStoreWithProgress()
{
    // A shift by 20 divides by 1,048,576, so 5,242,880 bytes count as 5. It also brings 64-bit
    // sizes into the box's int range.
    const auto mebibytes = [](uint64_t bytes) { return static_cast<int>(bytes >> 20); };
    std::unique_ptr<CxWorkProgress> box;
    m_doc.m_loadProgress = [&](uint64_t done, uint64_t total) {
        // The box is made at the first progress call, when the total is known; an opening that
        // reports no progress shows none.
        if (!box)
            box = std::make_unique<CxWorkProgress>(this, QStringLiteral("データを読み込み中..."), QStringLiteral("MB"),
                                                   mebibytes(total));
        // The answer of Step goes back to the code that reads the store, which is how a cancel in
        // the box reaches it.
        return box->Step(mebibytes(done));
    };
    const bool opened = m_doc.OpenStore();
    // The callback refers to the local box and mebibytes, so it must be gone before this method
    // returns.
    m_doc.m_loadProgress = {};
    // Set only when a box was shown and cancelled; a store that fails to open for another reason
    // does not end the start this way.
    m_bStartEnded = box && box->Cancelled();
    return opened;
}

void CMainFrame::ApplyPaneMode(int mode)
{
    const bool graphMode = mode == 1 || mode == 3;
    if (graphMode) {
        // Column 0 is brought back before its control view is switched, since a sheet mode may
        // have hidden it. It is hidden again below when the document's m_bSelPane is 0.
        if (m_wndSplitter->HiddenColumn() == 0)
            m_wndSplitter->ShowColumn();
        m_wndSplitter->SwitchView(0, mode == 1 ? kViewIntvalCtrl : kViewTriggerCtrl);
        if (m_doc.m_bSelPane == 0)
            m_wndSplitter->HideColumn(0);
        m_wndSplitter->SwitchView(1, mode == 1 ? kViewIntvalGraph : kViewTriggerGraph);
    } else {
        // Sheets take the whole width. A negative number means no column is hidden, so one that is
        // hidden already is not hidden twice.
        if (m_wndSplitter->HiddenColumn() < 0)
            m_wndSplitter->HideColumn(0);
        m_wndSplitter->SwitchView(1, mode == 2 ? kViewIntvalSheet : kViewTriggerSheet);
    }
    // Stored before the update, which reads it to set the check marks.
    m_doc.m_nPaneMode = mode;
    UpdateCommandStates();
}

void CMainFrame::RefreshDialogBar()
{
    m_cmbCustomer->clear();
    const CCustomers& customers = m_doc.m_customers;
    for (int i = 0; i < customers.GetCount(); ++i)
        m_cmbCustomer->addItem(Utf8(customers.GetAt(i).m_strName));
    m_cmbCustomer->setCurrentIndex(customers.GetCount() > 0 ? 0 : -1);
    // setCurrentIndex does not emit activated, so the dependent lists are filled by this call. The
    // selection goes back to the first customer, or to none in an empty store.
    OnSelChangeCustomer();
    // An open comparison window works on the same document and has to hear that the store has
    // changed.
    if (m_compareWindow)
        m_compareWindow->StoreChanged();
    UpdateCommandStates();
}

void CMainFrame::OnSelChangeCustomer()
{
    // The lists below follow the customer; none stay behind from an earlier one.
    m_cmbMeasName->clear();
    m_cmbMeasure->clear();
    const CCustomer* customer = m_doc.CustomerAt(m_cmbCustomer->currentIndex());
    if (!customer)
        return;
    for (int i = 0; i < customer->GetCount(); ++i)
        m_cmbMeasName->addItem(Utf8(customer->GetAt(i).m_strName));
    m_cmbMeasName->setCurrentIndex(customer->GetCount() > 0 ? 0 : -1);
    // Goes on to the third list, so one change of customer refills both lists below it.
    OnSelChangeMeasName();
}

void CMainFrame::OnSelChangeMeasName()
{
    m_cmbMeasure->clear();
    const CMeasures* measures = m_doc.MeasNameAt(m_cmbCustomer->currentIndex(), m_cmbMeasName->currentIndex());
    if (!measures)
        return;
    // The entries follow the order of the measurements, so a position in this list is also the
    // index that OnShow passes to MeasureAt.
    for (int i = 0; i < measures->GetCount(); ++i)
        m_cmbMeasure->addItem(Utf8(FormatJpYmdHm(measures->StartAt(i))));
    m_cmbMeasure->setCurrentIndex(measures->GetCount() > 0 ? 0 : -1);
}

void CMainFrame::OnShow()
{
    const int customer = m_cmbCustomer->currentIndex();
    const int measName = m_cmbMeasName->currentIndex();
    const int measure = m_cmbMeasure->currentIndex();
    std::shared_ptr<const CMeasure> chosen = m_doc.MeasureAt(customer, measName, measure);
    if (!chosen)
        return;  // nothing chosen, or it cannot be read (said so)
    // Safe to dereference: the same two indexes have just led to a measurement.
    const CMeasures& chosenName = *m_doc.MeasNameAt(customer, measName);
    m_doc.ShowMeasure(std::move(chosen));
    // The names are copied into the document before the views are told, so that they redraw with
    // the names that belong to the measurement.
    m_doc.m_strCustomer = m_doc.CustomerAt(customer)->m_strName;
    m_doc.m_strMeasName = chosenName.m_strName;
    for (int ch = 0; ch < 8; ++ch)
        m_doc.m_strChName[ch] = chosenName.m_strChName[ch];
    m_doc.UpdateAllViews(nullptr, KVZHint::kShow);
    // The shown measurement decides whether printing is possible and whether the first steps are
    // hidden.
    UpdateCommandStates();
}

// Makes the choice in the three lists as a user would, then shows it. It returns false at the
// first part that is not found; the lists changed up to that point keep their new selection, and
// the measurement on display stays.
bool CMainFrame::ShowMeasurement(const QString& customer, const QString& measName, const CTimeEx& start)
{
    const int c = m_cmbCustomer->findText(customer);
    if (c < 0)
        return false;
    m_cmbCustomer->setCurrentIndex(c);
    OnSelChangeCustomer();
    const int n = m_cmbMeasName->findText(measName);
    if (n < 0)
        return false;
    m_cmbMeasName->setCurrentIndex(n);
    OnSelChangeMeasName();
    const CMeasures* measures = m_doc.MeasNameAt(c, n);
    // Stays 0 when there are no measurements to search, so that case fails the same test as a
    // start time that is not found.
    int found = 0;
    const int m = measures ? measures->Find(start, &found) : 0;
    if (!found)
        return false;
    m_cmbMeasure->setCurrentIndex(m);
    OnShow();
    return true;
}

CCompareWindow* CMainFrame::CompareWindow() const
{
    return m_compareWindow.data();
}

void CMainFrame::OnCompare()
{
    if (!m_compareWindow) {
        m_compareWindow = new CCompareWindow(m_doc, this);
        // The window is destroyed when it is closed, so a later command builds a new one; while it
        // is open the command just brings it to the front.
        m_compareWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_compareWindow->SetPrinting(Printer(), [](const std::string& line) { AppLog().Write(line, true, true); });
        connect(m_compareWindow, &CCompareWindow::ShowRequested, this, &CMainFrame::ShowMeasurement);
        // Its notices are logged like those of the graphs, but the box opens over the comparison
        // window and not over the frame.
        connect(m_compareWindow, &CCompareWindow::Notice, this,
                [this](const QString& text) { ShowNotice(m_compareWindow, text); });
    }
    m_compareWindow->show();
    m_compareWindow->raise();
    m_compareWindow->activateWindow();
}

void CMainFrame::OnDataTransfer()
{
    // Asked before the dialog opens, so that nobody receives data that the store would then refuse
    // to save.
    if (m_doc.ReportSaveRefusal())
        return;
    // Received data is filed under a registered customer, so at least one has to exist.
    if (m_doc.m_customers.GetCount() == 0) {
        ErrorReporter().Report("需要家情報を登録してください", IErrorReporter::Icon::Error);
        return;
    }
    // The dialog works on a copy. When it returns false the copy is dropped and the store stays as
    // it was.
    CCustomers copy = m_doc.m_customers;
    if (!m_dataTransferDialog(copy))
        return;
    m_doc.m_customers = std::move(copy);
    static_cast<void>(m_doc.CommitStore());  // a failed save was reported; the data stays in memory
    RefreshDialogBar();
    // Cleared after the store was replaced; the update then empties the views, and the page on how
    // to show a measurement comes back.
    m_doc.ClearShownMeasure();
    m_doc.UpdateAllViews(nullptr, KVZHint::kShow);
    // Needed although RefreshDialogBar has already updated the states, because the measurement was
    // still shown at that time.
    UpdateCommandStates();
}

void CMainFrame::SetTriggerOrder(int order, const char* message)
{
    // Only the setting changes here. The views are not told, which is why the message asks the
    // user to refresh.
    m_doc.m_nTrigOrder = order;
    ErrorReporter().Report(message, IErrorReporter::Icon::None);
}

void CMainFrame::FocusNextPane(int step)
{
    QList<QWidget*> panes;
    for (int pane = 0; pane < 2; ++pane) {
        // A hidden column is left out, so the focus cannot go to a pane nobody sees.
        if (m_wndSplitter->HiddenColumn() != pane)
            panes.append(m_wndSplitter->View(pane, m_wndSplitter->CurrentView(pane)));
    }
    // Stays 0 when the focus is in neither pane, for instance in the selection lists.
    qsizetype current = 0;
    for (qsizetype i = 0; i < panes.size(); ++i) {
        // The focus may be on the view itself or on a widget inside it.
        if (panes[i] == focusWidget() || panes[i]->isAncestorOf(focusWidget()))
            current = i;
    }
    // Adding the size keeps the sum from going negative: with two panes, from pane 0 with step -1,
    // (0 - 1 + 2) % 2 gives 1. With a single pane the result is 0.
    const qsizetype next = (current + step + panes.size()) % panes.size();
    panes[next]->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::UpdateCaption()
{
    setWindowTitle(Utf8(m_doc.GetTitle()) + QStringLiteral(" - ") + kFrameTitle);
}

void CMainFrame::BringToFront()
{
    // show() alone would leave a minimized window minimized, so it is restored first.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void CMainFrame::OpenFile(const QString& path)
{
    // The kind decides the path: a store file is merged into the current store, a measurement data
    // file goes to the installed import, and the remaining kinds end in an error report.
    switch (KindOfFile(path.toStdString())) {
    case StoreFileKind::store: MergeStoreFile(path); return;
    case StoreFileKind::measurementData:
        if (m_dataFileImport)
            m_dataFileImport(path);
        return;
    case StoreFileKind::unreadable:
        ErrorReporter().Report("ファイルを開くことが出来ません\n" + path.toStdString(), IErrorReporter::Icon::Error);
        return;
    case StoreFileKind::other: break;
    }
    ErrorReporter().Report("ストアファイルでも測定データファイルでもないため、開けません\n" + path.toStdString(),
                           IErrorReporter::Icon::Error);
}

void CMainFrame::OpenFileWhenIdle(const QString& path)
{
    constexpr int kRetryMs = 300;
    // The zero delay lets the current event finish first. While a modal box or a job is active the
    // method calls itself again every 300 ms. With this as context, a waiting call is dropped when
    // the frame is destroyed.
    QTimer::singleShot(0, this, [this, path] {
        // A job with progress (before its box is up, too) finishes first.
        if (QApplication::activeModalWidget() || CxWorkProgress::Running())
            QTimer::singleShot(kRetryMs, this, [this, path] { OpenFileWhenIdle(path); });
        else
            OpenFile(path);
    });
}

void CMainFrame::MergeStoreFile(const QString& path)
{
    if (m_doc.ReportSaveRefusal())
        return;
    if (!MessageBoxes::AskYesNo(this, QStringLiteral("このファイルのデータを取り込みますか？\n%1").arg(path)))
        return;
    // Read into a separate object, so a file that cannot be read leaves the current store
    // untouched.
    CStoreData file;
    if (!CStoreFile::Read(path.toStdString(), file))
        return;
    // Merges straight into the document's customers and counts what was added and skipped.
    const CMergeCounts counts = MergeCustomers(m_doc.m_customers, file.m_customers);
    // Nothing was added, so there is nothing to save and the lists keep their selection.
    if (!counts.AddedAnything()) {
        MessageBoxes::ShowInformation(
            this, QStringLiteral("新しいデータはありませんでした\n既にあるため取り込まなかった測定：%1 件")
                      .arg(counts.skippedMeasures));
        return;
    }
    static_cast<void>(m_doc.CommitStore());  // a failed save was reported; the data stays in memory
    RefreshDialogBar();
    UpdateCommandStates();
    MessageBoxes::ShowInformation(
        this, QStringLiteral("データを取り込みました\n追加した需要家：%1 件\n追加した測定名称：%2 件\n"
                             "追加した測定：%3 件\n既にあるため取り込まなかった測定：%4 件")
                  .arg(counts.customers)
                  .arg(counts.measNames)
                  .arg(counts.measures)
                  .arg(counts.skippedMeasures));
}

void CMainFrame::OnFileNew()
{
    m_doc.OnNewDocument();
    UpdateCaption();
}

void CMainFrame::OnFileOpen()
{
    CFileFolders& folders = CFileFolders::Shared();
    const QStringList filters = OpenFileFilters();
    const QString path = QFileDialog::getOpenFileName(this, QString(), folders.StartPath(CFileFolders::kStore),
                                                      filters.join(QStringLiteral(";;")));
    // Hands the chosen path to the shared folder record, from which StartPath proposes where the
    // next dialog opens.
    folders.Remember(CFileFolders::kStore, path);
    if (!path.isEmpty())
        OpenFile(path);
}

QStringList CMainFrame::OpenFileFilters()
{
    QStringList filters;
    // The texts are UTF-8 literals. The caller joins them with ";;", the separator that
    // QFileDialog expects between filters.
    for (const char* filter : kOpenFileFilters)
        filters << QString::fromUtf8(filter);
    return filters;
}

void CMainFrame::OnFileSave()
{
    if (m_doc.ReportSaveRefusal())
        return;
    // A document with a path is saved there without a question; the dialog opens only when it has
    // none.
    QString path = Utf8(m_doc.GetPathName());
    if (path.isEmpty()) {
        CFileFolders& folders = CFileFolders::Shared();
        const QString proposed = folders.StartPath(CFileFolders::kStore, Utf8(m_doc.GetTitle()));
        path = QFileDialog::getSaveFileName(this, QString(), proposed, kFileFilter);
        folders.Remember(CFileFolders::kStore, path);
    }
    // Still empty here means that the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The path is taken over only after a successful save, so a failed one does not tie the
    // document to a file that was not written.
    if (m_doc.OnSaveDocument(path.toStdString()))
        m_doc.SetPathName(path.toStdString());
    UpdateCaption();
}

namespace {

// Searches Qt's page sizes for the stored key. An empty or unknown key, as on a first run, gives
// A4.
QPageSize PageSizeOfKey(const QString& key)
{
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const QPageSize size(static_cast<QPageSize::PageSizeId>(id));
        if (size.key() == key)
            return size;
    }
    return QPageSize(QPageSize::A4);
}

}  // namespace

// The setup of the last run, A4 portrait on the default printer at first.
void CMainFrame::ApplyPrintSetup()
{
    const CAppSettings::PrintSetup setup = AppSettings().ReadPrintSetup();
    CPrintSetupDlg::Apply({setup.printer, PageSizeOfKey(setup.paper),
                           setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait},
                          *m_printer);
}

void CMainFrame::OnFilePrintSetup()
{
    CPrintSetupDlg dialog(this);
    // The dialog starts from what the printer is set to now. On cancel, neither the printer nor
    // the profile changes.
    dialog.m_choice = CPrintSetupDlg::ChoiceOf(*m_printer);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CPrintSetupDlg::Apply(dialog.m_choice, *m_printer);
    // The paper is stored by its key, such as "A4", the form that PageSizeOfKey looks up at the
    // next start.
    AppSettings().WritePrintSetup({dialog.m_choice.printer, dialog.m_choice.pageSize.key(),
                                   dialog.m_choice.orientation == QPageLayout::Landscape});
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg dialog(this);
    dialog.exec();
}

// A print job still running ends at its current page; the window closes as
// always.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    CxWorkProgress::CancelRunning();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // normalGeometry() is the size outside the maximized or minimized state, so the next start can
    // restore both. This only fills the settings record; ExitInstance writes it to the profile.
    AppSettings().TakePlacement(normalGeometry(), isMaximized(), isMinimized());
    static_cast<void>(m_doc.SaveStore());  // a failed save was reported
    QApplication::restoreOverrideCursor();
    // Accepted whatever the save returned, so a failed save does not keep the window open.
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // The first item alone decides, as in dropEvent; a drag that starts with a web address is not
    // accepted.
    if (!urls.isEmpty() && urls.front().isLocalFile())
        event->acceptProposedAction();
}

// The first file dropped is opened once the drop has ended, so that the
// question it asks does not hold the program that dragged it.
void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.front().isLocalFile()) {
        event->acceptProposedAction();
        OpenFileWhenIdle(urls.front().toLocalFile());
    }
}
