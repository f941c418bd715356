#pragma once
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphs/CTimeGraph.h"
#include "model/CDailySummary.h"
#include "model/CMeasure.h"
#include "model/CTimeEx.h"
#include "support/CxRect.h"
#include "support/CxWheelNotches.h"

class CStoreData;
class CxDC;
class QCheckBox;
class QScrollBar;

// A place's trend: every recording of one customer's measurement name on a
// calendar axis. Per chosen channel a band from the lowest daily minimum to
// the highest daily maximum (the channel's line colour, lighter) and the
// daily mean of the present values as a line in the channel's colour; days
// without values stay open. Each recording's span is a bar along the top,
// labelled with its start date where there is room; a click on a bar emits
// RecordingChosen. The wheel zooms the calendar, the bar below scrolls it.
//
// The pane holds the place's measurements as the shared objects they are and
// takes their daily summaries from the document's cache, so a paint costs the
// days shown, never the rows.
class CTrendPane : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "推移";
    // The legend's last words: what the band and the line are.
    static constexpr const char* kLegendNote = "帯：日ごとの最小〜最大　線：日ごとの平均（mA）";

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
    int RecordingCount() const { return static_cast<int>(m_recordings.size()); }
    // The plot's top value: the channel panes' full scale for the chosen channels'
    // daily values, days whose maximum reads OVER counted by their minimum.
    int FullScale() const;

    // The trend as one printed page into area (0.1 mm, y up): the header block
    // of the printed graphs (title, customer and name, channel names), the
    // legend, the recordings' spans and the plot.
    void DrawPage(CxDC& dc, const CxRect& area);

    // What the last screen picture placed where, in widget pixels: each
    // recording's span bar (in start order) and a time's x in the plot.
    const std::vector<QRect>& SpanBars() const { return m_spanBars; }
    int ScreenX(const CTimeEx& t) const;
    QRect ScreenPlot() const { return m_screenPlot; }
    // The date and values under the pointer, as last shown.
    const QString& Readout() const { return m_readout; }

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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Recording {
        std::shared_ptr<const CMeasure> measure;
        CTimeEx first;  // its first and last rows
        CTimeEx last;
    };

    void LoadSummaries();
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
    int DrawHeader(CxDC& dc, const CxRect& area, bool paper) const;
    int DrawLegend(CxDC& dc, const CxRect& row, bool paper) const;
    void DrawSpans(CxDC& dc, const CxRect& strip, bool keep);
    void DrawDays(CxDC& dc);
    int DayAt(int widgetX) const;
    QString ReadoutAt(int day) const;

    const CStoreData& m_store;
    CDailySummaryCache& m_cache;
    std::string m_customer;
    std::string m_name;
    std::string m_chNames[8];
    std::vector<Recording> m_recordings;
    std::vector<CDayValues> m_days;     // the place's days, merged by date
    std::vector<int32_t> m_daySeconds;  // each day's midnight on the graph's clock
    std::array<int32_t, 8> m_used{};    // channels any recording has enabled
    std::vector<int> m_channels;
    CTimeGraph m_graph;

    QWidget* m_chooser = nullptr;
    QCheckBox* m_checks[8] = {};
    QScrollBar* m_bar = nullptr;
    CxWheelNotches m_notches;
    QImage m_picture;
    bool m_bCacheValid = false;
    std::vector<QRect> m_spanBars;
    QRect m_screenPlot;
    QString m_readout;
};
