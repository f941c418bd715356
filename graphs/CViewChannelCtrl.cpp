/*
 * Builds a scrollable form of three check boxes per channel and a range list, and keeps it in step
 * with member variables and the document. User input travels from the controls to the members and
 * then out as a hint to the views; a check box click also copies the members to the document
 * first. Incoming hints run the other way, setting the members before the controls.
 */
#include "graphs/CViewChannelCtrl.h"

#include "model/FullScale.h"
#include "store/KVZHints.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

CViewChannelCtrl::CViewChannelCtrl(CKVZViewDoc& doc, const QString& markHeading, std::uint32_t rangeHint)
    : m_doc(doc), m_rangeHint(rangeHint), m_registration(doc, this)
{
    setFrameShape(QFrame::NoFrame);
    setWidget(CreateForm(markHeading));
    // The form keeps the size adjustSize gave it, and the area scrolls when it is smaller than
    // that.
    setWidgetResizable(false);
}

QWidget* CViewChannelCtrl::CreateForm(const QString& markHeading)
{
    auto* form = new QWidget;
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(10);
    grid->addWidget(new QLabel(markHeading, form), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("最大値"), form), 0, 2, Qt::AlignCenter);
    for (int ch = 0; ch < kChannels; ++ch) {
        for (int column = 0; column < 3; ++column) {
            auto* box = new QCheckBox(column == 0 ? QStringLiteral("CH%1").arg(ch + 1) : QString(), form);
            // clicked, unlike toggled, is not emitted by setChecked, so ControlsFromMembers cannot
            // re-enter OnClickChannel.
            connect(box, &QCheckBox::clicked, this, &CViewChannelCtrl::OnClickChannel);
            grid->addWidget(box, ch + 1, column, column == 0 ? Qt::AlignLeft : Qt::AlignCenter);
            m_checks[ch][column] = box;
        }
    }
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(new QLabel(QStringLiteral("レンジ(mA)："), form));
    m_cmbRange = new QComboBox(form);
    for (const int scale : FullScale::kScales)
        m_cmbRange->addItem(QString::number(scale));
    rangeRow->addWidget(m_cmbRange);
    grid->addLayout(rangeRow, kChannels + 1, 0, 1, 3);
    grid->setRowStretch(kChannels + 2, 1);
    connect(m_cmbRange, &QComboBox::activated, this, &CViewChannelCtrl::OnSelchangeRange);
    form->adjustSize();
    return form;
}

void CViewChannelCtrl::ControlsFromMembers()
{
    // An index outside the list clears the selection, and MembersFromControls then reads it back
    // as -1.
    m_cmbRange->setCurrentIndex(m_nRangeSel >= 0 && m_nRangeSel < FullScale::kCount ? m_nRangeSel : -1);
    for (int ch = 0; ch < kChannels; ++ch) {
        m_checks[ch][0]->setChecked(m_bShow[ch] != 0);
        m_checks[ch][1]->setChecked(m_bMark[ch] != 0);
        m_checks[ch][2]->setChecked(m_bMax[ch] != 0);
    }
}

void CViewChannelCtrl::MembersFromControls()
{
    m_nRangeSel = m_cmbRange->currentIndex();
    for (int ch = 0; ch < kChannels; ++ch) {
        m_bShow[ch] = m_checks[ch][0]->isChecked() ? 1 : 0;
        m_bMark[ch] = m_checks[ch][1]->isChecked() ? 1 : 0;
        m_bMax[ch] = m_checks[ch][2]->isChecked() ? 1 : 0;
    }
}

void CViewChannelCtrl::BroadcastRange()
{
    // The hint carries the scale itself, not its index in the list.
    const auto scale = static_cast<std::uint32_t>(FullScale::Of(m_nRangeSel));
    m_doc.UpdateAllViews(nullptr, KVZHint::Make(m_rangeHint, scale));
}

void CViewChannelCtrl::OnInitialUpdate()
{
    // The round trip normalises the members before the broadcast: flags become 0 or 1, a bad range
    // index -1.
    ControlsFromMembers();
    MembersFromControls();
    BroadcastRange();
}

void CViewChannelCtrl::OnSelchangeRange()
{
    MembersFromControls();
    BroadcastRange();
}

void CViewChannelCtrl::OnClickChannel()
{
    MembersFromControls();
    CopyToDocument();
    m_doc.UpdateAllViews(nullptr, KVZHint::kRefresh);
}

void CViewChannelCtrl::OnUpdate(IKVZView*, std::uint32_t hint, void*)
{
    switch (hint) {
    case KVZHint::kShow: {
        m_nRangeSel = FullScale::IndexFor(LargestValue());
        // Only the show flags follow channel use; mark and maximum flags keep their values even
        // where their boxes are disabled.
        for (int ch = 0; ch < kChannels; ++ch) {
            const int32_t used = m_doc.ShownMeasure().m_bChUse[ch];
            m_bShow[ch] = used;
            for (QCheckBox* box : m_checks[ch])
                box->setEnabled(used != 0);
        }
        // Must precede the two handlers, which reread the controls and would otherwise overwrite
        // the new members with the old state.
        ControlsFromMembers();
        OnSelchangeRange();
        OnClickChannel();
        break;
    }
    case KVZHint::kRefresh:
        CopyFromDocument();
        ControlsFromMembers();
        break;
    default:
        break;
    }
}
