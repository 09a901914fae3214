#pragma once
#include "ConnectionListReader.h"

#include "types/Currency.h"
#include "types/OleDate.h"

#include <QDateTime>
#include "format/LocaleTable.h"
#include <QString>

#include <optional>
#include <vector>

namespace vantrel::app::connlist {

// The duration in words as stored in DauerStr ("2 Minuten,  30 Sekunden").
QString dauerText(qint64 seconds);

// A typed number (fee, units, data): read with the user's locale, then with a
// point as decimal separator; blanks and a trailing currency symbol are skipped.
// nullopt when the text is not a number; an empty text is Empty.
struct TypedNumber {
    bool empty = false;
    Currency value;
};
std::optional<TypedNumber> readTypedNumber(const QString& text, const format::LocaleTable& locale, const QString& currency);

// What the properties panel holds when it is saved.
struct PanelInput {
    bool addMode = false;
    bool baseFee = false;          // the end picker is hidden: Ende, Dauer and DauerStr stay
    QDateTime beginn, ende;
    QString gebuehren, einheiten, daten, tarif, ziel, kategorien, kommentar;
    // Edit mode: the fee text as it was filled in; an unchanged text keeps the stored fee exactly.
    std::optional<QString> gebuehrenGefuellt;
};

// A refused save: the message and where the focus goes.
struct SaveRefusal {
    enum class Focus { Begin, Fee, Units, Data, None };
    QString message;
    Focus focus = Focus::None;
    bool critical = false;
};

// The checks before anything is written, in their order (the right, the fee, begin
// and end, the range, the numbers). nullopt: the input may be stored.
std::optional<SaveRefusal> checkInput(const PanelInput& input, bool mayChange, const format::LocaleTable& locale,
                                      const QString& currency);

// Begin in the future: the save asks first (not for a base-fee row).
bool beginsInFuture(const PanelInput& input, const QDateTime& now);

inline const QString& duplicateBeginText()
{
    static const QString t = QStringLiteral(
        "Es existiert bereits eine Verbindung, die exakt zum selben Zeitpunkt beginnt wie die jetzt angegebene. "
        "Geben Sie einen neuen Beginnzeitpunkt für diese Verbindung an.");
    return t;
}
inline const QString& saveFailedText()
{
    static const QString t = QStringLiteral(
        "Ein Fehler ist aufgetreten! Die Verbindung kann nicht gespeichert werden. Möglicherweise wurde der Fehler "
        "durch eine Fehleingabe von Ihnen verursacht. Kontrollieren Sie, ob alle Ihre Angaben richtig sind.");
    return t;
}

// Writes the checked input in one transaction: a new row, or over the row `key`
// (3021 when it is gone). 3022 when another row has the begin. Throws db::DbError;
// nothing is written then.
void storeConnection(const ListSource& source, const PanelInput& input, std::optional<OleDate> key,
                     const format::LocaleTable& locale, const QString& currency);

// The stored row as the panel shows it.
struct PanelValues {
    QDateTime beginn;
    std::optional<QDateTime> ende;   // nullopt: a monthly base fee
    QString gebuehren, einheiten, tarif, ziel, kategorien, daten, kommentar;
};
// nullopt when no row has this begin. Throws db::DbError.
std::optional<PanelValues> loadConnection(const ListSource& source, OleDate key, const format::LocaleTable& locale);

// Marks or unmarks (Gekennzeichnet 1/0) and deletes the rows of these keys in short
// transactions (ConnectionBatch): a key no longer found rolls back the step it is in
// (3021); a small selection is one step.
void markConnections(const ListSource& source, const std::vector<OleDate>& keys, bool marked);
void deleteConnections(const ListSource& source, const std::vector<OleDate>& keys);

// Marking by the selected rows' small icons (1 connection, 9 marked, 6 base fee):
// the value written and the icons afterwards.
struct MarkPlan {
    bool value = false;
    std::vector<int> icons;
};
MarkPlan planMarking(const std::vector<int>& selectedIcons);

// The delete confirmation for n selected rows.
struct DeleteQuestion {
    QString caption;     // empty: the dialog's own caption
    QString text;
    bool warningIcon = true;
};
DeleteQuestion deleteQuestion(int count, bool singleBaseFee, const std::optional<QString>& tarifColumnText);

} // namespace vantrel::app::connlist
