/*
 * Teaches GoogleTest to print Qt strings in quotes and string lists in brackets; the guard allows
 * another header to define the QString printer.
 */
#pragma once
// Readable failure output for Qt texts.
#include <QString>
#include <QStringList>

#include <ostream>

QT_BEGIN_NAMESPACE
#ifndef VANTREL_TEST_QSTRING_PRINTER
#define VANTREL_TEST_QSTRING_PRINTER
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(", ").toStdString() << ']'; }
QT_END_NAMESPACE
