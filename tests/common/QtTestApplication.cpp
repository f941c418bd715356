// Linked into every test program above the model: it instantiates the one
// QApplication of QtTestSupport.h before main(), so no test file needs to.
#include "tests/common/QtTestSupport.h"
