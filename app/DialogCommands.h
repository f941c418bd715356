#pragma once

class CKVZViewDoc;
class CMainFrame;

// Wires the main window's dialog commands to their dialogs: data transfer,
// customer information, export, import, environment and communication
// settings. Each dialog edits a copy; on OK the copy goes back into the
// document, which is saved at once.
void InstallDialogCommands(CMainFrame& frame, CKVZViewDoc& doc);
