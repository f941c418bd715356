/*
 * Sees the key presses of a date-time editor before the editor does. Tab keys go to LeaveBy, which
 * walks the window's focus chain; digits record the section they are typed into; a separator is
 * swallowed when the current section is no longer the recorded one. Where the filter returns
 * false, the editor handles the event as usual.
 */
#include "support/CxDateTimeTyping.h"

#include <QKeyEvent>

namespace {

bool IsSeparator(const QString& text)
{
    return text == QLatin1String("/") || text == QLatin1String(":") || text == QLatin1String("-") ||
           text == QLatin1String(".") || text == QLatin1String(" ");
}

bool TakesTabFocus(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

} // namespace

void CxDateTimeTyping::Install(QDateTimeEdit* edit)
{
    edit->installEventFilter(new CxDateTimeTyping(edit));
}

CxDateTimeTyping::CxDateTimeTyping(QDateTimeEdit* edit) : QObject(edit), m_edit(edit) {}

// The next (or previous) control in the window's tab order takes the focus.
bool CxDateTimeTyping::LeaveBy(bool forward)
{
    QWidget* next = forward ? m_edit->nextInFocusChain() : m_edit->previousInFocusChain();
    // The chain is circular, so coming back to m_edit means that no other control qualifies. The
    // editor's own children are skipped, or the focus would stay inside it.
    while (next && next != m_edit && (!TakesTabFocus(next) || m_edit->isAncestorOf(next)))
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    if (!next || next == m_edit)
        return false;
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool CxDateTimeTyping::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return false;
    if (event->type() == QEvent::FocusIn)
        m_lastDigitSection = QDateTimeEdit::NoSection;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    // If LeaveBy finds no target, its false lets the editor handle the key.
    if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))
        return LeaveBy(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
    const QString text = key->text();
    if (text.size() == 1 && text[0].isDigit()) {
        // Recorded before the editor handles the digit: the last digit of 2024 records the year,
        // the editor moves on to the month, and the "/" that follows finds the sections different.
        m_lastDigitSection = m_edit->currentSection();
        return false;
    }
    if (IsSeparator(text) && m_lastDigitSection != QDateTimeEdit::NoSection &&
        m_lastDigitSection != m_edit->currentSection()) {
        m_lastDigitSection = QDateTimeEdit::NoSection;  // the picker has moved on already
        return true;
    }
    return false;
}
