/*
 * Drives the whole main window in process: a fixture test starts the application on a temporary
 * home folder, issues commands and checks window, document, store file and profile. Profiles and
 * stores a start must find are planted before Start(). Later data goes into the document through
 * AddMeasure, then RefreshDialogBar brings it into the choosers and OnShow into the views. Reports
 * collect in the fixture's reporter; modal boxes and dialogs are answered by helper objects, which
 * must exist before the command that opens them. With KVZ_PICTURES set, some tests also save
 * pictures to that folder.
 */
#include "app/CAboutDlg.h"
#include "app/CAppSettings.h"
#include "app/CFirstSteps.h"
#include "app/CKVZViewApp.h"
#include "app/CMainFrame.h"
#include "app/CSingleInstance.h"
#include "compare/CCompareSet.h"
#include "compare/CCompareWindow.h"
#include "dialogs/CInData.h"
#include "sheets/CViewTriggerSheet.h"
#include "sheets/CxListCtrl.h"
#include "model/DAT_measure.h"
#include "model/IErrorReporter.h"
#include "store/CKVZViewDoc.h"
#include "store/CStoreFile.h"
#include "store/KVZHints.h"
#include "support/CxWorkProgress.h"
#include "support/InterfaceFont.h"
#include "support/ST_SplitterWnd.h"
#include "tests/common/QtTestSupport.h"

