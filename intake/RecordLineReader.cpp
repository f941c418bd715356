/*
 * Feeds a recorder file to the parser line by line, cleaning each line inside the file object's
 * own buffer.
 */
#include "intake/RecordLineReader.h"

std::string SkippedLineText(int lineNo, std::size_t length)
{
    return "データ異常," + std::to_string(lineNo) + "行目が長すぎます(" + std::to_string(length) + "バイト)";
}

bool ReadRecordFile(CxTxtFile& file, CRecordParser& parser, const std::function<void(std::string_view)>& onLine,
                    const std::function<void(const std::string&)>& onSkipped)
{
    while (std::string* text = file.ReadLine()) {
        if (file.IsLineSkipped()) {
            if (onSkipped)
                onSkipped(SkippedLineText(file.GetLineNo(), file.GetLineLength()));
            continue;
        }
        const std::string_view line = CleanLine(text->data(), text->size());
        if (onLine)
            onLine(line);
        // onLine has already had the line by now, so a line that makes HandleLine throw is still
        // shown before the error.
        if (parser.HandleLine(line))
            return true;
    }
    return false;
}
