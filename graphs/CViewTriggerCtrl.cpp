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
    for (int ch = 0; ch < kChannels; ++ch)
        GetDocument().m_trig[ch] = CTrigFlags{m_bShow[ch], m_bMark[ch], m_bMax[ch]};
}

void CViewTriggerCtrl::CopyFromDocument()
{
    for (int ch = 0; ch < kChannels; ++ch) {
        const CTrigFlags& flags = GetDocument().m_trig[ch];
        m_bShow[ch] = flags.m_bShow;
        m_bMark[ch] = flags.m_bDetect;
        m_bMax[ch] = flags.m_bMax;
    }
}