#include <QElapsedTimer>
#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QShortcut>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps reports in the order they arrive instead of showing them, so that nothing waits for a
// click and a test can compare text, icon and number of messages.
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
        // Comes before anything else because Qt needs its application object before the first
        // widget is made.
        TestApp();
        ASSERT_TRUE(m_home.isValid());
    }

    // Call it before Start(), which reads the profile. The file is replaced as a whole, and its
    // name has to match the exeName given in Start().
    void WriteProfile(const QByteArray& text) const
    {
        QFile file(m_home.filePath(QStringLiteral("kvzview.INI")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Asks the application's own settings object. An absent key reads as <missing>, so it cannot
    // pass for an empty value.
    QString Profile(const char* section, const char* key) const
    {
        return AppSettings().Profile().GetString(QString::fromLatin1(section), QString::fromLatin1(key),
                                                 QStringLiteral("<missing>"));
    }

    // A store file elsewhere holding one customer.
    QString ForeignStore(const std::string& customer) const
    {
        CStoreData data;
        // FindOrAdd gives the index of the entry, whether new or already there, and ElementAt the
        // entry itself. The helpers below fill names, measurements and rows in the same way.
        data.m_customers.ElementAt(data.m_customers.FindOrAdd(customer)).m_strName = customer;
        // The name is fixed, so a second call in one test would use the same path again.
        const QString path = m_home.filePath(QStringLiteral("other.kzv"));
        EXPECT_TRUE(CStoreFile::Save(path.toStdString(), data));
        return path;
    }

    // Home and program folder are both the temporary folder, which keeps the test away from the
    // user's own profile and store. It can be called again after m_app has been reset; the new
    // application then finds what the earlier one left on disk.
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

    // The customers of the store file on disk.
    std::vector<std::string> StoredCustomerNames() const
    {
        // Loads the file afresh instead of asking the document, so the result shows what has
        // really been saved. The names come in the store's key order, not in the order of adding.
        CStoreData stored;
        EXPECT_TRUE(CStoreFile::Load(AppSettings().m_strDataDir + "/KVZ.DAT", stored));
        std::vector<std::string> names;
        for (int i = 0; i < stored.m_customers.GetCount(); ++i)
            names.push_back(stored.m_customers.GetAt(i).m_strName);
        return names;
    }

    // Runs the event loop until condition holds (at most 10 s).
    static bool WaitUntil(const std::function<bool()>& condition)
    {
        // For work that is done later from the event loop, such as opening a dropped file. The
        // condition is tested before any event is run, so one that already holds costs no time,
        // and the final test decides the result even when the deadline has passed.
        QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
    CKVZViewDoc& Doc() const { return *m_app->Document(); }

    CMeasure MeasureWithRows(int rows) const
    {
        CMeasure measure;
        // The start time is the same on each call. Two of these measurements therefore share one
        // key under a measurement name, and a test that wants both side by side must change
        // m_tmStart in one of them.
        measure.m_tmStart = CTimeEx(2024, 5, 1, 10, 0, 0);
        measure.m_bChUse[0] = 1;
        // Row i is keyed by 10:i, so the rows are one minute apart and their number must not go
        // beyond 60.
        for (int i = 0; i < rows; ++i) {
            CInterval& row = measure.m_intervals.ElementAt(
                measure.m_intervals.FindOrAdd(CTimeEx(2024, 5, 1, 10, i, 0)));
            row.m_dMax[0] = 80.0;
        }
        return measure;
    }

    // Changes only the document in memory; nothing is saved or redrawn. An existing customer or
    // name is reused, and a measurement with the same start time is overwritten. One without a
    // valid start time, such as a default CMeasure, is left out, so only the customer and the name
    // are filed.
    void AddMeasure(const std::string& customer, const std::string& name, const CMeasure& measure) const
    {
        CCustomer& c = Doc().m_customers.ElementAt(Doc().m_customers.FindOrAdd(customer));
        CMeasures& n = c.ElementAt(c.FindOrAdd(name));
        n.m_strChName[0] = "入力1";
        if (measure.m_tmStart.IsValid())
            n.ElementAt(n.FindOrAdd(measure.m_tmStart)) = measure;
    }

    // The order of these members matters: m_app is destroyed first, while the home folder and the
    // reporter, whose address it was given, still exist.
    QTemporaryDir m_home;
    CollectingReporter m_reporter;
    std::unique_ptr<CKVZViewApp> m_app;
};

TEST_F(MainFrameTest, SwitchesTheFourModesAndWritesStoreAndProfileOnClose)
{
    Start();
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("KVZ.DAT - ゾルテカビュー"));
    EXPECT_EQ(Doc().m_nPaneMode, 1);

    // Both sheet modes hide column 0 and both graph modes show it, -1 meaning that no column is
    // hidden. A hidden column still gets the selection view that belongs to the mode. The start is
    // in mode 1, so the order 2, 3, 4, 1 makes each step a real change.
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
        // The four commands behave like radio buttons: exactly the one just triggered is checked.
        for (const int id : {ID_VIEW_INTV_GRAPH, ID_VIEW_INTV_SHEET, ID_VIEW_TRIG_GRAPH, ID_VIEW_TRIG_SHEET})
            EXPECT_EQ(Frame().Action(id)->isChecked(), id == step.command) << step.mode;
    }

    Frame().close();
    // The files are looked at only after both the closing of the window and ExitInstance(), when
    // the whole end of a run is behind them.
    m_app->ExitInstance();
    EXPECT_TRUE(QFile::exists(m_home.filePath(QStringLiteral("DATA/KVZ.DAT"))));
    EXPECT_EQ(Profile("check", "RunningNum"), QStringLiteral("15685"));
    EXPECT_EQ(Profile("check", "Version"), QStringLiteral("2.0.0.2"));
    // Only the form is checked, since the position depends on the screen the test runs on.
    WindowPlacement wp;
    EXPECT_TRUE(CAppSettings::ParsePlacement(Profile("Window", "Placement").toStdString(), wp));
    EXPECT_TRUE(m_reporter.m_messages.empty());
}

TEST_F(MainFrameTest, SelectionColumnFollowsTheDocumentSwitch)
{
    Start();
    // In the graph modes this document switch decides about the selection column. At 0 it stays
    // hidden even in mode 3, which otherwise shows it; the view inside it is changed all the same.
    Doc().m_bSelPane = 0;
    Frame().Action(ID_VIEW_TRIG_GRAPH)->trigger();
    EXPECT_EQ(Frame().Splitter().HiddenColumn(), 0);
    EXPECT_EQ(Frame().Splitter().CurrentView(0), CMainFrame::kViewTriggerCtrl);
    Doc().m_bSelPane = 1;
    // The way through a sheet and back to the graph applies mode 1 anew, and with it the changed
    // switch.
    Frame().Action(ID_VIEW_INTV_SHEET)->trigger();
    Frame().Action(ID_VIEW_INTV_GRAPH)->trigger();
    EXPECT_EQ(Frame().Splitter().HiddenColumn(), -1);
}

TEST_F(MainFrameTest, DamagedPlacementOpensAtTheDefaultAndIsRewrittenAtExit)
{
    // Four numbers instead of ten: the placement is refused as a whole and the window opens at its
    // default size.
    WriteProfile("[Window]\nPlacement=0 , 1 , -1 , -1\n");
    Start();
    EXPECT_EQ(AppSettings().m_bWpValid, 0);
    EXPECT_EQ(Frame().size(), QSize(1024, 720));
    Frame().close();
    m_app->ExitInstance();
    WindowPlacement wp;
    EXPECT_TRUE(CAppSettings::ParsePlacement(Profile("Window", "Placement").toStdString(), wp));
    // The profile stores corners, so the width is the difference of right and left.
    EXPECT_EQ(wp.right - wp.left, 1024);
}

TEST_F(MainFrameTest, SavedPlacementIsRestored)
{
    // Corners again: 840 - 40 gives the width 800 and 630 - 30 the height 600.
    WriteProfile("[Window]\nPlacement=0 , 1 , -1 , -1 , -1 , -1 , 40 , 30 , 840 , 630\n");
    Start();
    EXPECT_EQ(Frame().size(), QSize(800, 600));
}

TEST_F(MainFrameTest, DialogBarChoosesAndShowsAMeasurement)
{
    Start();
    AddMeasure("需要家B", "測定1", MeasureWithRows(3));
    AddMeasure("需要家A", "空の測定", CMeasure{});
    // The choosers list customers by key, not by order of filing: 需要家A was added second but comes
    // first and is the one preselected.
    Frame().RefreshDialogBar();

    ASSERT_EQ(Frame().CustomerCombo()->count(), 2);
    EXPECT_EQ(Frame().CustomerCombo()->currentText(), QStringLiteral("需要家A"));
    EXPECT_EQ(Frame().MeasNameCombo()->currentText(), QStringLiteral("空の測定"));
    EXPECT_EQ(Frame().MeasureCombo()->count(), 0);
    // The chosen name holds no measurement, so there is nothing to show and the document must not
    // take over even the customer.
    Frame().OnShow();
    EXPECT_TRUE(Doc().m_strCustomer.empty());

    Frame().CustomerCombo()->setCurrentIndex(1);
    // The test calls the handler itself after moving the index; from there the name and
    // measurement choosers are filled for the new customer.
    Frame().OnSelChangeCustomer();
    ASSERT_EQ(Frame().MeasureCombo()->count(), 1);
    EXPECT_EQ(Frame().MeasureCombo()->itemText(0), QStringLiteral("2024年 5月 1日 10時00分"));
    Frame().OnShow();
    EXPECT_EQ(Doc().m_strCustomer, "需要家B");
    EXPECT_EQ(Doc().m_strMeasName, "測定1");
    // The channel name comes from the measurement name's entry, where AddMeasure put it, and not
    // from the measurement.
    EXPECT_EQ(Doc().m_strChName[0], "入力1");
    EXPECT_EQ(Doc().ShownMeasure().m_intervals.GetCount(), 3);
}

// 測定の比較 from the データ menu and the toolbar: one window, brought to the
// front when asked again; it asks the frame to show a recording as 表示 does.
TEST_F(MainFrameTest, CompareCommandOpensOneWindowThatCanShowARecording)
{
    Start();
    CMeasure later = MeasureWithRows(3);
    // Needs a start time of its own, or it would overwrite the first recording under the same
    // name.
    later.m_tmStart = CTimeEx(2024, 6, 1, 10, 0, 0);
    AddMeasure("需要家B", "測定1", MeasureWithRows(3));
    AddMeasure("需要家B", "測定1", later);
    Frame().RefreshDialogBar();
    Frame().OnShow();
    ASSERT_EQ(Doc().ShownMeasure().m_tmStart, CTimeEx(2024, 5, 1, 10, 0, 0));

    QAction* compare = Frame().Action(ID_DATA_COMPARE);
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->text(), QStringLiteral("測定の比較(&M)..."));
    // contains() compares pointers, so the menu and the toolbar must hold the very same action,
    // not two with equal texts.
    bool inDataMenu = false;
    for (QAction* menu : Frame().menuBar()->actions()) {
        if (menu->text() == QStringLiteral("データ(&D)"))
            inDataMenu = menu->menu()->actions().contains(compare);
    }
    EXPECT_TRUE(inDataMenu);
    auto* toolBar = Frame().findChild<QToolBar*>(QStringLiteral("ToolBar"));
    ASSERT_NE(toolBar, nullptr);
    EXPECT_TRUE(toolBar->actions().contains(compare));
    EXPECT_FALSE(compare->icon().isNull());

    compare->trigger();
    CCompareWindow* window = Frame().CompareWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isModal());
    // The window starts with both recordings of the name in order of time, although the main
    // window shows just the first.
    ASSERT_EQ(window->Set().Count(), 2);
    EXPECT_EQ(window->Set().At(0).measure->m_tmStart, CTimeEx(2024, 5, 1, 10, 0, 0));
    EXPECT_EQ(window->Set().At(1).measure->m_tmStart, later.m_tmStart);
    // A second trigger while the window is open must find the existing one; a new window would
    // have another address.
    compare->trigger();
    EXPECT_EQ(Frame().CompareWindow(), window);

    // The request goes back to the frame, which must change the shown measurement and also move
    // its own chooser to the second entry, so that the two agree.
    window->RequestShow("需要家B", "測定1", later.m_tmStart);
    EXPECT_EQ(Doc().ShownMeasure().m_tmStart, later.m_tmStart);
    EXPECT_EQ(Frame().MeasureCombo()->currentIndex(), 1);
    window->close();
    // The frame may let go of the window only once the event loop has run, hence the wait instead
    // of a direct check.
    EXPECT_TRUE(WaitUntil([this] { return Frame().CompareWindow() == nullptr; }));
}

