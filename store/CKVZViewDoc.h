#pragma once
#include "model/CDailySummary.h"
#include "model/CMeasure.h"
#include "model/CRecordingStats.h"
#include "model/CTimeEx.h"
#include "model/ILogSink.h"
#include "store/CStoreData.h"
#include "store/CStoreFile.h"
#include "store/IKVZView.h"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CStoreSource;

// The one document: the store (its persistent part is CStoreData) plus what
// is shown right now. Views register themselves and receive every hint;
// dialogs that edit the store work on copies and hand them back here.
class CKVZViewDoc : public CStoreData {
public:
    static constexpr const char* kStoreFileName = "KVZ.DAT";
    static constexpr const char* kDefaultTitle = "無題";

    // dataDir: the folder of the store file "KVZ.DAT"; log: where the
    // document notes what it did to files on its own (none: nowhere).
    explicit CKVZViewDoc(std::string dataDir, ILogSink* log = nullptr);
    ~CKVZViewDoc();
    CKVZViewDoc(const CKVZViewDoc&) = delete;
    CKVZViewDoc& operator=(const CKVZViewDoc&) = delete;

    // What is shown, kept in memory only.
    std::string m_strCustomer;
    std::string m_strMeasName;
    // How views read what is shown: they never change it. The measurement is
    // shared with the store (or with whoever showed it), never copied.
    const CMeasure& ShownMeasure() const { return *m_pShown; }
    // The shown measurement as the shared object it is, for whoever keeps
    // something built from it and must know when it is another one.
    std::weak_ptr<const CMeasure> ShownMeasureObject() const { return m_pShown; }
    void ShowMeasure(std::shared_ptr<const CMeasure> measure);
    std::string m_strChName[8];
    int32_t m_nPaneMode = 1;
    int32_t m_nTrigOrder = 0;  // 0 「標準」, 1 「受信順」, 2 「時間順」
    CTimeEx m_tmPrintFrom;
    CTimeEx m_tmPrintTo;
    int32_t m_nLineHeight = 50;
    int32_t m_nPrintTargets = 15;  // bits: interval graph, interval sheet, trigger graph, trigger sheet
    int32_t m_nRowsPerPage = 0;
    int32_t m_nRowsPerPageTrig = 0;
    int32_t m_nPagesIntvA = 0;
    int32_t m_nPagesIntvB = 0;
    int32_t m_nPagesTrig = 0;
    // What a place's history is worked out from, kept for the run (not
    // stored): each measurement's daily summary and figures, kept while the
    // measurement stays as it is in the store (read again or not), so a
    // changed measurement is worked out anew.
    CDailySummaryCache m_dailySummaries;
    CRecordingStatsCache m_recordingFigures;

    void AddView(IKVZView* view);
    void RemoveView(IKVZView* view);
    // Calls OnUpdate of every view but the sender, in registration order,
    // before returning.
    void UpdateAllViews(IKVZView* sender, std::uint32_t hint, void* object = nullptr);
    void InitialUpdateAllViews();

    std::string StorePath() const;
    // Removes what killed saves left beside the store file, creates the
    // store file with the defaults when nothing is there, then loads its
    // index; on success the views get hint 105 and the pane mode is 1. A
    // store file that could not be read whole (and has no whole copy), or
    // that a save would not be let through (read-only), is kept as it is for
    // the run: that is said once, and every save is refused until the next
    // start.
    bool OpenStore();
    // Why nothing may write the store file in this run; empty while saves may.
    const std::string& SaveRefusal() const { return m_strSaveRefusal; }
    // When saves are refused, reports why, as each refused save does, and
    // answers true. Commands that end in a save ask first, so that nobody
    // edits what cannot be saved.
    bool ReportSaveRefusal() const;
    // Writes the store to "KVZ.DAT" (atomically) when it differs from what
    // the file holds; true when the file holds the store. A file that
    // another program replaced or changed since it was read is first copied
    // aside (said in a message), never asked about.
    [[nodiscard]] bool SaveStore();
    // After a change the user has confirmed (a dialog closed with OK, an
    // import): saves at once, so that received data survives a crash.
    [[nodiscard]] bool CommitStore();
    // The store differs from what "KVZ.DAT" held when it was last read or
    // written (or that file was in a form our writer does not give).
    bool IsStoreChanged() const;
    // Told of each measurement a save writes (done of total); set by the
    // window to show the progress of a long save.
    std::function<void(int done, int total)> m_saveProgress;
    // Told how far OpenStore's read of the index has come (done of total
    // bytes); false ends the start's read: OpenStore fails and nothing is
    // written to the store file in this run. Set by the window.
    CStoreFile::LoadProgress m_loadProgress;

    // The framework's new/open/save of the document file.
    void OnNewDocument();
    bool OnOpenDocument(const std::string& path);
    [[nodiscard]] bool OnSaveDocument(const std::string& path);
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_strTitle; }
    // The document's modified flag; the viewer never asks to save on exit,
    // since the store is saved anyway.
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    bool IsModified() const { return m_bModified; }

    // Nothing is shown: start time not valid, no channel, no data.
    void ClearShownMeasure();

    // Sorted-position lookups as the lists show them; nullptr when outside.
    const CCustomer* CustomerAt(int customer) const;
    const CMeasures* MeasNameAt(int customer, int measName) const;
    // The measurement read when nobody holds it; nullptr when outside or
    // when it cannot be read (the user has been told).
    std::shared_ptr<const CMeasure> MeasureAt(int customer, int measName, int measure) const;

private:
    void TakeLoaded(const std::string& path, CStoreData&& loaded, const CStoreFile::ReadResult& read);
    void RemoveLeftoverSaves() const;
    bool WriteTo(const std::string& path);
    void SetAsideWhenReplaced(const std::string& path) const;

    std::string m_strDataDir;
    ILogSink* m_pLog;
    std::string m_strSaveRefusal;
    std::string m_strPathName;
    std::string m_strTitle = kDefaultTitle;
    bool m_bModified = false;
    std::vector<IKVZView*> m_views;
    std::shared_ptr<const CMeasure> m_pShown;
    // The store as "KVZ.DAT" holds it (none: the file holds something else),
    // and that file as it was read or written.
    std::optional<CStoreData> m_stored;
    std::shared_ptr<const CStoreSource> m_storeFile;
    // The close of the file the last save replaced; its end is awaited.
    std::future<void> m_replacedClosing;
};
