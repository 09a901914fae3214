// Jet SQL -> SQLite SQL. A small tokenizer and a few passes over the token list; text inside
// string literals is never touched.
//
// Currency columns hold value x 10000 as INTEGER. A Currency column therefore stays raw where
// that is exact and fast, and is scaled to units ("col"/10000.0) inside any other expression:
//  - raw: a select item that is the bare column, Sum/Max/Min/Avg of it, or Nz of those with a
//    literal default (the result is then typed Currency); a comparison or BETWEEN of the bare column
//    with a literal or a parameter (the literal is scaled, the parameter bound as Currency);
//    a bare column in GROUP BY / ORDER BY;
//  - scaled: everywhere else, e.g. "[Gebühren]/2" or "Gebühren * Dauer".
// Values written by UPDATE ... SET and INSERT are converted to the target field's storage
// (jet_to_currency, jet_to_integer, jet_to_boolean, jet_to_date, jet_to_single); a bare parameter is bound in
// the target's type instead.
#include "db/Internal.h"

#include <QSet>

namespace vantrel::db {

namespace {

// Turns a Jet SQL statement into SQLite SQL by editing one list of tokens in place. tokenize
// splits the text, and Translator::run then sends the list through passes that respell operators,
// find tables, resolve columns, rename functions, decide where Currency stays raw and wrap values
// in conversion calls, until render writes it out. The passes talk to each other through flags on
// the tokens and the table lists of Translator, so their order matters: columns need the tables,
// and type checks look for the renamed functions. Removed tokens are only flagged, which keeps the
// stored indices valid.
enum class K { Word, Ident, Str, Num, Param, Op, LParen, RParen, Comma, Dot, Semi, Star, Other };

// Names are rendered from value, quoted, and other tokens from text. A pass that renames a table
// or column must therefore change value, while one that respells a literal or operator changes
// text.
struct Tok {
    K k = K::Other;
    QString text;      // as written (or already translated)
    QString value;     // Ident: name; Str: content; Param: name or empty
    bool spaceBefore = false;
    bool drop = false;
    bool dateLiteral = false;   // came from #mm/dd/yyyy#: a Date, not a number
    // Wrappers go in front of the existing prefix and behind the existing suffix, so a later pass
    // always encloses an earlier one.
    QString prefix, suffix;
    // analysis
    bool isTable = false;
    bool isAlias = false;
    bool isColumn = false;
    bool keepRaw = false;
    bool unqualify = false;   // SET target: emit without its qualifier
    const FieldDef* field = nullptr;
    QString tableName;        // canonical table of a resolved column
    // The link is set both ways: a column also holds the index of its qualifier. Whether the
    // stored index is lower or higher than the token's own tells the two apart.
    int qualifierOf = -1;     // index of the column token this qualifier belongs to
    // Carries an encoded type rather than a position: -1 for no hint, otherwise the value written
    // by hint().
    int paramIndex = -1;
};

[[noreturn]] void malformed(const QString& sql) { throwJet(JetError::MalformedQuery, sql); }

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

std::vector<Tok> tokenize(const QString& s)
{
    std::vector<Tok> out;
    int i = 0;
    const int n = s.size();
    // Whitespace is reduced to a flag on the token that follows it, and render later writes one
    // space for it, however long the gap was.
    bool space = false;
    auto push = [&](K k, QString text, QString value = {}) {
        Tok t;
        t.k = k;
        t.text = std::move(text);
        t.value = std::move(value);
        t.spaceBefore = space;
        space = false;
        out.push_back(std::move(t));
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            space = true;
            ++i;
            continue;
        }
        if (c == u'[') {
            const int e = s.indexOf(u']', i + 1);
            if (e < 0)
                malformed(s);
            // Text keeps the brackets and value the bare name. As an Ident such a token never
            // counts as a keyword, so [Order] can name a column.
            push(K::Ident, s.mid(i, e - i + 1), s.mid(i + 1, e - i - 1));
            i = e + 1;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            QString v;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    // A doubled quote stands for one quote character, so 'it''s' gets the value
                    // it's. The quote of the other kind needs no doubling.
                    if (j + 1 < n && s[j + 1] == c) {
                        v += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                v += s[j++];
            }
            if (!closed)
                malformed(s);
            push(K::Str, s.mid(i, j - i + 1), v);
            i = j + 1;
            continue;
        }
        // Date literals are read with the month first, or as year-month-day, and are replaced by
        // the date's serial number. dateLiteral remembers that this number is a date, which Like
        // and "&" need to know.
        if (c == u'#') {
            const int e = s.indexOf(u'#', i + 1);
            if (e < 0)
                malformed(s);
            const QString body = s.mid(i + 1, e - i - 1).trimmed();
            QDateTime dt;
            for (const char* f : {"M/d/yyyy H:m:s", "M/d/yyyy H:m", "M/d/yyyy", "yyyy-M-d H:m:s", "yyyy-M-d"}) {
                dt = QDateTime::fromString(body, QString::fromLatin1(f));
                if (dt.isValid())
                    break;
            }
            if (!dt.isValid())
                malformed(s);
            // 17 significant digits are enough to carry a double through text without change.
            push(K::Num, QString::number(OleDate::fromDateTime(dt).serial(), 'g', 17));
            out.back().dateLiteral = true;
            i = e + 1;
            continue;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            // An 'e' belongs to the number only if digits follow, with or without a sign. In
            // "2else" the number is 2 and "else" remains a word.
            if (j < n && (s[j] == u'e' || s[j] == u'E') && j + 1 < n
                && (s[j + 1].isDigit() || ((s[j + 1] == u'-' || s[j + 1] == u'+') && j + 2 < n && s[j + 2].isDigit()))) {
                j += 2;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            push(K::Num, s.mid(i, j - i));
            i = j;
            continue;
        }
        if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentChar(s[j]))
                ++j;
            push(K::Word, s.mid(i, j - i), s.mid(i, j - i));
            i = j;
            continue;
        }
        if (c == u'?') {
            push(K::Param, QStringLiteral("?"));
            ++i;
            continue;
        }
        if ((c == u':' || c == u'@') && i + 1 < n && isIdentStart(s[i + 1])) {
            int j = i + 2;
            while (j < n && isIdentChar(s[j]))
                ++j;
            // The @name form is rewritten to :name, so both spellings reach SQLite as the same
            // parameter. The value holds the name without its mark.
            push(K::Param, u':' + s.mid(i + 1, j - i - 1), s.mid(i + 1, j - i - 1));
            i = j;
            continue;
        }
        // Two-character operators are tried first; otherwise "<=" would become "<" and "=", and
        // the comparison pass would find an operator where it expects an operand.
        const QString two = s.mid(i, 2);
        if (two == u"<>" || two == u"<=" || two == u">=" || two == u"||" || two == u"!=" || two == u"==") {
            push(K::Op, two);
            i += 2;
            continue;
        }
        switch (c.unicode()) {
        case '(': push(K::LParen, QStringLiteral("(")); break;
        case ')': push(K::RParen, QStringLiteral(")")); break;
        case ',': push(K::Comma, QStringLiteral(",")); break;
        case '.': push(K::Dot, QStringLiteral(".")); break;
        case ';': push(K::Semi, QStringLiteral(";")); break;
        case '*': push(K::Star, QStringLiteral("*")); break;
        case '=': case '<': case '>': case '+': case '-': case '/': case '&': case '\\': case '%':
            push(K::Op, QString(c));
            break;
        default: push(K::Other, QString(c)); break;
        }
        ++i;
    }
    return out;
}

