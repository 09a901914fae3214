#pragma once
#include <cstdint>
#include <variant>
#include <QByteArray>
#include <QString>
#include <QVariant>

#include "types/Currency.h"
#include "types/OleDate.h"

namespace vantrel::db {

// One field value with Jet's types. Null is its own state (Jet's Null).
class Value {
public:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, Currency, OleDate, QString, QByteArray>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_v(b) {}
    Value(int i) : m_v(std::int64_t(i)) {}
    Value(std::int64_t i) : m_v(i) {}
    Value(double d) : m_v(d) {}
    Value(Currency c) : m_v(c) {}
    Value(OleDate d) : m_v(d) {}
    Value(const QString& s) : m_v(s) {}
    Value(const char* s) : m_v(QString::fromUtf8(s)) {}
    Value(const QByteArray& b) : m_v(b) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    const Storage& storage() const { return m_v; }

    // Conversions as VB would coerce; Null gives the fallback.
    bool toBool(bool fallback = false) const;          // any non-zero number is True
    std::int64_t toLong(std::int64_t fallback = 0) const;
    double toDouble(double fallback = 0.0) const;
    Currency toCurrency(Currency fallback = {}) const;
    OleDate toDate(OleDate fallback = {}) const;
    QString toString(const QString& fallback = {}) const;   // Null -> fallback
    QByteArray toBytes() const;

    bool operator==(const Value& o) const { return m_v == o.m_v; }

private:
    Storage m_v;
};

} // namespace vantrel::db
