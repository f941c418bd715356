#include "store/CStoreFile.h"

#include "model/CArchiveException.h"
#include "model/CTimeEx.h"
#include "model/DAT_measure.h"
#include "model/FileBytes.h"
#include "model/IErrorReporter.h"
#include "support/OpenFileRetry.h"
#include "support/Utf8Path.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

#include <fcntl.h>

namespace {

constexpr size_t kCustomerMinBytes = 1 + 2;  // empty name, no measurement names

void SerializeInt32(CArchive& ar, int32_t& v)
{
    if (ar.IsStoring())
        ar.WriteInt32(v);
    else
        v = ar.ReadInt32();
}

void SerializeColour(CArchive& ar, uint32_t& v)
{
    if (ar.IsStoring())
        ar.WriteUInt32(v);
    else
        v = ar.ReadUInt32();
}

void Report(const std::string& text)
{
    ErrorReporter().Report(text, IErrorReporter::Icon::Error);
}

// The size of the file at path, or -1 when it cannot be told.
std::intmax_t SizeOf(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), ec);
    return ec ? -1 : static_cast<std::intmax_t>(size);
}

}  // namespace

void CStoreFile::SerializeSettings(CArchive& ar, CStoreData& data)
{
    // The margins are repeated in every colour row; reading keeps the last row's.
    for (int ch = 0; ch < 8; ++ch) {
        SerializeColour(ar, data.m_crLine[ch]);
        SerializeColour(ar, data.m_crMark[ch]);
        SerializeInt32(ar, data.m_nMarginTop);
        SerializeInt32(ar, data.m_nMarginBottom);
        SerializeInt32(ar, data.m_nMarginLeft);
        SerializeInt32(ar, data.m_nMarginRight);
    }
    CComSettings& comm = data.m_comm;
    for (int32_t* v : {&comm.m_nComPort, &comm.m_nBaudRate, &comm.m_nDataBits, &comm.m_nStopBits, &comm.m_nParity,
                       &comm.m_nFlowCtrl})
        SerializeInt32(ar, *v);
    SerializeInt32(ar, data.m_bSelPane);
    for (CIntvFlags& f : data.m_intv) {
        SerializeInt32(ar, f.m_bShow);
        SerializeInt32(ar, f.m_bMin);
        SerializeInt32(ar, f.m_bMax);
    }
    for (CTrigFlags& f : data.m_trig) {
        SerializeInt32(ar, f.m_bShow);
        SerializeInt32(ar, f.m_bDetect);
        SerializeInt32(ar, f.m_bMax);
    }
}

void CStoreFile::ReadCustomer(CArchive& ar, CCustomer& customer)
{
    customer.m_strName = ar.ReadString();
    const size_t count = ar.ReadCount(MinMeasuresBytes(ar.GetVersion()));
    for (size_t i = 0; i < count; ++i) {
        CMeasures measures;
        Serialize(ar, measures);
        // Names equal but for letter case collapse; the later one wins whole.
        customer.ElementAt(customer.FindOrAdd(measures.m_strName)) = std::move(measures);
    }
}

void CStoreFile::SerializeCustomers(CArchive& ar, CCustomers& customers)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<size_t>(customers.GetCount()));
        for (int i = 0; i < customers.GetCount(); ++i) {
            CCustomer& customer = customers.ElementAt(i);
            ar.WriteString(customer.m_strName);
            ar.WriteCount(static_cast<size_t>(customer.GetCount()));
            for (int j = 0; j < customer.GetCount(); ++j)
                Serialize(ar, customer.ElementAt(j));
        }
        return;
    }
    customers.RemoveAll();
    const size_t count = ar.ReadCount(kCustomerMinBytes);
    for (size_t i = 0; i < count; ++i) {
        CCustomer customer;
        ReadCustomer(ar, customer);
        customers.ElementAt(customers.FindOrAdd(customer.m_strName)) = std::move(customer);
    }
}

void CStoreFile::WriteStore(CArchive& ar, CStoreData& data)
{
    ar.WriteStringBytes(kSignature);
    ar.WriteInt32(kFileVersion);
    ar.SetVersion(kFileVersion);
    SerializeSettings(ar, data);
    SerializeCustomers(ar, data.m_customers);
}

std::string CStoreFile::WriteStore(CStoreData& data)
{
    CArchive ar;
    WriteStore(ar, data);
    return ar.TakeData();
}

CStoreFile::ReadResult CStoreFile::ReadStore(std::string_view bytes, CStoreData& data)
{
    CArchive ar(bytes);
    return ReadStore(ar, data);
}