// Words listed here cannot be table, column or alias names unless bracketed. LEFT and RIGHT are
// included and still work as functions, because functions() goes by the parenthesis after them.
const QSet<QString>& keywords()
{
    static const QSet<QString> k = {
        "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IS", "NULL", "LIKE", "BETWEEN", "IN", "AS", "ON", "JOIN",
        "INNER", "LEFT", "RIGHT", "OUTER", "CROSS", "GROUP", "BY", "ORDER", "HAVING", "ASC", "DESC", "DISTINCT",
        "DISTINCTROW", "TOP", "UPDATE", "SET", "DELETE", "INSERT", "INTO", "VALUES", "UNION", "ALL", "EXISTS", "CASE",
        "WHEN", "THEN", "ELSE", "END", "TRUE", "FALSE", "MOD", "XOR", "LIMIT", "OFFSET", "ESCAPE", "COLLATE",
    };
    return k;
}

bool isKeyword(const Tok& t, const char* kw) { return t.k == K::Word && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0; }
bool isAnyKeyword(const Tok& t) { return t.k == K::Word && keywords().contains(t.text.toUpper()); }
bool isName(const Tok& t) { return t.k == K::Ident || (t.k == K::Word && !isAnyKeyword(t)); }
bool isComparison(const Tok& t)
{
    return t.k == K::Op && (t.text == u"=" || t.text == u"<>" || t.text == u"<" || t.text == u">" || t.text == u"<="
                            || t.text == u">=" || t.text == u"!=" || t.text == u"==");
}
// True for every operator that is not a comparison, the text operator included. A column beside
// one of these is part of a larger expression and may not stay raw.
bool isArithmetic(const Tok& t)
{
    return t.k == K::Star || (t.k == K::Op && !isComparison(t));
}

// Keys are lower-case. Names that SQLite already knows are listed as well, so that they come out
// in lower case; functions missing here are passed on as written.
const QHash<QString, QString>& functionMap()
{
    static const QHash<QString, QString> m = {
        {"date", "jet_date"}, {"now", "jet_now"}, {"year", "jet_year"}, {"month", "jet_month"}, {"day", "jet_day"},
        {"hour", "jet_hour"}, {"minute", "jet_minute"}, {"second", "jet_second"}, {"weekday", "jet_weekday"},
        {"iif", "jet_iif"}, {"nz", "jet_nz"}, {"int", "jet_int"}, {"fix", "jet_fix"}, {"len", "jet_len"},
        {"left", "jet_left"}, {"right", "jet_right"}, {"mid", "jet_mid"}, {"ucase", "jet_ucase"},
        {"lcase", "jet_lcase"}, {"trim", "trim"}, {"ltrim", "ltrim"}, {"rtrim", "rtrim"}, {"clng", "jet_clng"},
        {"cint", "jet_clng"}, {"cdbl", "jet_cdbl"}, {"csng", "jet_to_single"}, {"ccur", "jet_ccur"},
        {"cdate", "jet_cdate"}, {"cstr", "jet_cstr"}, {"dateserial", "jet_dateserial"}, {"round", "jet_round"},
        {"val", "jet_val"}, {"count", "count"}, {"sum", "sum"}, {"avg", "avg"}, {"max", "max"}, {"min", "min"},
        {"abs", "abs"}, {"first", "jet_first"}, {"last", "jet_last"}, {"format", "jet_format"},
    };
    return m;
}

// Expects names as functions() leaves them, thus "jet_first" and not "First". Count is absent
// because its result does not have the column's type; editable() tests for it separately.
bool isAggregate(const QString& lower)
{
    return lower == u"sum" || lower == u"max" || lower == u"min" || lower == u"avg" || lower == u"jet_first"
        || lower == u"jet_last";
}

// Scales a literal to Currency storage: "5" becomes "50000". Text that does not parse is returned
// as it was.
QString currencyLiteral(const QString& numText)
{
    if (auto c = Currency::parse(numText))
        return QString::number(c->raw());
    return numText;
}

struct Translator {
    // Only a reference, so the caller's string has to outlive the Translator; render still reads
    // its length.
    const QString& source;
    const Schema* schema;
    std::vector<Tok> t;
    Translation result;
    // The known tables of the whole statement, subqueries included, in order of appearance. An
    // unqualified column belongs to the first of them that has a field of that name.
    std::vector<const TableDef*> scope;
    QHash<QString, const TableDef*> aliases;   // lower-case alias -> table
    QHash<QString, QString> aliasSpelling;     // lower-case alias -> as written

    Translator(const QString& s, const Schema* sc) : source(s), schema(sc), t(tokenize(s)) {}

    int next(int i) const { return i + 1 < int(t.size()) ? i + 1 : -1; }
    bool at(int i, K k) const { return i >= 0 && i < int(t.size()) && t[i].k == k; }
    bool kw(int i, const char* w) const { return i >= 0 && i < int(t.size()) && isKeyword(t[i], w); }

    const TableDef* findTable(const QString& name) const { return schema ? schema->find(name) : nullptr; }

    void run()
    {
        if (t.empty())
            malformed(source);
        // The first four passes run with or without a schema. Spelling comes first because it may
        // insert a token, which would shift the indices that later passes store.
        jetSpellings();
        findTables();
        findColumns();
        functions();
        const QString first = t[0].text.toUpper();
        result.isSelect = first == u"SELECT";
        if (schema) {
            // Has to run before comparisons(). Otherwise "SET Gebühren = 5" would pass for a
            // comparison, the 5 would become 50000, and jet_to_currency would then scale it a
            // second time.
            if (first == u"UPDATE")
                markSetTargets();
            selectItems();
            comparisons();
            likeOnDates();
            ampersands();
            orderGroup();
            if (first == u"UPDATE")
                updateSet();
            if (first == u"INSERT")
                insertValues();
        } else {
            // No schema: still strip qualifiers of SET targets.
            if (first == u"UPDATE")
                updateSet();
        }
        // Collects the hints, so it must follow the passes that set them: comparisons(),
        // updateSet() and insertValues().
        params();
        if (schema && result.isSelect)
            editable();
        render();
    }

