/*
 * Drives the receive dialog through its buttons, feeding it recorder data from scratch files or
 * through a pseudo terminal that takes the place of a serial port. The fixture replaces the file
 * chooser, collects the application log in memory and spies on the dialog's finished signal. A
 * test clicks a button, lets the event loop run until a list entry, a message box or the finished
 * signal appears, and then checks the result, the measurements and the log. Input with
 * measurements ends the dialog with Accepted, Back ends it with Rejected, and failures or data
 * without measurements leave it open.
 */
#include "dialogs/CCommRead.h"
#include "dialogs/CCommReadList.h"
#include "intake/CPortMap.h"
#include "intake/RecordLineReader.h"
#include "model/ILogSink.h"
#include "support/CPictureEx.h"
#include "tests/common/PtyRecorder.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/ReceiveTestSupport.h"
#include "tests/common/ScopedFileFolders.h"

#include <QDir>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The COM port number that the fixture maps to the pseudo terminal's device.
constexpr int kPtyPort = 32;

// Keeps the lines in memory, so a test can compare the whole log and notice an extra line as well
// as a lacking one.
class CollectingLog : public ILogSink {
public:
    void WriteLine(const std::string& text) override { m_lines.push_back(text); }
    std::vector<std::string> m_lines;
};

class CCommReadTest : public ::testing::Test {
protected:
    CCommReadTest()
    {
        CPortMap::SetOverride(kPtyPort, m_pty.Device());
        CCommReadSetup setup;
        setup.m_settings.m_nComPort = kPtyPort;
        // With the communication log on and the scratch folder as program folder, the port test
        // can read the logged bytes back through m_folder.Logs().
        setup.m_nComLog = 1;
        setup.m_strExeDir = m_folder.Path();
        setup.m_pAppLog = &m_appLog;
        m_dialog = std::make_unique<CCommRead>(setup);
        // Answers at once instead of opening a modal file dialog, and notes what it was asked
        // with. An empty m_chosenFile acts as a cancelled choice.
        m_dialog->m_chooseFile = [this](QWidget*, const QString& title, const QString& path, const QString& filter) {
            m_fileDialogs.push_back({title, path, filter});
            return m_chosenFile;
        };
        // Connected before the dialog is shown, so that no finished signal can be missed.
        m_finished = std::make_unique<QSignalSpy>(m_dialog.get(), &QDialog::finished);
        m_dialog->show();
    }
    ~CCommReadTest() override
    {
        // The dialog goes first, while the log, the pseudo terminal and the members its chooser
        // callback uses still exist.
        m_dialog.reset();
        CPortMap::SetOverride(kPtyPort, "");
    }

    // Controls are looked up by object name; if one is renamed in the dialog, findChild returns
    // null here.
    QPushButton* Button(const char* name) const { return m_dialog->findChild<QPushButton*>(name); }
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
    CPictureEx* Animation() const { return m_dialog->findChild<CPictureEx*>("animation"); }
    QString Status() const { return m_dialog->findChild<QLabel*>("status")->text(); }
    // Runs the event loop while waiting, so the dialog can go on working, and returns false on a
    // timeout.
    bool WaitFinished(int ms = 10000) { return QTest::qWaitFor([&] { return m_finished->count() > 0; }, ms); }
    // Reads the first finished signal's result code. Call it only after the signal has been seen,
    // since the spy's list is empty until then.
    int Result() const { return m_finished->at(0).at(0).toInt(); }
    QStringList ListTexts() const
    {
        QStringList texts;
        for (int row = 0; row < m_dialog->List().rowCount(); ++row)
            texts << m_dialog->List().Entry(row);
        return texts;
    }
    bool WaitForListText(const QString& text, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return ListTexts().contains(text); }, ms);
    }
    // Only starts the reading; the caller has to wait for the outcome it expects.
    void ReadFile(const std::string& path)
    {
        m_chosenFile = QString::fromStdString(path);
        Click("readFile");
    }
    void WaitUntilPortOpen()
    {
        // A failed assertion returns from this helper only; the calling test runs on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialog->m_port.IsOpen(); }, 2000));
        QTest::qWait(350);  // the pause after opening
    }

    struct FileDialog {
        QString title, path, filter;
    };
    ScopedFileFolders m_fileFolders;
    ScratchFolder m_folder;
    CollectingLog m_appLog;
    PtyRecorder m_pty;
    std::unique_ptr<CCommRead> m_dialog;
    std::unique_ptr<QSignalSpy> m_finished;
    // One entry for each call of the chooser, in call order.
    std::vector<FileDialog> m_fileDialogs;
    QString m_chosenFile;
};

