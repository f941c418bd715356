/*
 * Prints a measurement data file or a store file as JSON. RunDump reads just the header to learn
 * the signature and version, then passes the path to the dump function for that kind, which reads
 * the file again from its start. Both kinds describe measurements through MeasuresBodyJson, so
 * these look the same whether they stand alone or inside a store. The JSON is built only after the
 * read has succeeded, so a failed read puts nothing on out.
 */
#include "tools/DumpCommand.h"

#include <ostream>

#include "model/DAT_measure.h"
#include "store/CStoreFile.h"
#include "tools/Command.h"
#include "tools/CommandFiles.h"
#include "tools/MeasureJson.h"
#include "tools/ToolStore.h"

using nlohmann::ordered_json;

namespace {

constexpr const char* kUsage = "usage: kvztool dump FILE\n";

// Takes the array by reference with its length in the type, so passing an array of another size
// does not compile.
template <class T>
ordered_json Eight(const T (&values)[8])
{
    ordered_json array = ordered_json::array();
    for (const T& v : values)
        array.push_back(v);
    return array;
}

ordered_json MeasuresBodyJson(const CMeasures& measures)
{
    // A brace list whose entries are all pairs starting with a string becomes a JSON object; other
    // lists become arrays. The builders below depend on this rule too.
    return {{"name", measures.m_strName}, {"chNames", Eight(measures.m_strChName)},
            {"measures", MeasuresToJson(measures)}};
}

// In the order the store file keeps them.
ordered_json CommJson(const CComSettings& comm)
{
    // The values carry no keys, so a reader of the output knows them only by position: port, baud
    // rate, data bits, stop bits, parity, flow control. Reordering them changes the output format.
    return {comm.m_nComPort, comm.m_nBaudRate, comm.m_nDataBits, comm.m_nStopBits, comm.m_nParity, comm.m_nFlowCtrl};
}

ordered_json StoreJson(const CStoreData& data, int32_t version)
{
    // Starting from array() makes an empty list print as [] rather than null. Each entry holds
    // show, min and max, in that order.
    ordered_json intv = ordered_json::array();
    for (const CIntvFlags& f : data.m_intv)
        intv.push_back({f.m_bShow, f.m_bMin, f.m_bMax});
    // Here the middle value is the detect flag, not a minimum as in intv.
    ordered_json trig = ordered_json::array();
    for (const CTrigFlags& f : data.m_trig)
        trig.push_back({f.m_bShow, f.m_bDetect, f.m_bMax});
    ordered_json customers = ordered_json::array();
    for (int i = 0; i < data.m_customers.GetCount(); ++i) {
        const CCustomer& customer = data.m_customers.GetAt(i);
        ordered_json measNames = ordered_json::array();
        for (int j = 0; j < customer.GetCount(); ++j)
            measNames.push_back(MeasuresBodyJson(customer.GetAt(j)));
        customers.push_back({{"name", customer.m_strName}, {"measNames", measNames}});
    }
    // ordered_json prints keys in the order they are inserted, so this list fixes the order in the
    // output. The margins are top, bottom, left, right.
    return {{"kind", "store"},
            {"version", version},
            {"crLine", Eight(data.m_crLine)},
            {"crMark", Eight(data.m_crMark)},
            {"margins", {data.m_nMarginTop, data.m_nMarginBottom, data.m_nMarginLeft, data.m_nMarginRight}},
            {"comm", CommJson(data.m_comm)},
            {"selPane", data.m_bSelPane},
            {"intv", intv},
            {"trig", trig},
            {"customers", customers}};
}

int DumpMeasurement(const std::string& path, int32_t version, std::ostream& out, std::ostream& err)
{
    FileFailureReporter reporter(err, "dump", "read", path);
    CMeasures measures;
    if (!DataFileSerialize(path, measures, false))
        return exitDataError;
    ordered_json result = {{"kind", "measurement"}, {"version", version}};
    // update() adds the body's keys behind kind and version, which keeps those two at the front.
    result.update(MeasuresBodyJson(measures));
    out << JsonText(result) << '\n';
    return exitOk;
}

int DumpStore(const std::string& path, int32_t version, std::ostream& out, std::ostream& err)
{
    CStoreData data;
    if (!ReadToolStore("dump", path, false, data, err))
        return exitDataError;
    out << JsonText(StoreJson(data, version)) << '\n';
    return exitOk;
}

}  // namespace

int RunDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // A lone argument starting with "--" is taken for a mistyped option; a file with such a name
    // can still be given as "./--name".
    if (args.size() != 1 || args[0].starts_with("--")) {
        err << kUsage;
        return exitUsage;
    }
    const std::string& path = args[0];
    std::string signature;
    int32_t version = 0;
    // The version found here is only passed on to be printed; neither dump function chooses its
    // way of reading by it.
    if (!ReadFileHeader("dump", path, signature, version, err))
        return exitDataError;
    if (signature == kMeasSignature)
        return DumpMeasurement(path, version, out, err);
    if (signature == CStoreFile::kSignature)
        return DumpStore(path, version, out, err);
    err << "kvztool dump: neither a measurement data file nor a store file: " << path << '\n';
    return exitDataError;
}
