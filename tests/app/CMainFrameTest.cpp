#include "app/CAboutDlg.h"
#include "app/CAppSettings.h"
#include "app/CKVZViewApp.h"
#include "app/CMainFrame.h"
#include "model/IErrorReporter.h"
#include "store/CKVZViewDoc.h"
#include "store/CStoreFile.h"
#include "store/KVZHints.h"
#include "support/InterfaceFont.h"
#include "support/ST_SplitterWnd.h"
#include "tests/common/QtTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QShortcut>
#include <QToolBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CollectingReporter : public IErrorReporter {
public:
    void Report(const std::string& text, Icon icon) override { m_messages.push_back({text, icon}); }
    struct Message {
        std::string text;
        Icon icon;
    };
    std::vector<Message> m_messages;
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(m_home.isValid());
    }

    void WriteProfile(const QByteArray& text) const
    {
        QFile file(m_home.filePath(QStringLiteral("kvzview.INI")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QString Profile(const char* section, const char* key) const
    {
        return AppSettings().Profile().GetString(QString::fromLatin1(section), QString::fromLatin1(key),
                                                 QStringLiteral("<missing>"));
    }

    // A store file elsewhere holding one customer.
    QString ForeignStore(const std::string& customer) const
    {
        CStoreData data;
        data.m_customers.ElementAt(data.m_customers.FindOrAdd(customer)).m_strName = customer;
        const QString path = m_home.filePath(QStringLiteral("other.kzv"));
        EXPECT_TRUE(CStoreFile::Save(path.toStdString(), data));
        return path;
    }

    void Start(const QString& documentFile = QString())
    {
        CAppOptions options;
        options.documentFile = documentFile;
        options.homeDir = m_home.path();
        options.programDir = m_home.path();
        options.exeName = QStringLiteral("kvzview");
        options.reporter = &m_reporter;
        m_app = std::make_unique<CKVZViewApp>(options);
        ASSERT_TRUE(m_app->InitInstance());
    }

    CMainFrame& Frame() const { return *m_app->MainFrame(); }
    CKVZViewDoc& Doc() const { return *m_app->Document(); }

    CMeasure MeasureWithRows(int rows) const
    {
        CMeasure measure;
        measure.m_tmStart = CTimeEx(2024, 5, 1, 10, 0, 0);
        measure.m_bChUse[0] = 1;
        for (int i = 0; i < rows; ++i) {
            CInterval& row = measure.m_intervals.ElementAt(
                measure.m_intervals.FindOrAdd(CTimeEx(2024, 5, 1, 10, i, 0)));
            row.m_dMax[0] = 80.0;
        }
        return measure;
    }

    void AddMeasure(const std::string& customer, const std::string& name, const CMeasure& measure) const
    {
        CCustomer& c = Doc().m_customers.ElementAt(Doc().m_customers.FindOrAdd(customer));
        CMeasures& n = c.ElementAt(c.FindOrAdd(name));
        n.m_strChName[0] = "入力1";
        if (measure.m_tmStart.IsValid())
            n.ElementAt(n.FindOrAdd(measure.m_tmStart)) = measure;
    }

    QTemporaryDir m_home;
    CollectingReporter m_reporter;
    std::unique_ptr<CKVZViewApp> m_app;
};

TEST_F(MainFrameTest, SwitchesTheFourModesAndWritesStoreAndProfileOnClose)
{
    Start();
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("KVZ.DAT - ゾルテカビュー"));
    EXPECT_EQ(Doc().m_nPaneMode, 1);

    const struct {
        int command;
        int mode;
        int hiddenColumn;
        int mainView;
        int selectionView;
    } steps[] = {
        {ID_VIEW_INTV_SHEET, 2, 0, CMainFrame::kViewIntvalSheet, CMainFrame::kViewIntvalCtrl},
        {ID_VIEW_TRIG_GRAPH, 3, -1, CMainFrame::kViewTriggerGraph, CMainFrame::kViewTriggerCtrl},
        {ID_VIEW_TRIG_SHEET, 4, 0, CMainFrame::kViewTriggerSheet, CMainFrame::kViewTriggerCtrl},
        {ID_VIEW_INTV_GRAPH, 1, -1, CMainFrame::kViewIntvalGraph, CMainFrame::kViewIntvalCtrl},
    };
    for (const auto& step : steps) {
        Frame().Action(step.command)->trigger();
        EXPECT_EQ(Doc().m_nPaneMode, step.mode);
        EXPECT_EQ(Frame().Splitter().HiddenColumn(), step.hiddenColumn) << step.mode;
        EXPECT_EQ(Frame().Splitter().CurrentView(1), step.mainView) << step.mode;
        EXPECT_EQ(Frame().Splitter().CurrentView(0), step.selectionView) << step.mode;
        for (const int id : {ID_VIEW_INTV_GRAPH, ID_VIEW_INTV_SHEET, ID_VIEW_TRIG_GRAPH, ID_VIEW_TRIG_SHEET})
            EXPECT_EQ(Frame().Action(id)->isChecked(), id == step.command) << step.mode;
    }

    Frame().close();
    m_app->ExitInstance();
    EXPECT_TRUE(QFile::exists(m_home.filePath(QStringLiteral("DATA/KVZ.DAT"))));
    EXPECT_EQ(Profile("check", "RunningNum"), QStringLiteral("15685"));
    EXPECT_EQ(Profile("check", "Version"), QStringLiteral("2.0.0.2"));
    WindowPlacement wp;
    EXPECT_TRUE(CAppSettings::ParsePlacement(Profile("Window", "Placement").toStdString(), wp));
    EXPECT_TRUE(m_reporter.m_messages.empty());
}

TEST_F(MainFrameTest, SelectionColumnFollowsTheDocumentSwitch)
{
    Start();
    Doc().m_bSelPane = 0;
    Frame().Action(ID_VIEW_TRIG_GRAPH)->trigger();
    EXPECT_EQ(Frame().Splitter().HiddenColumn(), 0);
    EXPECT_EQ(Frame().Splitter().CurrentView(0), CMainFrame::kViewTriggerCtrl);
    Doc().m_bSelPane = 1;
    Frame().Action(ID_VIEW_INTV_SHEET)->trigger();
    Frame().Action(ID_VIEW_INTV_GRAPH)->trigger();
    EXPECT_EQ(Frame().Splitter().HiddenColumn(), -1);
}

TEST_F(MainFrameTest, DamagedPlacementOpensAtTheDefaultAndIsRewrittenAtExit)
{
    WriteProfile("[Window]\nPlacement=0 , 1 , -1 , -1\n");
    Start();
    EXPECT_EQ(AppSettings().m_bWpValid, 0);
    EXPECT_EQ(Frame().size(), QSize(1024, 720));
    Frame().close();
    m_app->ExitInstance();
    WindowPlacement wp;
    EXPECT_TRUE(CAppSettings::ParsePlacement(Profile("Window", "Placement").toStdString(), wp));
    EXPECT_EQ(wp.right - wp.left, 1024);
}

TEST_F(MainFrameTest, SavedPlacementIsRestored)
{
    WriteProfile("[Window]\nPlacement=0 , 1 , -1 , -1 , -1 , -1 , 40 , 30 , 840 , 630\n");
    Start();
    EXPECT_EQ(Frame().size(), QSize(800, 600));
}

TEST_F(MainFrameTest, DialogBarChoosesAndShowsAMeasurement)
{
    Start();
    AddMeasure("需要家B", "測定1", MeasureWithRows(3));
    AddMeasure("需要家A", "空の測定", CMeasure{});
    Frame().RefreshDialogBar();

    ASSERT_EQ(Frame().CustomerCombo()->count(), 2);
    EXPECT_EQ(Frame().CustomerCombo()->currentText(), QStringLiteral("需要家A"));
    EXPECT_EQ(Frame().MeasNameCombo()->currentText(), QStringLiteral("空の測定"));
    EXPECT_EQ(Frame().MeasureCombo()->count(), 0);
    Frame().OnShow();
    EXPECT_TRUE(Doc().m_strCustomer.empty());

    Frame().CustomerCombo()->setCurrentIndex(1);
    Frame().OnSelChangeCustomer();
    ASSERT_EQ(Frame().MeasureCombo()->count(), 1);
    EXPECT_EQ(Frame().MeasureCombo()->itemText(0), QStringLiteral("2024年 5月 1日 10時00分"));
    Frame().OnShow();
    EXPECT_EQ(Doc().m_strCustomer, "需要家B");
    EXPECT_EQ(Doc().m_strMeasName, "測定1");
    EXPECT_EQ(Doc().m_strChName[0], "入力1");
    EXPECT_EQ(Doc().ShownMeasure().m_intervals.GetCount(), 3);
}

TEST_F(MainFrameTest, LongNamesLeaveTheDialogBarWhereItWas)
{
    UseInterfaceFont();
    Start();
    AddMeasure("需要家", "測定", MeasureWithRows(1));
    Frame().RefreshDialogBar();
    QPushButton* show = nullptr;
    for (QPushButton* button : Frame().findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("表示"))
            show = button;
    }
    ASSERT_NE(show, nullptr);
    const QPoint before = show->mapTo(&Frame(), QPoint(0, 0));
    const int customerWidth = Frame().CustomerCombo()->width();

    AddMeasure("株式会社ゾルテカ電機製作所 第二工場 東棟 高圧受電設備 監視盤", "二〇二四年度 定期点検 第三回 夜間連続測定", MeasureWithRows(1));
    Frame().RefreshDialogBar();
    Frame().CustomerCombo()->setCurrentIndex(1);
    Frame().OnSelChangeCustomer();
    QApplication::processEvents();
    EXPECT_EQ(show->mapTo(&Frame(), QPoint(0, 0)), before);
    EXPECT_EQ(Frame().CustomerCombo()->width(), customerWidth);
    const QString pictures = qEnvironmentVariable("KVZ_PICTURES");
    if (!pictures.isEmpty()) {
        EXPECT_TRUE(Frame().grab().save(QDir(pictures).filePath(QStringLiteral("main-window.png"))));
    }
}

