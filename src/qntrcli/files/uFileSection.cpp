/*
 * Turns a stored description of a text-file layout into a TFileSection and applies it to single
 * lines. LoadFileSection comes first: it resolves the delimiter codes and, for a fixed layout, the
 * character ranges. CutLineData then cuts each line by range or by token, MatchLineMasks checks
 * the pieces against the section's regular expressions, and TryParseImporte reads the amount.
 * Mistakes in the configuration raise a business error, while a line that does not fit gives false
 * or an empty piece. The only state kept between calls is the cache of compiled masks.
 */
#include "qntrcli/files/uFileSection.h"

#include "common/CliError.h"
#include "common/FormatSettings.h"
#include "common/StrToolBox.h"
#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

bool IsTxtFileExt(const QString& FileName)
{
    // The suffix is what follows the last dot, so "pagos.2.csv" is judged by "csv".
    const QString suffix = QFileInfo(FileName).suffix();
    if (suffix.isEmpty())
        return false;
    const QString ext = u'.' + suffix;
    return ext == u".txt" || ext == u".csv" || ext == u".TXT";
}

QString DelimitadorToChar(const QString& Code)
{
    if (Code == u"&")
        return QStringLiteral("\t");
    if (Code == u"*")
        return QString();
    return Code;
}

QString BuildFileFilter(const QString& CodTipo, const QString& Tipo)
{
    return Tipo + QStringLiteral("|*.") + CodTipo;
}

QString OpenFileFilter(const QString& CodTipo, const QString& Tipo)
{
    QString pattern;
    for (const QChar c : CodTipo)
        pattern += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
    // Both values go in with one arg call, so a "%2" inside Tipo is left as text and not replaced
    // by the pattern.
    return QStringLiteral("%1 (*.%2)").arg(Tipo, pattern);
}

namespace FileSectionUnit {

QString text(const TClientDataSet& DataSet, const char16_t* name)
{
    const TField* field = DataSet.FieldByName(QString::fromUtf16(name));
    return field->IsNull() ? QString() : field->AsString();
}

int integer(const TClientDataSet& DataSet, const char16_t* name)
{
    const TField* field = DataSet.FieldByName(QString::fromUtf16(name));
    return field->IsNull() ? 0 : field->AsInteger();
}

int numberOr(const QString& Text, int Default)
{
    // Blank text, text that is not a whole number and a number too large for int all end in
    // Default.
    bool ok = false;
    const int n = Text.trimmed().toInt(&ok);
    return ok ? n : Default;
}

// "first,last" into Ini and Fin; fewer than two parts raises Error.
void splitRange(const QString& Pos, int& Ini, int& Fin, const QString& Error)
{
    // Only the count of parts is checked here. A part that is not a number becomes -1: "5,x" gives
    // 5 and -1, which CopyFieldRange later treats as an empty range. Parts after the second are
    // ignored.
    if (TokenCount(Pos, u',') < 2)
        RaiseCliError(Error);
    Ini = numberOr(GetToken(Pos, u',', 1), -1);
    Fin = numberOr(GetToken(Pos, u',', 2), -1);
}

} // namespace FileSectionUnit

