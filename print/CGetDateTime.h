#pragma once
#include "model/CTimeEx.h"
#include "support/CxDialog.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QTimeEdit;

// "範囲設定": the time range and the outputs of a print job. The caller sets
// the available range and the four outputs, runs the dialog and, on OK,
// reads the chosen range from the same members.
class CGetDateTime : public CxDialog {
    Q_OBJECT
public:
    enum ControlId {
        kAvailable = 1063,
        kStartDate = 1059,
        kStartTime = 1061,
        kEndDate = 1060,
        kEndTime = 1062,
        kIntervalGraph = 1004,  // then 1005-1007, the output bits 0-3
        kWholeRange = 1065,     // "全範囲"
    };
    static constexpr const char* kNote = "※ グラブは指定範囲に関係なく画面表示と同じ出力範囲で印刷します";

    explicit CGetDateTime(QWidget* parent = nullptr);

    CTimeEx m_tmStart;  // available start; the chosen start after OK
    CTimeEx m_tmEnd;    // available end; the chosen end after OK
    bool m_bTargets[4] = {true, true, true, true};
    // The range the pickers open on (the last one chosen for the measurement);
    // the available range when invalid, and clipped to it.
    CTimeEx m_tmOpenFrom = CTimeEx::Invalid();
    CTimeEx m_tmOpenTo = CTimeEx::Invalid();

    void accept() override;

private:
    void OnInitDialog() override;
    CTimeEx Chosen(const QDateEdit* date, const QTimeEdit* time) const;
    void SetPickers(const CTimeEx& from, const CTimeEx& to);
    void StartTyping();

    QDateEdit* m_dtStart;
    QTimeEdit* m_tmStartTime;
    QDateEdit* m_dtEnd;
    QTimeEdit* m_tmEndTime;
    QCheckBox* m_chTargets[4];
    QLabel* m_stAvailable;
};
