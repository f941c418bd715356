/*
 * Adds the measurements of a data file to a customer in a store file. Everything happens on a
 * store held in memory: it is read, the customer is found or added, the measurements are filed
 * under a free name, and a single Save at the end writes the result. An exit before that Save
 * therefore leaves the store file as it was.
 */
#include "tools/ImportCommand.h"

#include <ostream>

#include "model/Cp932.h"
#include "model/DAT_measure.h"
#include "store/CStoreFile.h"
#include "store/ImportName.h"
#include "base/Utf8Path.h"
#include "tools/Command.h"
#include "tools/CommandArgs.h"
#include "tools/CommandFiles.h"
#include "tools/MeasureJson.h"
#include "tools/ToolStore.h"

namespace {

constexpr const char* kUsage = "usage: kvztool import STORE FILE.DAT --customer NAME\n";

}  // namespace

int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CommandArgs split;
    if (!SplitArgs(args, {"--customer"}, split) || split.positional.size() != 2 || !split.options.count("--customer")) {
        err << kUsage;
        return exitUsage;
    }
    const std::string& storePath = split.positional[0];
    const std::string& dataPath = split.positional[1];
    const std::string customerName = split.Option("--customer");
    // Tested before any file is opened, so a name that cannot be stored counts as a usage error.
    if (!Cp932::IsRepresentable(customerName)) {
        err << "kvztool import: the customer name holds characters code page 932 cannot represent\n";
        return exitUsage;
    }
    // The store is checked as an output because it is written back at the end.
    if (!CheckInput("import", dataPath, err) || !CheckOutput("import", storePath, err))
        return exitDataError;
    CStoreData store;
    if (!ReadToolStore("import", storePath, true, store, err))
        return exitDataError;

    CMeasures imported;
    {
        // The inner block ends this reporter before the store is saved. Left installed, it would
        // still describe failures as being unable to read dataPath.
        FileFailureReporter reporter(err, "import", "read", dataPath);
        if (!DataFileSerialize(dataPath, imported, false))
            return exitDataError;
    }
    // A file without a measurement (the conversion of an empty or foreign
    // file) would file a nameless, empty measurement name.
    if (imported.GetCount() == 0) {
        err << NoMeasurementText("import", dataPath) << '\n';
        return exitDataError;
    }
    // customer refers to an element inside store.m_customers, so no other customer should be added
    // while it is in use.
    CCustomer& customer = store.m_customers.ElementAt(store.m_customers.FindOrAdd(customerName));
    // The name has to be chosen before the entry is added; the other way round, the new entry
    // itself would make the name look taken.
    imported.m_strName = ChooseImportName(customer, imported.m_strName);
    customer.ElementAt(customer.FindOrAdd(imported.m_strName)) = imported;
    FileFailureReporter reporter(err, "import", "write", storePath);
    if (!CStoreFile::Save(storePath, store))
        return exitDataError;
    // Prints the name actually used, which can differ from the one in the data file.
    out << JsonText({{"result", "ok"}, {"customer", customer.m_strName}, {"name", imported.m_strName}}) << '\n';
    return exitOk;
}
