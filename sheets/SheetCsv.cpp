/*
 * Turns table records into CSV or tab-separated text and writes them to a sink or a file. Records
 * are fetched one at a time by number, quoted, joined into a line, converted to the chosen
 * encoding and handed on, so a long table is never held as one text. The file variants run the
 * same loop inside an atomic write and leave it by an exception when the result must not replace
 * the old file. The sheet variants only supply a list's header and records.
 */
#include "sheets/SheetCsv.h"

#include "model/CArchive.h"
#include "model/Cp932.h"
#include "model/FileBytes.h"
#include "sheets/CSheetList.h"
#include "base/Utf8Path.h"

#include <filesystem>
#include <stdexcept>

namespace {

// Records between two progress reports.
constexpr int kProgressRecords = 4096;

// Fields go in as they are, without quoting, unlike in CsvLine.
std::string Join(const std::vector<std::string>& fields, char separator)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        line += fields[i];
    }
    return line;
}

}  // namespace

bool WriteCsvText(const std::string& utf8, CsvEncoding encoding, const CsvSink& sink)
{
    if (encoding == CsvEncoding::utf8) {
        sink(utf8);
        return true;
    }
    // The whole text is converted before the sink sees any of it, so a line that cannot be
    // represented is never partly written.
    const auto bytes = Cp932::FromUtf8(utf8);
    if (bytes)
        sink(*bytes);
    return bytes.has_value();
}

namespace {

// Ends an atomic write that must leave the old file in place.
struct Abandoned : std::runtime_error {
    // Carries the outcome out of the write callback, so that the catch can tell a cancel from
    // unrepresentable text.
    explicit Abandoned(CsvOutcome why) : std::runtime_error("CSV abandoned"), outcome(why) {}
    CsvOutcome outcome;
};

}  // namespace

// Scanning byte by byte works for UTF-8, because the four characters looked for are ASCII and
// never occur inside a multi-byte character. Example: say "hi" becomes "say ""hi""", with each
// inner quote doubled and one added at either end.
std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// The fields a and b,c give a,"b,c" and CRLF; an empty vector gives CRLF alone.
std::string CsvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvField(fields[i]);
    }
    return line + "\r\n";
}

CsvOutcome WriteCsvRecords(const std::vector<std::string>& header, int records, const CsvRecord& record,
                           CsvEncoding encoding, const CsvSink& sink, const CsvProgress& progress)
{
    if (!WriteCsvText(CsvLine(header), encoding, sink))
        return CsvOutcome::unrepresentable;
    for (int r = 0; r < records; ++r) {
        // Asked before the record is built, at r = 0, 4096, 8192 and so on: 10000 records give
        // three calls, the last with 8192, and none reports the full count. An empty progress
        // function is skipped, and with no records only the header is written.
        if (progress && r % kProgressRecords == 0 && !progress(r, records))
            return CsvOutcome::cancelled;
        if (!WriteCsvText(CsvLine(record(r)), encoding, sink))
            return CsvOutcome::unrepresentable;
    }
    return CsvOutcome::written;
}

CsvOutcome WriteSheetCsv(const CSheetList& list, const CMeasure& measure, CsvEncoding encoding, const CsvSink& sink,
                         const CsvProgress& progress)
{
    return WriteCsvRecords(list.RecordHeader(), list.RecordCount(measure),
                           [&](int r) { return list.Record(measure, r); }, encoding, sink, progress);
}

CsvOutcome SaveCsvRecords(const std::string& path, const std::vector<std::string>& header, int records,
                          const CsvRecord& record, CsvEncoding encoding, std::string& message,
                          const CsvProgress& progress)
{
    const std::string name = Utf8FromPath(PathFromUtf8(path).filename());
    // Applies to both encodings, and before the file is touched. Only the last part of the path is
    // checked, not its folders.
    if (!Cp932::IsRepresentable(name)) {
        message = "ファイル名「" + name + "」には Shift_JIS で表せない文字があります。\n別の名前を指定してください。";
        return CsvOutcome::unrepresentable;
    }
    try {
        WriteFileAtomically(path, [&](CArchive& ar) {
            const auto sink = [&ar](std::string_view bytes) { ar.WriteBytes(bytes.data(), bytes.size()); };
            // The mark is written here and not in WriteCsvRecords, so that other sinks get the
            // lines without it.
            if (encoding == CsvEncoding::utf8)
                sink(kUtf8ByteOrderMark);
            const CsvOutcome outcome = WriteCsvRecords(header, records, record, encoding, sink, progress);
            // Returning normally would let the atomic write put an incomplete file in place;
            // throwing is what keeps the old one.
            if (outcome != CsvOutcome::written)
                throw Abandoned(outcome);
        });
    } catch (const Abandoned& abandoned) {
        // Abandoned derives from std::runtime_error, so its handler has to stand before the
        // general one, or a cancel would be reported as a failure. For a cancel the message stays
        // as it was.
        if (abandoned.outcome == CsvOutcome::unrepresentable)
            message = "Shift_JIS で表せない文字があるため出力できません。\nUTF-8 で出力してください。";
        return abandoned.outcome;
    } catch (const std::exception& e) {
        message = "CSVファイルに出力できませんでした。\n" + path + "\n" + e.what();
        return CsvOutcome::failed;
    }
    return CsvOutcome::written;
}

CsvOutcome SaveSheetCsv(const std::string& path, const CSheetList& list, const CMeasure& measure,
                        CsvEncoding encoding, std::string& message, const CsvProgress& progress)
{
    return SaveCsvRecords(path, list.RecordHeader(), list.RecordCount(measure),
                          [&](int r) { return list.Record(measure, r); }, encoding, message, progress);
}

std::string SheetRecordTsv(const CSheetList& list, const CMeasure& measure, int row)
{
    // Several rows can lead to the same record, as the lines of one trigger group do.
    const int record = list.RecordOfRow(measure, row);
    if (record < 0)
        return {};
    // Both lines end in a bare LF, not the CRLF of the CSV form.
    return Join(list.RecordHeader(), '\t') + '\n' + Join(list.Record(measure, record), '\t') + '\n';
}
