#pragma once
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <array>
#include <vector>

// Keeps a window's child controls placed when the window is resized. Each
// record says which edges of a control follow the owner's right and bottom
// edges (keeping their distance or their proportion), or which edges follow
// another control.
namespace OneMove {
// Owner-relative modes.
enum Mode : unsigned {
    ReferenceOnly = 1,
    TopKeepsDistanceToBottom = 2,
    BottomKeepsDistanceToBottom = 4,
    LeftKeepsDistanceToRight = 8,
    RightKeepsDistanceToRight = 16,
    TopKeepsProportion = 32,
    BottomKeepsProportion = 64,
    LeftKeepsProportion = 128,
    RightKeepsProportion = 256,
};
// Reference edges (of the reference control) and control edges (set from it).
enum Edge : unsigned {
    Top = 2,
    Bottom = 4,
    Left = 8,
    Right = 16,
};
} // namespace OneMove

// Edges of a control in its owner's client coordinates (right and bottom
// exclusive).
struct COneMoveRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class COneMoveControl {
public:
    COneMoveControl(QWidget* owner, QWidget* control, unsigned mode, QWidget* reference, unsigned referenceEdges,
                    unsigned controlEdges);

    void Measure(QSize ownerSize);
    void ApplyOwnerRule(QSize ownerSize);
    void ApplyReferenceRule();

private:
    COneMoveRect RectOf(const QWidget* widget) const;
    void MoveTo(const COneMoveRect& rc);

    bool m_measured = false;
    QWidget* m_owner;
    QPointer<QWidget> m_control;
    unsigned m_mode;
    QPointer<QWidget> m_reference;
    unsigned m_referenceEdges;
    unsigned m_controlEdges;
    COneMoveRect m_ownerDistance;                     // W - left, H - top, W - right, H - bottom
    std::array<double, 4> m_ownerRatio{1, 1, 1, 1};   // W / left, H / top, W / right, H / bottom
    std::array<int, 8> m_referenceDistance{};         // to the reference's left/top, then right/bottom
};

// The owner's ordered list of records.
class COneMoveControls {
public:
    // A scrolling owner (a form) never lays its controls out smaller than the
    // size it had when measured: it scrolls instead.
    explicit COneMoveControls(QWidget* owner, bool scrolling = false);

    void AddControl(QWidget* control, unsigned mode, QWidget* reference = nullptr, unsigned referenceEdges = 0,
                    unsigned controlEdges = 0);
    // The same with controls found by number: the owner's child whose object
    // name is that number (reference number 0: none).
    void AddControl(int controlNumber, unsigned mode, int referenceNumber = 0, unsigned referenceEdges = 0,
                    unsigned controlEdges = 0);

    void MeasureAll();
    void ApplyAll();

private:
    QWidget* FindControl(int number) const;
    QSize OwnerSize() const;

    QWidget* m_owner;
    bool m_scrolling;
    QSize m_designSize;
    std::vector<COneMoveControl> m_records;
};
