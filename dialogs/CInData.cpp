#include "dialogs/CInData.h"

#include "model/DAT_measure.h"
#include "store/ImportName.h"
#include "support/MessageBoxes.h"

#include <QFileDialog>

CInData::CInData(CCustomers& customers, QWidget* parent)
    : CDataFileDlg(customers, QStringLiteral("データのインポート"), QStringLiteral("インポート先を選択してください"),
                   QStringLiteral("読込..."), parent)
{
}

void CInData::OnDefaultButton()
{
    const QString path = AskOpenPath();
    if (path.isEmpty())
        return;
    CMeasures imported;
    if (!DataFileSerialize(path.toStdString(), imported, false))
        return;
    CCustomer& customer = SelectedCustomer();
    const std::string name = ChooseImportName(customer, imported.m_strName);
    if (CompareNoCase(name, imported.m_strName) != 0) {
        const QString question = QStringLiteral("測定名称が重複しています\n次の名称に変更して登録します\n%1")
                                     .arg(QString::fromStdString(name));
        if (!MessageBoxes::AskYesNo(this, question))
            return;
        imported.m_strName = name;
    }
    customer.ElementAt(customer.FindOrAdd(imported.m_strName)) = imported;
    MessageBoxes::ShowInformation(this, QStringLiteral("正常に読み込みました"));
    emit Imported();
}

QString CInData::AskOpenPath()
{
    QFileDialog chooser(this, QStringLiteral("測定データファイル"));
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilter(QStringLiteral("測定データファイル (*)"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    if (chooser.exec() != QDialog::Accepted)
        return {};
    return chooser.selectedFiles().value(0);
}
