/*
 * Builds the range dialog in the constructor but fills it in OnInitDialog, because the caller sets
 * the available range and the outputs in between. Pickers and check boxes hold the user's entries
 * while the dialog is open, and the members keep the available range to check against. accept()
 * reads the controls back and overwrites the members only after every check has passed. A refused
 * OK leaves both the members and the entries as they were, so the user can correct them.
 */
#include "print/CGetDateTime.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include <algorithm>

#include "print/PrintRange.h"
#include "support/CxDateTimeTyping.h"
#include "support/MessageBoxes.h"
#include "support/OkCancelButtons.h"

namespace {

// Index n here goes with m_bTargets[n] and with control id kIntervalGraph + n, so the order of the
// captions must match the output bits.
constexpr const char* kTargetCaptions[4] = {"インターバル・グラフ", "インターバル・シート", "トリガー・グラフ",
                                            "トリガー・シート"};

// The object name is the id in decimal, such as "1059" for the start date. Returning the control
// lets creation and naming stand in one expression.
template <class T>
T* Named(T* control, int id)
{
    control->setObjectName(QString::number(id));
    return control;
}

QDateEdit* MakeDateEdit(int id, QWidget* parent)
{
    auto* edit = Named(new QDateEdit(parent), id);
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edit->setCalendarPopup(true);
    CxDateTimeTyping::Install(edit);
    // Qt sizes a date edit as a spin box even when it drops a calendar; where
    // the style's drop-down arrow is wider than the spin buttons (Windows),
    // the arrow covered the day. Size it as the combo box it looks like.
    QStyleOptionComboBox combo;
    combo.initFrom(edit);
    combo.editable = true;
    // The sample is a date in the display format plus a blank for slack. Its height is the edit's
    // own hint, since only the width is taken from the combo box calculation.
    const QSize text(edit->fontMetrics().horizontalAdvance(QStringLiteral("8888/88/88 ")) + 2, edit->sizeHint().height());
    const QSize asCombo = edit->style()->sizeFromContents(QStyle::CT_ComboBox, &combo, text, edit);
    // Taking the larger width means the edit never gets less than Qt's own hint, whatever the
    // style reports for a combo box.
    edit->setMinimumWidth(std::max(edit->sizeHint().width(), asCombo.width()));
    return edit;
}

QTimeEdit* MakeTimeEdit(int id, QWidget* parent)
{
    auto* edit = Named(new QTimeEdit(parent), id);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    CxDateTimeTyping::Install(edit);
    return edit;
}

QString JpDateTime(const CTimeEx& t)
{
    return QString::fromStdString(t.Format("%Y年%m月%d日") + " " + t.Format("%H時%M分%S秒"));
}

QDate ToQDate(const CTimeEx& t)
{
    return QDate(t.GetYear(), t.GetMonth(), t.GetDay());
}

QTime ToQTime(const CTimeEx& t)
{
    return QTime(t.GetHour(), t.GetMinute(), t.GetSecond());
}

} // namespace

