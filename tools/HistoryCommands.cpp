/*
 * Prints figures across the recordings of one place, as CSV or JSON: per recording and channel for
 * compare, per day for one channel for trend. Both commands start in ChoosePlace, which parses the
 * options, finds the place and reports what goes wrong, guided by a HistorySyntax that holds the
 * differences between the two. On exitOk the chosen measures are walked by index and turned into
 * rows or JSON entries. The MeasureChoice must stay alive during that walk, because its names
 * pointer leads to the data.
 */
#include "tools/HistoryCommands.h"

#include <cstdio>
#include <memory>
#include <ostream>

#include "model/CDailySummary.h"
#include "model/CRecordingStats.h"
#include "model/HistoryTexts.h"
#include "model/ValueText.h"
#include "sheets/SheetCsv.h"
#include "tools/Command.h"
#include "tools/CommandArgs.h"
#include "tools/MeasureChoice.h"
#include "tools/MeasureJson.h"

using nlohmann::ordered_json;

namespace {

constexpr const char* kCompareUsage =
    "usage: kvztool compare FILE --customer NAME --name MEASNAME [--channels 1,3,5] [--json] "
    "[--encoding utf-8|cp932]\n";
constexpr const char* kTrendUsage =
    "usage: kvztool trend FILE --customer NAME --name MEASNAME --channel K [--json] [--encoding utf-8|cp932]\n";

// The order must match the fields RunTrend puts in each CSV line.
constexpr const char* kTrendColumns[] = {"date", "min", "max", "mean"};

// channels holds numbers from 1 to 8 as typed, in the order given. It stays empty when compare
// gets no --channels; for trend it holds exactly one entry once ChoosePlace has succeeded.
struct HistoryOptions {
    MeasureRequest request;
    std::vector<int> channels;
    bool json = false;
    CsvEncoding encoding = CsvEncoding::utf8;
};

bool ReadChannel(const std::string& text, int& ch)
{
    return ReadInteger(text, ch) && ch >= 1 && ch <= 8;
}

// "1,3,5": channels 1 to 8, each once.
bool ReadChannelList(const std::string& text, std::vector<int>& channels)
{
    size_t from = 0;
    // The bound is <= so that the piece after the last comma is read too. For "1,3,5" from goes 0,
    // 2, 4 and then 6, past the size of 5. A trailing comma gives one more, empty piece, which
    // goes to ReadChannel like the rest.
    while (from <= text.size()) {
        const size_t comma = std::min(text.find(',', from), text.size());
        int ch = 0;
        // A repeated channel makes the whole list invalid instead of being skipped. Channels read
        // before the bad piece stay in the vector, so it is of no use after false.
        if (!ReadChannel(text.substr(from, comma - from), ch) || std::find(channels.begin(), channels.end(), ch) != channels.end())
            return false;
        channels.push_back(ch);
        from = comma + 1;
    }
    return !channels.empty();
}

// The options both commands share; channelOption names the command's own.
bool ReadOptions(const std::vector<std::string>& args, const char* channelOption, HistoryOptions& options)
{
    CommandArgs split;
    // channelOption is the only channel option passed on, so each command lists its own spelling
    // and not the other's.
    if (!SplitArgs(args, {"--customer", "--name", channelOption, "--encoding"}, split, {"--json"}) ||
        split.positional.size() != 1 || !split.Has("--customer") || !split.Has("--name"))
        return false;
    ReadMeasureRequest(split, options.request);
    options.json = split.Has("--json");
    const std::string encoding = split.Option("--encoding", "utf-8");
    // Only these two lowercase spellings are accepted; anything else is a usage error rather than
    // a fall back to UTF-8.
    if (encoding != "utf-8" && encoding != "cp932")
        return false;
    options.encoding = encoding == "cp932" ? CsvEncoding::cp932 : CsvEncoding::utf8;
    // Leaving the channel option out is valid at this point; ChoosePlace refuses it for trend,
    // which needs one.
    if (!split.Has(channelOption))
        return true;
    return ReadChannelList(split.Option(channelOption), options.channels);
}

// The message goes to err in either mode. With --json an error object goes to out as well, so a
// program reading only that stream still gets a result.
int Failure(bool json, const std::string& message, std::ostream& out, std::ostream& err)
{
    err << message << '\n';
    if (json)
        out << JsonText({{"result", "error"}, {"message", message}}) << '\n';
    return exitDataError;
}

// Numbers as numbers; a maximum that reads as OVER as that text.
ordered_json MaxJson(double value)
{
    return IsOver(value) ? ordered_json("OVER") : ordered_json(value);
}

// A channel without a mean gets null, which keeps the key present and tells it apart from a mean
// of 0.
ordered_json ChannelJson(const CChannelStats& s)
{
    return {{"ch", s.m_nCh},           {"max", MaxJson(s.m_dMax)},
            {"maxAt", HistoryTimeText(s.m_tmMax)},
            {"mean", s.HasMean() ? ordered_json(s.Mean()) : ordered_json(nullptr)},
            {"over", s.m_nOver},       {"outages", s.m_nOutages},
            {"triggers", s.m_nTriggers}};
}

// Takes the array by reference so that its length N is deduced and need not be passed along.
template <size_t N>
std::vector<std::string> Header(const char* const (&columns)[N])
{
    return std::vector<std::string>(std::begin(columns), std::end(columns));
}

// Writes CSV lines in the chosen encoding; false at a text code page 932 cannot hold.
class CsvOut {
public:
    CsvOut(std::ostream& out, CsvEncoding encoding) : m_out(out), m_encoding(encoding) {}
    bool Line(const std::vector<std::string>& fields)
    {
        // The encoded bytes reach the stream through the callback; the result says whether the
        // line could be encoded.
        return WriteCsvText(CsvLine(fields), m_encoding, [this](std::string_view bytes) { m_out << bytes; });
    }

private:
    std::ostream& m_out;
    CsvEncoding m_encoding;
};

// How a history command names itself and its channels.
struct HistorySyntax {
    const char* name;
    const char* usage;
    const char* channelOption;
    // True when the command needs exactly one channel.
    bool oneChannel;
};
constexpr HistorySyntax kCompare{"compare", kCompareUsage, "--channels", false};
constexpr HistorySyntax kTrend{"trend", kTrendUsage, "--channel", true};

// Reads the command's options and the place they name: exitOk, or the status
// the command ends with (usage or the failure already reported).
int ChoosePlace(const HistorySyntax& syntax, const std::vector<std::string>& args, HistoryOptions& options,
                MeasureChoice& chosen, std::ostream& out, std::ostream& err)
{
    // For trend, the size test catches both a missing --channel (0 entries) and a list such as
    // "1,3" (2 entries).
    if (!ReadOptions(args, syntax.channelOption, options) || (syntax.oneChannel && options.channels.size() != 1)) {
        err << syntax.usage;
        return exitUsage;
    }
    const ChoiceOutcome outcome = ChooseMeasure(syntax.name, syntax.usage, options.request, chosen, err);
    // On exitUsage, ChooseMeasure has already written the usage to err. For other failures it only
    // returns the message, so Failure has to print it.
    if (outcome.status == exitOk || outcome.status == exitUsage)
        return outcome.status;
    return Failure(options.json, outcome.message, out, err);
}

} // namespace

