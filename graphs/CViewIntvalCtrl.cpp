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
    for (int ch = 0; ch < kChannels; ++ch)
        GetDocument().m_intv[ch] = CIntvFlags{m_bShow[ch], m_bMark[ch], m_bMax[ch]};
}

void CViewIntvalCtrl::CopyFromDocument()
{
    for (int ch = 0; ch < kChannels; ++ch) {
        const CIntvFlags& flags = GetDocument().m_intv[ch];
        m_bShow[ch] = flags.m_bShow;
        m_bMark[ch] = flags.m_bMin;
        m_bMax[ch] = flags.m_bMax;
    }
}
