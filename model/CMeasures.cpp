#include "model/CMeasures.h"

void CMeasures::Clear()
{
    m_strName.clear();
    for (std::string& name : m_strChName)
        name.clear();
    RemoveAll();
}

void CMeasures::BuildDerived(bool grouping, ILogSink* log)
{
    // Each pass runs over all measurements before the next one starts, so
    // the diagnostic lines of the grouping come out in measurement order.
    for (int i = 0; i < GetCount(); ++i)
        ElementAt(i).BuildTriggersTm();
    for (int i = 0; i < GetCount(); ++i)
        ElementAt(i).BuildGrpStd(grouping, log);
    for (int i = 0; i < GetCount(); ++i)
        ElementAt(i).BuildOutages();
    for (int i = 0; i < GetCount(); ++i)
        ElementAt(i).BuildGrpRecv();
    for (int i = 0; i < GetCount(); ++i)
        ElementAt(i).BuildGrpTime();
}