TEST_F(MainFrameTest, EmptyStoreLeavesTheChooserEmpty)
{
    Start();
    EXPECT_EQ(Frame().CustomerCombo()->count(), 0);
    EXPECT_EQ(Frame().MeasNameCombo()->count(), 0);
    EXPECT_EQ(Frame().MeasureCombo()->count(), 0);
    Frame().OnShow();
    EXPECT_FALSE(Doc().ShownMeasure().m_tmStart.IsValid());
}

TEST_F(MainFrameTest, CommandsWithoutTheirDialogsAreDisabled)
{
    Start();
    for (const int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW})
        EXPECT_FALSE(Frame().Action(id)->isEnabled()) << id;
    for (const int id : {ID_APP_ABOUT, ID_FILE_PRINT_SETUP, ID_APP_EXIT, ID_VIEW_INTV_GRAPH, ID_FILE_NEW,
                         ID_DATA_IMPORT, ID_DATA_EXPORT, ID_CUSTOMER_INFO, ID_SETT_ENV, ID_SET_SERIAL,
                         ID_DATA_TRANSFER})
        EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;

    int opened = 0;
    Frame().SetCommandHandler(ID_SETT_ENV, [&opened] { ++opened; });
    ASSERT_TRUE(Frame().Action(ID_SETT_ENV)->isEnabled());
    Frame().Action(ID_SETT_ENV)->trigger();
    EXPECT_EQ(opened, 1);
}

