#pragma once
#include <QString>

namespace vantrel::ratescope {

// Pictures of the chart's title band (indexes of the image list).
enum class KeyPicture { Germany = 1, World = 2, Mobile = 3, Service = 4, Austria = 5, Switzerland = 6, Provider = 7,
                        Unchanged = 0 };

// A tariff key: an Internet tariff's name, or carrier "\" group word "\" zone
// ("swisscom\Inlandstarife\Nahbereich"). A key without "\" or beginning with
// "PROVIDER" is an Internet tariff; after "PROVIDER" (the tree's key of a
// second tariff of the same name) the rest is the name.
struct TariffKey {
    QString key;
    bool telephone = false;
    QString carrier;     // CarrierSelected: the name the rates are stored under
    QString zone;        // ZoneSelected: empty for an Internet tariff
    QString caption;     // lblTarifzone
    KeyPicture picture = KeyPicture::Provider;

    static TariffKey parse(const QString& key, int land);

    // The caption of a favourites menu item: "-" for a separator, zone, two
    // blanks and "(carrier)" for a telephone key, else the key.
    static QString favoriteCaption(const QString& key);
    // The row text in the favourites dialog (a separator is drawn as a line).
    static QString favoriteListText(const QString& key);
};

} // namespace vantrel::ratescope
