#pragma once
// A model header reaching up into the application: the check must refuse it.
#include "app/CMainFrame.h"
