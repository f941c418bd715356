/*
 * Edits the channel colours and print margins through members that the caller fills before running
 * the dialog. The constructor builds the controls and links each margin field to its member;
 * OnInitDialog() copies the members into the controls. accept() reads the margins first, since
 * they can be refused, and only then takes the colours and closes. After a refusal the dialog
 * stays open with its members unchanged.
 */
#include "settings/CSettEnv.h"

#include "settings/CColorBtn.h"
#include "settings/ColorRef.h"
#include "support/MessageBoxes.h"
#include "support/OkCancelButtons.h"

#include <QDialogButtonBox>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Control numbers of the colour buttons, CH1 to CH8.
constexpr std::array<int, 8> kLineIds{1006, 1010, 1014, 1018, 1022, 1026, 1030, 1034};
// The second colour of CH1 to CH8. The numbers follow no fixed step, and none occurs in kLineIds,
// so object names stay distinct.
constexpr std::array<int, 8> kMarkIds{1007, 1009, 1012, 1013, 1017, 1019, 1021, 1023};

CColorBtn* MakeColorButton(int id, QWidget* parent)
{
    auto* button = new CColorBtn(parent);
    button->setObjectName(QString::number(id));
    return button;
}

}

CSettEnv::CSettEnv(QWidget* parent)
    : CxDialog(parent)
{
    setWindowTitle(QStringLiteral("環境設定"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildColorGroup());
    layout->addWidget(BuildMarginGroup());
    layout->addWidget(MakeOkCancelButtons(this));
}

// CH1-CH4 on the left, CH5-CH8 on the right; each row colour 1 and, under
// "最小/最大", colour 2.
QWidget* CSettEnv::BuildColorGroup()
{
    auto* group = new QGroupBox(QStringLiteral("グラフ色："), this);
    auto* grid = new QGridLayout(group);
    // Each side takes three columns: label, colour 1 and colour 2. The headings therefore stand in
    // columns 2 and 5.
    for (int side = 0; side < 2; ++side)
        grid->addWidget(new QLabel(QStringLiteral("最小/最大"), group), 0, side * 3 + 2, Qt::AlignHCenter);
    for (int ch = 0; ch < 8; ++ch) {
        // For CH6, ch is 5, which gives row 2 and column 3: second in the right half.
        const int row = 1 + ch % 4;
        const int column = (ch / 4) * 3;
        grid->addWidget(new QLabel(QStringLiteral("CH%1:").arg(ch + 1), group), row, column);
        m_lineButtons[ch] = MakeColorButton(kLineIds[ch], group);
        m_markButtons[ch] = MakeColorButton(kMarkIds[ch], group);
        grid->addWidget(m_lineButtons[ch], row, column + 1);
        grid->addWidget(m_markButtons[ch], row, column + 2);
    }
    return group;
}

QWidget* CSettEnv::BuildMarginGroup()
{
    auto* group = new QGroupBox(QStringLiteral("印刷余白："), this);
    auto* grid = new QGridLayout(group);
    struct MarginSpec {
        int id;
        const char* label;
        int* value;
        int row, column;
    };
    // The rows and columns place the fields as on a sheet: top above, left and right side by side,
    // bottom below. The order here is also the order of checking, so the first bad field in it is
    // the one reported.
    const std::array<MarginSpec, 4> fields{{
        {1057, "上:", &m_nMarginTop, 0, 0},
        {1058, "左:", &m_nMarginLeft, 1, 0},
        {1060, "右:", &m_nMarginRight, 1, 3},
        {1059, "下:", &m_nMarginBottom, 2, 0},
    }};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const MarginSpec& s = fields[i];
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString::number(s.id));
        edit->setMaximumWidth(60);
        grid->addWidget(new QLabel(QString::fromUtf8(s.label), group), s.row, s.column);
        grid->addWidget(edit, s.row, s.column + 1);
        grid->addWidget(new QLabel(QStringLiteral("mm"), group), s.row, s.column + 2);
        // Keeps the member's address with its field, so loading, checking and restoring need no
        // code per margin.
        m_margins[i] = {edit, s.value};
    }
    return group;
}

// Runs after the caller has set the members; in the constructor they would still hold their
// defaults.
void CSettEnv::OnInitDialog()
{
    for (int ch = 0; ch < 8; ++ch) {
        m_lineButtons[ch]->SetColor(ColorFromRef(m_crLine[ch]));
        m_markButtons[ch]->SetColor(ColorFromRef(m_crMark[ch]));
    }
    for (const MarginField& field : m_margins)
        field.edit->setText(QString::number(*field.value));
}

void CSettEnv::accept()
{
    // Returning without the base call keeps the dialog open, and no colour has been stored yet.
    if (!ReadMargins())
        return;
    for (int ch = 0; ch < 8; ++ch) {
        m_crLine[ch] = ColorToRef(m_lineButtons[ch]->Color());
        m_crMark[ch] = ColorToRef(m_markButtons[ch]->Color());
    }
    QDialog::accept();
}

// Every margin is read before any member changes, so a refused value leaves
// the members as they were.
bool CSettEnv::ReadMargins()
{
    // ReadMargin() stores each value as soon as it passes, so the old ones are kept for restoring.
    // If top changes from 10 to 20 and left is then refused, top goes back to 10.
    std::array<int, 4> saved{};
    for (std::size_t i = 0; i < m_margins.size(); ++i)
        saved[i] = *m_margins[i].value;
    for (std::size_t i = 0; i < m_margins.size(); ++i) {
        if (!ReadMargin(m_margins[i])) {
            for (std::size_t k = 0; k < m_margins.size(); ++k)
                *m_margins[k].value = saved[k];
            return false;
        }
    }
    return true;
}

bool CSettEnv::ReadMargin(const MarginField& field)
{
    const QString text = field.edit->text().trimmed();
    // Blanks around the number are allowed, but only the digits 0 to 9 count: an empty text, "-5",
    // "1.5" and full-width digits are all refused.
    bool isNumber = !text.isEmpty();
    for (QChar c : text)
        isNumber = isNumber && c >= u'0' && c <= u'9';
    // 200 passes and 201 doesn't. A number too large for toUInt() comes back as 0, which would
    // pass the comparison, so fits is tested as well.
    QString problem;
    if (!isNumber)
        problem = QStringLiteral("正の整数を入力してください。");
    else if (bool fits = false; text.toUInt(&fits) > unsigned(kMaxMargin) || !fits)
        problem = QStringLiteral("0 から %1 までの整数を入力してください。").arg(kMaxMargin);
    if (!problem.isEmpty()) {
        MessageBoxes::ShowWarning(this, problem);
        // The refused field gets the focus with its text selected, so typing replaces it.
        field.edit->setFocus();
        field.edit->selectAll();
        return false;
    }
    *field.value = text.toInt();
    return true;
}
