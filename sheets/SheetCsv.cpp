#include "sheets/SheetCsv.h"

#include "model/CArchive.h"
#include "model/Cp932.h"
#include "model/FileBytes.h"
#include "sheets/CSheetList.h"

#include <filesystem>
#include <stdexcept>

namespace {

std::vector<std::string> HeaderFields(const CSheetList& list)
{
    std::vector<std::string> fields;
    for (int c = 0; c < list.ColumnCount(); ++c)
        fields.push_back(list.ColumnAt(c).csvName);
    return fields;
}

std::vector<std::string> RowFields(const CSheetList& list, const CMeasure& measure, int row)
{
    std::vector<std::string> fields;
    fields.reserve(static_cast<std::size_t>(list.ColumnCount()));
    for (int c = 0; c < list.ColumnCount(); ++c)
        fields.push_back(list.CellText(measure, row, c));
    return fields;
}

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
    const auto bytes = Cp932::FromUtf8(utf8);
    if (bytes)
        sink(*bytes);
    return bytes.has_value();
}

namespace {

// Ends an atomic write that must leave the old file in place.
struct Unrepresentable : std::runtime_error {
    Unrepresentable() : std::runtime_error("unrepresentable text") {}
};

}  // namespace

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

bool WriteSheetCsv(const CSheetList& list, const CMeasure& measure, CsvEncoding encoding, const CsvSink& sink)
{
    if (!WriteCsvText(CsvLine(HeaderFields(list)), encoding, sink))
        return false;
    for (int r = 0; r < list.RowCount(); ++r) {
        if (!WriteCsvText(CsvLine(RowFields(list, measure, r)), encoding, sink))
            return false;
    }
    return true;
}

bool SaveSheetCsv(const std::string& path, const CSheetList& list, const CMeasure& measure, CsvEncoding encoding,
                  std::string& message)
{
    const std::string name = std::filesystem::path(path).filename().string();
    if (!Cp932::IsRepresentable(name)) {
        message = "ファイル名「" + name + "」には Shift_JIS で表せない文字があります。\n別の名前を指定してください。";
        return false;
    }
    try {
        WriteFileAtomically(path, [&](CArchive& ar) {
            const auto sink = [&ar](std::string_view bytes) { ar.WriteBytes(bytes.data(), bytes.size()); };
            if (!WriteSheetCsv(list, measure, encoding, sink))
                throw Unrepresentable();
        });
    } catch (const Unrepresentable&) {
        message = "Shift_JIS で表せない文字があるため出力できません。\nUTF-8 で出力してください。";
        return false;
    } catch (const std::exception& e) {
        message = "CSVファイルに出力できませんでした。\n" + path + "\n" + e.what();
        return false;
    }
    return true;
}

std::string SheetRowTsv(const CSheetList& list, const CMeasure& measure, int row)
{
    return Join(HeaderFields(list), '\t') + '\n' + Join(RowFields(list, measure, row), '\t') + '\n';
}
