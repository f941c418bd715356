/*
 * Checks how controls move and stretch when their owner is resized. A test adds controls with a
 * mode, calls MeasureAll at the design size to fix the distances and proportions, then resizes the
 * owner and applies the modes. Expected rectangles are worked out from the edges of the design
 * geometry, with right and bottom taken as exclusive.
 */
#include "support/COneMoveControl.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using namespace OneMove;

// An owner of 400 x 300 with one control at (10, 50)-(210, 250).
struct AnchorCase {
    const char* name;
    unsigned mode;
    QSize resized;
    QRect expected;
};

class Owner {
public:
    explicit Owner(bool scrolling = false) : m_controls(&m_owner, scrolling) { m_owner.resize(400, 300); }
    QLabel* Add(const QRect& geometry, int number)
    {
        auto* label = new QLabel(&m_owner);
        // The number given to AddControl is the one stored here as the object name, so the two
        // must agree.
        label->setObjectName(QString::number(number));
        label->setGeometry(geometry);
        return label;
    }
    void Resize(QSize size)
    {
        m_owner.resize(size);
        // The size has to be set first, because the new geometry is worked out from the owner's
        // current size.
        m_controls.ApplyAll();
    }
    QWidget m_owner;
    // Declared after m_owner because its constructor takes that widget's address; it is also
    // destroyed before it.
    COneMoveControls m_controls;
};

TEST(COneMoveControl, OwnerRelativeModes)
{
    const QRect design(QPoint(10, 50), QPoint(209, 249));  // right 210, bottom 250 exclusive
    // The design leaves 190 to the owner's right edge and 50 to its bottom. At 500 x 380 the right
    // edge goes to 310 and the bottom to 330; a top kept 250 from the bottom goes to 130.
    // Proportions scale the edge itself: 210 of 400 becomes 420 of 800, which gives the width 410
    // from left 10.
    const AnchorCase cases[] = {
        {"static widens with the owner (16)", RightKeepsDistanceToRight, {500, 300}, QRect(10, 50, 300, 200)},
        {"list grows both ways (20)", RightKeepsDistanceToRight | BottomKeepsDistanceToBottom, {500, 380},
         QRect(10, 50, 300, 280)},
        {"list below keeps its height (22)",
         RightKeepsDistanceToRight | BottomKeepsDistanceToBottom | TopKeepsDistanceToBottom, {500, 380},
         QRect(10, 130, 300, 200)},
        {"label follows the bottom (6)", TopKeepsDistanceToBottom | BottomKeepsDistanceToBottom, {300, 250},
         QRect(10, 0, 200, 200)},
        {"right edge keeps its proportion (256)", RightKeepsProportion, {800, 300}, QRect(10, 50, 410, 200)},
        {"left and top keep their proportions (160)", LeftKeepsProportion | TopKeepsProportion, {800, 600},
         QRect(20, 100, 190, 150)},
    };
    for (const AnchorCase& c : cases) {
        Owner owner;
        QLabel* control = owner.Add(design, 1053);
        owner.m_controls.AddControl(1053, c.mode);
        owner.m_controls.MeasureAll();
        owner.Resize(c.resized);
        EXPECT_EQ(control->geometry(), c.expected) << c.name;
    }
}

TEST(COneMoveControl, ScrollBarsFollowTheTimeBarsRightEnd)
{
    // The graph view's bottom strip: time bar, zoom label, zoom bar.
    Owner owner;
    // 400 / 3 is 133 in integers, so w3 is 267: the time bar covers columns 0 to 266, the label
    // starts at 268 and the zoom bar at 319.
    const int w3 = 400 - 400 / 3;
    QLabel* timeBar = owner.Add(QRect(QPoint(0, 284), QPoint(w3 - 1, 299)), 32870);
    QLabel* label = owner.Add(QRect(QPoint(w3 + 1, 286), QPoint(w3 + 50, 299)), 32873);
    QLabel* zoomBar = owner.Add(QRect(QPoint(w3 + 52, 284), QPoint(399, 299)), 32871);
    auto& list = owner.m_controls;
    list.AddControl(32870, TopKeepsDistanceToBottom | BottomKeepsDistanceToBottom | RightKeepsProportion);
    list.AddControl(32873, ReferenceOnly, 32870, Top | Right, Top | Bottom | Left | Right);
    list.AddControl(32871, ReferenceOnly, 32873, Top | Right, Top | Bottom | Left | Right);
    list.MeasureAll();

    owner.Resize({700, 400});
    // 700 * 267 / 400 is 467.25, cut to 467. The label follows the time bar and the zoom bar
    // follows the label, so both shift by 200.
    const int right = static_cast<int>(700 / (400.0 / w3));
    EXPECT_EQ(timeBar->geometry(), QRect(QPoint(0, 384), QPoint(right - 1, 399)));
    EXPECT_EQ(label->geometry(), QRect(QPoint(right + 1, 386), QPoint(right + 50, 399)));
    EXPECT_EQ(zoomBar->geometry().left(), right + 52);
    EXPECT_EQ(zoomBar->geometry().top(), 384);
    EXPECT_EQ(zoomBar->width(), 400 - (w3 + 52));  // travels, keeps its width
}

TEST(COneMoveControl, FormSmallerThanItsDesignSizeDoesNotMoveControls)
{
    Owner owner(true);
    QLabel* list = owner.Add(QRect(10, 50, 380, 200), 1008);
    owner.m_controls.AddControl(1008, RightKeepsDistanceToRight | BottomKeepsDistanceToBottom);
    owner.m_controls.MeasureAll();
    owner.Resize({200, 100});
    EXPECT_EQ(list->geometry(), QRect(10, 50, 380, 200));
    // Growing again starts from the measured design: the right edge was 10 from the owner's, so it
    // lands at 490 and the width is 480, with no trace of the small size in between.
    owner.Resize({500, 300});
    EXPECT_EQ(list->geometry(), QRect(10, 50, 480, 200));
}

TEST(COneMoveControl, ControlsInsideAGroupUseOwnerCoordinates)
{
    Owner owner;
    auto* group = new QWidget(&owner.m_owner);
    group->setGeometry(20, 20, 360, 200);
    auto* inner = new QLabel(group);
    inner->setGeometry(10, 10, 100, 20);
    owner.m_controls.AddControl(inner, RightKeepsDistanceToRight);
    owner.m_controls.MeasureAll();
    // The inner label's right edge is at 130 in the owner, 270 from its right side. At 450 it
    // moves to 180, which is 160 inside the group and makes the width 150. Measured against the
    // group, which keeps its size, nothing would change.
    owner.Resize({450, 300});
    EXPECT_EQ(inner->geometry(), QRect(10, 10, 150, 20));
}

} // namespace
