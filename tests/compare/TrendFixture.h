#pragma once
// A store with one place for the trend pane and the statistics table.
#include <filesystem>
#include <string>

#include <QImage>
#include <QWidget>

#include "store/CStoreData.h"
#include "tests/model/StatsRecording.h"

inline const std::string kTrendCustomer = "東工場";
inline const std::string kTrendPlace = "第１変電室";

// Files the measurements given under kTrendCustomer / kTrendPlace.
inline void FilePlace(CStoreData& store, std::initializer_list<CMeasure> recordings)
{
    CCustomer& customer = store.m_customers.ElementAt(store.m_customers.FindOrAdd(kTrendCustomer));
    customer.m_strName = kTrendCustomer;
    CMeasures& place = customer.ElementAt(customer.FindOrAdd(kTrendPlace));
    place.m_strName = kTrendPlace;
    place.m_strChName[0] = "受電";
    place.m_strChName[1] = "動力";
    for (const CMeasure& m : recordings)
        place.Put(m);
}

// The widget's picture, kept under the build folder for a look.
inline QImage Picture(QWidget& widget, const std::string& name)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image);
    const std::filesystem::path dir = std::filesystem::path(KVZ_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(dir);
    image.save(QString::fromStdString((dir / (name + ".png")).string()));
    return image;
}
