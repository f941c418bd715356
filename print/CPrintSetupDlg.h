#pragma once
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include "support/CxDialog.h"

class QComboBox;
class QPrinter;
class QRadioButton;

// "プリンタの設定": chooses the printer, the paper size and the orientation,
// nothing else (no page range, no print button). The caller sets m_choice,
// runs the dialog and, on OK, reads the choice from the same member.
class CPrintSetupDlg : public CxDialog {
    Q_OBJECT
public:
    struct Choice {
        QString printer;  // empty: the system's default printer
        QPageSize pageSize{QPageSize::A4};
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
    };
    static constexpr const char* kTitle = "プリンタの設定";

    explicit CPrintSetupDlg(QWidget* parent = nullptr);

    Choice m_choice;

    // What a printer is set to, and a choice put on a printer.
    static Choice ChoiceOf(const QPrinter& printer);
    static void Apply(const Choice& choice, QPrinter& printer);

    // The paper sizes offered: those of the printer, or a few common ones
    // when there is no printer (the size still applies to PDF output).
    static QList<QPageSize> PaperSizes(const QString& printer);

    void accept() override;

    QComboBox* PrinterBox() const { return m_cmbPrinter; }
    QComboBox* PaperBox() const { return m_cmbPaper; }
    QRadioButton* LandscapeButton() const { return m_rbLandscape; }

private:
    void OnInitDialog() override;
    void FillPaperSizes(const QPageSize& wanted);

    QComboBox* m_cmbPrinter;
    QComboBox* m_cmbPaper;
    QRadioButton* m_rbPortrait;
    QRadioButton* m_rbLandscape;
};
