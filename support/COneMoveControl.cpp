/*
 * Repositions widgets edge by edge when their owner changes size, using distances and ratios
 * recorded once from the designed layout. MeasureAll must run while that layout still stands;
 * until then ApplyAll leaves the controls alone. Each record can follow the owner, a reference
 * widget or both. Rectangles are held in the owner's coordinates, with right and bottom lying one
 * past the last pixel.
 */
#include "COneMoveControl.h"

#include <cmath>
#include <limits>

namespace {

double Ratio(int size, int coordinate)
{
    // Infinity marks an edge measured at 0, which Proportion keeps at 0.
    return coordinate == 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(size) / coordinate;
}

// size / ratio truncated; an edge measured at 0 stays at 0, and an owner
// measured with no size (ratio 0) leaves the edge where it is.
int Proportion(int size, double ratio, int current)
{
    if (std::isinf(ratio))
        return 0;
    if (ratio == 0 || std::isnan(ratio))
        return current;
    // An edge measured at 100 in an owner of 400 has ratio 4, so in an owner of 600 it goes to 600
    // / 4 = 150.
    return static_cast<int>(size / ratio);
}

} // namespace

COneMoveControl::COneMoveControl(QWidget* owner, QWidget* control, unsigned mode, QWidget* reference,
                                 unsigned referenceEdges, unsigned controlEdges)
    : m_owner(owner),
      m_control(control),
      m_mode(mode),
      m_reference(reference),
      m_referenceEdges(referenceEdges),
      m_controlEdges(controlEdges)
{
}

COneMoveRect COneMoveControl::RectOf(const QWidget* widget) const
{
    // A control nested deeper is mapped up to the owner, which must therefore be one of its
    // ancestors.
    const QPoint origin = widget->parentWidget() == m_owner ? widget->pos() : widget->mapTo(m_owner, QPoint(0, 0));
    return {origin.x(), origin.y(), origin.x() + widget->width(), origin.y() + widget->height()};
}

void COneMoveControl::MoveTo(const COneMoveRect& rc)
{
    QPoint origin(rc.left, rc.top);
    // setGeometry works in the parent's coordinates, so the mapping done by RectOf is reversed
    // here.
    if (m_control->parentWidget() != m_owner)
        origin = m_control->parentWidget()->mapFrom(m_owner, origin);
    m_control->setGeometry(origin.x(), origin.y(), rc.right - rc.left, rc.bottom - rc.top);
    m_control->update();
}

void COneMoveControl::Measure(QSize ownerSize)
{
    // The first measurement stays in force. Calling again after controls were added measures only
    // the new ones and does not overwrite the others with positions already moved.
    if (m_measured || !m_control)
        return;
    if (m_mode != OneMove::ReferenceOnly) {
        const int w = ownerSize.width();
        const int h = ownerSize.height();
        const COneMoveRect rc = RectOf(m_control);
        // Distances run from each edge to the owner's right or bottom side: a right edge at 380 in
        // an owner 400 wide gives 20.
        m_ownerDistance = {w - rc.left, h - rc.top, w - rc.right, h - rc.bottom};
        m_ownerRatio = {Ratio(w, rc.left), Ratio(h, rc.top), Ratio(w, rc.right), Ratio(h, rc.bottom)};
    }
    if (m_reference) {
        const COneMoveRect rc = RectOf(m_control);
        const COneMoveRect ref = RectOf(m_reference);
        // Each group of four is ordered left, top, right, bottom; the first is taken from the
        // reference's left and top, the second from its right and bottom.
        m_referenceDistance = {rc.left - ref.left,  rc.top - ref.top,    rc.right - ref.left,  rc.bottom - ref.top,
                               rc.left - ref.right, rc.top - ref.bottom, rc.right - ref.right, rc.bottom - ref.bottom};
    }
    m_measured = true;
}

void COneMoveControl::ApplyOwnerRule(QSize ownerSize)
{
    using namespace OneMove;
    if (!m_measured || !m_control || m_mode == ReferenceOnly)
        return;
    const int w = ownerSize.width();
    const int h = ownerSize.height();
    // Starts from the present rectangle, so an edge without a mode bit stays put. Setting only the
    // right edge's bit therefore stretches the control, while setting left and right moves it.
    COneMoveRect rc = RectOf(m_control);
    if (m_mode & TopKeepsDistanceToBottom)
        rc.top = h - m_ownerDistance.top;
    if (m_mode & BottomKeepsDistanceToBottom)
        rc.bottom = h - m_ownerDistance.bottom;
    if (m_mode & LeftKeepsDistanceToRight)
        rc.left = w - m_ownerDistance.left;
    if (m_mode & RightKeepsDistanceToRight)
        rc.right = w - m_ownerDistance.right;
    // Proportions come after distances, so they win when an edge has both bits set.
    if (m_mode & TopKeepsProportion)
        rc.top = Proportion(h, m_ownerRatio[1], rc.top);
    if (m_mode & BottomKeepsProportion)
        rc.bottom = Proportion(h, m_ownerRatio[3], rc.bottom);
    if (m_mode & LeftKeepsProportion)
        rc.left = Proportion(w, m_ownerRatio[0], rc.left);
    if (m_mode & RightKeepsProportion)
        rc.right = Proportion(w, m_ownerRatio[2], rc.right);
    MoveTo(rc);
}

