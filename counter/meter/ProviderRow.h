/*
 * Carries one tariff row as unconverted db::Value fields, so that the set-up can tell Null from
 * zero.
 */
#pragma once
#include "db/Value.h"

namespace vantrel::meter {

// The fields of a tariff's `Provider` row that the set-up reads.
struct ProviderRow {
    db::Value Freisekunden;
    db::Value Uebrig;
    db::Value FreisekundenSekundengenau;
    db::Value Abschlusstag;
    db::Value NaechsterAbschlusstermin;
    db::Value Verbindungsentgelt;
    db::Value Maximalgebuehr;
    db::Value EnthaeltTelefongebuehren;
    db::Value DatenvolumenZeitraumAngefallenBytes;
    // Null means no free volume to set up, so the allowance texts are then left alone.
    db::Value DatenvolumenZeitraumKontingentBytes;
    db::Value DatenvolumenEinheitPreis;
    db::Value DatenvolumenEinheitBytes;
    db::Value DatenvolumenUmfang;
    db::Value DatenvolumenBasis;
    db::Value DatenvolumenAufrunden;
    db::Value Nutzbarkeit;
};

} // namespace vantrel::meter
