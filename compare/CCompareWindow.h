#pragma once
#include "compare/CCompareGraph.h"
#include "compare/CCompareGraphPage.h"
#include "compare/CCompareSet.h"
#include "compare/CTrendPrint.h"
#include "model/CTimeEx.h"
#include "print/CPageOutput.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CCompareBar;
class CElidingLabel;
class CKVZViewDoc;
class CStatsTable;
class CTrendPane;
class QPrinter;
class QPushButton;
class QTabWidget;

// The window 測定の比較, a top-level window of its own beside the main
// window. Its first tab 比較 holds the choice bar, the comparison graph and
// the readout under it; its second tab 推移 the trend of the first row's
// place with the statistics table under it, laid out when the tab is first
// looked at (a long history takes a moment to sum up). The print buttons
// beside the tabs print the tab in front. It reads the
// document's store and never writes it: the chosen recordings are the store's
// shared objects as they were when chosen, so a recording changed or removed
// in the store meanwhile stays as chosen until the user chooses again.
class CCompareWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = CCompareGraph::kTitle;
    static constexpr const char* kCompareTab = "比較";
    static constexpr int kTrendTab = 1;
    static constexpr const char* kPrint = "印刷...";
    static constexpr const char* kPreview = "印刷プレビュー";
    static constexpr const char* kPdf = "PDFに出力...";
    static constexpr const char* kPdfName = "測定の比較.pdf";

    // Chooses the defaults (DefaultCompareChoices) from what the document
    // shows; the channels are the shown measurement's enabled ones.
    explicit CCompareWindow(CKVZViewDoc& doc, QWidget* parent = nullptr);
    ~CCompareWindow() override;

    // The printer of the printer setup and where failures are logged: the
    // print buttons work from then on (the graph as one page, through the
    // same confirm, progress, preview and PDF steps as the main window's).
    void SetPrinting(QPrinter& printer, CPageOutput::LogLine log);
    // The pages the print buttons print on either tab.
    CCompareGraphPage& GraphPage() { return m_page; }
    CTrendPrint& TrendPages() { return m_trendPages; }
    // What the print buttons print now: the pages of the tab in front.
    IPageSource& FrontPages();
    QPushButton* PrintButton() const { return m_btnPrint; }
    QPushButton* PreviewButton() const { return m_btnPreview; }
    QPushButton* PdfButton() const { return m_btnPdf; }

    QTabWidget* Tabs() const { return m_tabs; }
    CCompareBar* Bar() const { return m_bar; }
    CCompareGraph* Graph() const { return m_graph; }
    CElidingLabel* ReadoutLabel() const { return m_lblReadout; }
    CTrendPane* Trend() const { return m_trend; }
    CStatsTable* StatsTable() const { return m_table; }
    const CCompareSet& Set() const;

    // The place of the first row (empty without rows).
    std::string Customer() const;
    std::string MeasName() const;

    // The store changed (the main window refreshed its lists): the lists
    // anew; what is chosen stays; 推移 and its table are laid out anew.
    void StoreChanged();
    // Asks the main window to show a recording as 表示 does.
    void RequestShow(const std::string& customer, const std::string& measName, const CTimeEx& start);

signals:
    // The first row's place changed.
    void PlaceChanged(const QString& customer, const QString& measName);
    // Connected by the main window to its 表示 of that recording.
    void ShowRequested(const QString& customer, const QString& measName, const CTimeEx& start);
    // A message for the user, each at most once while the window is open
    // (the main window shows and logs it).
    void Notice(const QString& text);

private:
    void OnRowChosen(int row);
    void OnAddRow();
    void OnRemoveRow(int row);
    void OnChannels();
    void OnAlign();
    // Entries, alignment and channels into the graph (the whole span anew).
    void Apply();
    void UpdateChannelBoxes(unsigned checked);
    void NotePlace();
    QWidget* MakeTrendTab();
    QWidget* MakePrintButtons();
    // The trend and its table follow the first row's place while 推移 is in front.
    void FollowPlace();
    void SumUpPlace();
    void TellOnce(const QString& text);

    CKVZViewDoc& m_doc;
    QTabWidget* m_tabs = nullptr;
    CCompareBar* m_bar = nullptr;
    CCompareGraph* m_graph = nullptr;
    CElidingLabel* m_lblReadout = nullptr;
    QPushButton* m_btnPrint = nullptr;
    QPushButton* m_btnPreview = nullptr;
    QPushButton* m_btnPdf = nullptr;
    CTrendPane* m_trend = nullptr;
    CStatsTable* m_table = nullptr;
    CElidingLabel* m_lblTrendReadout = nullptr;
    CCompareGraphPage m_page;
    std::unique_ptr<CPageOutput> m_output;
    std::vector<CCompareSet::Entry> m_entries;  // one per row of the bar
    std::string m_strPlace;
    std::string m_strTrendPlace;  // what the trend shows ("" when it is to be laid out)
    QStringList m_told;           // the notices given so far
    CTrendPrint m_trendPages;
};