TEST_F(CCommReadTest, StartsIdleWithItsControls)
{
    EXPECT_EQ(m_dialog->windowTitle(), "データの受信");
    EXPECT_EQ(Button("start")->text(), "受信開始");
    EXPECT_EQ(Button("pause")->text(), "中断");
    EXPECT_EQ(Button("readFile")->text(), "ファイルから読み込む...");
    EXPECT_EQ(Button("back")->text(), "戻る");
    EXPECT_EQ(m_dialog->palette().color(QPalette::Window), QColor(247, 247, 247));
    EXPECT_TRUE(Status().isEmpty());
    // The dialog itself is shown, so false here means that the animation is hidden and not merely
    // its parent.
    EXPECT_FALSE(Animation()->isVisible());
    EXPECT_EQ(m_dialog->List().rowCount(), 0);
    EXPECT_TRUE(m_dialog->m_bShowLines);
}

TEST_F(CCommReadTest, FileDialogHasItsTitleFilterAndProposesTheLastFile)
{
    const std::string path = m_folder.FilePath("missing.txt");
    ReadFile(path);
    ASSERT_TRUE(WaitForListText(QString::fromStdString("ファイルが存在しません:" + path)));
    const int entries = m_dialog->List().rowCount();
    ReadFile("");  // cancelled: nothing starts
    // Gives a reading started by mistake time to add entries before the count is compared.
    QTest::qWait(50);
    EXPECT_EQ(m_dialog->List().rowCount(), entries);
    ASSERT_EQ(m_fileDialogs.size(), 2u);
    EXPECT_EQ(m_fileDialogs[0].title, "測定データファイルを開く");
    EXPECT_EQ(m_fileDialogs[0].filter, "測定データファイル (*.*)");
    EXPECT_EQ(m_fileDialogs[0].path, "");
    // The file could not be read, yet its path is proposed again: the dialog keeps the choice,
    // whether or not the reading worked.
    EXPECT_EQ(m_fileDialogs[1].path, QString::fromStdString(path));
}

TEST_F(CCommReadTest, FileDialogStartsWhereTheLastRecorderFileWasChosen)
{
    const std::string path = m_folder.File("sample.txt", JoinLines(SampleLines(), "\n"));
    CFileFolders::Shared().Remember(CFileFolders::kRecorderText, QString::fromStdString(path));
    // A second dialog has made no choice of its own, so its proposal has to come from the shared
    // folder memory.
    CCommRead another(CCommReadSetup{});
    std::vector<QString> proposed;
    another.m_chooseFile = [&proposed](QWidget*, const QString&, const QString& start, const QString&) {
        proposed.push_back(start);
        return QString();
    };
    QTest::mouseClick(another.findChild<QPushButton*>("readFile"), Qt::LeftButton);
    ASSERT_EQ(proposed.size(), 1u);
    // Only the folder of the remembered file is proposed, unlike the full path that a dialog
    // proposes after a choice of its own.
    EXPECT_EQ(proposed[0], QDir::fromNativeSeparators(QString::fromStdString(m_folder.Path())));
}

TEST_F(CCommReadTest, DataWithoutAMeasurementIsSaidAndTheDialogStaysOpen)
{
    // The binary sample needs its explicit length of 18: built from the bare literal, the string
    // would stop at the first zero byte, after 8 bytes.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"empty.txt", ""},
        {"binary.bin", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)},
        {"end-only.txt", "EOF\n"},
    };
    for (const auto& [name, bytes] : files) {
        // Set up before the reading starts, so that it is there to answer the box, and made anew
        // for each file so that Shown() starts afresh.
        MessageAnswer answer(QMessageBox::Ok);
        ReadFile(m_folder.File(name, bytes));
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Shown(); }, 5000)) << name;
        EXPECT_EQ(answer.Text(), QStringLiteral("測定データが見つかりませんでした")) << name;
        EXPECT_EQ(answer.Icon(), QMessageBox::Information) << name;
        EXPECT_EQ(ListTexts().last(), QStringLiteral("測定データが見つかりませんでした")) << name;
        QTest::qWait(50);
        EXPECT_EQ(m_finished->count(), 0) << name;
        EXPECT_TRUE(m_dialog->isVisible()) << name;
        EXPECT_TRUE(Button("back")->isEnabled()) << name;
    }
    // The same dialog is used again: three fruitless readings must not keep a good file from being
    // accepted.
    const std::string path = m_folder.File("sample.txt", JoinLines(SampleLines(), "\n"));
    ReadFile(path);
    ASSERT_TRUE(WaitFinished()) << "a file with data still ends the dialog";
    EXPECT_EQ(Result(), QDialog::Accepted);
}