TEST_F(MainFrameTest, LongNamesLeaveTheDialogBarWhereItWas)
{
    // Set before Start(), so that the widgets are laid out in this font from the beginning.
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
    // The position is taken relative to the frame. The button would move if a chooser grew with
    // its longest entry.
    const QPoint before = show->mapTo(&Frame(), QPoint(0, 0));
    const int customerWidth = Frame().CustomerCombo()->width();

    AddMeasure("株式会社ゾルテカ電機製作所 第二工場 東棟 高圧受電設備 監視盤", "二〇二四年度 定期点検 第三回 夜間連続測定", MeasureWithRows(1));
    Frame().RefreshDialogBar();
    Frame().CustomerCombo()->setCurrentIndex(1);
    Frame().OnSelChangeCustomer();
    // Pending layout work has to run first; otherwise a shift would not be visible yet and the
    // comparison would pass too early.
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
    // With nothing to choose from, showing must leave the document as it was. An invalid start
    // time is the sign that no measurement is shown.
    Frame().OnShow();
    EXPECT_FALSE(Doc().ShownMeasure().m_tmStart.IsValid());
}

// The buttons the steps over the data pane show, or none while they are hidden.
QStringList FirstStepButtons(const CMainFrame& frame)
{
    QStringList texts;
    if (!frame.FirstSteps()->isVisible())
        return texts;
    for (QPushButton* button : frame.FirstSteps()->findChildren<QPushButton*>()) {
        // A child counts as visible only when its parents are visible too, so the list holds what
        // a user could really press.
        if (button->isVisible())
            texts << button->text();
    }
    return texts;
}