    // Literals, operators and keywords of Jet that SQLite spells otherwise.
    void jetSpellings()
    {
        int topLimit = -1;
        for (int i = 0; i < int(t.size()); ++i) {
            Tok& x = t[i];
            if (x.k == K::Str) {
                // Jet also accepts strings in double quotes, which SQLite would read as names, so
                // each is written anew in single quotes. The value stays unescaped for
                // typeOperand.
                QString v = x.value;
                v.replace(u'\'', QStringLiteral("''"));
                x.text = u'\'' + v + u'\'';
            } else if (x.k == K::Word) {
                // A word before a parenthesis or after a dot is a function or column name, so
                // t.True is not turned into a number.
                const bool fn = at(i + 1, K::LParen);
                const bool afterDot = i > 0 && t[i - 1].k == K::Dot;
                if (!fn && !afterDot && isKeyword(x, "TRUE")) {
                    // Becoming a Num token makes TRUE a literal operand for the later passes; -1
                    // is also what jet_to_boolean stores.
                    x.k = K::Num;
                    x.text = QStringLiteral("-1");
                } else if (!fn && !afterDot && isKeyword(x, "FALSE")) {
                    x.k = K::Num;
                    x.text = QStringLiteral("0");
                } else if (isKeyword(x, "MOD")) {
                    // The kind changes along with the text, so that the passes looking for
                    // arithmetic see an operator and not a word.
                    x.k = K::Op;
                    x.text = QStringLiteral("%");
                } else if (isKeyword(x, "DISTINCTROW")) {
                    x.drop = true;
                } else if (isKeyword(x, "TOP") && i > 0 && (kw(i - 1, "SELECT") || kw(i - 1, "DISTINCT")) && at(i + 1, K::Num)) {
                    // The count moves to the end as LIMIT: "SELECT TOP 5 a FROM t;" becomes SELECT
                    // ... FROM ... LIMIT 5 with the semicolon last.
                    x.drop = true;
                    t[i + 1].drop = true;
                    topLimit = i + 1;
                } else if (isKeyword(x, "DELETE")) {
                    // DELETE * FROM t, DELETE t.* FROM t
                    int j = i + 1;
                    if (at(j, K::Star)) {
                        t[j].drop = true;
                    } else if (j < int(t.size()) && isName(t[j]) && at(j + 1, K::Dot) && at(j + 2, K::Star)) {
                        t[j].drop = t[j + 1].drop = t[j + 2].drop = true;
                    }
                }
            } else if (x.k == K::Op && x.text == u"&") {
                // "&" is a bitwise operator in SQLite. ampersands() finds the token again by this
                // new text and wraps its operands.
                x.text = QStringLiteral("||");
            } else if (x.k == K::Op && x.text == u"\\") {
                // Whole-number division, cut toward zero.
                x.text = QStringLiteral("/");
            } else if (x.k == K::Op && x.text == u"/") {
                // Jet's "/" always divides as floating point; SQLite's cuts two whole numbers.
                x.text = QStringLiteral("* 1.0 /");
            }
        }
        if (topLimit >= 0) {
            Tok lim;
            lim.k = K::Other;
            lim.text = QStringLiteral("LIMIT ") + t[topLimit].text;
            lim.spaceBefore = true;
            int pos = int(t.size());
            if (t.back().k == K::Semi)
                --pos;
            // Insertion moves elements and breaks references into the list, so it waits until the
            // loop is over.
            t.insert(t.begin() + pos, lim);
        }
    }

    void findTables()
    {
        // Says whether a comma or an opening parenthesis may introduce a table, as in "FROM a, b".
        // INTO and UPDATE leave it false, which keeps the column list of "INSERT INTO t (a, b)"
        // from being read as tables.
        bool inFrom = false;
        const TableDef* lastTable = nullptr;
        for (int i = 0; i < int(t.size()); ++i) {
            Tok& x = t[i];
            if (x.drop)
                continue;
            if (x.k == K::Word && isAnyKeyword(x)) {
                const QString u = x.text.toUpper();
                if (u == u"FROM" || u == u"JOIN" || u == u"UPDATE" || u == u"INTO")
                    inFrom = u == u"FROM" || u == u"JOIN";
                if (u == u"WHERE" || u == u"GROUP" || u == u"ORDER" || u == u"HAVING" || u == u"ON" || u == u"UNION"
                    || u == u"SET" || u == u"VALUES" || u == u"SELECT")
                    inFrom = false;
                continue;
            }
            if (!isName(x))
                continue;
            // Looks back over dropped tokens, so a removed word does not hide the keyword before a
            // name.
            int p = i - 1;
            while (p >= 0 && t[p].drop)
                --p;
            const bool tablePos = p >= 0
                && (kw(p, "FROM") || kw(p, "JOIN") || kw(p, "UPDATE") || kw(p, "INTO") || (inFrom && (t[p].k == K::Comma || t[p].k == K::LParen)));
            // A name with a parenthesis after it is normally a call, but after INTO the
            // parenthesis opens the column list.
            if (tablePos && (!at(i + 1, K::LParen) || kw(p, "INTO"))) {
                x.isTable = true;
                // Null for a table the schema does not know, and always null without a schema. The
                // name is still marked as a table, but it adds nothing to scope and its alias
                // resolves to nothing.
                lastTable = findTable(x.value);
                if (lastTable) {
                    scope.push_back(lastTable);
                    x.value = lastTable->name;
                }
                continue;
            }
            // Alias right after a table, with or without AS.
            if (p >= 0 && (t[p].isTable || (kw(p, "AS") && p > 0 && t[p - 1].isTable))) {
                x.isAlias = true;
                if (lastTable) {
                    aliases.insert(x.value.toLower(), lastTable);
                    aliasSpelling.insert(x.value.toLower(), x.value);
                }
            }
        }
    }

