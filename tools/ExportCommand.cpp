/*
 * Copies one named set of measurements out of a store file into a data file of its own. The output
 * path is checked and the store read before the lookup, which goes from customer to measurement
 * name. The store is only read and never saved back.
 */
#include "tools/ExportCommand.h"

#include <ostream>

#include "model/DAT_measure.h"
#include "tools/Command.h"
#include "tools/CommandArgs.h"
#include "tools/CommandFiles.h"
#include "tools/MeasureJson.h"
#include "tools/ToolStore.h"

namespace {

constexpr const char* kUsage = "usage: kvztool export STORE --customer NAME --name MEASNAME OUT.DAT\n";

}  // namespace

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CommandArgs split;
    // Both names are required, since together they select what is exported.
    if (!SplitArgs(args, {"--customer", "--name"}, split) || split.positional.size() != 2 ||
        !split.options.count("--customer") || !split.options.count("--name")) {
        err << kUsage;
        return exitUsage;
    }
    CStoreData store;
    if (!CheckOutput("export", split.positional[1], err) ||
        !ReadToolStore("export", split.positional[0], false, store, err))
        return exitDataError;
    // Find reports success through found, not through its return value, so the position may be
    // used only after found has been tested. The second lookup reuses the same variable.
    int found = 0;
    const int customerPos = store.m_customers.Find(split.Option("--customer"), &found);
    if (!found) {
        err << "kvztool export: no customer " << split.Option("--customer") << '\n';
        return exitDataError;
    }
    CCustomer& customer = store.m_customers.ElementAt(customerPos);
    const int measuresPos = customer.Find(split.Option("--name"), &found);
    if (!found) {
        err << "kvztool export: no measurement name " << split.Option("--name") << '\n';
        return exitDataError;
    }
    // Covers the write alone; ReadToolStore above was given err to report on directly.
    FileFailureReporter reporter(err, "export", "write", split.positional[1]);
    if (!DataFileSerialize(split.positional[1], customer.ElementAt(measuresPos), true))
        return exitDataError;
    out << JsonText({{"result", "ok"}, {"measures", customer.GetAt(measuresPos).GetCount()}}) << '\n';
    return exitOk;
}
