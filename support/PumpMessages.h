#pragma once
#include <QEventLoop>

class QThread;

// Lets the application handle its pending events while the caller keeps the
// user-interface thread busy. Returns false when the application was asked to
// quit meanwhile; the quit request still goes on to the main event loop.
// flags can hold back the user's input (it stays queued) while nothing yet
// stops it from reaching the windows.
bool PumpMessages(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Waits for thread to end while pumping events; true when it has ended (or
// no thread was given), false when the application was asked to quit first.
bool WaitThreadPumping(QThread* thread);