TEST_F(CCommReadTest, FileEndsWithAcceptAndTheMeasurements)
{
    const std::string path = m_folder.File("sample.txt", JoinLines(SampleLines(), "\n"));
    ReadFile(path);
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(Result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->m_measures.GetCount(), 3);
    const QStringList texts = ListTexts();
    EXPECT_EQ(texts.first(), QString::fromStdString("ファイルオープン:" + path));
    EXPECT_TRUE(texts.contains("ファイル読み込み中..."));
    EXPECT_EQ(texts.last(), "後処理中...しばらくお待ちください");
    EXPECT_FALSE(Button("back")->isEnabled());
    const auto* progress = m_dialog->findChild<QProgressBar*>("progress");
    // The finished dialog is no longer on screen, so isVisible() would be false for any child;
    // isHidden() tells whether the bar itself was hidden.
    EXPECT_FALSE(progress->isHidden());
    EXPECT_EQ(progress->value(), progress->maximum());
}

// A line too long to be a record is listed and logged by number and length
// (not its bytes), the rest is read, and the warning says it once more
// before the dialog hands the measurements over.
TEST_F(CCommReadTest, ALineTooLongIsSkippedSaidAndTheRestIsRead)
{
    std::vector<std::string> lines = SampleLines();
    const std::string garbage(CxTxtFile::kMaxLine * 3, 'x');
    // Inserted at index 1, the garbage is the file's second line, hence the 2 in the expected
    // text. The length reported is that of the text without its line ending.
    lines.insert(lines.begin() + 1, garbage);
    const QString said = QString::fromStdString(SkippedLineText(2, garbage.size()));
    MessageAnswer answer(QMessageBox::Ok);
    ReadFile(m_folder.File("long-line.txt", JoinLines(lines, "\r\n")));
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(Result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->m_measures.GetCount(), 3);
    EXPECT_TRUE(ListTexts().contains(said));
    // Exact equality: the skipped line is logged once and the ordinary records not at all.
    EXPECT_EQ(m_appLog.m_lines, std::vector<std::string>{said.toStdString()});
    ASSERT_TRUE(answer.Shown());
    EXPECT_EQ(answer.Icon(), QMessageBox::Warning);
    EXPECT_EQ(answer.Text(), QStringLiteral("長すぎる行を読み飛ばしました\n") + said);
}

TEST_F(CCommReadTest, MissingFileStaysOpenWithTheErrorListedAndLogged)
{
    const std::string path = m_folder.FilePath("missing.txt");
    ReadFile(path);
    const QString error = QString::fromStdString("ファイルが存在しません:" + path);
    ASSERT_TRUE(WaitForListText(error));
    // Leaves time for a late finish, which the next check would then catch.
    QTest::qWait(100);
    EXPECT_EQ(m_finished->count(), 0);
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(m_appLog.m_lines, std::vector<std::string>{error.toStdString()});
}

TEST_F(CCommReadTest, ListKeepsTheNewestThirtyThousandEntriesWithTheNewestSelected)
{
    std::vector<std::string> lines;
    // The 30001 numbered lines, with the samples and the dialog's own messages after them,
    // overflow the list, so the oldest entries must drop out.
    for (int i = 1; i <= 30001; ++i)
        lines.push_back(std::to_string(i) + ",XX,0");
    for (const std::string& sample : SampleLines())  // measurements, so that the dialog ends
        lines.push_back(sample);
    ReadFile(m_folder.File("long.txt", JoinLines(lines, "\n")));
    ASSERT_TRUE(WaitFinished());
    const QStringList texts = ListTexts();
    EXPECT_EQ(texts.size(), CCommReadList::kMaxEntries);
    // The list's contains() compares whole entries, so "11,XX,0" cannot be mistaken for the
    // dropped first line.
    EXPECT_FALSE(texts.contains("1,XX,0"));
    EXPECT_EQ(texts.last(), "後処理中...しばらくお待ちください");
    const auto* view = m_dialog->findChild<QListView*>("list");
    EXPECT_EQ(view->currentIndex().row(), CCommReadList::kMaxEntries - 1);
}

