#include "RatesmithCommandLine.h"

#include "ipc/MessageLinker.h"

namespace vantrel::ratesmith {

namespace {

// Index of the first argument that is `sw` or begins with it (the counter once
// wrote "/Usr" and the user without a blank); -1 when none from `from` on.
int findSwitch(const QStringList& a, const QString& sw, int from = 0)
{
    for (int i = from; i < a.size(); ++i)
        if (a[i].startsWith(sw))
            return i;
    return -1;
}

// The words from `begin` to `end` (exclusive) joined by blanks, with the rest of a
// switch argument that carried its value directly.
QString joined(const QStringList& a, int begin, int end)
{
    QStringList words;
    for (int i = begin; i < end && i < a.size(); ++i)
        words << a[i];
    return words.join(QLatin1Char(' '));
}

QString handleAfter(const QStringList& a, int at)
{
    QString h = a[at].mid(5).trimmed();   // "/hWnd123"
    if (h.isEmpty() && at + 1 < a.size())
        h = a[at + 1].trimmed();
    // Only a well-formed box handle; "0" is none, as is anything a box cannot be.
    if (h == QLatin1String("0") || !ipc::MessageLinker::isValidHandle(h))
        return {};
    return h;
}

} // namespace

RatesmithCommandLine RatesmithCommandLine::parse(const QStringList& a)
{
    RatesmithCommandLine c;
    if (a.isEmpty() || joined(a, 0, int(a.size())).trimmed().isEmpty())
        return c;
    const int hwnd = findSwitch(a, QStringLiteral("/hWnd"));
    if (hwnd >= 0)
        c.hWndCaller = handleAfter(a, hwnd);
    if (a.contains(QStringLiteral("/New"))) {
        c.kind = Kind::New;
        const int usr = findSwitch(a, QStringLiteral("/Usr"));
        if (usr >= 0)
            c.user = (a[usr].mid(4) + QLatin1Char(' ') + joined(a, usr + 1, hwnd > usr ? hwnd : int(a.size()))).trimmed();
        return c;
    }
    const int prop = a.indexOf(QStringLiteral("/Prop"));
    if (prop < 0)
        return c;
    const int usr = findSwitch(a, QStringLiteral("/Usr"), prop + 1);
    if (usr < 0 || usr == prop + 1)
        return c;   // no name between "/Prop" and "/Usr"
    c.tariff = joined(a, prop + 1, usr);
    if (c.tariff.endsWith(QStringLiteral("**A"))) {
        c.tariff.chop(3);
        c.atBillingDay = true;
    }
    if (c.tariff.isEmpty())
        return c;
    const int userEnd = hwnd > usr ? hwnd : int(a.size());
    c.user = (a[usr].mid(4) + QLatin1Char(' ') + joined(a, usr + 1, userEnd)).trimmed();
    c.kind = Kind::Prop;
    return c;
}

} // namespace vantrel::ratesmith