TEST_F(MainFrameTest, PrintNeedsMoreThanOneRowOrTrigger)
{
    Start();
    Frame().SetCommandHandler(ID_FILE_PRINT, [] {});
    AddMeasure("c", "n", MeasureWithRows(1));
    Frame().RefreshDialogBar();
    Frame().OnShow();
    EXPECT_FALSE(Frame().Action(ID_FILE_PRINT)->isEnabled());

    AddMeasure("c", "n", MeasureWithRows(2));
    Frame().RefreshDialogBar();
    Frame().OnShow();
    EXPECT_TRUE(Frame().Action(ID_FILE_PRINT)->isEnabled());
}

TEST_F(MainFrameTest, PreviewAndPdfAreEnabledAsPrintIs)
{
    Start();
    EXPECT_EQ(Frame().Action(ID_FILE_PRINT_PDF)->text(), QStringLiteral("PDFに出力(&F)..."));
    for (const bool printable : {false, true}) {
        AddMeasure("c", "n", MeasureWithRows(printable ? 2 : 1));
        Frame().RefreshDialogBar();
        Frame().OnShow();
        for (const int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_PDF})
            EXPECT_EQ(Frame().Action(id)->isEnabled(), printable) << id;
    }
}

TEST_F(MainFrameTest, DataTransferNeedsACustomerAndSavesWhatItFiled)
{
    Start();
    Frame().SetDataTransferDialog([this](CCustomers& customers) {
        CCustomer& customer = customers.ElementAt(0);
        CMeasures& name = customer.ElementAt(customer.FindOrAdd("受信"));
        const CMeasure received = MeasureWithRows(2);
        name.ElementAt(name.FindOrAdd(received.m_tmStart)) = received;
        return true;
    });
    Frame().OnDataTransfer();
    ASSERT_EQ(m_reporter.m_messages.size(), 1u);
    EXPECT_EQ(m_reporter.m_messages[0].text, "需要家情報を登録してください");
    EXPECT_EQ(m_reporter.m_messages[0].icon, IErrorReporter::Icon::Error);

    AddMeasure("需要家", "既存", MeasureWithRows(1));
    Frame().RefreshDialogBar();
    Frame().OnShow();
    ASSERT_TRUE(Doc().ShownMeasure().m_tmStart.IsValid());
    Frame().OnDataTransfer();
    EXPECT_FALSE(Doc().ShownMeasure().m_tmStart.IsValid());
    EXPECT_EQ(Frame().MeasNameCombo()->count(), 2);

    CKVZViewDoc reread(AppSettings().m_strDataDir);
    ASSERT_TRUE(reread.OnOpenDocument(reread.StorePath()));
    ASSERT_EQ(reread.m_customers.GetCount(), 1);
    EXPECT_EQ(reread.m_customers.GetAt(0).GetCount(), 2);
}

