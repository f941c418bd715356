#pragma once
// Folders of one layer stay apart: a dialog may not include a settings dialog.
#include "settings/CSettEnv.h"
