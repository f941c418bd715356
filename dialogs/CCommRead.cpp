/*
 * A dialog that takes in measurements from a recorder or a file on a worker thread and closes as
 * accepted once a run has brought at least one. Both ways of starting lead to StartWorker, which
 * first ends the run before. The worker's reports come in through Post and Progress, which only
 * store them and ask for the flush timer. FlushPosted then moves them into the list on the
 * dialog's own thread and passes a success on to OnSucceeded. m_postedLock guards the queue and
 * the flag that a flush is due.
 */
#include "dialogs/CCommRead.h"

#include "dialogs/CCommReadList.h"
#include "intake/RecordParser.h"
#include "model/ILogSink.h"
#include "support/CFileFolders.h"
#include "support/CPictureEx.h"
#include "support/MessageBoxes.h"
#include "support/PumpMessages.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Reports arriving within this time are shown together, so a fast stream does not update the list
// line by line.
constexpr int kFlushDelayMs = 25;
const QColor kBackground(247, 247, 247);

const char* const kReceivingText = "機器からデータを受信中...";

QLabel* BlackOnWhite(QWidget* parent, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    // A child label does not fill its background by default, so the white set below would not
    // show.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setMargin(4);
    return label;
}

QString ChooseFileWithDialog(QWidget* parent, const QString& title, const QString& path, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, path, filter);
}

}  // namespace

CCommRead::CCommRead(const CCommReadSetup& setup, QWidget* parent)
    : QDialog(parent), m_chooseFile(ChooseFileWithDialog), m_setup(setup), m_worker(m_port, m_measures, *this)
{
    BuildControls();
    SetUpCommLog();
    StopAnimation();
    // BuildControls put the receiving text into the label, but nothing runs yet.
    m_pStatus->clear();
    m_bShowLines = true;
    m_measures.Clear();

    // One start gives one flush; ScheduleFlush starts the timer again for later reports.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushDelayMs);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] { FlushPosted(); });
}

CCommRead::~CCommRead()
{
    // The worker holds references to the port, the measures and this dialog, so it has to end
    // before the members are destroyed.
    m_worker.Stop();
}

void CCommRead::BuildControls()
{
    setWindowTitle(QStringLiteral("データの受信"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);

    auto* band = BlackOnWhite(this);
    band->setObjectName("band");
    m_pStatus = BlackOnWhite(this, QString::fromUtf8(kReceivingText));
    m_pStatus->setObjectName("status");

    m_pAnimation = new CPictureEx(this);
    m_pAnimation->setObjectName("animation");
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName("progress");
    // Progress is counted in thousandths: 250 is a quarter of the bar.
    m_pProgress->setRange(0, 1000);
    m_pProgress->setTextVisible(false);
    m_pProgress->hide();

    m_pList = new CCommReadList(this);
    m_pListView = new QListView(this);
    m_pListView->setObjectName("list");
    m_pListView->setModel(m_pList);
    // Lets the view measure one row instead of every row as the list grows.
    m_pListView->setUniformItemSizes(true);
    m_pListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pListView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* start = new QPushButton(QStringLiteral("受信開始"), this);
    start->setObjectName("start");
    auto* pause = new QPushButton(QStringLiteral("中断"), this);
    pause->setObjectName("pause");
    auto* readFile = new QPushButton(QStringLiteral("ファイルから読み込む..."), this);
    readFile->setObjectName("readFile");
    m_pBack = new QPushButton(QStringLiteral("戻る"), this);
    m_pBack->setObjectName("back");
    // Buttons in a QDialog are auto-default, so Enter could otherwise press one of them.
    for (QPushButton* button : {start, pause, readFile, m_pBack})
        button->setAutoDefault(false);
    connect(start, &QPushButton::clicked, this, &CCommRead::OnStartReceiving);
    connect(pause, &QPushButton::clicked, this, &CCommRead::OnPause);
    connect(readFile, &QPushButton::clicked, this, &CCommRead::OnReadFile);
    connect(m_pBack, &QPushButton::clicked, this, &CCommRead::reject);

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_pAnimation);
    statusRow->addWidget(m_pStatus, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start);
    buttons->addWidget(pause);
    buttons->addWidget(readFile);
    buttons->addStretch(1);
    buttons->addWidget(m_pBack);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addLayout(statusRow);
    layout->addWidget(m_pProgress);
    layout->addWidget(m_pListView, 1);
    layout->addLayout(buttons);
    resize(560, 420);
}