// Hidden buttons do not count. When the step is not on offer, the failure names the text that was
// looked for and the result is null.
QPushButton* FirstStepButton(const CMainFrame& frame, const QString& text)
{
    for (QPushButton* button : frame.FirstSteps()->findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text() == text)
            return button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Compared as a whole list, so the order of the buttons matters as well as their texts.
const QStringList kEmptyStoreButtons{QStringLiteral("需要家情報..."), QStringLiteral("データの取り込み..."),
                                     QStringLiteral("開く...")};

TEST_F(MainFrameTest, EmptyStoreShowsTheFirstStepsUntilAMeasurementIsShown)
{
    Start();
    // The layout has to be settled before the steps' geometry can be compared with that of the
    // pane.
    QApplication::processEvents();
    const QWidget* pane = Frame().Splitter().widget(1);
    ASSERT_TRUE(pane->isAncestorOf(Frame().FirstSteps()));
    EXPECT_EQ(FirstStepButtons(Frame()), kEmptyStoreButtons);
    EXPECT_EQ(Frame().FirstSteps()->geometry(), pane->contentsRect());
    const QString pictures = qEnvironmentVariable("KVZ_PICTURES");
    if (!pictures.isEmpty()) {
        EXPECT_TRUE(Frame().grab().save(QDir(pictures).filePath(QStringLiteral("first-steps.png"))));
    }

    // A customer alone is not yet a measurement.
    AddMeasure("需要家", "測定", CMeasure());
    Frame().RefreshDialogBar();
    EXPECT_EQ(FirstStepButtons(Frame()), kEmptyStoreButtons);
    // Each mode puts another view into the data pane, and the steps must stay on top of it. The
    // loop ends on 1, the mode of the start, for the checks that follow.
    for (const int mode : {2, 3, 4, 1}) {
        Frame().ApplyPaneMode(mode);
        EXPECT_EQ(FirstStepButtons(Frame()), kEmptyStoreButtons) << "pane mode " << mode;
    }

    // Filed but not shown: what is left is 表示.
    AddMeasure("需要家", "測定", MeasureWithRows(2));
    Frame().RefreshDialogBar();
    EXPECT_EQ(FirstStepButtons(Frame()), QStringList{QStringLiteral("表示")});

    Frame().OnShow();
    EXPECT_TRUE(FirstStepButtons(Frame()).isEmpty());
    EXPECT_FALSE(Frame().FirstSteps()->isVisible());
    // A resize lays the pane out again and must not bring the hidden steps back. The new size
    // matters once more at the end of the test.
    Frame().resize(Frame().size() + QSize(80, 40));
    QApplication::processEvents();
    EXPECT_FALSE(Frame().FirstSteps()->isVisible());

    // A data transfer clears what is shown.
    Frame().SetDataTransferDialog([](CCustomers&) { return true; });
    Frame().OnDataTransfer();
    EXPECT_EQ(FirstStepButtons(Frame()), QStringList{QStringLiteral("表示")});
    // The window grew by 80 by 40 while the steps were hidden, so on their return they must fit
    // the pane's present size and not the one they had before.
    EXPECT_EQ(Frame().FirstSteps()->geometry(), pane->contentsRect());
}

TEST_F(MainFrameTest, FirstStepButtonsRunTheirCommands)
{
    Start();
    int customerDialogs = 0;
    int transferDialogs = 0;
    // A counter takes the place of the dialog, so the click can be followed without a modal
    // window. The transfer dialog is replaced in the same way, and its false says that nothing was
    // filed.
    Frame().SetCommandHandler(ID_CUSTOMER_INFO, [&customerDialogs] { ++customerDialogs; });
    Frame().SetDataTransferDialog([&transferDialogs](CCustomers&) {
        ++transferDialogs;
        return false;
    });

    QTest::mouseClick(FirstStepButton(Frame(), QStringLiteral("需要家情報...")), Qt::LeftButton);
    EXPECT_EQ(customerDialogs, 1);

    // The transfer refuses to run without a customer, so one is filed first. It has no
    // measurement, which keeps the three buttons for an empty store in place.
    AddMeasure("需要家", "測定", CMeasure());
    QTest::mouseClick(FirstStepButton(Frame(), QStringLiteral("データの取り込み...")), Qt::LeftButton);
    EXPECT_EQ(transferDialogs, 1);
    EXPECT_TRUE(m_reporter.m_messages.empty());

    const QString store = ForeignStore("持ち込み");
    {
        // Both helpers have to exist before the click, because the file dialog and the boxes after
        // it run inside that call. accept() is protected in QFileDialog, so it is invoked by name.
        ModalWatch<QFileDialog> open([&store](QFileDialog* dialog) {
            dialog->selectFile(store);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        MessageAnswer merge({QMessageBox::Yes, QMessageBox::Ok});
        QTest::mouseClick(FirstStepButton(Frame(), QStringLiteral("開く...")), Qt::LeftButton);
        ASSERT_TRUE(open.Seen());
    }
    // The merge has added 持ち込み to the 需要家 filed above.
    EXPECT_EQ(Doc().m_customers.GetCount(), 2);

    AddMeasure("需要家", "測定", MeasureWithRows(2));
    Frame().RefreshDialogBar();
    // Two customers are listed now and only 需要家 has a measurement, so it must be picked before 表示
    // has anything to show.
    Frame().CustomerCombo()->setCurrentIndex(Frame().CustomerCombo()->findText(QStringLiteral("需要家")));
    Frame().OnSelChangeCustomer();
    QTest::mouseClick(FirstStepButton(Frame(), QStringLiteral("表示")), Qt::LeftButton);
    // A fresh MeasureWithRows() has the same fixed start time, so it serves as the expected value
    // here.
    EXPECT_EQ(Doc().ShownMeasure().m_tmStart, MeasureWithRows(2).m_tmStart);
    EXPECT_FALSE(Frame().FirstSteps()->isVisible());
}

// The patterns between the parentheses of a name filter.
QStringList FilterPatterns(const QString& filter)
{
    // The last parenthesis opens the patterns, so others in the description do no harm. The length
    // leaves out everything up to it and the closing one: for "X (*.DAT)" the size is 9 and open
    // is 2, and 9 - 2 - 2 = 5 characters give *.DAT.
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    return filter.mid(open + 1, filter.size() - open - 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST_F(MainFrameTest, FileMenuOpensStoreAndMeasurementDataFiles)
{
    Start();
    QMenu* fileMenu = Frame().menuBar()->actions().front()->menu();
    ASSERT_EQ(Frame().menuBar()->actions().front()->text(), QStringLiteral("ファイル(&F)"));
    QAction* open = Frame().Action(ID_FILE_OPEN);
    ASSERT_EQ(fileMenu->actions().front(), open);
    EXPECT_EQ(open->text(), QStringLiteral("開く(&O)..."));
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_TRUE(fileMenu->actions().at(1)->isSeparator());

    QStringList offered;
    QString chosen;
    // The dialog is only looked at and then rejected. Its filters are copied out first, because
    // the checks run after the command has returned.
    ModalWatch<QFileDialog> look([&](QFileDialog* dialog) {
        offered = dialog->nameFilters();
        chosen = dialog->selectedNameFilter();
        dialog->reject();
    });
    open->trigger();
    ASSERT_TRUE(look.Seen());
    const QStringList expected{QStringLiteral("ストアファイル・測定データファイル (*.kzv *.DAT)"),
                               QStringLiteral("ストアファイル (*.kzv KVZ.DAT)"),
                               QStringLiteral("測定データファイル (*.DAT)"), QStringLiteral("すべてのファイル (*)")};
    EXPECT_EQ(offered, expected);
    // The filter for both kinds is the one preselected, so a user sees stores and measurement data
    // without changing it.
    EXPECT_EQ(chosen, expected.front());

    // Which filter lists which file: true for both, store, data, all.
    const struct {
        const char* name;
        bool listed[4];
    } files[] = {
        {"KVZ.DAT", {true, true, true, true}},
        {"other.kzv", {true, true, false, true}},
        {"DAT_201408170000.DAT", {true, false, true, true}},
        {"sample.txt", {false, false, false, true}},
    };
    // The filters go by name alone: KVZ.DAT also fits *.DAT and is therefore listed under the data
    // filter too, while other.kzv is not.
    for (const auto& file : files) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(QDir::match(FilterPatterns(offered.value(i)), QString::fromUtf8(file.name)), file.listed[i])
                << file.name << " under " << offered.value(i).toStdString();
    }
}

TEST_F(MainFrameTest, CommandsWithoutTheirDialogsAreDisabled)
{
    Start();
    // Nothing is shown yet, so there is nothing to print.
    for (const int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW})
        EXPECT_FALSE(Frame().Action(id)->isEnabled()) << id;
    for (const int id : {ID_APP_ABOUT, ID_FILE_PRINT_SETUP, ID_APP_EXIT, ID_VIEW_INTV_GRAPH, ID_FILE_NEW,
                         ID_DATA_IMPORT, ID_DATA_EXPORT, ID_CUSTOMER_INFO, ID_SETT_ENV, ID_SET_SERIAL,
                         ID_DATA_TRANSFER})
        EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;

    int opened = 0;
    // The test's handler takes the place of the settings dialog and must run once for one trigger.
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

    // Same customer, name and start time, so this overwrites the one-row measurement instead of
    // adding another. It has to be shown again before the command can follow the new number of
    // rows.
    AddMeasure("c", "n", MeasureWithRows(2));
    Frame().RefreshDialogBar();
    Frame().OnShow();
    EXPECT_TRUE(Frame().Action(ID_FILE_PRINT)->isEnabled());
}

TEST_F(MainFrameTest, PreviewAndPdfAreEnabledAsPrintIs)
{
    Start();
    EXPECT_EQ(Frame().Action(ID_FILE_PRINT_PDF)->text(), QStringLiteral("PDFに出力(&F)..."));
    // False comes first, with one row; the second pass overwrites that measurement with two rows.
    // All three commands must change together.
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
    // Plays the part of the transfer dialog: files two rows under a new name of the first customer
    // and returns true. ElementAt(0) needs a customer to be there, which the frame has to make
    // sure of before it calls this.
    Frame().SetDataTransferDialog([this](CCustomers& customers) {
        CCustomer& customer = customers.ElementAt(0);
        CMeasures& name = customer.ElementAt(customer.FindOrAdd("受信"));
        const CMeasure received = MeasureWithRows(2);
        name.ElementAt(name.FindOrAdd(received.m_tmStart)) = received;
        return true;
    });
    // There is no customer yet, so the command ends with the error message and the dialog is not
    // run.
    Frame().OnDataTransfer();
    ASSERT_EQ(m_reporter.m_messages.size(), 1u);
    EXPECT_EQ(m_reporter.m_messages[0].text, "需要家情報を登録してください");
    EXPECT_EQ(m_reporter.m_messages[0].icon, IErrorReporter::Icon::Error);

    AddMeasure("需要家", "既存", MeasureWithRows(1));
    Frame().RefreshDialogBar();
    Frame().OnShow();
    ASSERT_TRUE(Doc().ShownMeasure().m_tmStart.IsValid());
    Frame().OnDataTransfer();
    // What was shown is cleared after a transfer, while the name chooser already lists 既存 and the
    // received 受信.
    EXPECT_FALSE(Doc().ShownMeasure().m_tmStart.IsValid());
    EXPECT_EQ(Frame().MeasNameCombo()->count(), 2);

    // A second document reads the file from disk, which proves that the transfer saved. Both names
    // must be there, also the one that until then was only in memory.
    CKVZViewDoc reread(AppSettings().m_strDataDir);
    ASSERT_TRUE(reread.OnOpenDocument(reread.StorePath()));
    ASSERT_EQ(reread.m_customers.GetCount(), 1);
    EXPECT_EQ(reread.m_customers.GetAt(0).GetCount(), 2);
}

// A store its user made read-only loads, is said once to be kept as it is,
// and no command writes it: the dialogs that end in a save do not open, and
// each refusal says why. An exit with nothing changed has nothing to write
// and says nothing; one with a change refuses as the commands do.
TEST_F(MainFrameTest, AReadOnlyStoreIsSaidOnceAndNoCommandWritesIt)
{
    // The store has to be complete and read-only before Start(), since it is the loading at the
    // start that notices and reports it.
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("DATA"))));
    const std::string store = m_home.filePath(QStringLiteral("DATA/KVZ.DAT")).toStdString();
    CStoreData held;
    held.m_customers.ElementAt(held.m_customers.FindOrAdd("需要家")).m_strName = "需要家";
    ASSERT_TRUE(CStoreFile::Save(store, held));
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(store), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // Kept to compare byte for byte at the end: a file rewritten with the same contents in another
    // form would also count as a change.
    const QByteArray bytes = [&] {
        QFile file(QString::fromStdString(store));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString other = ForeignStore("他社");

    Start();
    const std::string refusal = "データファイルに書き込めません\n" + store +
                                "\n読み取り専用のファイルです\n次に起動するまで、データファイルには何も書き込みません。";
    ASSERT_EQ(m_reporter.m_messages.size(), 1u);
    EXPECT_EQ(m_reporter.m_messages[0].text, refusal);
    EXPECT_EQ(Doc().m_customers.GetCount(), 1);

    // Dismisses any dialog that opens after all, so that a failure shows in Seen() and does not
    // leave the test waiting.
    ModalWatch<QDialog> dialogs([](QDialog* dialog) { dialog->reject(); }, nullptr, 100);
    bool transferred = false;
    Frame().SetDataTransferDialog([&transferred](CCustomers&) { return transferred = true; });
    Frame().OnDataTransfer();
    for (const int id : {ID_CUSTOMER_INFO, ID_DATA_IMPORT, ID_SETT_ENV, ID_SET_SERIAL, ID_FILE_SAVE})
        Frame().Action(id)->trigger();
    Frame().OpenFile(other);
    EXPECT_FALSE(transferred);
    EXPECT_FALSE(dialogs.Seen());
    // Nothing has changed, so there is nothing to write: saving succeeds and adds no message.
    EXPECT_TRUE(Doc().SaveStore());
    // One message from the start, one from the transfer, five from the commands in the loop and
    // one from OpenFile make 8.
    EXPECT_EQ(m_reporter.m_messages.size(), 8u);
    // From here the document differs from the file, so closing has something to write and must
    // refuse with the ninth message.
    Doc().m_comm.m_nBaudRate = 9600;
    Frame().close();
    ASSERT_EQ(m_reporter.m_messages.size(), 9u);
    for (const auto& message : m_reporter.m_messages)
        EXPECT_EQ(message.text, refusal);
    QFile file(QString::fromStdString(store));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

TEST_F(MainFrameTest, TriggerSheetOrderChordsSetTheOrderWithTheirMessage)
{
    Start();
    // The order 1, 2, 0 makes each chord change the value, and the last one leads back to the
    // standard order.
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
            // The signal is emitted directly, so the test depends neither on key events nor on the
            // window being active.
            if (shortcut->key() == chord.keys)
                emit shortcut->activated();
        }
        EXPECT_EQ(Doc().m_nTrigOrder, chord.order);
        ASSERT_EQ(m_reporter.m_messages.size(), 1u);
        EXPECT_EQ(m_reporter.m_messages[0].text, chord.message);
        EXPECT_EQ(m_reporter.m_messages[0].icon, IErrorReporter::Icon::None);
    }
}

