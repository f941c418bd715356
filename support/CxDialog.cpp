/*
 * Defers OnInitDialog to the first showEvent; a flag set beforehand prevents repeats.
 */
#include "support/CxDialog.h"

CxDialog::CxDialog(QWidget* parent)
    : QDialog(parent)
{
}

void CxDialog::showEvent(QShowEvent* event)
{
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}
