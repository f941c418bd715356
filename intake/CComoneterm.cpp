/*
 * Feeds each byte to the terminator patterns; a completed pattern stays complete until a later
 * byte that completes nothing restarts it.
 */
#include "intake/CComoneterm.h"

bool CComoneterms::Match(char byte)
{
    CComoneterm* advanced = nullptr;
    for (CComoneterm& term : m_terms) {
        if (term.Expects(byte)) {
            advanced = &term;
            break;
        }
    }
    if (advanced) {
        advanced->Advance();
        if (advanced->IsComplete())
            return true;
    }
    for (CComoneterm& term : m_terms) {
        if (&term != advanced)
            term.Restart();
    }
    return false;
}
