/*
 * Keeps a list of draw calls instead of making pixels. Each Do method has Add append a record
 * filled with the context's current state, then writes its own geometry or text into it.
 * Coordinates are stored as they come, without mapping to pixels; the one-pixel image serves only
 * as the device on which text is measured.
 */
#include "CxRecordingDC.h"

#include <cmath>

namespace {

QImage MeasureImage(double dpi)
{
    QImage image(1, 1, QImage::Format_RGB32);
    // An inch is 0.0254 m, so 254 dpi becomes 10000 dots per metre.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

} // namespace

CxRecordingDC::CxRecordingDC(double dpi) : CxDC(dpi, dpi), m_measure(MeasureImage(dpi)) {}

// Returns copies, which stay good when later drawing makes the list grow.
std::vector<CxDrawRecord> CxRecordingDC::FindText(std::string_view text) const
{
    std::vector<CxDrawRecord> found;
    for (const CxDrawRecord& record : m_records) {
        if (record.kind == CxDrawRecord::Kind::Text && record.text == text)
            found.push_back(record);
    }
    return found;
}

QPaintDevice& CxRecordingDC::MeasureDevice()
{
    return m_measure;
}

// The returned reference points into the vector and may dangle after the next Add, so callers fill
// the record at once.
CxDrawRecord& CxRecordingDC::Add(CxDrawRecord::Kind kind)
{
    CxDrawRecord& record = m_records.emplace_back();
    record.kind = kind;
    record.font = GetFont();
    record.pen = GetPen();
    record.brush = GetBrush();
    record.textColour = GetTextColor();
    record.bkColour = GetBkColor();
    record.bkMode = GetBkMode();
    record.clip = GetClipRect();
    return record;
}

void CxRecordingDC::DoLine(CxPoint from, CxPoint to)
{
    Add(CxDrawRecord::Kind::Line).points = {from, to};
}

void CxRecordingDC::DoLines(std::span<const CxSegment> segments)
{
    auto& points = Add(CxDrawRecord::Kind::Lines).points;
    points.reserve(segments.size() * 2);
    for (const CxSegment& segment : segments) {
        points.push_back(segment.from);
        points.push_back(segment.to);
    }
}

void CxRecordingDC::DoPolyline(std::span<const CxPoint> points)
{
    Add(CxDrawRecord::Kind::Polyline).points.assign(points.begin(), points.end());
}

void CxRecordingDC::DoPolylineF(std::span<const CxPointF> points)
{
    Add(CxDrawRecord::Kind::PolylineF).pointsF.assign(points.begin(), points.end());
}

void CxRecordingDC::DoEllipse(const CxRect& rc)
{
    Add(CxDrawRecord::Kind::Ellipse).rect = rc;
}

void CxRecordingDC::DoRectangle(const CxRect& rc)
{
    Add(CxDrawRecord::Kind::Rectangle).rect = rc;
}

void CxRecordingDC::DoFillRect(const CxRect& rc, const CxBrush& brush)
{
    CxDrawRecord& record = Add(CxDrawRecord::Kind::FillRect);
    record.rect = rc;
    // Replaces the selected brush that Add stored, as a fill uses the brush it is given.
    record.brush = brush;
}

void CxRecordingDC::DoFillRects(std::span<const CxRect> rects, const CxBrush& brush)
{
    CxDrawRecord& record = Add(CxDrawRecord::Kind::FillRects);
    record.rects.assign(rects.begin(), rects.end());
    record.brush = brush;
}

void CxRecordingDC::DoText(const CxTextRun& run)
{
    CxDrawRecord& record = Add(CxDrawRecord::Kind::Text);
    // The newline goes between lines only, so a single line is stored unchanged and a run without
    // lines leaves the text empty.
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        if (i > 0)
            record.text += '\n';
        record.text += run.lines[i].text;
    }
    record.rect = run.rect;
    record.format = run.format;
    record.textBox = run.box;
    record.textClip = run.clip;
}