TEST_F(MainFrameTest, TriggerSheetOrderChordsSetTheOrderWithTheirMessage)
{
    Start();
    const struct {
        QKeySequence keys;
        int order;
        const char* message;
    } chords[] = {
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), 1, "トリガーシートの並びを「受信順」にしました\n更新してください"},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), 2, "トリガーシートの並びを「時間順」にしました\n更新してください"},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), 0, "トリガーシートの並びを「標準」にしました\n更新してください"},
    };
    for (const auto& chord : chords) {
        m_reporter.m_messages.clear();
        for (QShortcut* shortcut : Frame().findChildren<QShortcut*>()) {
            if (shortcut->key() == chord.keys)
                emit shortcut->activated();
        }
        EXPECT_EQ(Doc().m_nTrigOrder, chord.order);
        ASSERT_EQ(m_reporter.m_messages.size(), 1u);
        EXPECT_EQ(m_reporter.m_messages[0].text, chord.message);
        EXPECT_EQ(m_reporter.m_messages[0].icon, IErrorReporter::Icon::None);
    }
}

TEST_F(MainFrameTest, StatusBarPromptsAndToolTipsCarryTheCommandTexts)
{
    Start();
    EXPECT_EQ(Frame().Action(ID_DATA_TRANSFER)->statusTip(), QStringLiteral("データの取り込み"));
    EXPECT_EQ(Frame().Action(ID_DATA_TRANSFER)->toolTip(), QStringLiteral("データの取り込み"));
    EXPECT_EQ(Frame().Action(ID_FILE_PRINT)->statusTip(), QStringLiteral("作業中のファイルを印刷"));
    EXPECT_EQ(Frame().Action(ID_FILE_PRINT)->toolTip(), QStringLiteral("印刷"));
    EXPECT_EQ(Frame().Action(ID_FILE_PRINT)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_FALSE(Frame().Action(ID_VIEW_TRIG_SHEET)->icon().isNull());
}

TEST_F(MainFrameTest, StoreNamedOnTheCommandLineSeedsAMissingStore)
{
    Start(ForeignStore("持ち込み"));
    ASSERT_EQ(Frame().CustomerCombo()->count(), 1);
    EXPECT_EQ(Frame().CustomerCombo()->currentText(), QStringLiteral("持ち込み"));
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("KVZ.DAT - ゾルテカビュー"));
}

TEST_F(MainFrameTest, StoreNamedOnTheCommandLineGivesWayToTheStoreFile)
{
    CStoreData stored;
    stored.m_customers.ElementAt(stored.m_customers.FindOrAdd("保存済み")).m_strName = "保存済み";
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("DATA"))));
    ASSERT_TRUE(CStoreFile::Save(m_home.filePath(QStringLiteral("DATA/KVZ.DAT")).toStdString(), stored));
    Start(ForeignStore("持ち込み"));
    ASSERT_EQ(Frame().CustomerCombo()->count(), 1);
    EXPECT_EQ(Frame().CustomerCombo()->currentText(), QStringLiteral("保存済み"));
}

TEST_F(MainFrameTest, DroppedStoreReplacesTheStoreInMemoryOnly)
{
    Start();
    ASSERT_TRUE(Frame().OpenDocumentFile(ForeignStore("落とした")));
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("other.kzv - ゾルテカビュー"));
    EXPECT_EQ(Frame().CustomerCombo()->currentText(), QStringLiteral("落とした"));

    Frame().close();
    CKVZViewDoc reread(AppSettings().m_strDataDir);
    ASSERT_TRUE(reread.OnOpenDocument(reread.StorePath()));
    ASSERT_EQ(reread.m_customers.GetCount(), 1);
    EXPECT_EQ(reread.m_customers.GetAt(0).m_strName, "落とした");
}

