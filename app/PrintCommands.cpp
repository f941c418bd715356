/*
 * Connects the frame's print, preview and PDF commands to one shared CPrintCommands object, whose
 * log lines go to the application log.
 */
#include "app/PrintCommands.h"

#include "app/AppLog.h"
#include "app/CMainFrame.h"
#include "intake/CxLogFile.h"
#include "print/CPrintCommands.h"

void InstallPrintCommands(CMainFrame& frame, CKVZViewDoc& doc)
{
    auto* commands = new CPrintCommands(doc, *frame.PrintView(), frame.Printer(), &frame,
                                        [](const std::string& line) { AppLog().Write(line, true, true); });
    // The handlers copy a plain pointer, so the object must live as long as the frame can call
    // them.
    frame.SetCommandHandler(ID_FILE_PRINT, [commands] { commands->OnFilePrint(); });
    frame.SetCommandHandler(ID_FILE_PRINT_PREVIEW, [commands] { commands->OnFilePrintPreview(); });
    frame.SetCommandHandler(ID_FILE_PRINT_PDF, [commands] { commands->OnFilePrintPdf(); });
}
