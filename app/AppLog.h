#pragma once
#include "intake/CxLogFile.h"

// The application log ("<base name>%d.LOG" in the home folder): set up by the
// application at start, written by the frame and its commands.
TT::CxLogFile& AppLog();
