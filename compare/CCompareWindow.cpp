/*
 * Keeps the choice bar, the comparison graph and the trend tab in step with one list of resolved
 * entries. Row n of the bar belongs to m_entries[n], so each handler that adds or removes a row
 * changes both. Handlers that change the entries then refresh the channel boxes, hand a new set to
 * the graph and check whether the first row's place has changed. A new place is announced by a
 * signal that the window also listens to itself, and the trend is summed up and laid out only
 * while its tab is in front. Printing stays disabled until SetPrinting supplies the output object.
 */
#include "compare/CCompareWindow.h"

#include "compare/CCompareBar.h"
#include "compare/CCompareGraph.h"
#include "compare/CStatsTable.h"
#include "compare/CTrendPane.h"
#include "store/CKVZViewDoc.h"
#include "support/CxWorkProgress.h"
#include "support/CElidingLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

// The graph, trend and table are created in the initialiser list because the two page sources take
// references to them. Members are initialised in declaration order, so m_page and m_trendPages
// must stay declared after the widgets they use. The widgets get their parents later, from the
// layouts and the splitter.
CCompareWindow::CCompareWindow(CKVZViewDoc& doc, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_doc(doc),
      m_graph(new CCompareGraph(doc)),
      m_trend(new CTrendPane(doc, doc.m_dailySummaries)),
      m_table(new CStatsTable(doc, doc.m_recordingFigures)),
      m_page(doc, *m_graph),
      m_trendPages(*m_trend, *m_table, doc)
{
    setWindowTitle(QString::fromUtf8(kTitle));
    setObjectName(QStringLiteral("CompareWindow"));
    resize(1100, 760);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    auto* page = new QWidget(m_tabs);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(2);
    m_bar = new CCompareBar(m_doc.m_customers, page);
    m_graph->setParent(page);
    // A readout of four recordings and eight channels is longer than any
    // screen: it is cut to the window's width, never widens the window.
    m_lblReadout = new CElidingLabel(page);
    pageLayout->addWidget(m_bar);
    pageLayout->addWidget(m_graph, 1);
    pageLayout->addWidget(m_lblReadout);
    m_tabs->addTab(page, QString::fromUtf8(kCompareTab));

    m_tabs->addTab(MakeTrendTab(), QString::fromUtf8(CTrendPane::kTitle));
    m_tabs->setCornerWidget(MakePrintButtons(), Qt::TopRightCorner);
    // Two ways lead to laying out the trend: its tab comes to the front, or the place changes
    // while it is there.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CCompareWindow::FollowPlace);
    connect(this, &CCompareWindow::PlaceChanged, this, &CCompareWindow::FollowPlace);

    connect(m_graph, &CCompareGraph::StatusText, m_lblReadout, &CElidingLabel::setText);
    connect(m_graph, &CCompareGraph::Notice, this, &CCompareWindow::TellOnce);
    connect(m_bar, &CCompareBar::RowChosen, this, &CCompareWindow::OnRowChosen);
    connect(m_bar, &CCompareBar::AddRequested, this, &CCompareWindow::OnAddRow);
    connect(m_bar, &CCompareBar::RemoveRequested, this, &CCompareWindow::OnRemoveRow);
    connect(m_bar, &CCompareBar::ChannelsChanged, this, &CCompareWindow::OnChannels);
    connect(m_bar, &CCompareBar::AlignChanged, this, &CCompareWindow::OnAlign);

    const CMeasure& shown = m_doc.ShownMeasure();
    for (const CCompareChoice& choice :
         DefaultCompareChoices(m_doc.m_customers, m_doc.m_strCustomer, m_doc.m_strMeasName, shown.m_tmStart)) {
        // A default that does not resolve gets neither an entry nor a row, which keeps the two
        // lists parallel.
        if (auto entry = CCompareSet::Resolve(m_doc.m_customers, choice)) {
            m_entries.push_back(std::move(*entry));
            m_bar->AddRow(choice);
        }
    }
    // The shown measurement's channels; all that are in use when it is not
    // among the chosen.
    unsigned checked = ~0u;
    // Only the first entry is compared, by its start time. With channels 0 and 2 in use, checked
    // becomes 1 | 4 = 5.
    if (!m_entries.empty() && shown.m_tmStart.IsValid() && m_entries.front().choice.start == shown.m_tmStart) {
        checked = 0;
        for (int ch = 0; ch < CCompareSet::kChannels; ++ch) {
            if (shown.m_bChUse[ch])
                checked |= 1u << ch;
        }
    }
    // The boxes come before Apply, which reads the checked channels back from the bar.
    UpdateChannelBoxes(checked);
    Apply();
    // Set directly and not through NotePlace, so construction emits no PlaceChanged.
    m_strPlace = Customer() + '\n' + MeasName();
}

CCompareWindow::~CCompareWindow() = default;

QWidget* CCompareWindow::MakeTrendTab()
{
    auto* page = new QWidget(m_tabs);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(m_trend);
    split->addWidget(m_table);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    m_lblTrendReadout = new CElidingLabel(page);
    layout->addWidget(split, 1);
    layout->addWidget(m_lblTrendReadout);
    connect(m_trend, &CTrendPane::StatusText, m_lblTrendReadout, &CElidingLabel::setText);
    connect(m_trend, &CTrendPane::Notice, this, &CCompareWindow::TellOnce);
    // The trend owns the channel choice; the table takes it over on each change.
    connect(m_trend, &CTrendPane::ChannelsChosen, this, [this] { m_table->SetChannels(m_trend->Channels()); });
    connect(m_trend, &CTrendPane::RecordingChosen, this,
            [this](const QString& customer, const QString& name, const CTimeEx& start) {
                RequestShow(customer.toStdString(), name.toStdString(), start);
            });
    return page;
}

QWidget* CCompareWindow::MakePrintButtons()
{
    auto* row = new QWidget(m_tabs);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 2);
    const auto button = [&](const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), row);
        // The click handlers use m_output without testing it, so the buttons must stay disabled
        // until SetPrinting has created it.
        b->setEnabled(false);
        layout->addWidget(b);
        return b;
    };
    m_btnPrint = button(kPrint);
    m_btnPreview = button(kPreview);
    m_btnPdf = button(kPdf);
    connect(m_btnPrint, &QPushButton::clicked, this, [this] { m_output->Print(FrontPages()); });
    connect(m_btnPreview, &QPushButton::clicked, this, [this] { m_output->Preview(FrontPages()); });
    connect(m_btnPdf, &QPushButton::clicked, this,
            [this] { m_output->SavePdf(FrontPages(), QString::fromUtf8(kPdfName)); });
    return row;
}

