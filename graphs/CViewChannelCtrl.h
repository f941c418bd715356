#pragma once
#include "store/CViewRegistration.h"

#include <QScrollArea>

#include <cstdint>

class QCheckBox;
class QComboBox;

// The channel-selection pane beside a graph: per channel a show box and two
// mark boxes, and the full-scale list. Its choices live in the document
// (m_intv or m_trig); the full scale travels to the graph in a range hint.
// The interval and trigger panes differ only in the document fields, the
// range hint, the largest value and the first mark column's heading.
class CViewChannelCtrl : public QScrollArea, public IKVZView {
    Q_OBJECT
public:
    static constexpr int kChannels = 8;

    int32_t m_nRangeSel = 0;
    int32_t m_bShow[kChannels] = {};
    int32_t m_bMark[kChannels] = {};  // minimum marks (interval) or 検出値 bars (trigger)
    int32_t m_bMax[kChannels] = {};

    void OnInitialUpdate() override;
    void OnUpdate(IKVZView* sender, std::uint32_t hint, void* object) override;
    void OnSelchangeRange();
    void OnClickChannel();

    QComboBox* RangeList() const { return m_cmbRange; }
    // column 0 show, 1 first mark, 2 maximum.
    QCheckBox* CheckBox(int channel, int column) const { return m_checks[channel][column]; }

protected:
    CViewChannelCtrl(CKVZViewDoc& doc, const QString& markHeading, std::uint32_t rangeHint);

    CKVZViewDoc& GetDocument() const { return m_doc; }

    virtual double LargestValue() const = 0;
    virtual void CopyToDocument() = 0;
    virtual void CopyFromDocument() = 0;

    // The boxes to and from one graph's flags in the document (CIntvFlags or
    // CTrigFlags); mark names the flag behind the first mark column.
    template <class Flags>
    void StoreFlags(Flags (&flags)[kChannels], int32_t Flags::*mark) const
    {
        for (int ch = 0; ch < kChannels; ++ch) {
            flags[ch].m_bShow = m_bShow[ch];
            flags[ch].*mark = m_bMark[ch];
            flags[ch].m_bMax = m_bMax[ch];
        }
    }
    template <class Flags>
    void LoadFlags(const Flags (&flags)[kChannels], int32_t Flags::*mark)
    {
        for (int ch = 0; ch < kChannels; ++ch) {
            m_bShow[ch] = flags[ch].m_bShow;
            m_bMark[ch] = flags[ch].*mark;
            m_bMax[ch] = flags[ch].m_bMax;
        }
    }

private:
    QWidget* CreateForm(const QString& markHeading);
    void ControlsFromMembers();
    void MembersFromControls();
    void BroadcastRange();

    CKVZViewDoc& m_doc;
    std::uint32_t m_rangeHint;
    QComboBox* m_cmbRange = nullptr;
    QCheckBox* m_checks[kChannels][3] = {};
    CViewRegistration m_registration;
};
