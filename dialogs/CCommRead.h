#pragma once
#include "model/CComSettings.h"
#include "intake/CReceiveWorker.h"
#include "intake/CxComPort.h"
#include "intake/IReceiveListener.h"
#include "model/CMeasures.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CCommReadList;
class CPictureEx;
class ILogSink;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QWidget;

// What the receive dialog takes from the application.
struct CCommReadSetup {
    CComSettings m_settings;        // the document's communication settings
    int m_nComLog = 0;              // profile "ComLog": not 0 writes the comm log
    int m_nComDeb = 0;              // profile "ComDeb(0:Release,1:Debug)"
    std::string m_strExeDir;        // program folder, home of the comm log
    ILogSink* m_pAppLog = nullptr;  // the application log (error texts)
};

// "データの受信": fetches the recorder's data from the serial port or from a
// text file on a worker thread and lists every line and message. Ends with
// Accepted and the measurements in m_measures when the data ended normally
// with at least one measurement; data that ends without one is said in an
// information message and the dialog stays open. A file line too long to be
// a record is listed, logged and read past; when the data then ends well, a
// warning names the skipped lines before the dialog closes. Ends with
// Rejected (nothing handed over) when the user leaves with "戻る".
class CCommRead : public QDialog, private IReceiveListener {
    Q_OBJECT
public:
    // Asks for the file to read: (parent, title, proposed path, filter) -> path or empty.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

    explicit CCommRead(const CCommReadSetup& setup, QWidget* parent = nullptr);
    ~CCommRead() override;

    void reject() override;

    CxComPort m_port;
    bool m_bFromFile = false;
    std::string m_strPath;  // the file last chosen; proposed again
    CMeasures m_measures;   // the result
    bool m_bShowLines = true;
    FileChooser m_chooseFile;  // QFileDialog unless replaced (tests)

    const CCommReadList& List() const { return *m_pList; }

private:
    struct Posted {
        Code code;
        QString text;
    };

    void BuildControls();
    void SetUpCommLog();
    void OnStartReceiving();
    void OnPause();
    void OnReadFile();
    void StartWorker();
    void StopWorker();
    void StartAnimation();
    void StopAnimation();
    void OnSucceeded();
    void OnNothingReceived();
    // The warning for a session that ended well past lines it skipped.
    static QString SkippedLinesText(const QStringList& errors);
    void AppendToList(std::vector<QString> entries);

    // IReceiveListener, on the worker's thread: queue and ask for a flush.
    void Post(Code code, const std::string& text) override;
    void Progress(int permille) override;
    void ScheduleFlush();
    // Shows what the worker posted; end codes are acted on unless dropped.
    void FlushPosted(bool actOnEnd = true);

    CCommReadSetup m_setup;
    CReceiveWorker m_worker;
    CCommReadList* m_pList = nullptr;
    QListView* m_pListView = nullptr;
    QLabel* m_pStatus = nullptr;
    CPictureEx* m_pAnimation = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pBack = nullptr;

    std::mutex m_postedLock;
    std::vector<Posted> m_posted;
    bool m_bFlushAsked = false;
    std::atomic<int> m_nPermille{0};
    QStringList m_sessionErrors;  // error texts of the running session
    QTimer m_flushTimer;
};