    // An alias wins over a table name. The output argument is written only when a field is found.
    const FieldDef* resolve(const QString& qualifier, const QString& column, QString* table) const
    {
        if (!schema)
            return nullptr;
        std::vector<const TableDef*> candidates;
        if (!qualifier.isEmpty()) {
            if (auto a = aliases.value(qualifier.toLower()))
                candidates.push_back(a);
            else if (auto tb = findTable(qualifier))
                candidates.push_back(tb);
        }
        // Without a usable qualifier all tables of the statement are searched and the first hit
        // counts; an ambiguous name is not reported.
        if (candidates.empty())
            candidates = scope;
        for (const TableDef* tb : candidates) {
            if (const FieldDef* f = Schema::field(*tb, column)) {
                *table = tb->name;
                return f;
            }
        }
        return nullptr;
    }

    void findColumns()
    {
        for (int i = 0; i < int(t.size()); ++i) {
            Tok& x = t[i];
            if (x.drop || x.isTable || x.isAlias || !isName(x))
                continue;
            if (at(i + 1, K::LParen) && x.k == K::Word)
                continue;   // function
            // An output name after AS is only quoted, never resolved, even if a field has the same
            // name.
            if (i > 0 && kw(i - 1, "AS")) {
                x.isAlias = true;
                continue;
            }
            if (at(i + 1, K::Dot) && i + 2 < int(t.size()) && (isName(t[i + 2]) || t[i + 2].k == K::Star)) {
                // qualifier: resolved together with its column
                if (t[i + 2].k == K::Star) {
                    if (auto tb = findTable(x.value))
                        x.value = tb->name;
                    x.isAlias = true;   // emitted quoted
                    ++i;
                    continue;
                }
                Tok& col = t[i + 2];
                // Qualifier and column are linked in both directions, so that a pass can start at
                // either, and the loop then skips the dot and the column.
                col.isColumn = true;
                col.qualifierOf = i;
                x.qualifierOf = i + 2;
                QString tb;
                col.field = resolve(x.value, col.value, &tb);
                if (col.field) {
                    col.tableName = tb;
                    col.value = col.field->name;
                    // The qualifier takes the schema's spelling only if it is no alias; an alias
                    // must go on matching its declaration in FROM.
                    if (!aliases.contains(x.value.toLower()))
                        x.value = tb;
                }
                i += 2;
                continue;
            }
            // Names that do not resolve are marked as columns as well, with a null field. Passes
            // must test field before they use the type.
            x.isColumn = true;
            QString tb;
            x.field = resolve({}, x.value, &tb);
            if (x.field) {
                x.tableName = tb;
                x.value = x.field->name;
            }
        }
    }

    void functions()
    {
        for (int i = 0; i + 1 < int(t.size()); ++i) {
            Tok& x = t[i];
            // Requires the parenthesis, so the LEFT of a LEFT JOIN stays a keyword while Left(x,
            // 2) becomes jet_left.
            if (x.k == K::Word && !x.isColumn && !x.isTable && at(i + 1, K::LParen)) {
                const auto it = functionMap().find(x.text.toLower());
                if (it != functionMap().end())
                    x.text = it.value();
            }
        }
    }

    // Start of a column token including its qualifier.
    int colStart(int i) const { return t[i].qualifierOf >= 0 && t[i].qualifierOf < i ? t[i].qualifierOf : i; }

    // Dropped tokens stay in the list, so neighbours are looked up through this and nextSig. Both
    // return -1 when nothing is left, an index that at() and kw() accept.
    int prevSig(int i) const
    {
        --i;
        while (i >= 0 && t[i].drop)
            --i;
        return i;
    }
    int nextSig(int i) const
    {
        ++i;
        while (i < int(t.size()) && t[i].drop)
            ++i;
        return i < int(t.size()) ? i : -1;
    }

    // Top-level ranges [begin, end) split at commas between two token positions.
    std::vector<std::pair<int, int>> splitItems(int begin, int end) const
    {
        std::vector<std::pair<int, int>> items;
        // Commas inside parentheses do not split: "Nz(a, 0), b" gives two items. Two commas in a
        // row give an empty range, so callers have to cope with an item without tokens.
        int depth = 0;
        int start = begin;
        for (int i = begin; i < end; ++i) {
            if (t[i].drop)
                continue;
            if (t[i].k == K::LParen)
                ++depth;
            else if (t[i].k == K::RParen)
                --depth;
            else if (t[i].k == K::Comma && depth == 0) {
                items.emplace_back(start, i);
                start = i + 1;
            }
        }
        if (start < end)
            items.emplace_back(start, end);
        return items;
    }

    // First top-level keyword `w` at or after `from`.
    int findTop(int from, std::initializer_list<const char*> words) const
    {
        // Depth is counted from the start position, so in "a IN (SELECT b FROM c)" the inner FROM
        // is passed over.
        int depth = 0;
        for (int i = from; i < int(t.size()); ++i) {
            if (t[i].k == K::LParen)
                ++depth;
            else if (t[i].k == K::RParen)
                --depth;
            else if (depth == 0 && t[i].k == K::Word)
                for (const char* w : words)
                    if (isKeyword(t[i], w))
                        return i;
        }
        return -1;
    }

    std::vector<int> sigIn(int b, int e) const
    {
        std::vector<int> v;
        for (int i = b; i < e; ++i)
            if (!t[i].drop)
                v.push_back(i);
        return v;
    }

    // Indices of an item without a trailing "AS alias".
    std::vector<int> itemCore(int b, int e) const
    {
        auto v = sigIn(b, e);
        if (v.size() >= 2 && kw(v[v.size() - 2], "AS"))
            v.resize(v.size() - 2);
        return v;
    }

    // A bare column (with its qualifier) spanning exactly v[from..to].
    int bareColumn(const std::vector<int>& v, std::size_t from, std::size_t to) const
    {
        // Guards against an empty range, such as the inside of "Sum()". The value returned is an
        // index into t, not into v, and the column found may still have a null field.
        if (to < from)
            return -1;
        const std::size_t n = to - from + 1;
        if (n == 1 && t[v[from]].isColumn)
            return v[from];
        if (n == 3 && t[v[from + 2]].isColumn && t[v[from + 2]].qualifierOf == v[from])
            return v[from + 2];
        return -1;
    }

