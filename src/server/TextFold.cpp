/*
 * Folds text in C++ for UTF-16 and UTF-8, in SQLite through a callback on the UTF-8 form, and in
 * PostgreSQL through a generated SQL body. They share the Foldings table and the ñ marker, while
 * the handling of A to Z and of ñ is written separately for PostgreSQL. A change to either rule
 * therefore has to be made in both places, or the same text would match differently depending on
 * where it was folded.
 */
#include "server/TextFold.h"

#include "common/Exceptions.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <array>

namespace TextFoldDetail {

// Marks ñ so that it sorts after n and every letter that can follow an n.
constexpr char EnyeMarker = '{';
// In byte order "ñu" folds to "n{u", which comes after "nz" and before "o"; a marker below 'z'
// would mix ñ with the words in n.
static_assert(EnyeMarker > 'z');

struct Folding
{
    char16_t letter;
    char base;
};

// The accented letters of Spanish (and the neighbours a clerk may type) and
// their base letter; ñ and Ñ are handled apart.
constexpr std::array<Folding, 50> Foldings{{
    {u'Á', 'a'}, {u'À', 'a'}, {u'Â', 'a'}, {u'Ä', 'a'}, {u'Ã', 'a'}, {u'Å', 'a'},
    {u'á', 'a'}, {u'à', 'a'}, {u'â', 'a'}, {u'ä', 'a'}, {u'ã', 'a'}, {u'å', 'a'},
    {u'É', 'e'}, {u'È', 'e'}, {u'Ê', 'e'}, {u'Ë', 'e'},
    {u'é', 'e'}, {u'è', 'e'}, {u'ê', 'e'}, {u'ë', 'e'},
    {u'Í', 'i'}, {u'Ì', 'i'}, {u'Î', 'i'}, {u'Ï', 'i'},
    {u'í', 'i'}, {u'ì', 'i'}, {u'î', 'i'}, {u'ï', 'i'},
    {u'Ó', 'o'}, {u'Ò', 'o'}, {u'Ô', 'o'}, {u'Ö', 'o'}, {u'Õ', 'o'},
    {u'ó', 'o'}, {u'ò', 'o'}, {u'ô', 'o'}, {u'ö', 'o'}, {u'õ', 'o'},
    {u'Ú', 'u'}, {u'Ù', 'u'}, {u'Û', 'u'}, {u'Ü', 'u'},
    {u'ú', 'u'}, {u'ù', 'u'}, {u'û', 'u'}, {u'ü', 'u'},
    {u'Ç', 'c'}, {u'ç', 'c'}, {u'Ý', 'y'}, {u'ý', 'y'},
}};

bool isEnye(char32_t c) { return c == U'ñ' || c == U'Ñ'; }

// The folded ASCII of one letter, or 0 when the letter is kept as it is.
char baseLetter(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return char(c - U'A' + U'a');
    // Letters outside this range skip the search. An entry added to Foldings beyond U+00FF would
    // be ignored here yet still take effect in the PostgreSQL body.
    if (c < 0xC0 || c > 0xFF)
        return 0;
    for (const Folding& folding : Foldings)
        if (folding.letter == c)
            return folding.base;
    return 0;
}

void foldSqlite(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // NULL stays NULL, as STRICT makes it in PostgreSQL.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its length: this call may convert the value to UTF-8, and the
    // byte count must be that of the converted text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const int length = sqlite3_value_bytes(arguments[0]);
    const std::string folded = qfoldUtf8(std::string_view(text ? text : "", size_t(length)));
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since folded is destroyed on return.
    sqlite3_result_text(context, folded.data(), int(folded.size()), SQLITE_TRANSIENT);
}

QString sqlQuoted(const QString& text) { return u'\'' + QString(text).replace(u'\'', u"''"_qs) + u'\''; }

} // namespace TextFoldDetail

using namespace TextFoldDetail;

QString qfold(QStringView text)
{
    QString folded;
    folded.reserve(text.size() + 4);
    for (const QChar c : text) {
        // Tested on its own because ñ gives two characters and baseLetter returns only one;
        // without this branch ñ would be kept unfolded.
        if (isEnye(c.unicode())) {
            folded += u'n';
            folded += QLatin1Char(EnyeMarker);
        } else if (const char base = baseLetter(c.unicode())) {
            folded += QLatin1Char(base);
        } else {
            folded += c;
        }
    }
    return folded;
}

std::string qfoldUtf8(std::string_view utf8)
{
    std::string folded;
    folded.reserve(utf8.size() + 4);
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            const char base = baseLetter(byte);
            folded += base ? base : char(byte);
            continue;
        }
        // Every letter folded lies in U+00C0..U+00FF: two bytes, C3 xx.
        if (byte == 0xC3 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            // For ñ, bytes C3 B1, the low six bits are 0x31 and the sum is 0xF1.
            const char32_t c = 0xC0 + (next & 0x3F);
            // A byte that does not continue the letter is not consumed: C3 is copied as it is and
            // the next byte gets its own turn.
            if ((next & 0xC0) == 0x80) {
                if (isEnye(c)) {
                    folded += 'n';
                    folded += EnyeMarker;
                    ++i;
                    continue;
                }
                if (const char base = baseLetter(c)) {
                    folded += base;
                    ++i;
                    continue;
                }
            }
        }
        folded += char(byte);
    }
    return folded;
}

// The function belongs to this one connection, so each connection that uses qfold in SQL needs its
// own call. The type name is checked before the cast, which would otherwise read some other
// driver's handle as an sqlite3 pointer.
void registerSqliteFold(QSqlDatabase& database)
{
    const QVariant handle = database.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw EDatabaseError(u"La conexión no es de SQLite."_qs);
    auto* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection
        || sqlite3_create_function_v2(connection, "qfold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      &foldSqlite, nullptr, nullptr, nullptr)
               != SQLITE_OK)
        throw EDatabaseError(u"No se pudo registrar la función qfold en la base de datos."_qs);
}

QString postgresFoldFunctionBody()
{
    // translate() maps letter for letter from the same table qfold uses, and
    // needs no locale (lower() would depend on the database's).
    QString from, to;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        from += QChar(c);
        to += QChar(char16_t(c - u'A' + u'a'));
    }
    for (const Folding& folding : Foldings) {
        from += QChar(folding.letter);
        to += QLatin1Char(folding.base);
    }
    // translate() can only swap one character for one, so Ñ first becomes ñ and the outer
    // replace() then expands it to two. Both strings must stay equal in length, because
    // translate() deletes a character that has no counterpart.
    from += u'Ñ';
    to += u'ñ';
    return u" SELECT replace(translate(value, %1, %2), 'ñ', 'n%3') "_qs.arg(sqlQuoted(from), sqlQuoted(to),
                                                                         QString(QLatin1Char(EnyeMarker)));
}

QString postgresFoldFunctionSql()
{
    // Dollar quoting lets the body keep its apostrophes undoubled. The body goes in unchanged, its
    // outer spaces included, so the stored source equals postgresFoldFunctionBody().
    return u"CREATE OR REPLACE FUNCTION qfold(value TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE STRICT "
           "PARALLEL SAFE AS $fold$%1$fold$"_qs.arg(postgresFoldFunctionBody());
}
