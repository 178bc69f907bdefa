/*
 * Converts S/N flags, builds and checks CUIT numbers, cuts up CBU numbers, tests for weekend days
 * and prorates annual rates. CUITFromDNI and IsValidCUIT both rely on CUITCheckDigit, which raises
 * on malformed input. CuitRefusal turns that exception, or a wrong digit, into a message.
 */
#include "common/qnUtils.h"

#include "common/Exceptions.h"

namespace qnUtilsUnit {

// One weight per digit, left to right: two for the prefix, then eight for the document.
const int CheckWeights[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};

[[noreturn]] void raiseInvalidDocument()
{
    throw EConvertError(QStringLiteral("El valor ingresado no es un número de documento válido."));
}

int digitValue(QChar character)
{
    // Comparing with the ASCII range also refuses the digits of other scripts.
    if (character < u'0' || character > u'9')
        raiseInvalidDocument();
    return character.unicode() - u'0';
}

struct CuitPrefixes
{
    const char* prefix;
    const char* alternative; // when the prefix gives the check digit 10
};

CuitPrefixes prefixesOfKind(int kind)
{
    switch (kind) {
    case 1: return {"30", "33"};
    case 2: return {"20", "23"};
    case 3: return {"27", "23"};
    default:
        throw EConvertError(QStringLiteral("No se puede calcular el CUIT para el tipo de persona %1: los "
                                           "tipos válidos son 1 (empresa), 2 (masculino) y 3 (femenino).")
                                .arg(kind));
    }
}

} // namespace qnUtilsUnit

bool SNToBoolean(const QString& S) { return S == u"S"; }

bool IsFlagS(const QString& S) { return SNToBoolean(S); }

QString BoolToSN(bool B) { return B ? QStringLiteral("S") : QStringLiteral("N"); }

int BoolToInt(bool B) { return B ? 1 : 0; }

QString FormatCUIT(const QString& S)
{
    if (S.size() != 11)
        return S;
    return S.left(2) + u'-' + S.mid(2, 8) + u'-' + S.right(1);
}

void CheckDNI(const QString& S)
{
    // Only the length is tested; letters pass here and are caught later by digitValue.
    if (S.size() < 6 || S.size() > 8)
        qnUtilsUnit::raiseInvalidDocument();
}

int CUITCheckDigit(const QString& Prefix, const QString& Doc)
{
    using namespace qnUtilsUnit;
    if (Prefix.size() != 2 || Doc.size() != 8)
        raiseInvalidDocument();
    const QString digits = Prefix + Doc;
    int sum = 0;
    for (int index = 0; index < 10; ++index)
        sum += digitValue(digits.at(index)) * CheckWeights[index];
    // For 20 and 12345678 the sum is 148, the remainder 5 and the digit 6. A remainder of 1 gives
    // 10, which is no single digit.
    const int remainder = sum % 11;
    return remainder == 0 ? 0 : 11 - remainder;
}

QString CUITFromDNI(int Kind, const QString& Doc)
{
    using namespace qnUtilsUnit;
    CheckDNI(Doc);
    const CuitPrefixes prefixes = prefixesOfKind(Kind);
    // CUITCheckDigit accepts exactly eight digits, so 1234567 becomes 01234567.
    const QString document = Doc.rightJustified(8, u'0');
    QString prefix = QString::fromLatin1(prefixes.prefix);
    int checkDigit = CUITCheckDigit(prefix, document);
    // Ten comes from remainder 1. Changing 20 to 23 or 30 to 33 adds 12 to the sum, giving
    // remainder 2 and digit 9; changing 27 to 23 takes off 16, giving remainder 7 and digit 4. The
    // second digit therefore always fits.
    if (checkDigit > 9) {
        prefix = QString::fromLatin1(prefixes.alternative);
        checkDigit = CUITCheckDigit(prefix, document);
    }
    return prefix + document + QString::number(checkDigit);
}

bool IsValidCUIT(const QString& S)
{
    if (S.size() != 11)
        return false;
    const int lastDigit = qnUtilsUnit::digitValue(S.at(10));
    // A computed 10 never equals a single digit, so such a prefix and document are refused
    // whatever the last digit.
    return CUITCheckDigit(S.left(2), S.mid(2, 8)) == lastDigit;
}

QString CuitRefusal(const QString& S)
{
    if (S.isEmpty())
        return {};
    bool valid = false;
    try {
        valid = IsValidCUIT(S);
    } catch (const Exception&) {
        valid = false;
    }
    return valid ? QString() : QStringLiteral("CUIT: el número %1 no es válido; revise sus dígitos.").arg(FormatCUIT(S));
}

QString GetCBUBankCode(const QString& CBU) { return CBU.size() > 2 ? CBU.left(3) : QString(); }

// More than 20 characters guarantees that all 13 from the ninth on exist, so the account number is
// never cut short.
QString GetCBUAccountNro(const QString& CBU) { return CBU.size() > 20 ? CBU.mid(8, 13) : QString(); }

bool IsSaturday(TDateTime Date) { return Date.dayOfWeekIso() == 6; }

bool IsSunday(TDateTime Date) { return Date.dayOfWeekIso() == 7; }

// The result is in the units of Rate: 36.5 a year over 30 days gives 3.
double RateForDays(int Days, double Rate) { return Rate / 365 * Days; }

double RateFor30Days(double Rate) { return RateForDays(30, Rate); }