void CCommRead::SetUpCommLog()
{
    if (m_setup.m_nComLog == 0)
        return;
    TT::CxLogFile& log = m_port.m_log;
    // The rotation is the log file's own default, shared with the application log.
    log.SetBase(m_setup.m_strExeDir + "/COMM_");
}

void CCommRead::OnStartReceiving()
{
    StartAnimation();
    m_pStatus->setText(QString::fromUtf8(kReceivingText));
    m_pProgress->hide();
    m_bFromFile = false;
    StartWorker();
}

void CCommRead::OnPause()
{
    StopAnimation();
    m_pStatus->clear();
}

void CCommRead::OnReadFile()
{
    CFileFolders& folders = CFileFolders::Shared();
    const QString proposed =
        m_strPath.empty() ? folders.StartPath(CFileFolders::kRecorderText) : QString::fromStdString(m_strPath);
    const QString path =
        m_chooseFile(this, QStringLiteral("測定データファイルを開く"), proposed, QStringLiteral("測定データファイル (*.*)"));
    folders.Remember(CFileFolders::kRecorderText, path);
    // A cancelled choice gives an empty path. A run already under way carries on, as StartWorker
    // has not been reached.
    if (path.isEmpty())
        return;
    m_strPath = path.toStdString();
    m_bFromFile = true;
    m_pProgress->setValue(0);
    m_pProgress->show();
    StartWorker();
}

// Escape and the window's close button come here too, not just the back button. The flush still
// lists and logs what was posted, but ignores a success, which would otherwise accept the dialog
// while it is being rejected.
void CCommRead::reject()
{
    StopWorker();
    FlushPosted(false);
    QDialog::reject();
}

void CCommRead::StartWorker()
{
    StopWorker();
    // What the stopped worker posted is shown; its end no longer counts.
    FlushPosted(false);
    m_sessionErrors.clear();
    // Reset only after the old worker has been joined, or its last progress could overwrite the
    // zero.
    m_nPermille = 0;
    CReceiveSession session;
    session.m_bFromFile = m_bFromFile;
    session.m_strPath = m_strPath;
    session.m_settings = m_setup.m_settings;
    session.m_bShowLines = m_bShowLines;
    session.m_bDebug = m_setup.m_nComDeb != 0;
    session.m_pAppLog = m_setup.m_pAppLog;
    m_worker.Start(session);
}

void CCommRead::StopWorker()
{
    if (m_worker.IsRunning()) {
        // Events are still handled during the wait, so the buttons are blocked to keep a click
        // from starting or ending a run in the middle of it.
        setEnabled(false);
        m_worker.RequestStop();
        WaitThreadPumping(m_worker.Thread());
        setEnabled(true);
    }
    // Also needed when the worker has finished by itself, since its thread still has to be joined.
    m_worker.Join();
}

void CCommRead::StartAnimation()
{
    m_pAnimation->Draw();
    m_pAnimation->show();
}

void CCommRead::StopAnimation()
{
    m_pAnimation->Stop();
    m_pAnimation->hide();
}

void CCommRead::OnSucceeded()
{
    // The success is posted from the worker's side, so its thread may still be finishing; the
    // measures are counted only after it has been joined.
    StopWorker();
    if (m_measures.GetCount() == 0) {
        OnNothingReceived();
        return;
    }
    m_pBack->setEnabled(false);
    // The list closes with the dialog: what was read past is said once more.
    if (!m_sessionErrors.isEmpty())
        MessageBoxes::ShowWarning(this, SkippedLinesText(m_sessionErrors));
    accept();
}

