/*
 * Ties the shared channel pane to the interval graph: flags go to and from m_intv, with m_bMin
 * behind the first mark column.
 */
#include "graphs/CViewIntvalCtrl.h"

#include "store/KVZHints.h"

CViewIntvalCtrl::CViewIntvalCtrl(CKVZViewDoc& doc)
    : CViewChannelCtrl(doc, QStringLiteral("最小値"), KVZHint::kIntervalRange)
{
}

double CViewIntvalCtrl::LargestValue() const
{
    return GetDocument().ShownMeasure().m_intervals.GetMaxValue();
}

void CViewIntvalCtrl::CopyToDocument()
{
    StoreFlags(GetDocument().m_intv, &CIntvFlags::m_bMin);
}

void CViewIntvalCtrl::CopyFromDocument()
{
    LoadFlags(GetDocument().m_intv, &CIntvFlags::m_bMin);
}