TEST_F(MainFrameTest, NewDocumentKeepsTheStoreUnderTheDefaultTitle)
{
    Start();
    AddMeasure("需要家", "測定", MeasureWithRows(1));
    Frame().Action(ID_FILE_NEW)->trigger();
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("無題 - ゾルテカビュー"));
    EXPECT_EQ(Doc().m_customers.GetCount(), 1);
}

TEST_F(MainFrameTest, OpeningAStoreRemembersItsFolderInTheProfile)
{
    Start();
    ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("保管")));
    const QString folder = m_home.filePath(QStringLiteral("保管"));
    const QString store = QDir(folder).filePath(QStringLiteral("other.kzv"));
    ASSERT_TRUE(QFile::rename(ForeignStore("保管庫"), store));
    {
        ModalWatch<QFileDialog> answer([&store](QFileDialog* dialog) {
            dialog->selectFile(store);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        Frame().Action(ID_FILE_OPEN)->trigger();
        ASSERT_TRUE(answer.Seen());
    }
    EXPECT_EQ(Profile("Folders", "Store"), folder);
    EXPECT_EQ(Frame().CustomerCombo()->currentText(), QStringLiteral("保管庫"));

    Frame().close();
    m_app.reset();
    Start();
    QString openedIn;
    ModalWatch<QFileDialog> look([&openedIn](QFileDialog* dialog) {
        openedIn = dialog->directory().absolutePath();
        dialog->reject();
    });
    Frame().Action(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(openedIn, folder);
}

TEST(AboutBox, ShowsProductVersionAndNotice)
{
    TestApp();
    CAboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(CAboutDlg::ProductName(), QStringLiteral("KVZView アプリケーション"));
    EXPECT_EQ(CAboutDlg::VersionLine(), QStringLiteral("Version：2.0.0.2"));
    EXPECT_FALSE(CAboutDlg::LegalNotice().isEmpty());
}

TEST_F(MainFrameTest, SplitterStartsFromTheDefaultLayoutAndTheProfileValue)
{
    Start();
    EXPECT_EQ(Frame().Splitter().PaneKey(), "main_Panes_0");
    QApplication::processEvents();
    EXPECT_EQ(Frame().Splitter().PaneSize(0), 180);
}

TEST_F(MainFrameTest, ProfileHidingTheSelectionColumnGivesWayToModeOne)
{
    WriteProfile("[SplitterWnd]\nmain_Panes_0=0 200 -1 300\n");
    Start();
    EXPECT_EQ(Doc().m_nPaneMode, 1);
    EXPECT_EQ(Frame().Splitter().HiddenColumn(), -1);
    Frame().Action(ID_VIEW_INTV_SHEET)->trigger();
    EXPECT_EQ(Frame().Splitter().HiddenColumn(), 0);
}

TEST_F(MainFrameTest, ToolBarHoldsTheCommandsInOrder)
{
    Start();
    const auto* toolBar = Frame().findChild<QToolBar*>(QStringLiteral("ToolBar"));
    ASSERT_NE(toolBar, nullptr);
    const int expected[] = {ID_FILE_PRINT, 0, ID_CUSTOMER_INFO, ID_SETT_ENV, 0, ID_DATA_TRANSFER, 0,
                            ID_VIEW_INTV_GRAPH, ID_VIEW_INTV_SHEET, ID_VIEW_TRIG_GRAPH, ID_VIEW_TRIG_SHEET, 0,
                            ID_APP_ABOUT};
    const QList<QAction*> actions = toolBar->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(expected)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (expected[i] == 0)
            EXPECT_TRUE(actions[i]->isSeparator()) << i;
        else
            EXPECT_EQ(actions[i], Frame().Action(expected[i])) << i;
    }
}

TEST_F(MainFrameTest, F6MovesTheFocusBetweenTheShownPanes)
{
    Start();
    QShortcut* next = nullptr;
    for (QShortcut* shortcut : Frame().findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(Qt::Key_F6))
            next = shortcut;
    }
    ASSERT_NE(next, nullptr);
    QWidget* selection = Frame().Splitter().View(0, Frame().Splitter().CurrentView(0));
    QWidget* graph = Frame().Splitter().View(1, Frame().Splitter().CurrentView(1));
    selection->setFocus();
    const auto focused = [this](QWidget* pane) {
        return Frame().focusWidget() == pane || pane->isAncestorOf(Frame().focusWidget());
    };
    emit next->activated();
    EXPECT_TRUE(focused(graph));
    emit next->activated();
    EXPECT_TRUE(focused(selection));
}

}  // namespace