QString CCommRead::SkippedLinesText(const QStringList& errors)
{
    constexpr int kShown = 10;
    QString text = QStringLiteral("長すぎる行を読み飛ばしました");
    for (int i = 0; i < std::min<int>(kShown, static_cast<int>(errors.size())); ++i)
        text += QLatin1Char('\n') + errors[i];
    // With 13 errors the first 10 are listed and the last line counts the other 3.
    if (errors.size() > kShown)
        text += QStringLiteral("\nほか%1件").arg(errors.size() - kShown);
    return text;
}

// An empty or foreign file, or a recorder with nothing in memory, ends
// normally too; closing then would look like a reception that worked.
void CCommRead::OnNothingReceived()
{
    // The dialog stays open, so the user can start again or choose another file.
    StopAnimation();
    m_pStatus->clear();
    const QString text = QString::fromUtf8(kNoMeasurementText);
    AppendToList({text});
    MessageBoxes::ShowInformation(this, text);
}

void CCommRead::Post(Code code, const std::string& text)
{
    {
        std::lock_guard lock(m_postedLock);
        m_posted.push_back({code, QString::fromStdString(text)});
    }
    // ScheduleFlush takes the same lock, so the block above has to end before this call.
    ScheduleFlush();
}

void CCommRead::Progress(int permille)
{
    // Just the latest value is kept; those overwritten between two flushes are not shown.
    m_nPermille = permille;
    ScheduleFlush();
}

void CCommRead::ScheduleFlush()
{
    {
        std::lock_guard lock(m_postedLock);
        // A hundred posts before the next flush lead to one timer start, not a hundred queued
        // calls.
        if (m_bFlushAsked)
            return;
        m_bFlushAsked = true;
    }
    // A QTimer may only be started from its own thread, and this can run on the worker's. The
    // queued call moves the start there, with the interval set in the constructor.
    QMetaObject::invokeMethod(&m_flushTimer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

void CCommRead::AppendToList(std::vector<QString> entries)
{
    m_pList->Append(std::move(entries));
    const QModelIndex newest = m_pList->index(m_pList->rowCount() - 1);
    m_pListView->setCurrentIndex(newest);
    m_pListView->scrollTo(newest);
}

void CCommRead::FlushPosted(bool actOnEnd)
{
    std::vector<Posted> posted;
    {
        std::lock_guard lock(m_postedLock);
        // The queue is emptied and the flag cleared under one lock, so a report posted afterwards
        // asks for a flush of its own. The list, the log and the message boxes are then handled
        // without holding up the worker.
        posted.swap(m_posted);
        m_bFlushAsked = false;
    }
    std::vector<QString> entries;
    entries.reserve(posted.size());
    bool succeeded = false;
    for (Posted& item : posted) {
        switch (item.code) {
        case kError:
            if (m_setup.m_pAppLog)
                m_setup.m_pAppLog->WriteLine(item.text.toStdString());
            // Errors of a run that was cut short are logged and listed, but stay out of the
            // closing warning.
            if (actOnEnd)
                m_sessionErrors.push_back(item.text);
            // An error is listed like any text. The move below empties the item, so the uses above
            // must come first.
            [[fallthrough]];
        case kText:
            entries.push_back(std::move(item.text));
            break;
        case kSucceeded:
            // Only noted here and acted on at the end, so that everything posted along with it is
            // in the list before a message box opens or the dialog closes.
            succeeded = true;
            break;
        default:
            break;
        }
    }
    if (!entries.empty())
        AppendToList(std::move(entries));
    if (m_bFromFile)
        m_pProgress->setValue(m_nPermille);
    if (succeeded && actOnEnd)
        OnSucceeded();
}
