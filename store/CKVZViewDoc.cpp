#include "store/CKVZViewDoc.h"

#include "model/IErrorReporter.h"
#include "store/CStoreFile.h"
#include "store/CStoreSource.h"
#include "store/KVZHints.h"
#include "support/Utf8Path.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

std::string FileNameOf(const std::string& path)
{
    return Utf8FromPath(PathFromUtf8(path).filename());
}

}  // namespace

CKVZViewDoc::CKVZViewDoc(std::string dataDir) : m_strDataDir(std::move(dataDir))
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
    std::error_code error;
    if (!std::filesystem::is_regular_file(PathFromUtf8(path), error))
        static_cast<void>(SaveStore());  // a failure was reported; the load below says the rest
    if (!OnOpenDocument(path))
        return false;
    UpdateAllViews(nullptr, KVZHint::kRefresh);
    m_nPaneMode = 1;
    return true;
}

bool CKVZViewDoc::SaveStore()
{
    if (!IsStoreChanged())
        return true;
    return WriteTo(StorePath());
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
    if (!LoadInto(path))
        return false;
    SetPathName(path);
    return true;
}

bool CKVZViewDoc::OnSaveDocument(const std::string& path)
{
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
        m_storeFile = saved.file;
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
    if (!copy.empty())
        ErrorReporter().Report("データファイルがほかのプログラムによって変更されていたため、控えを残して保存します\n" +
                                   copy,
                               IErrorReporter::Icon::Warning);
}

void CKVZViewDoc::SetPathName(const std::string& path)
{
    m_strPathName = path;
    m_strTitle = FileNameOf(path);
}

bool CKVZViewDoc::LoadInto(const std::string& path)
{
    // Read into a copy: a file that fails to load leaves the store as it was.
    CStoreData loaded;
    CStoreFile::ReadResult read;
    if (!CStoreFile::Load(path, loaded, &read))
        return false;
    static_cast<CStoreData&>(*this) = std::move(loaded);
    m_stored.reset();
    if (path == StorePath()) {
        m_storeFile = read.file;
        if (!read.needsRewrite)
            m_stored = static_cast<const CStoreData&>(*this);
    }
    return true;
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
