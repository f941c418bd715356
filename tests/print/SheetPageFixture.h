/*
 * Puts a measurement into a document, plans its printed pages and draws pages into PNG files. Show
 * has to come before Plan, which takes both the measurement and the range from m_doc. Render does
 * not touch the document; it hands a device context to the drawing function it is given.
 */
#pragma once
#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>
#include <filesystem>

#include "print/CPrintPlan.h"
#include "store/CKVZViewDoc.h"
#include "support/CxFontSubstitutes.h"
#include "support/CxPainterDC.h"
#include "tests/print/PrintTestData.h"

// A document showing a measurement with a print range, and an A4 page
// rectangle (margins of 0) to lay printed pages into.
class SheetPageFixture {
public:
    // Tenths of a millimetre. y runs down the page as negative numbers, while the height passed to
    // Plan is positive.
    static constexpr CxRect kA4{0, 0, 2100, -2970};

    SheetPageFixture() : m_doc("/nonexistent")
    {
        RegisterFontSubstitutes();
        m_doc.m_strCustomer = "東京工場";
        m_doc.m_strMeasName = "第１変電所";
        for (int ch = 0; ch < 8; ++ch)
            m_doc.m_strChName[ch] = "盤" + std::to_string(ch + 1);
    }

    void Show(const CMeasure& measure, const CTimeEx& from, const CTimeEx& to)
    {
        // The document gets its own copy, so a later change to the caller's measurement needs
        // another Show.
        m_doc.ShowMeasure(std::make_shared<CMeasure>(measure));
        m_doc.m_tmPrintFrom = from;
        m_doc.m_tmPrintTo = to;
    }

    CPrintPlan Plan(unsigned targets, int height = 2970)
    {
        CPrintRequest request;
        request.targets = targets;
        request.from = m_doc.m_tmPrintFrom;
        request.to = m_doc.m_tmPrintTo;
        request.pageHeight = height;
        std::optional<CPrintPlan> plan = CPrintPlan::Build(m_doc.ShownMeasure(), request, nullptr);
        // If Build yields no plan, the caller gets a default-constructed one.
        return plan.value_or(CPrintPlan());
    }

    // The page drawn by draw(dc) at 150 dpi into build/print-pages/name.png,
    // for looking at.
    template <class DRAW>
    static QImage Render(const char* name, DRAW draw)
    {
        constexpr double dpi = 150;
        // The casts cut 1240.2 by 1753.9 down to 1240 by 1753 pixels.
        QImage image(static_cast<int>(210 / 25.4 * dpi), static_cast<int>(297 / 25.4 * dpi), QImage::Format_RGB32);
        const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        {
            // The block ends the painting before the image is saved and returned; dc is destroyed
            // before the painter it draws through.
            QPainter painter(&image);
            CxPainterDC dc(painter);
            draw(dc);
        }
        const std::filesystem::path folder = std::filesystem::path(KVZ_BINARY_DIR) / "print-pages";
        std::filesystem::create_directories(folder);
        image.save(QString::fromStdString((folder / (std::string(name) + ".png")).string()));
        return image;
    }

    CKVZViewDoc m_doc;
};