TEST_F(CCommReadTest, PortReceptionAnimatesAndEndsWithAccept)
{
    Click("start");
    // Checked straight after the click: the animation starts without waiting for the port to open.
    EXPECT_TRUE(Animation()->isVisible());
    EXPECT_TRUE(Animation()->IsPlaying());
    EXPECT_EQ(Status(), "機器からデータを受信中...");
    WaitUntilPortOpen();
    // Lines from the port end in a bare carriage return, whereas the file tests use line feeds or
    // both.
    m_pty.Send(JoinLines(SampleLines(), "\r"));
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(Result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->m_measures.GetCount(), 3);
    // The log holds the bytes in hexadecimal: 45 4F 46 is "EOF" and 0D the carriage return after
    // it.
    EXPECT_NE(m_folder.Logs().find("**>45 4F 46 0D "), std::string::npos);
}

TEST_F(CCommReadTest, PauseHidesTheAnimationWhileReceptionGoesOn)
{
    Click("start");
    WaitUntilPortOpen();
    Click("pause");
    EXPECT_FALSE(Animation()->isVisible());
    EXPECT_FALSE(Animation()->IsPlaying());
    EXPECT_TRUE(Status().isEmpty());
    // Sent only after the pause, so acceptance proves that pausing changes the display and leaves
    // the port being read.
    m_pty.Send(JoinLines(SampleLines(), "\r"));
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(Result(), QDialog::Accepted);
}

TEST_F(CCommReadTest, BackDuringABlockedReadEndsAtOnceWithReject)
{
    Click("start");
    WaitUntilPortOpen();
    m_pty.Send("1,SF,0,0060,0020,0015\r");
    // Once this line is listed, the reader has taken all that was sent and waits for more, which
    // is the state Back has to interrupt.
    ASSERT_TRUE(WaitForListText("1,SF,0,0060,0020,0015"));
    const auto start = Clock::now();
    Click("back");
    EXPECT_LT(Clock::now() - start, kCutShortWithin);
    // No waiting here: the signal must already have come when the click returns.
    ASSERT_EQ(m_finished->count(), 1);
    EXPECT_EQ(Result(), QDialog::Rejected);
    EXPECT_FALSE(m_dialog->m_port.IsOpen());
    QTest::qWait(100);
    // Still one after a while, so the reception winding down must not finish the dialog a second
    // time.
    EXPECT_EQ(m_finished->count(), 1);
}

TEST_F(CCommReadTest, SecondStartDuringAReceptionRestartsCleanly)
{
    Click("start");
    WaitUntilPortOpen();
    m_pty.Send("1,SF,0,0060,0020,0015\r4,FX,1308233600,1,2,3,4,5,6,7,8\r99998,,0\r");
    // The first session has to have taken in its unfinished block before the restart, or there
    // would be nothing to discard.
    ASSERT_TRUE(WaitForListText("99998,,0"));
    Click("start");
    EXPECT_TRUE(m_dialog->isVisible());
    WaitUntilPortOpen();
    m_pty.Send(JoinLines(SampleLines(), "\r"));
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(m_finished->count(), 1);
    EXPECT_EQ(Result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->m_measures.GetCount(), 3);  // the first session's block is gone
    // Two openings listed show that the second click began a new session instead of being ignored.
    EXPECT_EQ(ListTexts().count("シリアルポートオープン"), 2);
}

TEST_F(CCommReadTest, PortThatDoesNotOpenIsListedAndLogged)
{
    // The dialog already exists, yet the new mapping counts, because the port number is resolved
    // to a device when reception starts.
    CPortMap::SetOverride(kPtyPort, m_folder.FilePath("no-such-port"));
    Click("start");
    // The closing entry is listed even though the port never opened, so it marks the end of the
    // attempt.
    ASSERT_TRUE(WaitForListText("シリアルポートクローズ"));
    ASSERT_EQ(m_appLog.m_lines.size(), 1u);
    // Only the fixed beginning is compared; whatever follows the comma is left open.
    EXPECT_TRUE(m_appLog.m_lines[0].starts_with("シリアルポートのオープンに失敗,"));
    EXPECT_EQ(m_finished->count(), 0);
}

}  // namespace
