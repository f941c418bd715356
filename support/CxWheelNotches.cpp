/*
 * Sums angles; division truncates toward zero: -130 returns -1 and keeps -10.
 */
#include "support/CxWheelNotches.h"

int CxWheelNotches::Add(int angle)
{
    m_nRest += angle;
    const int notches = m_nRest / kNotch;
    m_nRest -= notches * kNotch;
    return notches;
}
