#include "store/CKVZViewDoc.h"

#include "model/FileBytes.h"
#include "model/IErrorReporter.h"
#include "store/CStoreFile.h"
#include "store/CStoreSource.h"
#include "store/KVZHints.h"
#include "base/Utf8Path.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <utility>

namespace {

std::string FileNameOf(const std::string& path)
{
    return Utf8FromPath(PathFromUtf8(path).filename());
}

// Closing the last handle of the file a save replaced frees its blocks,
// which for a store of years takes most of a second: a thread of its own
// does it, so that the window is free as soon as the new file is in place.
// The close is awaited before the next one and when the document goes, so
// that no handle outlives it (Windows keeps a folder holding an open file).
std::future<void> CloseInTheBackground(std::shared_ptr<const CStoreSource> file)
{
    if (!file || file.use_count() != 1)
        return {};
    return std::async(std::launch::async, [replaced = std::move(file)]() mutable { replaced.reset(); });
}

}  // namespace

CKVZViewDoc::CKVZViewDoc(std::string dataDir, ILogSink* log) : m_strDataDir(std::move(dataDir)), m_pLog(log)
{
    ClearShownMeasure();
}

CKVZViewDoc::~CKVZViewDoc() = default;

void CKVZViewDoc::AddView(IKVZView* view)
{
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CKVZViewDoc::RemoveView(IKVZView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CKVZViewDoc::UpdateAllViews(IKVZView* sender, std::uint32_t hint, void* object)
{
    // By index: a view may register or leave while the hint travels.
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        if (m_views[i] != sender)
            m_views[i]->OnUpdate(sender, hint, object);
    }
}

void CKVZViewDoc::InitialUpdateAllViews()
{
    for (std::size_t i = 0; i < m_views.size(); ++i)
        m_views[i]->OnInitialUpdate();
}

std::string CKVZViewDoc::StorePath() const
{
    return m_strDataDir + "/" + kStoreFileName;
}

bool CKVZViewDoc::OpenStore()
{
    const std::string path = StorePath();
    RemoveLeftoverSaves();
    // Read into a copy: a file that fails to load leaves the store as it was.
    CStoreData loaded;
    CStoreFile::ReadResult read;
    const CStoreFile::LoadResult result = CStoreFile::Open(path, loaded, &read, m_loadProgress);
    if (result.mayReplace) {
        m_strSaveRefusal = CStoreFile::ReplaceRefusal(path);
        ReportSaveRefusal();
    } else {
        m_strSaveRefusal = result.message;
    }
    if (!result)
        return false;
    TakeLoaded(path, std::move(loaded), read);
    UpdateAllViews(nullptr, KVZHint::kRefresh);
    m_nPaneMode = 1;
    return true;
}

void CKVZViewDoc::RemoveLeftoverSaves() const
{
    for (const std::string& removed : RemoveLeftoverTemporaries(StorePath())) {
        if (m_pLog)
            m_pLog->WriteLine("中断された保存の一時ファイルを削除しました: " + removed);
    }
}

bool CKVZViewDoc::ReportSaveRefusal() const
{
    if (m_strSaveRefusal.empty())
        return false;
    ErrorReporter().Report(m_strSaveRefusal, IErrorReporter::Icon::Error);
    return true;
}

bool CKVZViewDoc::SaveStore()
{
    if (!IsStoreChanged())
        return true;
    return OnSaveDocument(StorePath());
}

bool CKVZViewDoc::IsStoreChanged() const
{
    return !m_stored || !SameAs(*m_stored);
}

bool CKVZViewDoc::CommitStore()
{
    return SaveStore();
}

void CKVZViewDoc::OnNewDocument()
{
    m_strPathName.clear();
    m_strTitle = kDefaultTitle;
    InitialUpdateAllViews();
}

bool CKVZViewDoc::OnOpenDocument(const std::string& path)
{
    CStoreData loaded;
    CStoreFile::ReadResult read;
    if (!CStoreFile::Load(path, loaded, &read))
        return false;
    TakeLoaded(path, std::move(loaded), read);
    return true;
}

bool CKVZViewDoc::OnSaveDocument(const std::string& path)
{
    if (ReportSaveRefusal())
        return false;
    return WriteTo(path);
}

bool CKVZViewDoc::WriteTo(const std::string& path)
{
    const bool storeFile = path == StorePath();
    if (storeFile)
        SetAsideWhenReplaced(path);
    CStoreFile::ReadResult saved;
    if (!CStoreFile::Save(path, *this, &saved, m_saveProgress))
        return false;
    if (storeFile) {
        m_stored = static_cast<const CStoreData&>(*this);
        if (m_replacedClosing.valid())
            m_replacedClosing.wait();
        m_replacedClosing = CloseInTheBackground(std::exchange(m_storeFile, saved.file));
    }
    return true;
}

// Our store replaces the file: what another program put there meanwhile is
// kept beside it.
void CKVZViewDoc::SetAsideWhenReplaced(const std::string& path) const
{
    if (!m_storeFile || m_storeFile->IsStill(path))
        return;
    const std::string copy = CStoreFile::CopyAside(path);
    if (copy.empty())
        return;
    const std::string text = "データファイルがほかのプログラムによって変更されていたため、控えを残して保存します\n" + copy;
    if (m_pLog)
        m_pLog->WriteLine(text);
    ErrorReporter().Report(text, IErrorReporter::Icon::Warning);
}

void CKVZViewDoc::SetPathName(const std::string& path)
{
    m_strPathName = path;
    m_strTitle = FileNameOf(path);
}

void CKVZViewDoc::TakeLoaded(const std::string& path, CStoreData&& loaded, const CStoreFile::ReadResult& read)
{
    static_cast<CStoreData&>(*this) = std::move(loaded);
    SetPathName(path);
    m_stored.reset();
    if (path == StorePath()) {
        m_storeFile = read.file;
        if (!read.needsRewrite)
            m_stored = static_cast<const CStoreData&>(*this);
    }
}

void CKVZViewDoc::ShowMeasure(std::shared_ptr<const CMeasure> measure)
{
    if (measure)
        m_pShown = std::move(measure);
    else
        ClearShownMeasure();
}

void CKVZViewDoc::ClearShownMeasure()
{
    auto nothing = std::make_shared<CMeasure>();
    nothing->m_tmStart = CTimeEx::Invalid();
    m_pShown = std::move(nothing);
}

const CCustomer* CKVZViewDoc::CustomerAt(int customer) const
{
    if (customer < 0 || customer >= m_customers.GetCount())
        return nullptr;
    return &m_customers.GetAt(customer);
}

const CMeasures* CKVZViewDoc::MeasNameAt(int customer, int measName) const
{
    const CCustomer* found = CustomerAt(customer);
    if (!found || measName < 0 || measName >= found->GetCount())
        return nullptr;
    return &found->GetAt(measName);
}

std::shared_ptr<const CMeasure> CKVZViewDoc::MeasureAt(int customer, int measName, int measure) const
{
    const CMeasures* found = MeasNameAt(customer, measName);
    if (!found || measure < 0 || measure >= found->GetCount())
        return nullptr;
    return found->ShareAt(measure);
}
