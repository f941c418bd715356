#pragma once

class CKVZViewDoc;
class CMainFrame;

// Wires print, print preview and PDF output to the print view, on the
// printer the frame remembers from the printer setup.
void InstallPrintCommands(CMainFrame& frame, CKVZViewDoc& doc);