// 並び順 in the 表示 menu and in the trigger list's context menu: the check
// mark follows the order however it was set, a choice shows at once.
TEST_F(MainFrameTest, TriggerOrderMenusCheckTheOrderAndApplyItAtOnce)
{
    Start();
    CMeasure measure = MeasureWithRows(2);
    // Two triggers that recover together: one group in the standard order, two otherwise.
    for (int ch = 0; ch < 2; ++ch) {
        CTrigger trigger;
        trigger.m_nNo = ch + 1;
        trigger.m_nChOccur = trigger.m_nChRecover = ch + 1;
        // They occur at 10:00 and 10:01 and both recover at 10:05.
        trigger.m_tmOccur = CTimeEx(2024, 5, 1, 10, ch, 0);
        trigger.m_tmRecover = CTimeEx(2024, 5, 1, 10, 5, 0);
        measure.m_triggers.Add(trigger);
    }
    // Channel numbers in a trigger count from 1 and m_bChUse is indexed from 0: the second
    // trigger's channel 2 is entry 1, which MeasureWithRows() does not set.
    measure.m_bChUse[1] = 1;
    // These steps come after the last trigger has been added, since they prepare the groupings
    // from them. All three orders are built because the test switches between them.
    measure.BuildTriggersTm();
    measure.BuildGrpStd(true, nullptr);
    measure.BuildGrpRecv();
    measure.BuildGrpTime();
    AddMeasure("需要家", "測定", measure);
    Frame().RefreshDialogBar();
    Frame().OnShow();
    Frame().Action(ID_VIEW_TRIG_SHEET)->trigger();
    auto* sheet = qobject_cast<CViewTriggerSheet*>(Frame().Splitter().View(1, CMainFrame::kViewTriggerSheet));
    ASSERT_NE(sheet, nullptr);
    QAbstractItemModel* rows = sheet->List(CViewTriggerSheet::IDC_LIST_TRIGGER)->model();
    // The list has one row for each trigger and one more for each group: 2 + 1 = 3 in the standard
    // order, 2 + 2 = 4 when each trigger is a group of its own.
    ASSERT_EQ(rows->rowCount(), 3);

    auto* orders = Frame().findChild<QMenu*>(QStringLiteral("TriggerOrder"));
    ASSERT_NE(orders, nullptr);
    // Emits aboutToShow before reading, because the menu brings its check mark up to date at that
    // moment. The result is the text of the checked item, or an empty string when none is checked.
    const auto checked = [orders] {
        emit orders->aboutToShow();
        QStringList texts;
        QString on;
        for (QAction* action : orders->actions()) {
            texts << action->text();
            if (action->isChecked())
                on = action->text();
        }
        EXPECT_EQ(texts, (QStringList{QStringLiteral("標準"), QStringLiteral("受信順"), QStringLiteral("時間順")}));
        return on;
    };
    EXPECT_EQ(checked(), QStringLiteral("標準"));
    EXPECT_EQ(orders->title(), QStringLiteral("並び順"));

    for (QShortcut* shortcut : Frame().findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D))
            emit shortcut->activated();
    }
    EXPECT_EQ(checked(), QStringLiteral("時間順"));
    EXPECT_EQ(rows->rowCount(), 3);  // a chord's order shows at the next refresh

    m_reporter.m_messages.clear();
    // Called only for its aboutToShow, as a user has to open the menu before choosing. Item 1 is
    // 受信順.
    checked();
    orders->actions().at(1)->trigger();
    EXPECT_EQ(Doc().m_nTrigOrder, 1);
    // Unlike a chord, a choice in the menu rebuilds the sheet at once, now with two groups, and
    // gives no message.
    EXPECT_EQ(rows->rowCount(), 4);
    EXPECT_TRUE(m_reporter.m_messages.empty());
    EXPECT_EQ(checked(), QStringLiteral("受信順"));

    // The context menu of the list holds the same items.
    QStringList contextItems;
    QImage contextPicture;
    CxListCtrl* list = sheet->List(CViewTriggerSheet::IDC_LIST_TRIGGER);
    // The context menu is open during the emit below, so the code that looks at it has to be
    // queued beforehand. It must also close the popup, or the emit would not come back.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        for (QAction* action : popup->actions()) {
            if (action->menu()) {
                // The submenu needs the same signal as the menu bar's one before its check mark
                // can be read.
                emit action->menu()->aboutToShow();
                // A star after the text marks the checked item, so one comparison covers texts,
                // order and check mark.
                for (QAction* item : action->menu()->actions())
                    contextItems << item->text() + (item->isChecked() ? QStringLiteral("*") : QString());
                action->menu()->popup(popup->mapToGlobal(popup->actionGeometry(action).topRight()));
                QApplication::processEvents();
                const int top = popup->actionGeometry(action).top();
                // Both menus go side by side, the submenu starting at the height of its item. With
                // a popup 100 high, top at 40 and a submenu 90 high, the picture needs max(100, 40
                // + 90) = 130 rows.
                contextPicture = QImage(popup->width() + action->menu()->width(),
                                        std::max(popup->height(), top + action->menu()->height()), QImage::Format_RGB32);
                contextPicture.fill(Qt::white);
                QPainter painter(&contextPicture);
                painter.drawPixmap(0, 0, popup->grab());
                painter.drawPixmap(popup->width(), top, action->menu()->grab());
                action->menu()->close();
            }
        }
        popup->close();
    });
    emit list->customContextMenuRequested(QPoint(10, 10));
    EXPECT_EQ(contextItems, (QStringList{QStringLiteral("標準"), QStringLiteral("受信順*"), QStringLiteral("時間順")}));

    const QString pictures = qEnvironmentVariable("KVZ_PICTURES");
    if (!pictures.isEmpty()) {
        QMenu* view = nullptr;
        for (QAction* action : Frame().menuBar()->actions()) {
            if (action->text() == QStringLiteral("表示(&V)"))
                view = action->menu();
        }
        ASSERT_NE(view, nullptr);
        view->popup(QPoint(0, 0));
        orders->popup(QPoint(view->width(), view->actionGeometry(orders->menuAction()).top()));
        QApplication::processEvents();
        const int top = view->actionGeometry(orders->menuAction()).top();
        QImage both(view->width() + orders->width(), std::max(view->height(), top + orders->height()),
                    QImage::Format_RGB32);
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawPixmap(0, 0, view->grab());
        painter.drawPixmap(view->width(), top, orders->grab());
        // The painter has to let go of the image before it is saved.
        painter.end();
        EXPECT_TRUE(both.save(QDir(pictures).filePath(QStringLiteral("menu-view-order.png"))));
        EXPECT_TRUE(contextPicture.save(QDir(pictures).filePath(QStringLiteral("menu-trigger-context.png"))));
        orders->close();
        view->close();
    }
}

