/*
 * Writes the selected measurement name to a file the user picks, and reports success only if the
 * writing returned true. The path is settled first, so giving up in the save dialog writes
 * nothing.
 */
#include "dialogs/COutData.h"

#include "model/DAT_measure.h"
#include "support/MessageBoxes.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>

COutData::COutData(CCustomers& customers, QWidget* parent)
    : CDataFileDlg(customers, QStringLiteral("データのエクスポート"),
                   QStringLiteral("エクスポートする測定データを選択してください"), QStringLiteral("保存..."), parent)
{
}

QString COutData::ProposedFileName()
{
    // Case matters in the format: MM is the month, mm the minute. Two exports within the same
    // minute get the same proposal, which then leads to the overwrite question.
    return QStringLiteral("DAT_%1.DAT").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmm")));
}

void COutData::OnDefaultButton()
{
    const QString path = AskSavePath();
    if (path.isEmpty())
        return;
    CMeasures& measures = SelectedCustomer().ElementAt(m_nMeasName);
    if (DataFileSerialize(path.toStdString(), measures, true))
        MessageBoxes::ShowInformation(this, QStringLiteral("正常に保存しました"));
}

// The save dialog, asking in the program's own words before an existing
// file is overwritten; empty when the user gives up.
QString COutData::AskSavePath()
{
    QFileDialog chooser(this, QStringLiteral("名前を付けて保存"));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setNameFilter(QStringLiteral("測定データファイル (*)"));
    // Qt's own overwrite question is switched off, or the user would be asked twice.
    chooser.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    chooser.selectFile(ProposedFileName());
    // A No to overwriting brings the chooser back for another name; only cancelling it leaves the
    // loop with an empty path.
    while (chooser.exec() == QDialog::Accepted) {
        const QString path = chooser.selectedFiles().value(0);
        if (!QFileInfo::exists(path)
            || MessageBoxes::AskYesNo(this, QStringLiteral("%1 は既に存在します。\n上書きしますか？")
                                                .arg(QFileInfo(path).fileName())))
            return path;
    }
    return {};
}
