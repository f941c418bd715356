#pragma once
#include "CxDC.h"

#include <QImage>
#include <string_view>
#include <vector>

// One primitive as it was drawn, in logical units, with the state it used.
struct CxDrawRecord {
    enum class Kind { Line, Lines, Polyline, PolylineF, Ellipse, Rectangle, FillRect, FillRects, Text };
    Kind kind = Kind::Line;
    std::vector<CxPoint> points;  // Line: from, to; Lines: from, to of each; Polyline: every point
    std::vector<CxPointF> pointsF;  // PolylineF: every point
    std::vector<CxRect> rects;    // FillRects: every rectangle
    CxRect rect;                  // Ellipse, Rectangle, FillRect, Text: the rectangle given
    std::string text;             // Text: lines joined by "\n"
    unsigned format = 0;          // Text: CxDT flags (TextOut: Left|Top|SingleLine|NoClip)
    CxRect textBox;               // Text: where the text lands
    std::optional<CxRect> textClip;  // Text: its own rectangle unless CxDT::NoClip
    CxLogFont font;
    CxPen pen;
    CxBrush brush;                // FillRect(s): the brush given; otherwise the selected one
    QColor textColour;
    QColor bkColour;
    CxBkMode bkMode = CxBkMode::Opaque;
    std::optional<CxRect> clip;   // the context's clip rectangle
};

// Lists every primitive instead of drawing it, so that tests can check where
// graphs and pages put things; a batch is one record. Text is measured as on a device of the given
// resolution (254 dpi by default: one 0.1 mm unit per pixel).
class CxRecordingDC : public CxDC {
public:
    explicit CxRecordingDC(double dpi = 254.0);

    const std::vector<CxDrawRecord>& Records() const { return m_records; }
    // Every text record with exactly this text, in drawing order.
    std::vector<CxDrawRecord> FindText(std::string_view text) const;

protected:
    QPaintDevice& MeasureDevice() override;
    void DoLine(CxPoint from, CxPoint to) override;
    void DoLines(std::span<const CxSegment> segments) override;
    void DoPolyline(std::span<const CxPoint> points) override;
    void DoPolylineF(std::span<const CxPointF> points) override;
    void DoEllipse(const CxRect& rc) override;
    void DoRectangle(const CxRect& rc) override;
    void DoFillRect(const CxRect& rc, const CxBrush& brush) override;
    void DoFillRects(std::span<const CxRect> rects, const CxBrush& brush) override;
    void DoText(const CxTextRun& run) override;

private:
    CxDrawRecord& Add(CxDrawRecord::Kind kind);

    QImage m_measure;
    std::vector<CxDrawRecord> m_records;
};
