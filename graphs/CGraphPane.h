#pragma once
#include "graphs/CGraphInput.h"
#include "graphs/CTimeGraph.h"
#include "support/COneMoveControl.h"
#include "support/CxRect.h"
#include "views/CDataPane.h"

#include <QImage>
#include <QString>

#include <cstdint>

class QLabel;
class QScrollBar;

// What the two time graphs share around their CTimeGraph: the time bar, the
// zoom bar and its label along the bottom edge, the scroll and zoom handling
// (bars, and through CGraphInput wheel and keys, all end in OnHScroll), the
// hints and the drawing entry for screen and page. The interval and trigger
// graphs add where their span comes from, their header legend, their data
// and their status readout.
class CGraphPane : public CDataPane, private IGraphInputTarget {
    Q_OBJECT
public:
    enum ControlId { kTimeBar = 32870, kZoomBar = 32871, kZoomLabel = 32873 };
    // Scroll codes of OnHScroll.
    enum ScrollCode { kLineLeft = 0, kLineRight = 1, kPageLeft = 2, kPageRight = 3, kThumbPosition = 4, kThumbTrack = 5 };
    static constexpr int kBarHeight = 16;  // device pixels of the control strip

    CGraphPane(CKVZViewDoc& doc, std::uint32_t rangeHint, QWidget* parent = nullptr);

    int FullScale() const { return m_graph.m_nRange; }

    void OnUpdate(IKVZView* sender, std::uint32_t hint, void* object) override;

    // Where the plot lies on a graph page drawn into rc: inside the margins
    // that hold the header, the value labels and the time labels.
    static CxRect PlotOnPage(const CxRect& rc);
    // Header and graph with the plot at (L, T, R, B), logical 0.1 mm units.
    void DrawGraph(CxDC& dc, int L, int T, int R, int B);
    // The graph page into m_rcPrint (with the margins), on a page of the
    // print pipeline.
    void OnDraw(CxDC& dc) override;
    // The pane's picture as the screen shows it (screen fonts, the image as
    // the client area), drawn onto image at the image's resolution.
    void DrawOnImage(QImage& image);
    // A scroll-bar message of either bar (codes of ScrollCode).
    void OnHScroll(int code, int pos, QScrollBar* bar);

    QScrollBar* TimeBar() const { return m_sbTime; }
    QScrollBar* ZoomBar() const { return m_sbZoom; }
    QLabel* ZoomLabel() const { return m_stZoom; }

    // Status-bar text for the pointer at `seconds` after the graph epoch;
    // secondsPerPixel says how near counts as "under the pointer".
    QString Readout(double seconds, double secondsPerPixel) const override = 0;

    CTimeGraph m_graph;
    // The print rectangle of the job, from hint 104.
    CxRect m_rcPrint;

signals:
    // The cursor readout; empty when the pointer has left the plot.
    void StatusText(const QString& text);
    // A message for the user (shown by the main window and logged there).
    void Notice(const QString& text);

protected:
    // The data span of the shown measurement into m_graph.
    virtual void LoadTimeRange() = 0;
    // Everything above the plot.
    virtual void DrawHeader() = 0;
    // The data marks, inside the plot's clip.
    virtual void DrawData() = 0;
    // Hint 101 after the span is loaded.
    virtual void OnShowMeasure() {}
    // What hint 101 does: the span anew, the whole of it in the window.
    void Reload();
    // Everything drawn anew.
    void InvalidateAll();
    // Notice, posted: it never opens inside a broadcast or a paint.
    void PostNotice(const QString& text);

    CxLogFont LegendFont() const;
    QColor LineColour(int ch) const;
    QColor MarkColour(int ch) const;
    static QString TimeText(const CTimeEx& t);

    CxDC& DC() const { return *m_graph.m_pDC; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const CTimeGraph& Graph() const override { return m_graph; }
    void ZoomBarTo(int pos) override;
    void TimeBarTo(int pos) override;
    int TimeBarPosition() const override;
    int TimeBarMaximum() const override;
    void ShowReadout(const QString& text) override { emit StatusText(text); }

    void CreateControls();
    void OnBarAction(QScrollBar* bar, int action);
    void ScrollTimeBar(int code, int pos);
    void ScrollZoomBar(int code, int pos);
    void ResetBars();
    void SetBarRange(QScrollBar* bar, int minimum, int maximum, int pageStep);
    void InvalidateGraph();
    void RenderCache();
    void DrawInMargins(CxDC& dc, CxRect rc);

    std::uint32_t m_rangeHint;
    QScrollBar* m_sbTime = nullptr;
    QScrollBar* m_sbZoom = nullptr;
    QLabel* m_stZoom = nullptr;
    COneMoveControls m_layout;
    bool m_bPaperFonts = false;
    QImage m_cache;
    bool m_bCacheValid = false;
    CGraphInput m_input{*this, *this};
};
