/*
 * Edits eight channel names in eight line edits, joined by the channel index from 0 to 7.
 * OnInitDialog() copies the names into the edits, and accept() copies them back only when the
 * whole set passes.
 */
#include "dialogs/CSettChName.h"

#include "dialogs/DialogFont.h"
#include "dialogs/NameEntry.h"
#include "support/OkCancelButtons.h"

#include <QDialogButtonBox>

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Control numbers of the CH1 to CH8 edits (there is no 1070).
constexpr std::array<int, 8> kChEditIds{1068, 1069, 1071, 1072, 1073, 1074, 1075, 1076};

}

CSettChName::CSettChName(QWidget* parent)
    : CxDialog(parent)
{
    setWindowTitle(QStringLiteral("ＣＨ名称の編集"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (int ch = 0; ch < 8; ++ch) {
        m_edits[ch] = new QLineEdit(this);
        m_edits[ch]->setObjectName(QString::number(kChEditIds[ch]));
        m_edits[ch]->setFont(NameDialogFont(this));
        NameEntry::LimitTextBytes(m_edits[ch], kMaxBytes);
        form->addRow(QStringLiteral("CH%1：").arg(ch + 1), m_edits[ch]);
    }
    layout->addWidget(MakeOkCancelButtons(this));
}

void CSettChName::OnInitDialog()
{
    for (int ch = 0; ch < 8; ++ch)
        m_edits[ch]->setText(QString::fromStdString(m_strChEdit[ch]));
}

void CSettChName::accept()
{
    // The texts are checked into a copy. If CH5 fails, the four names already read are dropped
    // with it, m_strChEdit keeps its old content and the dialog stays open.
    std::array<std::string, 8> names = m_strChEdit;
    for (int ch = 0; ch < 8; ++ch) {
        if (!NameEntry::ValidateTextLength(m_edits[ch], kMaxBytes, names[ch]))
            return;
    }
    m_strChEdit = names;
    QDialog::accept();
}