void LoadFileSection(TFileSection& Section, const TClientDataSet& ArchSec)
{
    using namespace FileSectionUnit;
    // Everything is collected in a local section and assigned at the end, so a splitRange that
    // raises halfway does not leave the caller's section half filled.
    TFileSection s;
    s.Orden = integer(ArchSec, u"ORDEN");
    s.Delimitador = text(ArchSec, u"DELIMITADOR");
    s.DelimChar = DelimitadorToChar(s.Delimitador);
    s.QryID = integer(ArchSec, u"QRY_ID");
    s.LineaIniDatos = integer(ArchSec, u"LINEA_INI_DATOS");
    s.SearchField = text(ArchSec, u"SEARCH_FIELD");
    s.SearchFieldPos = text(ArchSec, u"SEARCH_FIELD_POS");
    s.SearchFieldMask = text(ArchSec, u"SEARCH_FIELD_MASK");
    s.SearchField2 = text(ArchSec, u"SEARCH_FIELD_2");
    s.SearchField2Pos = text(ArchSec, u"SEARCH_FIELD_2_POS");
    s.SearchField2Mask = text(ArchSec, u"SEARCH_FIELD_2_MASK");
    s.MontoImputPos = text(ArchSec, u"MONTO_IMPUT_POS");
    s.MontoImputDec = integer(ArchSec, u"MONTO_IMPUT_DEC");
    s.MontoImputDecSep = text(ArchSec, u"MONTO_IMPUT_DEC_SEP");
    s.DecSepChar = DelimitadorToChar(s.MontoImputDecSep);
    s.MontoImputMask = text(ArchSec, u"MONTO_IMPUT_MASK");
    s.CodAceptado = text(ArchSec, u"COD_ACEPTADO");
    s.CodAceptadoPos = text(ArchSec, u"COD_ACEPTADO_POS");
    s.CodAceptadoMask = text(ArchSec, u"COD_ACEPTADO_MASK");
    s.HasSearchField2 = !s.SearchField2.isEmpty();
    // In a delimited layout the position texts are token numbers, read later by CutDelimitedValue,
    // and the Ini and Fin members keep their -1.
    if (s.IsFixedLayout()) {
        splitRange(s.SearchFieldPos, s.SearchFieldIni, s.SearchFieldFin,
                   QStringLiteral("Error en la configuración del campo de búsqueda."));
        if (s.HasSearchField2)
            splitRange(s.SearchField2Pos, s.SearchField2Ini, s.SearchField2Fin,
                       QStringLiteral("Error en la configuración del campo alternativo de búsqueda."));
        splitRange(s.MontoImputPos, s.MontoImputIni, s.MontoImputFin,
                   QStringLiteral("Error en la configuración del campo Monto Imput."));
        splitRange(s.CodAceptadoPos, s.CodAceptadoIni, s.CodAceptadoFin,
                   QStringLiteral("Error en la configuración del campo Código Aceptado."));
    }
    Section = s;
}

QString CopyFieldRange(const QString& Line, int Ini, int Fin)
{
    // A reversed range is empty. From "ABCDEFG" the range 3 to 5 takes start 2 and three
    // characters, "CDE"; from "ABCD" the same range gives only "CD".
    if (Fin - Ini + 1 <= 0)
        return QString();
    // A start before the line's first character counts from the first.
    const qsizetype start = qMax(Ini, 1) - 1;
    return Line.mid(start, Fin - start);
}

QString CutDelimitedValue(const QString& Line, const QString& DelimChar, const QString& Pos)
{
    if (DelimChar.isEmpty())
        return Line;
    // Only the first character of DelimChar separates. A position that is not a number is passed
    // as -1 and so ends at the first token.
    return GetToken(Line, DelimChar.at(0), FileSectionUnit::numberOr(Pos, -1));
}

Currency ParseImporte(const QString& Text, const QString& DecSepChar, int Decimals)
{
    Currency value;
    // A text that really says -1.00 gives the same result; callers that must tell the two apart
    // use TryParseImporte.
    if (!TryParseImporte(Text, DecSepChar, Decimals, value))
        return Currency::fromInt(-1);
    return value;
}

