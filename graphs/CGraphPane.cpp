#include "graphs/CGraphPane.h"

#include "store/KVZHints.h"

CGraphPane::CGraphPane(CKVZViewDoc& doc, std::uint32_t rangeHint, QWidget* parent)
    : CDataPane(doc, parent), m_rangeHint(rangeHint)
{
}

void CGraphPane::OnHint(std::uint32_t hint, void*)
{
    if (KVZHint::Action(hint) == m_rangeHint)
        m_nFullScale = static_cast<int>(KVZHint::Value(hint));
}