TEST_F(MainFrameTest, StatusBarPromptsAndToolTipsCarryTheCommandTexts)
{
    Start();
    // The transfer command uses one text for both places, while print has a longer one for the
    // status bar and a short one for the tool tip.
    EXPECT_EQ(Frame().Action(ID_DATA_TRANSFER)->statusTip(), QStringLiteral("データの取り込み"));
    EXPECT_EQ(Frame().Action(ID_DATA_TRANSFER)->toolTip(), QStringLiteral("データの取り込み"));
    EXPECT_EQ(Frame().Action(ID_FILE_PRINT)->statusTip(), QStringLiteral("作業中のファイルを印刷"));
    EXPECT_EQ(Frame().Action(ID_FILE_PRINT)->toolTip(), QStringLiteral("印刷"));
    EXPECT_EQ(Frame().Action(ID_FILE_PRINT)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_FALSE(Frame().Action(ID_VIEW_TRIG_SHEET)->icon().isNull());
}

// Opening a store file, whichever way, merges it after the question and
// saves the store at once; the store file at the fixed path survives exit.
TEST_F(MainFrameTest, StoreNamedOnTheCommandLineIsMergedIntoTheStore)
{
    CStoreData stored;
    stored.m_customers.ElementAt(stored.m_customers.FindOrAdd("保存済み")).m_strName = "保存済み";
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("DATA"))));
    ASSERT_TRUE(CStoreFile::Save(m_home.filePath(QStringLiteral("DATA/KVZ.DAT")).toStdString(), stored));
    const QString file = ForeignStore("持ち込み");
    // Set up before Start(), since the question can come as soon as the application runs. The
    // answers are used in order: Yes for the question, Ok for the summary.
    MessageAnswer answers({QMessageBox::Yes, QMessageBox::Ok});
    Start(file);
    // The start does not promise that the file has been dealt with when it returns, so the test
    // waits for both boxes.
    ASSERT_TRUE(WaitUntil([&] { return answers.Count() == 2; }));
    EXPECT_EQ(answers.Text(0), QStringLiteral("このファイルのデータを取り込みますか？\n") + file);
    EXPECT_EQ(answers.Icon(0), QMessageBox::Question);
    // ForeignStore() files a customer without names or measurements, so only the first number is
    // 1.
    EXPECT_EQ(answers.Text(1), QStringLiteral("データを取り込みました\n追加した需要家：1 件\n追加した測定名称：0 件\n"
                                              "追加した測定：0 件\n既にあるため取り込まなかった測定：0 件"));
    EXPECT_EQ(answers.Icon(1), QMessageBox::Information);
    EXPECT_EQ(Frame().CustomerCombo()->count(), 2);
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("KVZ.DAT - ゾルテカビュー"));
    EXPECT_EQ(StoredCustomerNames(), (std::vector<std::string>{"持ち込み", "保存済み"}));  // saved at once, in key order

    Frame().close();
    // The save at exit must keep the merged customers and not put an earlier state over them.
    EXPECT_EQ(StoredCustomerNames(), (std::vector<std::string>{"持ち込み", "保存済み"}));
}

