#pragma once
#include <QIcon>

// The toolbar's 16 x 16 images, drawn in code so that they scale cleanly and
// need no resource files. An unknown command gives an empty icon.
QIcon ToolbarIcon(int commandId);
