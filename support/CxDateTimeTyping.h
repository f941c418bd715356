#pragma once
#include <QDateTimeEdit>
#include <QObject>

// Lets a date or time picker take what people type: "2024/08/17" or
// "09:05:00" from the first section on, and Tab to the next control.
// A picker moves on by itself once a section is complete, so a separator
// typed right after that is swallowed instead of skipping a section; Tab and
// Shift+Tab leave the picker instead of walking its sections.
class CxDateTimeTyping : public QObject {
public:
    // Installs itself on edit, whose child it becomes.
    static void Install(QDateTimeEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CxDateTimeTyping(QDateTimeEdit* edit);
    bool LeaveBy(bool forward);

    QDateTimeEdit* m_edit;
    QDateTimeEdit::Section m_lastDigitSection = QDateTimeEdit::NoSection;
};
