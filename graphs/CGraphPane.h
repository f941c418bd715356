#pragma once
#include "views/CDataPane.h"

// A graph pane: takes its vertical full scale (mA) from its own range hint
// (102 for the interval graph, 103 for the trigger graph).
class CGraphPane : public CDataPane {
    Q_OBJECT
public:
    CGraphPane(CKVZViewDoc& doc, std::uint32_t rangeHint, QWidget* parent = nullptr);

    int FullScale() const { return m_nFullScale; }

protected:
    void OnHint(std::uint32_t hint, void* object) override;

private:
    std::uint32_t m_rangeHint;
    int m_nFullScale = 50;
};
