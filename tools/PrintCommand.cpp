/*
 * Draws one measurement through the viewer's document and views and writes the pages as a PDF.
 * RunPrint checks the arguments and the output path, loads the measurement through ChooseMeasure
 * and settles the time range; then it fills a CKVZViewDoc, connects the graph views to the print
 * view and lets PageJob do the printing. The application object has to exist before the widgets
 * and outlive them, and the document has to be complete before the views are told to update.
 */
#include "tools/PrintCommand.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>

#include "graphs/CViewIntvalCtrl.h"
#include "graphs/CViewIntvalGraph.h"
#include "graphs/CViewTriggerCtrl.h"
#include "graphs/CViewTriggerGraph.h"
#include "print/CKVZViewView.h"
#include "print/PageJob.h"
#include "print/CPrintPlan.h"
#include "print/PrintRange.h"
#include "model/SheetTexts.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "tools/Command.h"
#include "tools/CommandArgs.h"
#include "tools/CommandFiles.h"
#include "tools/MeasureChoice.h"
#include "tools/MeasureJson.h"

namespace {

constexpr const char* kCommand = "kvztool print";
constexpr const char* kUsage =
    "usage: kvztool print FILE [--customer NAME --name MEASNAME] [--measure N] [--from \"YYYY/MM/DD HH:MM:SS\"] "
    "[--to \"YYYY/MM/DD HH:MM:SS\"] [--targets N] [--page-size A4|A3|B5|Letter] [--landscape] "
    "[--margins TOP,BOTTOM,LEFT,RIGHT] OUT.pdf\n";
constexpr int kMaxMargin = 200;

// ReadOptions fills this and checks what can be checked without the data; whether the measurement
// number and the time range fit is found out later. The times stay as text so that an empty one
// can stand for the available limit.
struct PrintOptions {
    MeasureRequest request;
    std::string output;
    std::string from;  // "" for the start of the available range
    std::string to;
    unsigned targets = PrintTarget::All;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    bool landscape = false;
    bool hasMargins = false;
    int margins[4] = {};  // top, bottom, left, right
};

// A whole number from low to high, not written with a leading '+'.
bool ReadInt(const std::string& text, int low, int high, int& value)
{
    // ReadInteger comes first because the range tests use the value it stores.
    return ReadInteger(text, value) && text[0] != '+' && value >= low && value <= high;
}

bool ReadPageSize(const std::string& text, QPageSize::PageSizeId& id)
{
    const struct {
        const char* name;
        QPageSize::PageSizeId id;
    } sizes[] = {{"A4", QPageSize::A4}, {"A3", QPageSize::A3}, {"B5", QPageSize::JisB5}, {"Letter", QPageSize::Letter}};
    // id is written only on a match, so a failed call leaves the caller's value alone. B5 means
    // the JIS size here, not the ISO one.
    for (const auto& size : sizes) {
        if (text == size.name) {
            id = size.id;
            return true;
        }
    }
    return false;
}

bool ReadMargins(const std::string& text, int (&margins)[4])
{
    std::istringstream in(text);
    std::string part;
    int n = 0;
    while (std::getline(in, part, ',')) {
        // The count is tested before margins[n] is touched, so a fifth part is refused instead of
        // being written past the array.
        if (n == 4 || !ReadInt(part, 0, kMaxMargin, margins[n]))
            return false;
        ++n;
    }
    // getline gives no empty part after a final comma, so "10,10,5,5," also reaches n = 4 and is
    // caught by its last character. With n at 4 the text cannot be empty, which makes back()
    // valid.
    return n == 4 && text.back() != ',';
}

// "YYYY/MM/DD HH:MM:SS" exactly, naming a real time.
bool ReadTime(const std::string& text, CTimeEx& t)
{
    int f[6] = {};
    char tail = 0;
    // The closing %c catches a character left over after the seconds: sscanf then returns 7
    // instead of 6.
    if (text.size() != 19 || std::sscanf(text.c_str(), "%4d/%2d/%2d %2d:%2d:%2d%c", &f[0], &f[1], &f[2], &f[3], &f[4],
                                         &f[5], &tail) != 6)
        return false;
    t = CTimeEx(f[0], f[1], f[2], f[3], f[4], f[5]);
    // Formatting the time back and comparing refuses what the scan lets through. "2024/ 5/01
    // 10:00:00" has 19 characters and scans, but its month comes back as "05", so the texts
    // differ.
    return t.IsValid() && t.Format("%Y/%m/%d %H:%M:%S") == text;
}

bool ReadOptions(const std::vector<std::string>& args, PrintOptions& options)
{
    CommandArgs split;
    if (!SplitArgs(args, {"--customer", "--name", "--measure", "--from", "--to", "--targets", "--page-size", "--margins"},
                   split, {"--landscape"}) ||
        split.positional.size() != 2)
        return false;
    // options keeps repeated entries, so an option given twice is refused here instead of one of
    // its values being picked silently.
    for (const auto& [option, value] : split.options) {
        if (split.options.count(option) > 1)
            return false;
    }
    ReadMeasureRequest(split, options.request);
    options.output = split.positional[1];
    options.from = split.Option("--from");
    options.to = split.Option("--to");
    options.landscape = split.options.count("--landscape") != 0;
    options.hasMargins = split.options.count("--margins") != 0;
    // The times are only checked here and the parsed values dropped. RunPrint reads the same texts
    // again and can therefore ignore the result of ReadTime.
    CTimeEx unused;
    int targets = 0;
    if (!ReadInt(split.Option("--measure", "1"), 1, INT32_MAX, options.request.measure) ||
        !ReadInt(split.Option("--targets", "15"), 1, 15, targets) ||
        !ReadPageSize(split.Option("--page-size", "A4"), options.pageSize) ||
        (options.hasMargins && !ReadMargins(split.Option("--margins"), options.margins)) ||
        (!options.from.empty() && !ReadTime(options.from, unused)) || (!options.to.empty() && !ReadTime(options.to, unused)))
        return false;
    options.targets = static_cast<unsigned>(targets);
    return true;
}

int Failure(const std::string& message, std::ostream& err)
{
    // Messages arrive with or without a line end, so one is added only where it is lacking.
    err << message << (message.ends_with('\n') ? "" : "\n");
    return exitDataError;
}

// The widgets of the graph pages need an application object; a command
// line run has no screen.
std::unique_ptr<QApplication> EnsureApplication()
{
    // Null when an application already exists: the caller then owns nothing and the existing
    // object serves the widgets.
    if (QCoreApplication::instance())
        return nullptr;
    // Qt reads these variables while the application is constructed, so they are set first. A
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
    // Offscreen, Qt on Windows takes its fonts from the files of one folder,
    // not from the system: without the system's Fonts folder every text of
    // the pages would be missing.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", (qEnvironmentVariable("WINDIR") + QStringLiteral("\\Fonts")).toLocal8Bit());
#endif
    // QApplication refers to argc and argv for its whole life, so they are static; plain locals
    // would be gone once this function returns.
    static int argc = 1;
    static char name[] = "kvztool";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

// The document the viewer would hold with measurement `index` shown: the
// store's settings (a new store's for a data file) and the names. The
// measurement and the store move into it: a large measurement is held once.
void ShowInDocument(MeasureChoice& choice, int index, CKVZViewDoc& doc)
{
    doc.m_strCustomer = choice.customer;
    doc.m_strMeasName = choice.names->m_strName;
    for (int ch = 0; ch < 8; ++ch)
        doc.m_strChName[ch] = choice.names->m_strChName[ch];
    doc.ShowMeasure(choice.names->ShareAt(index));
    // This has to come last: names may point into choice.store, so the names and the measurement
    // are taken before the store is moved away. The cast limits the assignment to the CStoreData
    // part of the document.
    static_cast<CStoreData&>(doc) = std::move(choice.store);
}

} // namespace

int RunPrint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    PrintOptions options;
    if (!ReadOptions(args, options)) {
        err << kUsage;
        return exitUsage;
    }
    // Tested before the input is read, so an unusable output path fails without loading a
    // measurement.
    if (!CheckOutput("print", options.output, err))
        return exitDataError;
    MeasureChoice choice;
    if (const ChoiceOutcome outcome = ChooseMeasure("print", kUsage, options.request, choice, err);
        outcome.status != exitOk)
        return outcome.status == exitUsage ? exitUsage : Failure(outcome.message, err);
    // Measurements are numbered from 1 but indexed from 0, so --measure 1 asks for index 0. The
    // shared pointer keeps the measurement alive for the reference below, also after the store has
    // moved into the document.
    const std::shared_ptr<const CMeasure> shared = choice.names->ShareAt(options.request.measure - 1);
    if (!shared)
        return Failure(std::string(kCommand) + ": the measurement cannot be read", err);
    const CMeasure& measure = *shared;
    if (!IsPrintable(measure))
        return Failure(std::string(kCommand) +
                           ": a measurement needs more than one interval row or more than one trigger to be printed",
                       err);
    CTimeEx availableStart;
    CTimeEx availableEnd;
    PrintRange::Available(measure, availableStart, availableEnd);
    // Each end starts at the available limit and is replaced only if its option was given. Check
    // returns null for an acceptable range, otherwise the message to print.
    CTimeEx from = availableStart;
    CTimeEx to = availableEnd;
    if (!options.from.empty())
        ReadTime(options.from, from);
    if (!options.to.empty())
        ReadTime(options.to, to);
    if (const char* message = PrintRange::Check(from, to, availableStart, availableEnd))
        return Failure(message, err);

