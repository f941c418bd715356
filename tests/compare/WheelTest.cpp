// The three places that take the wheel (the graphs' input, the trend and the
// print preview) sum its angle into notches of 120 units, so that eight steps
// of 15 (a fine wheel, a touch pad) act as one notch of a plain wheel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <utility>

#include "compare/CCompareGraph.h"
#include "compare/CCompareWindow.h"
#include "compare/CTrendPane.h"
#include "print/CPrintPreview.h"
#include "store/CKVZViewDoc.h"
#include "tests/common/QtTestSupport.h"
#include "tests/compare/TrendFixture.h"

namespace {

// `steps` wheel events of `angle` units each, away from the user when positive.
void Turn(QWidget& widget, QPointF at, int steps, int angle)
{
    for (int i = 0; i < steps; ++i) {
        QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&widget, &wheel);
    }
}

// The comparison graph's window after the turn, over the one before.
double GraphWindowScale(int steps, int angle)
{
    CKVZViewDoc doc("/nonexistent");
    CCustomer& customer = doc.m_customers.ElementAt(doc.m_customers.FindOrAdd("需要家"));
    CMeasures& place = customer.ElementAt(customer.FindOrAdd("第１変電室"));
    CMeasure& measure = place.ElementAt(place.FindOrAdd(CTimeEx(2024, 5, 1, 10, 0, 0)));
    measure.m_tmStart = CTimeEx(2024, 5, 1, 10, 0, 0);
    measure.m_bChUse[0] = 1;
    for (int i = 1; i <= 3000; ++i) {
        CInterval row;
        row.m_tm = measure.m_tmStart + CTimeSpanEx::FromSeconds(60 * i);
        row.m_dCur[0] = i % 40;
        measure.m_intervals.Put(row);
    }
    CCompareWindow window(doc);
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    CCompareGraph& graph = *window.Graph();
    const double before = graph.m_graph.WindowSeconds();
    Turn(graph, QPointF(graph.width() / 2.0, graph.height() / 2.0), steps, angle);
    return graph.m_graph.WindowSeconds() / before;
}

// The trend's calendar after the turn, over the one before.
double TrendWindowScale(int steps, int angle)
{
    CStoreData store;
    FilePlace(store, {HandWorkedRecording(), Recording({{0, 0, 400, 450, 300, 340}}, {}, 20)});
    CDailySummaryCache cache;
    CTrendPane pane(store, cache);
    pane.resize(900, 500);
    pane.SetPlace(kTrendCustomer, kTrendPlace);
    pane.grab();
    const CTimeEx a(2024, 8, 17, 0, 0, 0);
    const CTimeEx b(2024, 8, 18, 0, 0, 0);
    const double before = pane.ScreenX(b) - pane.ScreenX(a);
    Turn(pane, QPointF(pane.ScreenPlot().center()), steps, angle);
    pane.grab();
    return before / (pane.ScreenX(b) - pane.ScreenX(a));
}

// The pages the preview moved by.
double PreviewPagesMoved(int steps, int angle)
{
    CPrintPreview preview(10, QSizeF(2100, 2970), [](QImage&, int) {}, [](int, int, int) {});
    preview.ShowPage(5);
    Turn(preview, QPointF(preview.width() / 2.0, preview.height() / 2.0), steps, angle);
    return preview.CurrentPage() - 5;
}

} // namespace

TEST(Wheel, EightStepsOfFifteenActAsOneNotch)
{
    TestApp();
    const struct {
        const char* name;
        std::function<double(int, int)> effect;
        double oneNotch;
    } subjects[] = {
        {"graph", GraphWindowScale, 0.75},
        {"trend", TrendWindowScale, 0.75},
        {"preview", PreviewPagesMoved, -1},
    };
    for (const auto& subject : subjects) {
        for (const auto& [steps, angle] : {std::pair{1, 120}, std::pair{8, 15}})
            EXPECT_NEAR(subject.effect(steps, angle), subject.oneNotch, 0.02)
                << subject.name << ": " << steps << " × " << angle;
    }
}
