/*
 * Ties the shared channel pane to the trigger graph: flags go to and from m_trig, with m_bDetect
 * behind the first mark column.
 */
#include "graphs/CViewTriggerCtrl.h"

#include "store/KVZHints.h"

CViewTriggerCtrl::CViewTriggerCtrl(CKVZViewDoc& doc)
    : CViewChannelCtrl(doc, QStringLiteral("検出値"), KVZHint::kTriggerRange)
{
}

double CViewTriggerCtrl::LargestValue() const
{
    return GetDocument().ShownMeasure().m_triggers.GetMaxValue();
}

void CViewTriggerCtrl::CopyToDocument()
{
    StoreFlags(GetDocument().m_trig, &CTrigFlags::m_bDetect);
}

void CViewTriggerCtrl::CopyFromDocument()
{
    LoadFlags(GetDocument().m_trig, &CTrigFlags::m_bDetect);
}