TEST_F(MainFrameTest, DroppedStoreIsMergedOnlyWhenTheUserSaysSo)
{
    Start();
    AddMeasure("需要家", "測定", MeasureWithRows(2));
    ASSERT_TRUE(Doc().CommitStore());
    CStoreData other;
    CCustomer& same = other.m_customers.ElementAt(other.m_customers.FindOrAdd("需要家"));
    CMeasures& name = same.ElementAt(same.FindOrAdd("測定"));
    CMeasure duplicate = MeasureWithRows(5);  // same start time: the store's own stays
    name.ElementAt(name.FindOrAdd(duplicate.m_tmStart)) = duplicate;
    CMeasure later = MeasureWithRows(3);
    later.m_tmStart = CTimeEx(2024, 6, 1, 0, 0, 0);
    name.ElementAt(name.FindOrAdd(later.m_tmStart)) = later;
    const QString file = m_home.filePath(QStringLiteral("落とした.kzv"));
    ASSERT_TRUE(CStoreFile::Save(file.toStdString(), other));

    // Qt's drop events hold only a pointer to the mime data, so it has to live through both of
    // them. It ends with this lambda, while the question comes up later: the frame must take the
    // path during the drop.
    const auto dropFile = [this, &file] {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        // A drop goes where the drag entered and was taken.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &event);
    };
    {
        MessageAnswer no(QMessageBox::No);
        dropFile();
        ASSERT_TRUE(WaitUntil([&] { return no.Count() == 1; }));
    }
    // After No the store still holds just its own measurement.
    EXPECT_EQ(Doc().m_customers.GetAt(0).GetAt(0).GetCount(), 1);

    MessageAnswer yes({QMessageBox::Yes, QMessageBox::Ok});
    dropFile();
    ASSERT_TRUE(WaitUntil([&] { return yes.Count() == 2; }));
    // Only the recording of June is new; the one with the same start time as the store's own is
    // counted as already there.
    EXPECT_TRUE(yes.Text(1).contains(QStringLiteral("追加した測定：1 件\n既にあるため取り込まなかった測定：1 件")));
    const CMeasures& merged = Doc().m_customers.GetAt(0).GetAt(0);
    ASSERT_EQ(merged.GetCount(), 2);
    // The number of rows tells the copies apart: 2 is the store's own and 5 would be the dropped
    // duplicate. The 3 rows at the next index are the added recording.
    EXPECT_EQ(merged.ShareAt(0)->m_intervals.GetCount(), 2);
    EXPECT_EQ(merged.ShareAt(1)->m_intervals.GetCount(), 3);
    EXPECT_EQ(Frame().MeasureCombo()->count(), 2);

    // The same file again adds nothing, and the message says so.
    MessageAnswer again({QMessageBox::Yes, QMessageBox::Ok});
    dropFile();
    ASSERT_TRUE(WaitUntil([&] { return again.Count() == 2; }));
    // By now both recordings of the file are in the store, so the count of those left out is 2.
    EXPECT_EQ(again.Text(1), QStringLiteral("新しいデータはありませんでした\n既にあるため取り込まなかった測定：2 件"));
    EXPECT_EQ(Doc().m_customers.GetAt(0).GetAt(0).GetCount(), 2);
}

TEST_F(MainFrameTest, SecondStartHandsItsFileToTheRunningWindow)
{
    Start();
    const QString file = ForeignStore("二つ目から");
    MessageAnswer answers({QMessageBox::Yes, QMessageBox::Ok});
    // The second start is a thread of its own, as it is a process of its own:
    // it waits until the running window has read its requests.
    std::atomic<bool> signalled = false;
    std::thread second([&] { signalled = CSingleInstance(m_home.path()).SignalRunningInstance(file); });
    // This thread has to keep its event loop going while the other one waits for the running
    // window. Joining first would stop the loop that is to answer, and neither could go on.
    const bool merged = WaitUntil([&] { return answers.Count() == 2; });
    // Joined before the assertion on merged, because that one leaves the test on failure and a
    // thread that is still joinable ends the whole program when it is destroyed.
    second.join();
    EXPECT_TRUE(signalled);
    ASSERT_TRUE(merged);
    EXPECT_EQ(StoredCustomerNames(), std::vector<std::string>{"二つ目から"});
}

// Long work with progress (a print job, a CSV export) runs to its end before
// a file handed to the running window is opened, even before its box is up.
TEST_F(MainFrameTest, AFileHandedOverDuringLongWorkWaitsForItsEnd)
{
    Start();
    const QString file = ForeignStore("仕事の後で");
    MessageAnswer answers({QMessageBox::Yes, QMessageBox::Ok});
    {
        // The scope is the length of the work: the file may be opened only after this object is
        // gone.
        CxWorkProgress work(&Frame(), QStringLiteral("印刷中..."), QStringLiteral("ページ"), 10);
        Frame().OpenFileWhenIdle(file);
        QElapsedTimer running;
        running.start();
        // For 200 ms the steps give the opening every chance to slip in too early.
        while (running.elapsed() < 200)
            work.Step(1);
        EXPECT_EQ(answers.Count(), 0);
        // The progress box is not up yet, so the waiting cannot depend on the box; the work object
        // itself has to hold the file back.
        EXPECT_EQ(work.Dialog(), nullptr);
    }
    ASSERT_TRUE(WaitUntil([&] { return answers.Count() == 2; }));
    EXPECT_EQ(StoredCustomerNames(), std::vector<std::string>{"仕事の後で"});
}