bool TryParseImporte(const QString& Text, const QString& DecSepChar, int Decimals, Currency& Value)
{
    const QChar s = formatSettings().decimalSeparator;
    QString t = Text;
    const qsizetype p = t.size() - Decimals; // from 1: the separator's place
    // With 2 decimals and "." configured, "123.45" has p = 4 and the character before it, at index
    // 3, is the point. Without a configured separator "12345" has p = 3 and becomes 123.45.
    if (!DecSepChar.isEmpty()) {
        // Only the configured separator may stand before the decimals: a
        // digit or another mark there is an amount misread, never a fraction.
        if (p < 1 || t.at(p - 1) != DecSepChar.at(0))
            return false;
        t[p - 1] = s;
    } else {
        // Fewer digits than decimals: the missing ones are leading zeros of
        // the fraction ("5" with 2 decimals is 0.05).
        const qsizetype sign = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
        // The sign is not a digit, so it is left out of the count and the zeros go in behind it:
        // "-5" with 2 decimals lacks one digit and becomes minus 0.05.
        const qsizetype missing = Decimals - (t.size() - sign);
        if (missing >= 0 && t.size() > sign)
            t.insert(sign, s + QString(missing, u'0'));
        else
            t.insert(p, s);
    }
    Currency value;
    if (!Currency::tryParse(t, value, s))
        return false;
    // Value is written only after a successful parse. The rounding matters when more than 2
    // decimals are configured: "12345" with 3 is 12.345 and comes out as 12.35.
    Value = RoundDecimals(2, value);
    return true;
}

bool MatchesMask(const QString& Mask, const QString& Value)
{
    if (Mask.isEmpty())
        return true;
    // A file checks the same few masks on every line: each is compiled once.
    static thread_local QHash<QString, QRegularExpression> compiled;
    auto found = compiled.constFind(Mask);
    if (found == compiled.constEnd()) {
        // The cache is emptied when it reaches 64 masks, which bounds its size; masks still in use
        // are compiled again at their next check. It exists once per thread, so no lock is needed.
        if (compiled.size() >= 64)
            compiled.clear();
        found = compiled.insert(Mask, QRegularExpression(Mask));
    }
    // The reference points into the hash and holds because nothing is inserted before the return.
    // A mask that failed to compile is cached as well and raises at every use.
    const QRegularExpression& expression = *found;
    if (!expression.isValid())
        RaiseCliError(QStringLiteral("La máscara \"%1\" no es una expresión regular válida: %2.")
                          .arg(Mask, expression.errorString()));
    // The mask is not anchored: "\d{3}" also accepts "12345". One meant for the whole value must
    // carry its own "^" and "$".
    return expression.match(Value).hasMatch();
}

namespace FileSectionUnit {

QString cut(const QString& Line, const TFileSection& Section, const QString& Pos, int Ini, int Fin)
{
    return Section.IsFixedLayout() ? CopyFieldRange(Line, Ini, Fin) : CutDelimitedValue(Line, Section.DelimChar, Pos);
}

} // namespace FileSectionUnit

void CutLineData(const QString& Line, const TFileSection& Section, TFileLineData& Data)
{
    using FileSectionUnit::cut;
    // Starting from a fresh record empties Clave2 for a section without a second key, so nothing
    // of the previous line stays behind.
    Data = TFileLineData();
    Data.Clave = cut(Line, Section, Section.SearchFieldPos, Section.SearchFieldIni, Section.SearchFieldFin);
    if (Section.HasSearchField2)
        Data.Clave2 = cut(Line, Section, Section.SearchField2Pos, Section.SearchField2Ini, Section.SearchField2Fin);
    Data.Monto = cut(Line, Section, Section.MontoImputPos, Section.MontoImputIni, Section.MontoImputFin);
    Data.CodRech = cut(Line, Section, Section.CodAceptadoPos, Section.CodAceptadoIni, Section.CodAceptadoFin);
}

bool MatchLineMasks(const TFileSection& Section, const TFileLineData& Data)
{
    // The tests stop at the first failure, so a mask that does not compile raises only when the
    // values before it matched.
    return MatchesMask(Section.SearchFieldMask, Data.Clave)
           && (!Section.HasSearchField2 || MatchesMask(Section.SearchField2Mask, Data.Clave2))
           && MatchesMask(Section.MontoImputMask, Data.Monto) && MatchesMask(Section.CodAceptadoMask, Data.CodRech);
}
