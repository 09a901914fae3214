/*
 * Answers questions about the counter's start switches by searching one stored text; nothing is
 * split or parsed beforehand, so the order of the switches does not matter except for the start
 * name, which is cut from a fixed position.
 */
#include "CounterCommandLine.h"

#include "logon/LogOnModel.h"

namespace vantrel::counter {

namespace {
const QString kStartRas = QStringLiteral("/StartRas");
const QString kStartMan = QStringLiteral("/StartMan");
const QString kTerminator = QStringLiteral("*#+");
const QString kBudgets = QStringLiteral("/BudgetsAktualisieren");
const QString kBenutzer = QStringLiteral("/Benutzer");
}

CounterCommandLine CounterCommandLine::fromArguments(const QStringList& arguments)
{
    // Blanks inside an argument and between arguments look alike after the join, which is why the
    // start name needs its own end mark.
    return CounterCommandLine(arguments.join(QLatin1Char(' ')));
}

CounterCommandLine::CounterCommandLine(const QString& commandLine) : m_text(commandLine) {}

bool CounterCommandLine::hasStartRas() const { return m_text.contains(kStartRas); }
bool CounterCommandLine::hasStartMan() const { return m_text.contains(kStartMan); }

std::optional<QString> CounterCommandLine::startName() const
{
    // The switch stands at the very start; the name begins behind it and one blank.
    const qsizetype end = m_text.indexOf(kTerminator);
    // Both start switches have 9 characters, so with the blank the name begins at index 10. In
    // "/StartRas Büro*#+" the mark is at 14 and mid(10, 4) gives "Büro"; a mark at exactly 10
    // gives an empty name, not nullopt.
    if (end < 0 || end < 10)
        return std::nullopt;
    return m_text.mid(10, end - 10);
}

bool CounterCommandLine::noManagementProgram() const { return m_text.contains(QStringLiteral("/UEW")); }

bool CounterCommandLine::budgetsAktualisieren() const { return m_text.contains(kBudgets, Qt::CaseInsensitive); }

bool CounterCommandLine::autoBeenden() const { return m_text.contains(QStringLiteral("/AutoBeenden")); }

bool CounterCommandLine::autoAnmelden() const
{
    return m_text.contains(QStringLiteral("/AutoAnmelden"), Qt::CaseInsensitive);
}

bool CounterCommandLine::hasBenutzer() const { return m_text.contains(kBenutzer, Qt::CaseInsensitive); }

QString CounterCommandLine::benutzerName() const { return logon::LogOnModel::benutzerSwitchName(m_text); }

} // namespace vantrel::counter