    // Declared before the document and the widgets, so it is destroyed after them.
    const std::unique_ptr<QApplication> app = EnsureApplication();
    CKVZViewDoc doc("");
    ShowInDocument(choice, options.request.measure - 1, doc);
    // Set after ShowInDocument, whose closing assignment replaces the document's whole store part
    // and would overwrite margins kept there.
    if (options.hasMargins) {
        doc.m_nMarginTop = options.margins[0];
        doc.m_nMarginBottom = options.margins[1];
        doc.m_nMarginLeft = options.margins[2];
        doc.m_nMarginRight = options.margins[3];
    }
    doc.m_tmPrintFrom = from;
    doc.m_tmPrintTo = to;
    doc.m_nPrintTargets = static_cast<int32_t>(options.targets);
    CViewIntvalGraph intervalGraph(doc);
    CViewTriggerGraph triggerGraph(doc);
    CViewIntvalCtrl intervalCtrl(doc);
    CViewTriggerCtrl triggerCtrl(doc);
    CKVZViewView view(doc);
    view.SetGraphViews(intervalGraph, triggerGraph);
    // Sent once the range, targets and margins are set and the view has both graphs, so a view
    // that reads the document on this hint finds it complete.
    doc.UpdateAllViews(nullptr, KVZHint::kShow);

    // The layout itself gets zero margins; those from --margins travel in the document.
    const QPageLayout layout(QPageSize(options.pageSize),
                             options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    std::string error;
    if (PageJob::PrintToPdf(view, QString::fromStdString(options.output), layout, {}, &error) != PageJob::Outcome::Done)
        return Failure(FileFailureText("print", "write", options.output, error), err);
    out << JsonText({{"result", "ok"},
                     {"pages", view.PageCount()},
                     {"rowsPerPage", doc.m_nRowsPerPage},
                     {"pagesIntvA", doc.m_nPagesIntvA},
                     {"pagesIntvB", doc.m_nPagesIntvB},
                     {"pagesTrig", doc.m_nPagesTrig}})
        << '\n';
    return exitOk;
}