IPageSource& CCompareWindow::FrontPages()
{
    if (m_tabs->currentIndex() == kTrendTab)
        return m_trendPages;
    return m_page;
}

void CCompareWindow::FollowPlace()
{
    // Nothing is done when the trend already shows this place, so switching tabs back and forth
    // costs no new summing. Even without rows m_strPlace holds the line break between the two
    // names, so an empty m_strTrendPlace never equals it and always leads to a new layout.
    if (m_tabs->currentIndex() != kTrendTab || m_strTrendPlace == m_strPlace)
        return;
    m_strTrendPlace = m_strPlace;
    // Fills both caches before SetPlace makes the trend and the table ask for their figures.
    SumUpPlace();
    m_trend->SetPlace(Customer(), MeasName());
    m_table->SetPlace(Customer(), MeasName(), m_trend->Channels());
}

// The trend and its table each sum up what their cache lacks; a recording
// read from the store file for one is read once for both here instead, one
// recording at a time.
void CCompareWindow::SumUpPlace()
{
    const CMeasures* place = FindPlace(m_doc.m_customers, Customer(), MeasName());
    if (!place)
        return;
    CxWorkProgress progress(this, QStringLiteral("推移を集計中..."), QStringLiteral("件"), place->GetCount());
    // When Step returns false the loop ends early, and FollowPlace still goes on to lay out the
    // trend and the table.
    for (int i = 0; i < place->GetCount() && progress.Step(i); ++i) {
        if (m_doc.m_dailySummaries.Has(*place, i) && m_doc.m_recordingFigures.Has(*place, i))
            continue;
        // Not used by name below: holding the share keeps the recording in memory across both Get
        // calls. It is released at the end of each pass, so a long history is not held all at
        // once.
        const std::shared_ptr<const CMeasure> held = place->ShareAt(i);
        if (!held)
            continue;
        m_doc.m_dailySummaries.Get(*place, i);
        m_doc.m_recordingFigures.Get(*place, i);
    }
}

