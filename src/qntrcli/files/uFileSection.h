#pragma once

#include "common/Currency.h"

#include <QString>

class TClientDataSet;

// One section of a configurable text-file format, as the generators and
// importers use it. Copied by value into every importer.
struct TFileSection
{
    int Orden = 0;
    QString Delimitador; // the code as stored
    QString DelimChar;   // empty for "*" (fixed layout)
    int QryID = 0;
    int LineaIniDatos = 0;
    QString SearchField;
    QString SearchFieldPos;
    QString SearchFieldMask;
    QString SearchField2;
    QString SearchField2Pos;
    QString SearchField2Mask;
    QString MontoImputPos;
    int MontoImputDec = 0;
    QString MontoImputDecSep;
    QString DecSepChar; // empty for "*" (implied decimals)
    QString MontoImputMask;
    QString CodAceptado;
    QString CodAceptadoPos;
    QString CodAceptadoMask;
    // Fixed layout only: first and last character, from 1; -1 otherwise.
    int SearchFieldIni = -1;
    int SearchFieldFin = -1;
    int SearchField2Ini = -1;
    int SearchField2Fin = -1;
    int MontoImputIni = -1;
    int MontoImputFin = -1;
    int CodAceptadoIni = -1;
    int CodAceptadoFin = -1;
    bool HasSearchField2 = false;

    bool IsFixedLayout() const { return Delimitador == u"*"; }
};

// The values cut out of one input line.
struct TFileLineData
{
    QString Clave;
    QString Clave2;
    QString Monto;
    QString CodRech;
    bool Valido = false;
};

// True for ".txt", ".csv" and ".TXT" exactly: other spellings are refused.
bool IsTxtFileExt(const QString& FileName);
// The character of a delimiter code: "&" a tab, "*" none (empty), any other
// code itself.
QString DelimitadorToChar(const QString& Code);
// A file-dialog filter: Texto and txt give "Texto|*.txt".
QString BuildFileFilter(const QString& CodTipo, const QString& Tipo);
// The filter of a Qt open dialog for the files of a type: Texto and txt
// give "Texto (*.[tT][xX][tT])". Patterns match file names letter by letter,
// so the extension is taken in either case, as the files come written.
QString OpenFileFilter(const QString& CodTipo, const QString& Tipo);
// Fills Section from the current row of the format's sections (tbArch_Sec).
// A fixed layout needs every position as "first,last"; a missing one raises
// the business error naming it and leaves Section as it was.
void LoadFileSection(TFileSection& Section, const TClientDataSet& ArchSec);
// Characters Ini to Fin of Line, from 1 and both included; what lies past
// the end of the line is simply missing.
QString CopyFieldRange(const QString& Line, int Ini, int Fin);
// A value of a line: the token numbered by Pos in a delimited layout (1 or
// less the first, beyond the last the last), the Ini..Fin range in a fixed one.
QString CutDelimitedValue(const QString& Line, const QString& DelimChar, const QString& Pos);
// The amount of a line, rounded to 2 decimals half away from zero, with the
// session's decimal separator S: a configured separator (DecSepChar) must
// stand Decimals characters from the end and is read as S; without one the
// last Decimals digits are the fraction. A text that is not a number, or
// with anything but the configured separator there, gives -1.00.
Currency ParseImporte(const QString& Text, const QString& DecSepChar, int Decimals);
// The same reading; false, leaving Value alone, for a text that is not a
// number (which ParseImporte gives as -1.00).
bool TryParseImporte(const QString& Text, const QString& DecSepChar, int Decimals, Currency& Value);
// True when Mask finds a match anywhere in Value; an empty mask passes. A mask
// that does not compile raises a business error naming it.
bool MatchesMask(const QString& Mask, const QString& Value);
// Cuts the key, the second key (only when the section has one), the amount
// and the code out of Line, untrimmed; Valido is left false.
void CutLineData(const QString& Line, const TFileSection& Section, TFileLineData& Data);
// The key, second key, amount and code against their masks, in that order.
bool MatchLineMasks(const TFileSection& Section, const TFileLineData& Data);
