#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "types/Currency.h"

namespace vantrel::db { class Value; }

namespace vantrel::app::tariffs {

// Pictures of the list rows (numbers of the image list).
enum class RowPicture { Tariff = 1, Marked = 6, Dsl = 7 };

// One row of the tariff list as a refresh writes it.
struct TariffRow {
    QString name;
    QStringList cells;            // cells 1-24 (index 0 = cell 1)
    RowPicture picture = RowPicture::Tariff;
    bool grey = false;            // an expiring tariff: light grey text, ghosted picture
    std::optional<Currency> baseFee;   // the row's tag: the monthly base fee when there is one
};

// What the cells depend on besides the row: the country and the user's mark.
struct CellContext {
    int land = 0;
    QString mark;   // "+++<key>+++", "+++Administrator+++" for the Administrator
};

// The user's mark string.
QString userMark(const QString& ursprungsbenutzername);

// A row's field by name (Null when the row has none).
using FieldOf = std::function<db::Value(const QString& field)>;

// The row rules: 24 cell texts, picture, grey flag and tag of one tariff.
TariffRow tariffRow(const FieldOf& field, const CellContext& context);

// The data-volume price text ("0,15 Cent pro MB").
QString dataVolumePriceText(double preis, double einheitBytes, int land);

} // namespace vantrel::app::tariffs