    void selectItems()
    {
        if (!kw(0, "SELECT") && !kw(0, "INSERT"))
            return;
        // The select list of INSERT ... SELECT is examined as well, but only a leading SELECT
        // reports column types.
        int sel = kw(0, "SELECT") ? 0 : findTop(0, {"SELECT"});
        if (sel < 0)
            return;
        int b = nextSig(sel);
        if (b >= 0 && kw(b, "DISTINCT"))
            b = nextSig(b);
        int e = findTop(sel + 1, {"FROM"});
        if (b < 0)
            return;
        if (e < 0)
            e = int(t.size());
        const bool forResult = kw(0, "SELECT");
        for (const auto& [ib, ie] : splitItems(b, e)) {
            const auto v = itemCore(ib, ie);
            std::optional<FieldType> type;
            if (!v.empty()) {
                int col = bareColumn(v, 0, v.size() - 1);
                if (col >= 0 && t[col].field) {
                    // The column goes out unscaled and its type is reported in columnTypes, which
                    // is how the reader of the result learns that the integer is a raw Currency.
                    type = t[col].field->type;
                    t[col].keepRaw = true;
                } else {
                    type = aggregateType(v, 0, v.size() - 1);
                }
            }
            if (forResult)
                result.columnTypes.push_back(type);
        }
    }

    // Sum/Max/Min/Avg(col) or Nz(that or col, literal): keeps Currency raw and gives the result type.
    std::optional<FieldType> aggregateType(const std::vector<int>& v, std::size_t b, std::size_t e)
    {
        // The shortest call is a name and two parentheses, three tokens, hence b + 2. The names
        // compared below are those functions() has put in place.
        if (e < b + 2 || t[v[b]].k != K::Word || !at(v[b + 1], K::LParen) || !at(v[e], K::RParen))
            return std::nullopt;
        const QString fn = t[v[b]].text.toLower();
        if (fn == u"jet_now" || fn == u"jet_date" || fn == u"jet_dateserial" || fn == u"jet_cdate")
            return FieldType::Date;
        if (isAggregate(fn)) {
            const int col = bareColumn(v, b + 2, e - 1);
            if (col < 0 || !t[col].field)
                return std::nullopt;
            const FieldType ft = t[col].field->type;
            if (ft == FieldType::Currency) {
                t[col].keepRaw = true;
                return FieldType::Currency;
            }
            // These return one of the column's own values and so keep its type. An average of
            // anything but Currency is a Double, and for the sum of another type no type is
            // claimed.
            if (fn == u"max" || fn == u"min" || fn == u"jet_first" || fn == u"jet_last")
                return ft;
            if (fn == u"avg")
                return FieldType::Double;
            return std::nullopt;
        }
        if (fn == u"jet_nz") {
            // Nz(inner, literal)
            int depth = 0;
            std::size_t comma = 0;
            for (std::size_t k = b + 2; k < e; ++k) {
                const Tok& x = t[v[k]];
                if (x.k == K::LParen)
                    ++depth;
                else if (x.k == K::RParen)
                    --depth;
                else if (x.k == K::Comma && depth == 0)
                    comma = k;
            }
            // The default must be one single number between the last comma and the closing
            // parenthesis. This is settled before the column is marked raw, since a raw column
            // beside an unscaled default would mix two units.
            if (comma == 0 || comma + 2 != e || t[v[comma + 1]].k != K::Num)
                return std::nullopt;
            std::optional<FieldType> inner;
            const int col = bareColumn(v, b + 2, comma - 1);
            if (col >= 0 && t[col].field) {
                inner = t[col].field->type;
                if (*inner == FieldType::Currency)
                    t[col].keepRaw = true;
            } else {
                // Recursion handles the nested form, such as Nz(Sum(Gebühren), 0).
                inner = aggregateType(v, b + 2, comma - 1);
            }
            // The default has to be in the same unit as the raw column: with Nz(Gebühren, 5) the 5
            // becomes 50000.
            if (inner == FieldType::Currency)
                t[v[comma + 1]].text = currencyLiteral(t[v[comma + 1]].text);
            return inner;
        }
        return std::nullopt;
    }

    // A literal or parameter standing alone as an operand: [-] Num | Param | Str.
    bool simpleOperand(int i, int dir, int* endOut) const
    {
        if (i < 0)
            return false;
        int j = i;
        // A minus sign in front stays a token of its own; only the number behind it is returned
        // and scaled, so -5 becomes -50000.
        if (dir > 0 && t[j].k == K::Op && t[j].text == u"-")
            j = nextSig(j);
        if (j < 0 || !(t[j].k == K::Num || t[j].k == K::Param || t[j].k == K::Str))
            return false;
        // Here the operand stands left of the comparison and is reached from its end. A minus
        // counts as a sign only at the start or after a parenthesis, a comparison or a word;
        // otherwise it is a subtraction and the operand is not simple.
        if (dir < 0) {
            int p = prevSig(j);
            if (p >= 0 && t[p].k == K::Op && t[p].text == u"-") {
                int pp = prevSig(p);
                if (pp < 0 || t[pp].k == K::LParen || isComparison(t[pp]) || t[pp].k == K::Word)
                    p = prevSig(p);
            }
            if (p >= 0 && isArithmetic(t[p]))
                return false;
        } else {
            // In "Gebühren > 5 * 2" the 5 is followed by arithmetic, so the operand is refused and
            // the column is scaled to units instead.
            int q = nextSig(j);
            if (q >= 0 && isArithmetic(t[q]))
                return false;
        }
        *endOut = j;
        return true;
    }

    // Brings the other side of a comparison into the field's storage form. A parameter gets a type
    // hint, a number or text beside a Currency becomes the raw integer, and a text beside a Date
    // becomes its serial.
    void typeOperand(int j, const FieldDef* f)
    {
        if (t[j].k == K::Param) {
            hint(j, f->type);
        } else if (f->type == FieldType::Currency && (t[j].k == K::Num || t[j].k == K::Str)) {
            if (auto c = Currency::parse(t[j].k == K::Str ? t[j].value : t[j].text))
                t[j].text = QString::number(c->raw());
        } else if (f->type == FieldType::Date && t[j].k == K::Str) {
            // Jet reads a date text compared with a Date field as a date.
            const OleDate bad(-1e300);
            const OleDate d = Value(t[j].value).toDate(bad);
            // Text that does not read as a date is left as a string.
            if (d != bad)
                t[j].text = QString::number(d.serial(), 'g', 17);
        }
    }

    // Type number 0 is stored as -2, 1 as -3 and so on, which keeps -1 free for "no hint".
    // params() reverses it with the same formula.
    void hint(int j, FieldType type) { t[j].paramIndex = -2 - int(type); }

    // "SET col = ..." is an assignment, not a comparison.
    void markSetTargets()
    {
        const int set = findTop(0, {"SET"});
        if (set < 0)
            return;
        int e = findTop(set + 1, {"WHERE"});
        for (auto [ib, ie] : splitItems(set + 1, e < 0 ? int(t.size()) : e)) {
            const auto v = sigIn(ib, ie);
            // Marks the token before the first "=" of each assignment and stops there, so a second
            // "=" inside the assigned expression is still treated as a comparison.
            for (std::size_t k = 1; k < v.size(); ++k)
                if (t[v[k]].k == K::Op && t[v[k]].text == u"=") {
                    t[v[k - 1]].unqualify = true;
                    break;
                }
        }
    }

