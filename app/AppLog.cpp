/*
 * Hands out one log object, built on the first call and shared by every caller after it.
 */
#include "app/AppLog.h"

TT::CxLogFile& AppLog()
{
    static TT::CxLogFile log;
    return log;
}
