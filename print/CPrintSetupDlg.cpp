/*
 * Lets the user pick printer, paper size and orientation, and carries that choice to and from a
 * QPrinter. ChoiceOf reads the printer's present settings, OnInitDialog shows m_choice in the
 * controls, accept writes the controls back into it, and Apply puts a choice on a printer. The
 * paper list depends on the selected printer and is filled again whenever that changes.
 */
#include "print/CPrintSetupDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

#include "support/OkCancelButtons.h"

namespace {

const QList<QPageSize> kCommonSizes = {QPageSize(QPageSize::A4), QPageSize(QPageSize::A3),
                                       QPageSize(QPageSize::JisB5), QPageSize(QPageSize::Letter)};

} // namespace

CPrintSetupDlg::CPrintSetupDlg(QWidget* parent) : CxDialog(parent)
{
    setWindowTitle(QString::fromUtf8(kTitle));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_cmbPrinter = new QComboBox(this);
    m_cmbPrinter->setObjectName(QStringLiteral("printer"));
    m_cmbPaper = new QComboBox(this);
    m_cmbPaper->setObjectName(QStringLiteral("paper"));
    form->addRow(QStringLiteral("プリンタ名："), m_cmbPrinter);
    form->addRow(QStringLiteral("用紙サイズ："), m_cmbPaper);
    layout->addLayout(form);
    auto* group = new QGroupBox(QStringLiteral("印刷の向き"), this);
    auto* orientation = new QHBoxLayout(group);
    m_rbPortrait = new QRadioButton(QStringLiteral("縦"), group);
    m_rbPortrait->setObjectName(QStringLiteral("portrait"));
    m_rbLandscape = new QRadioButton(QStringLiteral("横"), group);
    m_rbLandscape->setObjectName(QStringLiteral("landscape"));
    orientation->addWidget(m_rbPortrait);
    orientation->addWidget(m_rbLandscape);
    layout->addWidget(group);
    layout->addWidget(MakeOkCancelButtons(this));
    // The selected size is copied out before FillPaperSizes clears the box, so it can be found
    // again in the new printer's list.
    connect(m_cmbPrinter, &QComboBox::currentIndexChanged, this, [this] {
        FillPaperSizes(m_cmbPaper->currentData().value<QPageSize>());
    });
}

// The common sizes stand in both when no printer is selected and when the printer reports none, so
// the paper box is not left empty.
QList<QPageSize> CPrintSetupDlg::PaperSizes(const QString& printer)
{
    const QList<QPageSize> sizes = printer.isEmpty() ? QList<QPageSize>() : QPrinterInfo::printerInfo(printer).supportedPageSizes();
    return sizes.isEmpty() ? kCommonSizes : sizes;
}

CPrintSetupDlg::Choice CPrintSetupDlg::ChoiceOf(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    return {printer.printerName(), layout.pageSize(), layout.orientation()};
}

// The printer is set before size and orientation, so that these land on the printer they were
// chosen for. A name that no longer exists is passed over, while the rest of the choice is still
// applied.
void CPrintSetupDlg::Apply(const Choice& choice, QPrinter& printer)
{
    if (!choice.printer.isEmpty() && !QPrinterInfo::printerInfo(choice.printer).isNull())
        printer.setPrinterName(choice.printer);
    if (choice.pageSize.isValid())
        printer.setPageSize(choice.pageSize);
    printer.setPageOrientation(choice.orientation);
}

void CPrintSetupDlg::OnInitDialog()
{
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    // Adding the first item to an empty combo box already changes its current index. Blocked, that
    // does not fill the paper list early with no wanted size; the call below fills it once with
    // the size from m_choice.
    QSignalBlocker block(m_cmbPrinter);
    // The default mark is only in the visible text; the item data holds the plain name, which is
    // what the lookups use.
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        m_cmbPrinter->addItem(name == defaultPrinter ? name + QStringLiteral(" (既定)") : name, name);
    const QString wanted = m_choice.printer.isEmpty() ? defaultPrinter : m_choice.printer;
    // findData gives -1 for a printer that is gone, and the first entry is taken instead.
    m_cmbPrinter->setCurrentIndex(std::max(0, m_cmbPrinter->findData(wanted)));
    m_cmbPrinter->setEnabled(m_cmbPrinter->count() > 0);
    FillPaperSizes(m_choice.pageSize);
    (m_choice.orientation == QPageLayout::Landscape ? m_rbLandscape : m_rbPortrait)->setChecked(true);
}

// Keeps the size chosen before when the printer offers it, else the first.
void CPrintSetupDlg::FillPaperSizes(const QPageSize& wanted)
{
    m_cmbPaper->clear();
    int index = 0;
    for (const QPageSize& size : PaperSizes(m_cmbPrinter->currentData().toString())) {
        // The count before adding is the index the new item will get: with A3 wanted and the
        // common sizes listed, it is 1.
        if (size.isEquivalentTo(wanted))
            index = m_cmbPaper->count();
        m_cmbPaper->addItem(size.name(), QVariant::fromValue(size));
    }
    m_cmbPaper->setCurrentIndex(index);
}

// m_choice changes only here, so a cancelled dialog keeps the old one. With no printers listed the
// name becomes empty, and Apply then leaves the printer's name alone.
void CPrintSetupDlg::accept()
{
    m_choice.printer = m_cmbPrinter->currentData().toString();
    m_choice.pageSize = m_cmbPaper->currentData().value<QPageSize>();
    m_choice.orientation = m_rbLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    QDialog::accept();
}