    void comparisons()
    {
        for (int i = 0; i < int(t.size()); ++i) {
            Tok& x = t[i];
            if (x.drop || !x.isColumn || !x.field || x.unqualify)
                continue;
            // Neighbours are taken from outside the whole name: for "k.Gebühren" the token before
            // k counts, not the dot.
            const int before = prevSig(colStart(i));
            const int after = nextSig(i);
            // Arithmetic on the far side makes the column part of an expression: in "2 * Gebühren
            // > 10" it must be scaled, because the 10 is in units.
            const bool leftFree = before < 0 || !isArithmetic(t[before]);
            const bool rightFree = after < 0 || !isArithmetic(t[after]);
            int end = -1;
            // "Gebühren > 5" leaves the column raw and turns the 5 into 50000, so both sides are
            // integers. The next branch does the same for "5 < Gebühren".
            if (leftFree && after >= 0 && isComparison(t[after]) && simpleOperand(nextSig(after), 1, &end)) {
                x.keepRaw = true;
                typeOperand(end, x.field);
            } else if (rightFree && before >= 0 && isComparison(t[before]) && simpleOperand(prevSig(before), -1, &end)) {
                x.keepRaw = true;
                typeOperand(end, x.field);
            } else if (leftFree && after >= 0 && kw(after, "BETWEEN")) {
                int a = nextSig(after), e1 = -1, e2 = -1;
                if (simpleOperand(a, 1, &e1)) {
                    const int andTok = nextSig(e1);
                    // Both bounds have to be simple before anything is changed; converting one
                    // alone would compare the raw column with a bound in units.
                    if (andTok >= 0 && kw(andTok, "AND") && simpleOperand(nextSig(andTok), 1, &e2)) {
                        x.keepRaw = true;
                        typeOperand(e1, x.field);
                        typeOperand(e2, x.field);
                    }
                }
            }
        }
    }

    // A Date compared with Like is compared as Jet's text of the date, also in
    // parentheses ("(Verbindungen.Beginn) Like ...") or as date arithmetic.
    void likeOnDates()
    {
        for (int l = 0; l < int(t.size()); ++l) {
            if (t[l].drop || !kw(l, "LIKE"))
                continue;
            int last = prevSig(l);
            // For "x NOT LIKE y" the operand ends before the NOT.
            if (last >= 0 && kw(last, "NOT"))
                last = prevSig(last);
            const int first = last < 0 ? -1 : operandEdge(last, -1);
            if (first < 0 || !dateValued(first, last))
                continue;
            // Dates are stored as numbers, and a pattern such as "01.02.*" can only match them in
            // Jet's written form. The whole operand is wrapped, so date arithmetic is computed
            // first.
            t[first].prefix = QStringLiteral("jet_datetext(") + t[first].prefix;
            t[last].suffix += u')';
        }
    }

    // The parenthesis that closes t[open], or -1.
    int closeOf(int open) const
    {
        int depth = 0;
        for (int j = open; j < int(t.size()); ++j) {
            if (t[j].k == K::LParen)
                ++depth;
            else if (t[j].k == K::RParen && --depth == 0)
                return j;
        }
        return -1;
    }

    // Goes by the translated names, so it is usable only after functions() has run.
    static bool isDateFunction(const Tok& x)
    {
        const QString fn = x.text.toLower();
        return x.k == K::Word
            && (fn == u"jet_date" || fn == u"jet_now" || fn == u"jet_dateserial" || fn == u"jet_cdate");
    }

    // Whether first..last gives a Date, as Jet types it: a Date field, a date literal, a date
    // function, any of them in parentheses, or one of them plus or minus numbers (a Date minus a
    // Date, and anything multiplied or divided, is a number).
    bool dateValued(int first, int last) const
    {
        // Strips enclosing parentheses only if the first one closes at the very end; "(a) - (b)"
        // is left as it stands.
        while (at(first, K::LParen) && closeOf(first) == last) {
            first = nextSig(first);
            last = prevSig(last);
        }
        if (first < 0 || last < first)
            return false;
        if (first == last)
            return t[first].dateLiteral || (t[first].isColumn && t[first].field && t[first].field->type == FieldType::Date);
        if (t[first].qualifierOf == last && t[last].isColumn)
            return t[last].field && t[last].field->type == FieldType::Date;
        const int open = nextSig(first);
        // For a single call over the whole range the function name alone decides; its arguments do
        // not matter.
        if (t[first].k == K::Word && at(open, K::LParen) && closeOf(open) == last)
            return isDateFunction(t[first]);
        // Counts the terms that are dates. "Beginn + 1" has one and is a Date, "Ende - Beginn" has
        // two and is a number of days, "5 + 3" has none.
        int dates = 0;
        bool split = false;
        int termStart = first;
        auto term = [&](int a, int b) {
            if (a >= 0 && b >= a && dateValued(a, b))
                ++dates;
        };
        for (int j = first; j >= 0 && j <= last; j = nextSig(j)) {
            if (t[j].k == K::LParen) {
                // Jumps to the closing parenthesis, so operators inside it do not split the outer
                // sum.
                j = closeOf(j);
                if (j < 0 || j > last)
                    return false;
                continue;
            }
            if (t[j].k == K::Star || (t[j].k == K::Op && t[j].text != u"+" && t[j].text != u"-"))
                return false;   // * / \ Mod: a number
            // An operator at the start of a term is a sign and does not separate terms.
            if (t[j].k == K::Op && j != termStart) {
                split = true;
                term(termStart, prevSig(j));
                termStart = nextSig(j);
            }
        }
        // Without a split the only term would be the whole range again, and the recursion would
        // not end.
        if (!split)
            return false;
        term(termStart, last);
        return dates == 1;
    }