CGetDateTime::CGetDateTime(QWidget* parent) : CxDialog(parent)
{
    setWindowTitle(QStringLiteral("範囲設定"));
    auto* layout = new QVBoxLayout(this);
    m_stAvailable = Named(new QLabel(this), kAvailable);
    layout->addWidget(m_stAvailable);

    auto* range = new QGridLayout;
    m_dtStart = MakeDateEdit(kStartDate, this);
    m_tmStartTime = MakeTimeEdit(kStartTime, this);
    m_dtEnd = MakeDateEdit(kEndDate, this);
    m_tmEndTime = MakeTimeEdit(kEndTime, this);
    range->addWidget(new QLabel(QStringLiteral("開始："), this), 0, 0);
    range->addWidget(m_dtStart, 0, 1);
    range->addWidget(m_tmStartTime, 0, 2);
    range->addWidget(new QLabel(QStringLiteral("～"), this), 0, 3);
    range->addWidget(new QLabel(QStringLiteral("終了："), this), 1, 0);
    range->addWidget(m_dtEnd, 1, 1);
    range->addWidget(m_tmEndTime, 1, 2);
    auto* whole = Named(new QPushButton(QStringLiteral("全範囲"), this), kWholeRange);
    // Push buttons in a dialog are auto-default, so without this Enter could press this button and
    // discard the typed range.
    whole->setAutoDefault(false);
    // The members are read at the click, not here, where the caller has not set them yet. They
    // still hold the available range then, because accept() replaces them only when the dialog
    // closes.
    connect(whole, &QPushButton::clicked, this, [this] { SetPickers(m_tmStart, m_tmEnd); });
    range->addWidget(whole, 1, 3);
    layout->addLayout(range);

    auto* group = new QGroupBox(QStringLiteral("出力対象："), this);
    auto* targets = new QGridLayout(group);
    for (int n = 0; n < 4; ++n) {
        // The boxes fill a grid of two columns row by row: n = 2 gives id 1006 at row 1, column 0.
        m_chTargets[n] = Named(new QCheckBox(QString::fromUtf8(kTargetCaptions[n]), group), kIntervalGraph + n);
        targets->addWidget(m_chTargets[n], n / 2, n % 2);
    }
    layout->addWidget(group);
    auto* note = new QLabel(QString::fromUtf8(kNote), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(MakeOkCancelButtons(this));
}

void CGetDateTime::OnInitDialog()
{
    m_stAvailable->setText(JpDateTime(m_tmStart) + QStringLiteral(" ～ ") + JpDateTime(m_tmEnd));
    // Clips the proposed range to the available one. With 08:00 to 18:00 available, a last choice
    // of 07:00 to 12:00 opens as 08:00 to 12:00. A last choice of 19:00 to 20:00 clips to 19:00 to
    // 18:00, which is no range, so the whole available range is shown instead.
    const CTimeEx from = m_tmOpenFrom.IsValid() ? std::max(m_tmOpenFrom, m_tmStart) : m_tmStart;
    const CTimeEx to = m_tmOpenTo.IsValid() ? std::min(m_tmOpenTo, m_tmEnd) : m_tmEnd;
    if (from < to)
        SetPickers(from, to);
    else
        SetPickers(m_tmStart, m_tmEnd);
    for (int n = 0; n < 4; ++n)
        m_chTargets[n]->setChecked(m_bTargets[n]);
    StartTyping();
}

void CGetDateTime::SetPickers(const CTimeEx& from, const CTimeEx& to)
{
    m_dtStart->setDate(ToQDate(from));
    m_tmStartTime->setTime(ToQTime(from));
    m_dtEnd->setDate(ToQDate(to));
    m_tmEndTime->setTime(ToQTime(to));
}

// A date typed at once ("2024/08/17") lands in the start date: its year is
// selected, and "/" moves on to the month and the day.
void CGetDateTime::StartTyping()
{
    m_dtStart->setFocus(Qt::OtherFocusReason);
    m_dtStart->setSelectedSection(QDateTimeEdit::YearSection);
}

// A part that cannot be read becomes -1, which makes the time invalid.
CTimeEx CGetDateTime::Chosen(const QDateEdit* date, const QTimeEdit* time) const
{
    const QDate d = date->date();
    const QTime t = time->time();
    return CTimeEx(d.isValid() ? d.year() : -1, d.isValid() ? d.month() : -1, d.isValid() ? d.day() : -1,
                   t.isValid() ? t.hour() : -1, t.isValid() ? t.minute() : -1, t.isValid() ? t.second() : -1);
}

void CGetDateTime::accept()
{
    const CTimeEx from = Chosen(m_dtStart, m_tmStartTime);
    const CTimeEx to = Chosen(m_dtEnd, m_tmEndTime);
    // A null message means the range is accepted. The outputs are looked at only then, so a range
    // error is reported before a missing output.
    const char* message = PrintRange::Check(from, to, m_tmStart, m_tmEnd);
    if (!message && std::none_of(std::begin(m_chTargets), std::end(m_chTargets),
                                 [](const QCheckBox* box) { return box->isChecked(); }))
        message = kNoTarget;
    if (message) {
        MessageBoxes::ShowError(this, QString::fromUtf8(message));
        return;
    }
    // From here on the available range is gone from the members, so it has to be set again before
    // the same object is run another time.
    m_tmStart = from;
    m_tmEnd = to;
    for (int n = 0; n < 4; ++n)
        m_bTargets[n] = m_chTargets[n]->isChecked();
    QDialog::accept();
}