void COneMoveControl::ApplyReferenceRule()
{
    using namespace OneMove;
    if (!m_measured || !m_control || !m_reference)
        return;
    // Read afresh, because the owner rule may have moved the control or the reference since
    // measuring.
    COneMoveRect rc = RectOf(m_control);
    const COneMoveRect ref = RectOf(m_reference);
    // Offsets into m_referenceDistance: 0 for the reference's left/top, 4 for its right/bottom.
    const bool hasVertical = (m_referenceEdges & (Top | Bottom)) != 0;
    const bool hasHorizontal = (m_referenceEdges & (Left | Right)) != 0;
    // Top takes precedence when both Top and Bottom are given, as Left does over Right below.
    const int vertical = (m_referenceEdges & Top) ? ref.top : ref.bottom;
    const int verticalSet = (m_referenceEdges & Top) ? 0 : 4;
    const int horizontal = (m_referenceEdges & Left) ? ref.left : ref.right;
    const int horizontalSet = (m_referenceEdges & Left) ? 0 : 4;
    // With the reference's bottom the index is 4 + 1 = 5. A control top at 110 under a bottom at
    // 100 was stored as 10, so when that bottom moves to 150 the top goes to 160.
    if (hasVertical && (m_controlEdges & Top))
        rc.top = vertical + m_referenceDistance[verticalSet + 1];
    if (hasVertical && (m_controlEdges & Bottom))
        rc.bottom = vertical + m_referenceDistance[verticalSet + 3];
    if (hasHorizontal && (m_controlEdges & Left))
        rc.left = horizontal + m_referenceDistance[horizontalSet + 0];
    if (hasHorizontal && (m_controlEdges & Right))
        rc.right = horizontal + m_referenceDistance[horizontalSet + 2];
    MoveTo(rc);
}

COneMoveControls::COneMoveControls(QWidget* owner, bool scrolling) : m_owner(owner), m_scrolling(scrolling) {}

void COneMoveControls::AddControl(QWidget* control, unsigned mode, QWidget* reference, unsigned referenceEdges,
                                  unsigned controlEdges)
{
    // A missing control is passed over, so no record is made for it.
    if (control)
        m_records.emplace_back(m_owner, control, mode, reference, referenceEdges, controlEdges);
}

void COneMoveControls::AddControl(int controlNumber, unsigned mode, int referenceNumber, unsigned referenceEdges,
                                  unsigned controlEdges)
{
    // Reference number 0 means no reference. A number that is not found also gives nullptr, and
    // the reference rule then does nothing.
    AddControl(FindControl(controlNumber), mode, referenceNumber ? FindControl(referenceNumber) : nullptr,
               referenceEdges, controlEdges);
}

QWidget* COneMoveControls::FindControl(int number) const
{
    // Controls are found by object name, which must be the number in decimal digits; nested
    // children are searched too.
    return m_owner->findChild<QWidget*>(QString::number(number));
}

QSize COneMoveControls::OwnerSize() const
{
    // A scrolling owner counts as no smaller than its design size in either direction: with a
    // design of 800 x 600, an owner of 700 x 900 counts as 800 x 900.
    return m_scrolling ? m_owner->size().expandedTo(m_designSize) : m_owner->size();
}

void COneMoveControls::MeasureAll()
{
    // Once valid, the design size is kept, so measuring again after a resize does not change it.
    if (!m_designSize.isValid())
        m_designSize = m_owner->size();
    const QSize size = OwnerSize();
    for (COneMoveControl& record : m_records)
        record.Measure(size);
}

void COneMoveControls::ApplyAll()
{
    const QSize size = OwnerSize();
    for (COneMoveControl& record : m_records)
        record.ApplyOwnerRule(size);
    // A second pass is needed because a reference may come later in the list and must have had its
    // owner rule applied first. Reference rules run in the order of adding, so a reference that
    // itself follows another widget must be added before the controls that depend on it.
    for (COneMoveControl& record : m_records)
        record.ApplyReferenceRule();
}