    // First (dir -1) or last (dir 1) token of the operand that ends or starts at `from`.
    int operandEdge(int from, int dir) const
    {
        // Walks outward until a stopping token or an unmatched parenthesis is met and returns the
        // last token that still belonged to the operand, or -1 if there was none. A comma inside a
        // call does not stop it, as depth is above 0 there.
        int depth = 0, edge = -1;
        for (int j = from; j >= 0; j = dir < 0 ? prevSig(j) : nextSig(j)) {
            const Tok& x = t[j];
            const bool open = dir < 0 ? x.k == K::RParen : x.k == K::LParen;
            const bool close = dir < 0 ? x.k == K::LParen : x.k == K::RParen;
            if (open)
                ++depth;
            else if (close) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && operandStop(x))
                break;
            edge = j;
        }
        return edge;
    }

    bool operandStop(const Tok& x) const
    {
        // NULL is a keyword but also a value, so it may be an operand. Stopping at "||" gives each
        // part of a chain its own wrapper.
        return isComparison(x) || x.k == K::Comma || x.k == K::Semi || (x.k == K::Op && x.text == u"||")
            || (x.k == K::Word && isAnyKeyword(x) && !isKeyword(x, "NULL"));
    }

    // Jet's "&": Null counts as "", a date becomes its text, a number its text with the
    // German decimal comma (jet_cattext).
    void ampersands()
    {
        for (int a = 0; a < int(t.size()); ++a) {
            if (t[a].drop || t[a].k != K::Op || t[a].text != u"||")
                continue;
            // In "a & b & c" the middle operand is wrapped twice, as right side and as left side.
            // That changes nothing, since jet_cattext and jet_datetext return text as it is. The
            // wrapper also holds together an operand like "a + 1", which "||" would otherwise tear
            // apart because it binds tighter in SQLite.
            for (int dir : {-1, 1}) {
                const int from = dir < 0 ? prevSig(a) : nextSig(a);
                const int edge = from < 0 ? -1 : operandEdge(from, dir);
                if (edge < 0)
                    continue;
                const int first = dir < 0 ? edge : from;
                const int last = dir < 0 ? from : edge;
                const bool date = dateValued(first, last);
                t[first].prefix = (date ? QStringLiteral("jet_datetext(") : QStringLiteral("jet_cattext(")) + t[first].prefix;
                t[last].suffix += u')';
            }
        }
    }

    void orderGroup()
    {
        for (int i = 0; i + 1 < int(t.size()); ++i) {
            if (!(kw(i, "ORDER") || kw(i, "GROUP")) || !kw(i + 1, "BY"))
                continue;
            int b = i + 2;
            int e = findTop(b, {"HAVING", "ORDER", "LIMIT", "UNION"});
            if (e < 0)
                e = int(t.size());
            for (const auto& [ib, ie] : splitItems(b, e)) {
                auto v = sigIn(ib, ie);
                // Direction words and a closing semicolon are removed first, so that "Gebühren
                // DESC" still counts as a bare column.
                while (!v.empty() && (kw(v.back(), "ASC") || kw(v.back(), "DESC") || t[v.back()].k == K::Semi))
                    v.pop_back();
                const int col = v.empty() ? -1 : bareColumn(v, 0, v.size() - 1);
                if (col >= 0)
                    t[col].keepRaw = true;
            }
        }
    }

    // Wraps the written expression in the target's conversion, or types a lone parameter.
    void convertWrite(const FieldDef* f, const std::vector<int>& v)
    {
        if (!f || v.empty())
            return;
        // A parameter standing alone is not wrapped: the hint has it bound in the field's type
        // already, and a conversion on top would scale a Currency twice.
        if (v.size() == 1 && t[v[0]].k == K::Param) {
            hint(v[0], f->type);
            return;
        }
        if (v.size() == 1 && t[v[0]].k == K::Word && isKeyword(t[v[0]], "NULL"))
            return;
        QString fn;
        // Types without a case, Double among them, are written as they come, without a conversion
        // call.
        switch (f->type) {
        case FieldType::Currency: fn = QStringLiteral("jet_to_currency"); break;
        case FieldType::Byte:
        case FieldType::Integer:
        case FieldType::Long: fn = QStringLiteral("jet_to_integer"); break;
        case FieldType::Boolean: fn = QStringLiteral("jet_to_boolean"); break;
        case FieldType::Date: fn = QStringLiteral("jet_to_date"); break;
        case FieldType::Single: fn = QStringLiteral("jet_to_single"); break;
        default: return;
        }
        // A bare Currency column copied into a Currency field stays raw.
        const int col = bareColumn(v, 0, v.size() - 1);
        // Raw to raw needs no conversion. Any other expression, such as "Gebühren * 2", is
        // computed in units and jet_to_currency turns the result back into the stored integer.
        if (col >= 0 && t[col].field && t[col].field->type == FieldType::Currency && f->type == FieldType::Currency) {
            t[col].keepRaw = true;
            return;
        }
        t[v.front()].prefix = fn + u'(' + t[v.front()].prefix;
        t[v.back()].suffix += u')';
    }

    void updateSet()
    {
        const int set = findTop(0, {"SET"});
        if (set < 0)
            return;
        int e = findTop(set + 1, {"WHERE"});
        if (e < 0)
            e = int(t.size());
        for (auto [ib, ie] : splitItems(set + 1, e)) {
            auto v = sigIn(ib, ie);
            if (!v.empty() && t[v.back()].k == K::Semi)
                v.pop_back();
            std::size_t eq = 0;
            while (eq < v.size() && !(t[v[eq]].k == K::Op && t[v[eq]].text == u"="))
                ++eq;
            if (eq == 0 || eq >= v.size())
                continue;
            const int target = v[eq - 1];
            // SQLite does not accept a qualified name as SET target, so "SET t.a = 1" loses "t"
            // and the dot. The space that stood before the qualifier moves to the column.
            if (eq >= 3 && t[v[eq - 2]].k == K::Dot) {
                t[v[eq - 3]].drop = true;
                t[v[eq - 2]].drop = true;
                t[target].spaceBefore = t[v[eq - 3]].spaceBefore;
            }
            t[target].unqualify = true;
            // The target has to be a plain column name; the scaled form with its division would
            // not be valid on the left of an assignment.
            t[target].keepRaw = true;
            // Without a schema the field is null and the call does nothing, so only the qualifier
            // handling above takes effect.
            convertWrite(t[target].field, std::vector<int>(v.begin() + eq + 1, v.end()));
        }
    }

    void insertValues()
    {
        const int into = findTop(0, {"INTO"});
        if (into < 0)
            return;
        const int tableTok = nextSig(into);
        if (tableTok < 0 || !t[tableTok].isTable)
            return;
        const TableDef* tb = findTable(t[tableTok].value);
        if (!tb)
            return;
        // Runs parallel to the written values by position. A column the schema does not know still
        // adds a null entry, so that the ones after it stay aligned; convertWrite ignores it.
        std::vector<const FieldDef*> targets;
        int after = nextSig(tableTok);
        if (at(after, K::LParen)) {
            int close = after;
            while (close < int(t.size()) && t[close].k != K::RParen)
                ++close;
            for (int i = after + 1; i < close; ++i) {
                if (t[i].isColumn) {
                    t[i].keepRaw = true;
                    targets.push_back(t[i].field);
                }
            }
            after = nextSig(close);
        } else {
            // Without a column list the values are matched to the table's fields in schema order.
            for (const auto& f : tb->fields)
                targets.push_back(&f);
        }
        if (after < 0)
            return;
        std::vector<std::pair<int, int>> items;
        if (kw(after, "VALUES") && at(nextSig(after), K::LParen)) {
            const int open = nextSig(after);
            int depth = 0, close = open;
            for (; close < int(t.size()); ++close) {
                if (t[close].k == K::LParen)
                    ++depth;
                else if (t[close].k == K::RParen && --depth == 0)
                    break;
            }
            items = splitItems(open + 1, close);
        } else if (kw(after, "SELECT")) {
            int b = nextSig(after);
            if (b >= 0 && kw(b, "DISTINCT"))
                b = nextSig(b);
            int e = findTop(after + 1, {"FROM"});
            if (b < 0)
                return;
            items = splitItems(b, e < 0 ? int(t.size()) : e);
            for (auto& it : items) {
                auto core = itemCore(it.first, it.second);
                // Cuts off "AS name", because the conversion must close before the alias and not
                // enclose it.
                if (!core.empty())
                    it.second = core.back() + 1;
            }
        }
        // Stops at the shorter of the two lists; surplus values go out unconverted.
        for (std::size_t k = 0; k < items.size() && k < targets.size(); ++k) {
            auto v = sigIn(items[k].first, items[k].second);
            if (!v.empty() && t[v.back()].k == K::Semi)
                v.pop_back();
            convertWrite(targets[k], v);
        }
    }

    void params()
    {
        int positional = 0;
        for (auto& x : t) {
            if (x.k != K::Param || x.drop)
                continue;
            // Each "?" adds an entry to positionalTypes, empty if nothing is known, while
            // positionalHints gets only the known ones. Named parameters are keyed in lower case,
            // and of several hints for one name the last is kept.
            std::optional<FieldType> h;
            if (x.paramIndex <= -2)
                h = static_cast<FieldType>(-2 - x.paramIndex);
            if (x.value.isEmpty()) {
                if (h)
                    result.positionalHints[positional] = *h;
                result.positionalTypes.push_back(h);
                ++positional;
            } else if (h) {
                result.namedHints[x.value.toLower()] = *h;
            }
        }
    }

    void editable()
    {
        // A result row can be traced to one stored row only with a single table and without
        // joining, grouping or removing duplicates. The checks below exclude aggregates and
        // subqueries for the same reason.
        if (scope.size() != 1 || findTop(0, {"JOIN"}) >= 0 || findTop(0, {"GROUP"}) >= 0 || findTop(0, {"UNION"}) >= 0
            || findTop(0, {"DISTINCT"}) >= 0 || findTop(0, {"HAVING"}) >= 0)
            return;
        const int from = findTop(0, {"FROM"});
        if (from < 0)
            return;
        for (int i = 0; i < from; ++i)
            if (t[i].k == K::Word && at(i + 1, K::LParen) && (isAggregate(t[i].text.toLower()) || isKeyword(t[i], "COUNT")))
                return;
        for (int i = 0; i < int(t.size()); ++i)
            if (i > 0 && kw(i, "SELECT"))
                return;   // subquery
        result.editTable = scope.front()->name;
        const int first = nextSig(0);
        // Once a table has an alias, SQLite no longer accepts its own name as qualifier, so the
        // alias is used as it was written.
        QString tableRef = quoteIdent(scope.front()->name);
        for (auto it = aliases.begin(); it != aliases.end(); ++it)
            if (it.value() == scope.front())
                tableRef = quoteIdent(aliasSpelling.value(it.key()));
        // Puts the row id in front of the first item as an additional leading column.
        // result.columnTypes has no entry for it, so positions there are one lower than in the
        // SQLite result.
        if (first >= 0)
            t[first].prefix = tableRef + QStringLiteral(".rowid AS \"__jet_rowid\", ") + t[first].prefix;
    }

    void render()
    {
        QString out;
        out.reserve(source.size() + 32);
        bool firstTok = true;
        for (int i = 0; i < int(t.size()); ++i) {
            const Tok& x = t[i];
            if (x.drop)
                continue;
            if (!firstTok && x.spaceBefore)
                out += u' ';
            firstTok = false;
            out += x.prefix;
            if (x.isColumn) {
                const bool scaled = x.field && x.field->type == FieldType::Currency && !x.keepRaw;
                // With a qualifier the opening parenthesis must stand before it and was written
                // with that token, giving ("k"."Gebühren"/10000.0). Here it is written only for an
                // unqualified column.
                const bool qualified = x.qualifierOf >= 0 && x.qualifierOf < i && !t[x.qualifierOf].drop;
                if (scaled && !qualified)
                    out += u'(';
                // An unknown name in double quotes would silently become a string in SQLite.
                out += (x.field || !schema) ? quoteIdent(x.value) : u'`' + QString(x.value).replace(u'`', QStringLiteral("``")) + u'`';
                // The divisor is a floating-point number on purpose: 125000/10000.0 is 12.5, while
                // a whole-number divisor would cut it to 12.
                if (scaled)
                    out += QStringLiteral("/10000.0)");
            } else if (x.qualifierOf >= 0) {
                const Tok& col = t[x.qualifierOf];
                if (col.field && col.field->type == FieldType::Currency && !col.keepRaw)
                    out += u'(';
                out += quoteIdent(x.value);
            } else if (x.k == K::Dot && i > 0 && t[i - 1].qualifierOf >= 0 && t[t[i - 1].qualifierOf].unqualify) {
                // qualifier of a SET target: dropped
            } else if (x.isTable || x.isAlias || x.k == K::Ident) {
                // Names are quoted without exception, so spaces, umlauts and reserved words in
                // them cause no trouble.
                out += quoteIdent(x.value);
            } else {
                out += x.text;
            }
            out += x.suffix;
        }
        result.sql = out;
    }
};

} // namespace

// Quotes inside the name are doubled, as SQL requires: a"b becomes "a""b".
QString quoteIdent(const QString& name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// The schema may be null. The spelling, name and function passes still run then, but no Currency
// is scaled, no values are converted and no type hints are given. Malformed text leaves by
// exception.
Translation translateJetSql(const QString& jetSql, const Schema* schema)
{
    Translator tr(jetSql, schema);
    tr.run();
    return std::move(tr.result);
}

} // namespace vantrel::db
