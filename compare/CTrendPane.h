#pragma once
#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

#include "compare/CTrendData.h"
#include "compare/CTrendHeader.h"
#include "compare/CTrendInput.h"
#include "graphs/CTimeGraph.h"
#include "model/CDailySummary.h"
#include "model/CTimeEx.h"
#include "support/CxRect.h"

class CStoreData;
class CxDC;
class QCheckBox;
class QScrollBar;

// A place's trend: every recording of one customer's measurement name on a
// calendar axis (CTrendData), drawn by CTrendHeader above and CTrendPlot in
// the plot of a time graph; the wheel zooms the calendar and the pointer
// reads the day under it (CTrendInput), the bar below scrolls it, a click on
// a recording's bar emits RecordingChosen. The check boxes above choose the
// channels.
//
// The pane takes the place's daily summaries from the document's cache (a
// measurement not yet summed up is read, summed up and let go, one at a
// time); the picture is kept until something changes, so a paint costs the
// days shown, never the rows.
class CTrendPane : public QWidget, private ITrendInputTarget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = CTrendHeader::kTitle;
    static constexpr const char* kLegendNote = CTrendHeader::kLegendNote;

    // store: the customers and the line colours; cache: the document's daily
    // summaries, kept for the run. Both outlive the pane.
    CTrendPane(const CStoreData& store, CDailySummaryCache& cache, QWidget* parent = nullptr);
    ~CTrendPane() override;

    // Shows every measurement under customer / name (nothing when either is
    // unknown). The chosen channels stay where the place has them enabled;
    // a place without any of them shows every channel it has.
    void SetPlace(const std::string& customer, const std::string& name);
    // Channels 1-8 to draw (the check boxes follow).
    void SetChannels(const std::vector<int>& channels);
    const std::vector<int>& Channels() const { return m_channels; }
    int RecordingCount() const { return static_cast<int>(m_data.Recordings().size()); }
    // The plot's top value for the chosen channels (CTrendData::FullScale).
    int FullScale() const { return m_data.FullScale(m_channels); }

    // The trend as one printed page into area (0.1 mm, y up): the header
    // block, the legend, the recordings' spans and the plot.
    void DrawPage(CxDC& dc, const CxRect& area);

    // What the last screen picture placed where, in widget pixels: each
    // recording's span bar (in start order) and a time's x in the plot.
    const std::vector<QRect>& SpanBars() const { return m_spanBars; }
    int ScreenX(const CTimeEx& t) const;
    QRect ScreenPlot() const { return m_screenPlot; }
    // The date and values under the pointer, as last shown.
    const QString& Readout() const { return m_input.Readout(); }

signals:
    // A recording's span was clicked: the main window shows that measurement.
    void RecordingChosen(const QString& customer, const QString& name, const CTimeEx& start);
    // The user changed the channels with the check boxes (Channels() has them).
    void ChannelsChosen();
    // The readout changed (the status bar shows it).
    void StatusText(const QString& text);
    // A message for the user (rows before the graphs' epoch), posted.
    void Notice(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ZoomCalendar(double factor, int times) override;
    QString ReadoutAt(int x) const override;
    void ReadoutChanged(const QString& text) override;
    int RecordingAt(const QPoint& at) override;
    void RecordingClicked(int recording) override;

    void LoadRange();
    void ChannelToggled();
    void SyncChecks();
    void Scrolled(int pos);
    void UpdateBar();
    void Invalidate();
    QRect CanvasRect() const;
    void RenderCache();
    // Header, legend, spans and plot into area; on screen the spans and the
    // plot are kept in device pixels for the pointer.
    void DrawTrend(CxDC& dc, const CxRect& area, bool paper);
    void DrawPlotNote(CxDC& dc, const CxRect& plot, const char* text) const;

    const CStoreData& m_store;
    CDailySummaryCache& m_cache;
    CTrendData m_data;
    std::vector<int> m_channels;
    CTimeGraph m_graph;

    QWidget* m_chooser = nullptr;
    QCheckBox* m_checks[8] = {};
    QScrollBar* m_bar = nullptr;
    QImage m_picture;
    bool m_bCacheValid = false;
    std::vector<QRect> m_spanBars;
    QRect m_screenPlot;
    CTrendInput m_input{*this, *this};
};
