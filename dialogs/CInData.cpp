/*
 * Imports one data file as a measurement name of the selected customer. The path comes from
 * ChooseFile() once, otherwise from a file dialog; the file is read into a local CMeasures,
 * checked for content and given its final name. The customer is changed only in the last step, so
 * a cancelled, failed or refused import files nothing.
 */
#include "dialogs/CInData.h"

#include "intake/RecordParser.h"
#include "model/DAT_measure.h"
#include "store/ImportName.h"
#include "support/CFileFolders.h"
#include "support/MessageBoxes.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

#include <utility>

CInData::CInData(CCustomers& customers, QWidget* parent)
    : CDataFileDlg(customers, QStringLiteral("データのインポート"), QStringLiteral("インポート先を選択してください"),
                   QStringLiteral("読込..."), parent)
{
}

void CInData::ChooseFile(const QString& path)
{
    m_strChosenFile = path;
    // The label is made on the first call and reused later, so the dialog shows no such line until
    // a file is handed over.
    if (!m_pChosenFile) {
        m_pChosenFile = new QLabel(this);
        m_pChosenFile->setObjectName(QStringLiteral("chosenFile"));
        InsertBelowPrompt(m_pChosenFile);
    }
    m_pChosenFile->setText(QStringLiteral("ファイル：%1").arg(QFileInfo(path).fileName()));
    m_pChosenFile->setToolTip(path);
    m_pChosenFile->setVisible(!path.isEmpty());
}

QString CInData::TakeChosenFile()
{
    if (m_pChosenFile)
        m_pChosenFile->hide();
    // Returning the path also empties the member, so the next click asks for a file even if
    // reading this one fails.
    return std::exchange(m_strChosenFile, QString());
}

void CInData::OnDefaultButton()
{
    const QString chosen = TakeChosenFile();
    const QString path = chosen.isEmpty() ? AskOpenPath() : chosen;
    if (path.isEmpty())
        return;
    CMeasures imported;
    if (!DataFileSerialize(path.toStdString(), imported, false))
        return;
    // A file without a measurement (an empty or foreign file's conversion)
    // would file a nameless, empty measurement name.
    if (imported.GetCount() == 0) {
        MessageBoxes::ShowError(this, QString::fromUtf8(kNoMeasurementText) + QLatin1Char('\n') + path);
        return;
    }
    CCustomer& customer = SelectedCustomer();
    const std::string name = ChooseImportName(customer, imported.m_strName);
    // A result of 0 means that the file's own name can stay. Otherwise the user has to agree to
    // the new name, and a No ends the import with nothing filed.
    if (CompareNoCase(name, imported.m_strName) != 0) {
        const QString question = QStringLiteral("測定名称が重複しています\n次の名称に変更して登録します\n%1")
                                     .arg(QString::fromStdString(name));
        if (!MessageBoxes::AskYesNo(this, question))
            return;
        imported.m_strName = name;
    }
    // FindOrAdd() gives the index of the entry for the final name, and the assignment replaces its
    // whole content.
    customer.ElementAt(customer.FindOrAdd(imported.m_strName)) = imported;
    MessageBoxes::ShowInformation(this, QStringLiteral("正常に読み込みました"));
    emit Imported();
}

QString CInData::AskOpenPath()
{
    CFileFolders& folders = CFileFolders::Shared();
    QFileDialog chooser(this, QStringLiteral("測定データファイル"), folders.StartPath(CFileFolders::kDataFile));
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilter(QStringLiteral("測定データファイル (*)"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    if (chooser.exec() != QDialog::Accepted)
        return {};
    const QString path = chooser.selectedFiles().value(0);
    // Reached only after a file was accepted, so cancelling leaves the remembered folder as it
    // was.
    folders.Remember(CFileFolders::kDataFile, path);
    return path;
}
