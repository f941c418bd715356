/*
 * Builds a sheet's form from a table of control descriptions and runs what its lists have in
 * common. The constructor creates the controls, registers and measures their anchors, and only
 * then hands the form to the scroll area; later resizes reach the anchors through the event
 * filter. Document hints end in RefreshSheet, which the derived pane supplies. Focus and context
 * menus set the active list, and ExportCsv takes its data from that list's model.
 */
#include "sheets/CSheetPane.h"

#include "sheets/CSheetList.h"
#include "sheets/CSheetModel.h"
#include "sheets/CsvExport.h"
#include "sheets/CxListCtrl.h"
#include "store/CKVZViewDoc.h"
#include "store/KVZHints.h"
#include "sheets/SheetFonts.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel* CreateStatic(QWidget* form, const QString& text, Qt::Alignment alignment, const QFont* font)
{
    auto* label = new QLabel(text, form);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    if (font)
        label->setFont(*font);
    return label;
}

}  // namespace

CSheetPane::CSheetPane(CKVZViewDoc& doc, std::span<const FormControl> controls, QSize designSize, QWidget* parent)
    : CDataPane(doc, parent), m_scroll(new QScrollArea(this)), m_form(new QWidget), m_anchors(m_form, true)
{
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_form->setPalette(QApplication::palette());
    m_form->setAutoFillBackground(true);
    m_form->setMinimumSize(designSize);
    m_form->resize(designSize);
    for (const FormControl& control : controls)
        CreateControl(control);
    // Anchors are registered by control number alone, so this waits until all the controls exist.
    for (const FormControl& control : controls) {
        if (control.anchor != 0)
            m_anchors.AddControl(control.id, control.anchor);
    }
    // Measured while the form still has its design size. The event filter follows, so that
    // ApplyAll does not answer a resize before there are measurements.
    m_anchors.MeasureAll();
    m_form->installEventFilter(this);
    // The form was created without a parent; the scroll area takes ownership of it here.
    m_scroll->setWidget(m_form);
    // The form now grows with the pane, but its minimum size keeps it from shrinking below the
    // design, and scroll bars appear instead.
    m_scroll->setWidgetResizable(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
}

void CSheetPane::CreateControl(const FormControl& control)
{
    const QString text = QString::fromUtf8(control.caption);
    QWidget* widget = nullptr;
    switch (control.kind) {
    case FormControl::title: widget = CreateStatic(m_form, text, Qt::AlignCenter, &SheetTitleFont()); break;
    case FormControl::text: widget = CreateStatic(m_form, text, Qt::AlignLeft | Qt::AlignVCenter, nullptr); break;
    case FormControl::fixedText:
        widget = CreateStatic(m_form, text, Qt::AlignLeft | Qt::AlignVCenter, &SheetFixedFont());
        break;
    case FormControl::group: widget = new QGroupBox(text, m_form); break;
    case FormControl::list:
    case FormControl::movableList: {
        auto* list = new CxListCtrl(control.kind == FormControl::movableList, m_form);
        list->setFont(SheetFixedFont());  // a time fits the 130-pixel column
        list->installEventFilter(this);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint& pos) { ShowContextMenu(list, pos); });
        m_lists.emplace_back(list, text);
        widget = list;
        break;
    }
    }
    // List and Static look a control up by this name, so a number must not be used twice for the
    // same type of control.
    widget->setObjectName(QString::number(control.id));
    widget->setGeometry(control.rect);
}

void CSheetPane::OnInitialUpdate()
{
    RefreshSheet();
}

void CSheetPane::OnHint(std::uint32_t hint, void*)
{
    const std::uint32_t action = KVZHint::Action(hint);
    if (action == KVZHint::kShow || action == KVZHint::kRefresh)
        RefreshSheet();
}

bool CSheetPane::eventFilter(QObject* watched, QEvent* event)
{
    // A FocusIn from anything but a list casts to null, which SetActiveList ignores. The event is
    // passed on to the base class in either case.
    if (watched == m_form && event->type() == QEvent::Resize)
        m_anchors.ApplyAll();
    else if (event->type() == QEvent::FocusIn)
        SetActiveList(qobject_cast<CxListCtrl*>(watched));
    return CDataPane::eventFilter(watched, event);
}

CxListCtrl* CSheetPane::List(int id) const
{
    return m_form->findChild<CxListCtrl*>(QString::number(id));
}

QLabel* CSheetPane::Static(int id) const
{
    return m_form->findChild<QLabel*>(QString::number(id));
}

CxListCtrl* CSheetPane::ActiveList() const
{
    // The QPointer turns null when its list is deleted, and the first list then takes over again.
    if (m_active)
        return m_active;
    return m_lists.empty() ? nullptr : m_lists.front().first;
}

void CSheetPane::SetActiveList(CxListCtrl* list)
{
    if (list)
        m_active = list;
}

SheetHeading CSheetPane::Heading() const
{
    const CKVZViewDoc& doc = GetDocument();
    SheetHeading heading{doc.m_strCustomer, doc.m_strMeasName, {}};
    for (int ch = 0; ch < 8; ++ch)
        heading.chNames[ch] = doc.m_strChName[ch];
    return heading;
}

std::function<const CMeasure&()> CSheetPane::ShownMeasure() const
{
    // The measurement is looked up at each call, so a model follows the document when another one
    // is shown. The function captures this and must not be called after the pane is gone.
    return [this]() -> const CMeasure& { return GetDocument().ShownMeasure(); };
}

void CSheetPane::SetStatics(const SheetStatics& statics)
{
    for (const auto& [id, text] : statics) {
        // Numbers with no label on this form are skipped.
        if (QLabel* label = Static(id))
            label->setText(QString::fromStdString(text));
    }
}

void CSheetPane::ShowContextMenu(CxListCtrl* list, const QPoint& pos)
{
    // Must come before the menu runs: ExportCsv works on the active list, and a request for the
    // menu need not have moved the focus.
    SetActiveList(list);
    QMenu menu(this);
    menu.addAction(QString::fromUtf8(kExportCommandText), this, &CSheetPane::ExportCsv);
    QAction* copy = menu.addAction(QStringLiteral("コピー(&O)"), list, &CxListCtrl::CopySelectedRow);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!list->SelectedRowText().isEmpty());
    AddContextCommands(menu);
    // exec returns only once the menu is closed, so the menu can live on the stack.
    menu.exec(list->viewport()->mapToGlobal(pos));
}

void CSheetPane::AddContextCommands(QMenu&) {}

void CSheetPane::ExportCsv()
{
    CxListCtrl* list = ActiveList();
    if (!list || !list->SheetModel())
        return;
    // Stays empty if the active list is not one of this form's own.
    QString proposed;
    for (const auto& [known, name] : m_lists) {
        if (known == list)
            proposed = name + QStringLiteral(".csv");
    }
    CsvEncoding encoding = CsvEncoding::cp932;
    const QString path = CsvExport::AskPath(this, proposed, encoding);
    if (!path.isEmpty())
        ExportCsvTo(*list, path, encoding);
}

bool CSheetPane::ExportCsvTo(const CxListCtrl& list, const QString& path, CsvEncoding encoding)
{
    const CSheetModel* model = list.SheetModel();
    if (!model)
        return false;
    // Run is given the number of records, not of rows, since a list may show one record in several
    // rows.
    return CsvExport::Run(this, model->List().RecordCount(model->Measure()),
                          [&](std::string& message, const CsvProgress& progress) {
                              return SaveSheetCsv(path.toStdString(), model->List(), model->Measure(), encoding,
                                                  message, progress);
                          });
}
