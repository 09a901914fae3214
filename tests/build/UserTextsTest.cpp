// The texts a user reads speak of this desktop: no Windows, none of its parts,
// no left-over product token. Keys, file formats and what other programs read
// keep their old spelling; they are the short list of exceptions below.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Literal {
    int line;
    QString text;
};

// The string literals of a C++ source, without comments, preprocessor lines and
// character literals; raw strings included.
std::vector<Literal> stringLiterals(const QString& s)
{
    std::vector<Literal> out;
    int line = 1;
    bool lineStart = true;
    const int n = int(s.size());
    for (int i = 0; i < n;) {
        const QChar c = s[i];
        if (c == u'\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (lineStart && c == u'#') {   // #include "…" and the like
            while (i < n && s[i] != u'\n')
                ++i;
            continue;
        }
        if (!c.isSpace())
            lineStart = false;
        if (s.mid(i, 2) == QLatin1String("//")) {
            while (i < n && s[i] != u'\n')
                ++i;
            continue;
        }
        if (s.mid(i, 2) == QLatin1String("/*")) {
            const int end = s.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            line += int(s.mid(i, stop - i).count(u'\n'));
            i = stop;
            continue;
        }
        if (c == u'\'' && !(i > 0 && s[i - 1].isDigit())) {   // a character, not a digit separator
            int j = i + 1;
            while (j < n && s[j] != u'\'')
                j += s[j] == u'\\' ? 2 : 1;
            i = j + 1;
            continue;
        }
        if (c == u'"') {
            int j;
            QString text;
            if (i > 0 && s[i - 1] == u'R') {
                const int open = s.indexOf(u'(', i);
                const QString close = u')' + s.mid(i + 1, open - i - 1) + u'"';
                const int end = s.indexOf(close, open);
                text = s.mid(open + 1, end - open - 1);
                j = end + int(close.size());
            } else {
                j = i + 1;
                while (j < n && s[j] != u'"')
                    j += s[j] == u'\\' ? 2 : 1;
                text = s.mid(i + 1, j - i - 1);
                ++j;
            }
            out.push_back({line, text});
            line += int(s.mid(i, j - i).count(u'\n'));
            i = j;
            continue;
        }
        ++i;
    }
    return out;
}

const QRegularExpression& forbidden()
{
    // Case matters: "pqt7redirects" is a path on the maker's server, not a text.
    static const QRegularExpression words(QStringLiteral("Windows|Explorer|PQT7"));
    return words;
}

// Texts no user reads as prose: a settings key, the old edition's file name, and
// the browser names cut from other programs' window titles.
const QStringList kExceptions = {
    QStringLiteral("NoOldPQT7VNAutostartQuestion"),
    QStringLiteral("PQT7 Vantrel-Autostart.lnk"),
    QStringLiteral(" - Windows Internet Explorer"),
    QStringLiteral(" - Microsoft Internet Explorer"),
};

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(UserTexts, LiteralsAreFoundOutsideCommentsAndPreprocessorLines)
{
    struct Case {
        const char* source;
        QStringList literals;
    };
    const Case cases[] = {
        {"a(\"eins\"); // \"Kommentar\"\nb(\"zwei\");", {"eins", "zwei"}},
        {"/* \"block\" */ x = \"drei \\\" vier\";", {"drei \\\" vier"}},
        {"#include \"window/ForeignWindows.h\"\ny = \"fünf\";", {"fünf"}},
        {"c = u'\"'; d = 1'000; e = \"sechs\";", {"sechs"}},
        {"f = R\"x(roh \"zitat\")x\"; g = \"sieben\"\n  \"acht\";", {"roh \"zitat\"", "sieben", "acht"}},
    };
    for (const Case& c : cases) {
        QStringList found;
        for (const Literal& l : stringLiterals(QString::fromUtf8(c.source)))
            found << l.text;
        EXPECT_EQ(found, c.literals) << c.source;
    }
    const auto lines = stringLiterals(QStringLiteral("a\n/*\n*/\n\"x\"\n\"y\""));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line, 4);
    EXPECT_EQ(lines[1].line, 5);
}

// Every text of the programs' sources, and every page they show or open.
TEST(UserTexts, NameNoWindowsPartAndNoOldToken)
{
    const QDir root(QStringLiteral(VANTREL_SOURCE_DIR));
    QStringList hits;
    int literals = 0;
    for (const char* folder : {"app", "common", "counter", "isdnmon", "ratesmith", "ratescope", "tools"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            for (const Literal& l : stringLiterals(readAll(path))) {
                ++literals;
                QString text = l.text;
                for (const QString& allowed : kExceptions)
                    text.remove(allowed);
                if (text.contains(forbidden()))
                    hits << root.relativeFilePath(path) + u':' + QString::number(l.line) + u' ' + l.text;
            }
        }
    }
    for (const char* folder : {"help", "app/startpage/HTML-Content"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)), {QStringLiteral("*.htm")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QStringList lines = readAll(path).split(u'\n');
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].contains(forbidden()))
                    hits << root.relativeFilePath(path) + u':' + QString::number(i + 1) + u' ' + lines[i];
        }
    }
    EXPECT_GT(literals, 5000);   // the sources were read
    EXPECT_TRUE(hits.isEmpty()) << hits.join(u'\n').toStdString();
}

// Every help page a program opens is built beside the programs, in German, and
// every link between the pages leads to a page that is there.
TEST(UserTexts, EveryHelpPageNamedIsBuiltGermanAndLinked)
{
    const QDir root(QStringLiteral(VANTREL_SOURCE_DIR));
    const QDir help(QStringLiteral(VANTREL_BIN_DIR "/help"));
    static const QRegularExpression pageName(QStringLiteral("^(?:(?:optionen|verschiedenes|vnapp)/)?[a-z_]+\\.htm$"));
    QStringList named;
    for (const char* folder : {"app", "common", "counter", "ratesmith", "ratescope", "tools"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = readAll(it.next());
            // The files that open help pages or name the page of a window.
            static const QRegularExpression opensHelp(QStringLiteral("Help::|HelpKey|openHelp|AreaHelp"));
            if (!source.contains(opensHelp))
                continue;
            for (const Literal& l : stringLiterals(source))
                if (pageName.match(l.text).hasMatch() && !named.contains(l.text))
                    named << l.text;
        }
    }
    EXPECT_GE(named.size(), 30) << named.join(u' ').toStdString();   // programs, areas, option topics
    for (const QString& page : named)
        EXPECT_TRUE(help.exists(page)) << page.toStdString();

    static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\""));
    QDirIterator it(help.path(), {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
    int pages = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = readAll(path);
        ++pages;
        EXPECT_TRUE(text.contains(QLatin1String("<html lang=\"de\">"))) << path.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("charset=\"utf-8\""))) << path.toStdString();
        for (auto m = link.globalMatch(text); m.hasNext();) {
            const QString target = QFileInfo(path).dir().filePath(m.next().captured(1));
            EXPECT_TRUE(QFileInfo::exists(target)) << path.toStdString() << " -> " << target.toStdString();
        }
    }
    EXPECT_GE(pages, int(named.size()));
}