void CCompareWindow::SetPrinting(QPrinter& printer, CPageOutput::LogLine log)
{
    m_output = std::make_unique<CPageOutput>(printer, this, std::move(log));
    for (QPushButton* b : {m_btnPrint, m_btnPreview, m_btnPdf})
        b->setEnabled(true);
}

const CCompareSet& CCompareWindow::Set() const
{
    return m_graph->CompareSet();
}

std::string CCompareWindow::Customer() const
{
    return m_entries.empty() ? std::string() : m_entries.front().choice.customer;
}

std::string CCompareWindow::MeasName() const
{
    return m_entries.empty() ? std::string() : m_entries.front().choice.measName;
}

void CCompareWindow::UpdateChannelBoxes(unsigned checked)
{
    // A temporary set, made only to ask which channels the present entries have in use.
    CCompareSet set;
    set.SetEntries(m_entries);
    m_bar->SetChannels(set.EnabledChannels(), checked);
}

void CCompareWindow::Apply()
{
    // The set is built anew from the entries and the bar's present state, so callers must have
    // updated both before.
    CCompareSet set;
    set.SetEntries(m_entries);
    set.m_align = m_bar->Alignment();
    set.m_nChannels = m_bar->CheckedChannels();
    m_graph->SetCompareSet(set);
}

void CCompareWindow::NotePlace()
{
    const std::string place = Customer() + '\n' + MeasName();
    // Changing or removing a row other than the first leaves the place as it was, and no signal
    // goes out.
    if (place == m_strPlace)
        return;
    m_strPlace = place;
    emit PlaceChanged(QString::fromStdString(Customer()), QString::fromStdString(MeasName()));
}

// A choice the store cannot resolve (a name without measurements) puts the
// row back to what it shows.
void CCompareWindow::OnRowChosen(int row)
{
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    auto& entry = m_entries[static_cast<std::size_t>(row)];
    // The entry is replaced only after the new choice has resolved, so a failed choice leaves both
    // the graph's data and the row as they were.
    if (auto chosen = CCompareSet::Resolve(m_doc.m_customers, m_bar->Choice(row)))
        entry = std::move(*chosen);
    else
        m_bar->SetChoice(row, entry.choice);
    UpdateChannelBoxes(m_bar->CheckedChannels());
    Apply();
    NotePlace();
}

void CCompareWindow::OnAddRow()
{
    if (m_bar->RowCount() >= CCompareSet::kMaxMeasures)
        return;
    const CCompareChoice choice = NextCompareChoice(m_doc.m_customers, m_bar->Choices());
    auto entry = CCompareSet::Resolve(m_doc.m_customers, choice);
    // Resolved before anything is added, so a failure leaves the bar and the entries at equal
    // length.
    if (!entry)
        return;
    m_entries.push_back(std::move(*entry));
    m_bar->AddRow(choice);
    UpdateChannelBoxes(m_bar->CheckedChannels());
    Apply();
    NotePlace();
}

void CCompareWindow::OnRemoveRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    // Removing row 0 makes the next entry the reference for the alignment, and its place becomes
    // the one the trend follows.
    m_entries.erase(m_entries.begin() + row);
    m_bar->RemoveRow(row);
    UpdateChannelBoxes(m_bar->CheckedChannels());
    Apply();
    NotePlace();
}

void CCompareWindow::OnChannels()
{
    // Goes to SetChannels and not through Apply, because a new set would reset the window of time
    // the user has zoomed to.
    m_graph->SetChannels(m_bar->CheckedChannels());
}

void CCompareWindow::OnAlign()
{
    // Alignment moves the recordings along the axis, so the span has to be worked out anew.
    Apply();
}

// The chosen recordings stay; the trend shows the place's history as the
// store has it now (at once when in front, else when it comes to the front).
void CCompareWindow::StoreChanged()
{
    m_bar->Refill();
    // Cleared so that FollowPlace does not take the unchanged place for one already laid out.
    m_strTrendPlace.clear();
    FollowPlace();
}

void CCompareWindow::TellOnce(const QString& text)
{
    // The graph and the trend share this list, so the same text from both is told once.
    if (m_told.contains(text))
        return;
    m_told.append(text);
    emit Notice(text);
}

void CCompareWindow::RequestShow(const std::string& customer, const std::string& measName, const CTimeEx& start)
{
    emit ShowRequested(QString::fromStdString(customer), QString::fromStdString(measName), start);
}
