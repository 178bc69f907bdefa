#pragma once

#include "common/DateTime.h"

#include <QString>

// The server stores booleans as the flags "S" and "N"; only an exact "S" is yes.
bool SNToBoolean(const QString& S);
bool IsFlagS(const QString& S);
QString BoolToSN(bool B);
int BoolToInt(bool B);

// A CUIT is 11 digits: kind prefix, 8-digit document number and check digit.
// Shown as 20-12345678-6; any other length comes back unchanged.
QString FormatCUIT(const QString& S);
// Raises EConvertError unless S has 6 to 8 characters.
void CheckDNI(const QString& S);
// Modulo-11 check digit (0 to 10) of a 2-digit prefix and an 8-digit
// document; raises EConvertError for anything else.
int CUITCheckDigit(const QString& Prefix, const QString& Doc);
// The CUIT of a document for Kind 1 company, 2 male, 3 female, without dashes.
// Raises EConvertError for a bad document or another kind.
QString CUITFromDNI(int Kind, const QString& Doc);
// False unless S has exactly 11 characters; raises EConvertError when one of
// them is not a digit.
bool IsValidCUIT(const QString& S);
// Why a CUIT of 11 digits is refused: a wrong check digit would otherwise be
// kept and reach the tax agency's files. Empty when it is valid or empty.
QString CuitRefusal(const QString& S);

// The bank code (first 3 characters) and the account number (characters 9 to
// 21) of a CBU; empty when the text is too short to hold them.
QString GetCBUBankCode(const QString& CBU);
QString GetCBUAccountNro(const QString& CBU);

bool IsSaturday(TDateTime Date);
bool IsSunday(TDateTime Date);

// Simple interest: the annual Rate for that many days of a 365-day year.
double RateForDays(int Days, double Rate);
double RateFor30Days(double Rate);
