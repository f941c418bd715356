/*
 * Runs the dialogs behind the main window's commands and carries data between them and the
 * document. The customer, environment and serial dialogs are filled from the document, and only on
 * acceptance are their values copied back and committed. Import commits on a signal from its
 * dialog, export commits nothing, and data transfer works on a customer list that its caller
 * passes in. InstallDialogCommands registers these runs as callbacks on the frame.
 */
#include "app/DialogCommands.h"

#include "app/CAppSettings.h"
#include "app/AppLog.h"
#include "app/CMainFrame.h"
#include "dialogs/CDatTensou.h"
#include "dialogs/CInData.h"
#include "dialogs/COutData.h"
#include "dialogs/CSettCustomers.h"
#include "settings/CSetSerial.h"
#include "settings/CSettEnv.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"

#include <algorithm>
#include <utility>
#include <iterator>

namespace {

// A failed save has been reported to the user; what the dialog changed stays
// in memory and is saved with the next change or at exit. Where saves are
// refused for the run, the dialogs that end in a save do not open.
void Commit(CKVZViewDoc& doc)
{
    static_cast<void>(doc.CommitStore());
}

// Joins two sources: the communication settings come from the document, the log values and the
// folder from the application settings. The log itself is passed by address.
CCommReadSetup ReceiveSetup(const CKVZViewDoc& doc)
{
    const CAppSettings& settings = AppSettings();
    CCommReadSetup setup;
    setup.m_settings = doc.m_comm;
    setup.m_nComLog = settings.m_nComLog;
    setup.m_nComDeb = settings.m_nComDeb;
    setup.m_strExeDir = settings.m_strExeDir;
    setup.m_pAppLog = &AppLog();
    return setup;
}

bool RunDataTransfer(CMainFrame& frame, CKVZViewDoc& doc, CCustomers& customers)
{
    CDatTensou dlg(ReceiveSetup(doc), &frame);
    dlg.m_customers = std::move(customers);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Together with the true result this tells the caller that customers now holds the dialog's
    // list. Nothing is committed here.
    customers = std::move(dlg.m_customers);
    return true;
}

void RunCustomerInfo(CMainFrame& frame, CKVZViewDoc& doc)
{
    if (doc.ReportSaveRefusal())
        return;
    CSettCustomers dlg(&frame);
    dlg.m_customers = doc.m_customers;
    if (dlg.exec() != QDialog::Accepted)
        return;
    doc.m_customers = std::move(dlg.m_customers);
    Commit(doc);
    // Runs whether or not the commit succeeded, since the document in memory has the new list
    // either way.
    frame.RefreshDialogBar();
}

void RunExport(CMainFrame& frame, CKVZViewDoc& doc)
{
    // Unlike RunImport there is no check for refused saves: nothing is committed after this
    // dialog, so it still opens when saves are refused.
    COutData dlg(doc.m_customers, &frame);
    dlg.exec();
}

// chosenFile is empty when the menu command starts the import, and holds the path when the call
// comes through the frame's data file import callback.
void RunImport(CMainFrame& frame, CKVZViewDoc& doc, const QString& chosenFile = QString())
{
    if (doc.ReportSaveRefusal())
        return;
    CInData dlg(doc.m_customers, &frame);
    dlg.ChooseFile(chosenFile);
    // Connected before exec because the signal can come while the dialog is open. The commit hangs
    // on the signal and not on the result of exec, so an import is saved however the dialog is
    // closed afterwards.
    QObject::connect(&dlg, &CInData::Imported, &frame, [&frame, &doc] {
        Commit(doc);
        frame.RefreshDialogBar();
    });
    dlg.exec();
}

void RunEnvironment(CMainFrame& frame, CKVZViewDoc& doc)
{
    if (doc.ReportSaveRefusal())
        return;
    CSettEnv dlg(&frame);
    // std::copy takes its length from the source and does not check the target. The same arrays
    // are copied back on OK, so the dialog's and the document's must have equal sizes.
    std::copy(std::begin(doc.m_crLine), std::end(doc.m_crLine), dlg.m_crLine.begin());
    std::copy(std::begin(doc.m_crMark), std::end(doc.m_crMark), dlg.m_crMark.begin());
    dlg.m_nMarginTop = doc.m_nMarginTop;
    dlg.m_nMarginBottom = doc.m_nMarginBottom;
    dlg.m_nMarginLeft = doc.m_nMarginLeft;
    dlg.m_nMarginRight = doc.m_nMarginRight;
    if (dlg.exec() != QDialog::Accepted)
        return;
    std::copy(dlg.m_crLine.begin(), dlg.m_crLine.end(), std::begin(doc.m_crLine));
    std::copy(dlg.m_crMark.begin(), dlg.m_crMark.end(), std::begin(doc.m_crMark));
    doc.m_nMarginTop = dlg.m_nMarginTop;
    doc.m_nMarginBottom = dlg.m_nMarginBottom;
    doc.m_nMarginLeft = dlg.m_nMarginLeft;
    doc.m_nMarginRight = dlg.m_nMarginRight;
    Commit(doc);
    // Comes after all colours and margins are back in the document, so a view that reads them on
    // this hint sees one complete set.
    doc.UpdateAllViews(nullptr, KVZHint::kRefresh);
}

void RunSerial(CMainFrame& frame, CKVZViewDoc& doc)
{
    if (doc.ReportSaveRefusal())
        return;
    CSetSerial dlg(AppSettings().m_nComPortAuto, &frame);
    dlg.m_settings = doc.m_comm;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // ReceiveSetup reads these settings anew for each data transfer, so the change takes effect
    // with the next one.
    doc.m_comm = dlg.m_settings;
    Commit(doc);
}

}

// The callbacks hold frame and doc by reference, so both must outlive the last command the frame
// can run.
void InstallDialogCommands(CMainFrame& frame, CKVZViewDoc& doc)
{
    frame.SetDataTransferDialog(
        [&frame, &doc](CCustomers& customers) { return RunDataTransfer(frame, doc, customers); });
    frame.SetCommandHandler(ID_CUSTOMER_INFO, [&frame, &doc] { RunCustomerInfo(frame, doc); });
    frame.SetCommandHandler(ID_DATA_EXPORT, [&frame, &doc] { RunExport(frame, doc); });
    frame.SetCommandHandler(ID_DATA_IMPORT, [&frame, &doc] { RunImport(frame, doc); });
    frame.SetDataFileImport([&frame, &doc](const QString& path) { RunImport(frame, doc, path); });
    frame.SetCommandHandler(ID_SETT_ENV, [&frame, &doc] { RunEnvironment(frame, doc); });
    frame.SetCommandHandler(ID_SET_SERIAL, [&frame, &doc] { RunSerial(frame, doc); });
}