int RunCompare(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    HistoryOptions options;
    MeasureChoice chosen;
    if (const int status = ChoosePlace(kCompare, args, options, chosen, out, err); status != exitOk)
        return status;
    const CMeasures& names = *chosen.names;
    if (options.json) {
        ordered_json recordings = ordered_json::array();
        for (int i = 0; i < names.GetCount(); ++i) {
            ordered_json channels = ordered_json::array();
            // A recording that ShareAt cannot supply is still listed, with its start and an empty
            // channels array, so the output has one entry for each recording of the place.
            if (const std::shared_ptr<const CMeasure> measure = names.ShareAt(i)) {
                for (const CChannelStats& s : RecordingStats(*measure, options.channels))
                    channels.push_back(ChannelJson(s));
            }
            recordings.push_back({{"start", HistoryTimeText(names.StartAt(i))}, {"channels", channels}});
        }
        out << JsonText({{"result", "ok"}, {"recordings", recordings}}) << '\n';
        return exitOk;
    }
    const std::vector<std::vector<std::string>> rows = StatsRows(names, options.channels);
    // The rows are handed out one at a time by index. Both lambdas capture by reference, which is
    // fine as rows and out outlive the call.
    const CsvOutcome outcome = WriteCsvRecords(
        StatsColumns(), static_cast<int>(rows.size()), [&rows](int r) { return rows[r]; }, options.encoding,
        [&out](std::string_view bytes) { out << bytes; });
    // json is passed as false because the JSON branch has already returned; here out carries CSV,
    // and an error object must not be mixed into it.
    return outcome == CsvOutcome::written ? exitOk
                                          : Failure(false, "kvztool compare: a text has no code page 932 form", out, err);
}

int RunTrend(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    HistoryOptions options;
    MeasureChoice chosen;
    if (const int status = ChoosePlace(kTrend, args, options, chosen, out, err); status != exitOk)
        return status;
    // The option counts channels from 1 and the day values are indexed from 0, so --channel 3
    // reads index 2. channels[0] exists because ChoosePlace accepted exactly one entry.
    const int ch = options.channels[0] - 1;
    std::vector<std::shared_ptr<const CDailySummary>> summaries;
    // One recording read at a time; only its summary stays.
    for (int i = 0; i < chosen.names->GetCount(); ++i) {
        // A recording that ShareAt cannot supply adds nothing to the days. The full measure is let
        // go at the end of each pass.
        if (const std::shared_ptr<const CMeasure> measure = chosen.names->ShareAt(i))
            summaries.push_back(std::make_shared<const CDailySummary>(CDailySummary::Of(*measure)));
    }
    // Merging happens after all the recordings are summarized, so a day touched by several of them
    // can be put together from their summaries.
    const std::vector<CDayValues> days = MergeDays(summaries);
    if (options.json) {
        ordered_json list = ordered_json::array();
        for (const CDayValues& d : days) {
            // Days without values for this channel are left out, so the dates in the list may have
            // gaps. The CSV loop below does the same.
            if (d.Has(ch))
                list.push_back({{"date", d.m_tmDay.Format("%Y/%m/%d")}, {"min", d.m_dMin[ch]}, {"max", d.m_dMax[ch]},
                                {"mean", d.HasMean(ch) ? ordered_json(d.Mean(ch)) : ordered_json(nullptr)}});
        }
        out << JsonText({{"result", "ok"}, {"days", list}}) << '\n';
        return exitOk;
    }
    CsvOut csv(out, options.encoding);
    csv.Line(Header(kTrendColumns));
    for (const CDayValues& d : days) {
        // The CSV takes its numbers through FixedText, while the JSON above holds them
        // unformatted. A day without a mean keeps its fourth field, left empty, so the columns
        // stay aligned.
        if (d.Has(ch))
            csv.Line({d.m_tmDay.Format("%Y/%m/%d"), FixedText(d.m_dMin[ch], 2), FixedText(d.m_dMax[ch], 2),
                      d.HasMean(ch) ? FixedText(d.Mean(ch), 2) : std::string()});
    }
    return exitOk;
}