TEST_F(MainFrameTest, MeasurementDataFileOpensTheImportWithThatFileChosen)
{
    Start();
    AddMeasure("需要家", "既存", MeasureWithRows(1));
    CMeasures exported;
    exported.m_strName = "持ち込み測定";
    const CMeasure measure = MeasureWithRows(2);
    exported.ElementAt(exported.FindOrAdd(measure.m_tmStart)) = measure;
    const QString file = m_home.filePath(QStringLiteral("DAT_202405011000.DAT"));
    // Writes a genuine measurement data file, as the kind of file is what sends OpenFile to the
    // import.
    ASSERT_TRUE(DataFileSerialize(file.toStdString(), exported, true));

    QString named;
    // The box and the import dialog both open inside OpenFile(), so their helpers are set up
    // before the call.
    MessageAnswer done(QMessageBox::Ok);
    ModalWatch<CInData> import([&named](CInData* dialog) {
        const auto* chosen = dialog->findChild<QLabel*>(QStringLiteral("chosenFile"));
        // A label that is missing or hidden gives an empty text, so the comparison after the call
        // fails instead of passing by accident.
        named = chosen && chosen->isVisible() ? chosen->text() : QString();
        const QString pictures = qEnvironmentVariable("KVZ_PICTURES");
        if (!pictures.isEmpty()) {
            EXPECT_TRUE(dialog->grab().save(QDir(pictures).filePath(QStringLiteral("import-chosen-file.png"))));
        }
        // The control with id 1 runs the import. The dialog is then closed with reject(), which
        // must not take back what has been filed.
        FindControl<QPushButton>(*dialog, 1)->click();
        dialog->reject();
    });
    Frame().OpenFile(file);
    EXPECT_EQ(named, QStringLiteral("ファイル：DAT_202405011000.DAT"));
    EXPECT_EQ(done.Text(), QStringLiteral("正常に読み込みました"));
    // The imported name stands beside 既存 under the one customer.
    EXPECT_EQ(Doc().m_customers.GetAt(0).GetCount(), 2);
}

TEST_F(MainFrameTest, FileThatIsNeitherKindIsRefusedWithAMessage)
{
    Start();
    // The extension is that of a store but the contents are not: the name alone must not be enough
    // to have the file opened.
    const QString file = m_home.filePath(QStringLiteral("notes.kzv"));
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    // Closed here so that the text is really in the file when OpenFile() reads it.
    text.close();
    Frame().OpenFile(file);
    ASSERT_EQ(m_reporter.m_messages.size(), 1u);
    EXPECT_EQ(m_reporter.m_messages[0].text,
              "ストアファイルでも測定データファイルでもないため、開けません\n" + file.toStdString());
    EXPECT_EQ(m_reporter.m_messages[0].icon, IErrorReporter::Icon::Error);
}

TEST_F(MainFrameTest, NewDocumentKeepsTheStoreUnderTheDefaultTitle)
{
    Start();
    AddMeasure("需要家", "測定", MeasureWithRows(1));
    // Only the title goes back to that of a new document; the customers stay, so the command
    // cannot empty the store.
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
    // Moved out of the home folder into one of its own, so that the remembered folder cannot be
    // mistaken for the home or a default.
    ASSERT_TRUE(QFile::rename(ForeignStore("保管庫"), store));
    {
        ModalWatch<QFileDialog> answer([&store](QFileDialog* dialog) {
            dialog->selectFile(store);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        MessageAnswer merge({QMessageBox::Yes, QMessageBox::Ok});
        Frame().Action(ID_FILE_OPEN)->trigger();
        ASSERT_TRUE(answer.Seen());
        // The question and the summary have both been answered by the time the command returns.
        EXPECT_EQ(merge.Count(), 2);
    }
    EXPECT_EQ(Profile("Folders", "Store"), folder);
    EXPECT_EQ(Frame().CustomerCombo()->currentText(), QStringLiteral("保管庫"));

    Frame().close();
    // Ends the first application before the second is made; the assignment in Start() alone would
    // create the new one while the old one still exists. The folder can now come only from the
    // profile.
    m_app.reset();
    Start();
    QString openedIn;
    ModalWatch<QFileDialog> look([&openedIn](QFileDialog* dialog) {
        // Read before anything is selected, so this is the folder the dialog opened in by itself.
        openedIn = dialog->directory().absolutePath();
        dialog->reject();
    });
    Frame().Action(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(openedIn, folder);
}

TEST(AboutBox, ShowsProductVersionAndNotice)
{
    // A plain test without the fixture: the dialog needs Qt's application object but no started
    // CKVZViewApp.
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
    // The same key names the stored layout in section SplitterWnd of the profile, as the next test
    // uses it.
    EXPECT_EQ(Frame().Splitter().PaneKey(), "main_Panes_0");
    // Pane sizes are settled only after the pending layout events have run.
    QApplication::processEvents();
    EXPECT_EQ(Frame().Splitter().PaneSize(0), 180);
}

TEST_F(MainFrameTest, ProfileHidingTheSelectionColumnGivesWayToModeOne)
{
    WriteProfile("[SplitterWnd]\nmain_Panes_0=0 200 -1 300\n");
    Start();
    EXPECT_EQ(Doc().m_nPaneMode, 1);
    // The stored layout would hide the selection column, but the start goes into mode 1, which
    // shows it and has the last word. The sheet mode then hides it as usual.
    EXPECT_EQ(Frame().Splitter().HiddenColumn(), -1);
    Frame().Action(ID_VIEW_INTV_SHEET)->trigger();
    EXPECT_EQ(Frame().Splitter().HiddenColumn(), 0);
}

TEST_F(MainFrameTest, ToolBarHoldsTheCommandsInOrder)
{
    Start();
    const auto* toolBar = Frame().findChild<QToolBar*>(QStringLiteral("ToolBar"));
    ASSERT_NE(toolBar, nullptr);
    // A 0 stands for a separator; the other entries are compared with the frame's actions by
    // pointer.
    const int expected[] = {ID_FILE_PRINT, 0, ID_CUSTOMER_INFO, ID_SETT_ENV, 0, ID_DATA_TRANSFER, 0,
                            ID_VIEW_INTV_GRAPH, ID_VIEW_INTV_SHEET, ID_VIEW_TRIG_GRAPH, ID_VIEW_TRIG_SHEET, 0,
                            ID_DATA_COMPARE, 0, ID_APP_ABOUT};
    const QList<QAction*> actions = toolBar->actions();
    // The sizes must agree before the loop, which uses the same index for both lists.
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
    // Takes whichever view each column shows at the moment; after the start these are the
    // selection list and the interval graph.
    QWidget* selection = Frame().Splitter().View(0, Frame().Splitter().CurrentView(0));
    QWidget* graph = Frame().Splitter().View(1, Frame().Splitter().CurrentView(1));
    selection->setFocus();
    // The focus may sit on a child inside the pane, so that counts too. The frame's focusWidget()
    // also answers when the window is not the active one.
    const auto focused = [this](QWidget* pane) {
        return Frame().focusWidget() == pane || pane->isAncestorOf(Frame().focusWidget());
    };
    emit next->activated();
    EXPECT_TRUE(focused(graph));
    // With two panes the second press has to lead back to the first.
    emit next->activated();
    EXPECT_TRUE(focused(selection));
}

}  // namespace
