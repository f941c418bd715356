#pragma once

class QThread;

// Lets the application handle its pending events while the caller keeps the
// user-interface thread busy. Returns false when the application was asked to
// quit meanwhile; the quit request still goes on to the main event loop.
bool PumpMessages();

// Waits for thread to end while pumping events; true when it has ended (or
// no thread was given), false when the application was asked to quit first.
bool WaitThreadPumping(QThread* thread);