CStoreFile::ReadResult CStoreFile::ReadStore(CArchive& ar, CStoreData& data)
{
    try {
        if (ar.ReadStringBytes() != kSignature)
            return {Failure::signature, "signature"};
        ar.SetVersion(ar.ReadInt32());
        if (!IsReadableVersion(ar.GetVersion()))
            return {Failure::version, "version " + std::to_string(ar.GetVersion())};
        SerializeSettings(ar, data);
        SerializeCustomers(ar, data.m_customers);
        return {};
    } catch (const CFileException& e) {
        return {Failure::unreadable, e.what()};
    } catch (const std::bad_alloc&) {
        return {Failure::damaged, "メモリ不足"};
    } catch (const std::exception& e) {
        return {Failure::damaged, e.what()};
    }
}

std::string CStoreFile::FailureMessage(const ReadResult& result, const std::string& path)
{
    switch (result.failure) {
    case Failure::signature:
        return "データファイルが壊れている可能性があります\n" + path;
    case Failure::version:
        return "データファイルのバージョンが違いますます\n" + path;
    default:
        return "データファイルを読み込めませんでした\n" + path + "\n" + result.description;
    }
}

std::string CStoreFile::DamagedCopyName(const std::string& path, std::time_t now)
{
    return path + "_" + CTimeEx::FromSystemTime(now).Format("%Y%m%d%H%M%S");
}

// Copies the file at path to copy; what went wrong, or empty when the copy
// is there whole (as large as the file).
std::string CStoreFile::CopyAside(const std::string& path, const std::string& copy)
{
    std::error_code ec;
    std::filesystem::copy_file(PathFromUtf8(path), PathFromUtf8(copy), std::filesystem::copy_options::overwrite_existing,
                               ec);
    const std::intmax_t size = SizeOf(path);
    if (!ec && size >= 0 && SizeOf(copy) == size)
        return {};
    return "データファイルの控えを作れませんでした\n" + copy + (ec ? "\n" + ec.message() : std::string());
}

std::string CStoreFile::KeepMessage(const std::string& what)
{
    return what + "\n次に起動するまで、データファイルには何も書き込みません。";
}

CStoreFile::ReadResult CStoreFile::ReadFile(const std::string& path, CStoreData& data)
{
    CxFileHandle file;
    const int opened = OpenFileRetry(path, file, O_RDONLY, ShareMode::denyWrite, std::chrono::milliseconds(0));
    if (opened != 0) {
        const int error = opened == -3 ? errno : ENOENT;  // -1, -2: the folder or the file is missing
        return {Failure::unreadable, std::string("ファイルを開くことが出来ません: ") + std::strerror(error)};
    }
    try {
        CArchive ar(file, FileSize(file));
        return ReadStore(ar, data);
    } catch (const std::exception& e) {
        return {Failure::unreadable, e.what()};
    }
}

CStoreFile::LoadResult CStoreFile::Load(const std::string& path, CStoreData& data)
{
    const ReadResult result = ReadFile(path, data);
    if (result.ok())
        return {true, true, {}};
    std::string copyFailure;
    if (result.failure != Failure::unreadable) {
        const std::string copy = DamagedCopyName(path, std::time(nullptr));
        copyFailure = CopyAside(path, copy);
        if (copyFailure.empty()) {
            const std::string message = FailureMessage(result, path) + "\n読み込む前のファイルを控えとして残しました\n" + copy;
            Report(message);
            return {false, true, message};
        }
    }
    const std::string message =
        KeepMessage(FailureMessage(result, path) + (copyFailure.empty() ? "" : "\n" + copyFailure));
    Report(message);
    return {false, false, message};
}

std::string CStoreFile::ReplaceRefusal(const std::string& path)
{
    try {
        static_cast<void>(TargetToReplace(path));
        return {};
    } catch (const CFileException& e) {
        return KeepMessage("データファイルに書き込めません\n" + path + "\n" + e.what());
    }
}

bool CStoreFile::Read(const std::string& path, CStoreData& data)
{
    const ReadResult result = ReadFile(path, data);
    if (!result.ok())
        Report(FailureMessage(result, path));
    return result.ok();
}

bool CStoreFile::Save(const std::string& path, CStoreData& data)
{
    try {
        WriteFileAtomically(path, [&](CArchive& ar) { WriteStore(ar, data); });
        return true;
    } catch (const std::bad_alloc&) {
        Report("データファイルを保存できませんでした\n" + path + "\nメモリ不足");
    } catch (const std::exception& e) {
        Report("データファイルを保存できませんでした\n" + path + "\n" + e.what());
    }
    return false;
}

CStoreFile::LoadResult CStoreFile::Open(const std::string& path, CStoreData& data)
{
    // A link that leads nowhere is a store that cannot be read, not a missing one.
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(PathFromUtf8(path), ec);
    if (!std::filesystem::exists(status) || std::filesystem::is_directory(status))
        static_cast<void>(Save(path, data));  // a failure was reported; the load below says the rest
    return Load(path, data);
}
