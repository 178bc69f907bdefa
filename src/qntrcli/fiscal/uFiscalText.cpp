/*
 * Prepares text for a fiscal printer by two independent routes: one filters characters, the other
 * alters a word the printer reacts to. Both consult IsFiscalSeparator, so a character added there
 * is kept in sanitized text and also skipped between the letters of that word.
 */
#include "qntrcli/fiscal/uFiscalText.h"

namespace FiscalTextUnit {

QChar foldAccent(QChar C)
{
    switch (C.unicode()) {
    case 0xE1: return u'a';
    case 0xE9: return u'e';
    case 0xED: return u'i';
    case 0xF3: return u'o';
    case 0xFA: return u'u';
    case 0xC1: return u'A';
    case 0xC9: return u'E';
    case 0xCD: return u'I';
    case 0xD3: return u'O';
    case 0xDA: return u'U';
    case 0xF1: return u'n';
    case 0xD1: return u'N';
    // A null character means "no replacement", and SanitizeFiscalText then drops the original:
    // "Muñoz" becomes "Munoz", but "Agüero" becomes "Agero".
    default: return QChar();
    }
}

bool isPlainAlnum(QChar C)
{
    const char16_t c = C.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isLetterO(QChar Upper)
{
    return Upper == u'O' || Upper == u'0';
}

} // namespace FiscalTextUnit

bool IsFiscalSeparator(QChar C)
{
    switch (C.unicode()) {
    case u' ':
    case u'%':
    case u'(':
    case u')':
    case u',':
    case u'-':
    case u'.':
    case u'/':
    case u';':
    case u'\\':
    case 127:
        return true;
    default:
        return false;
    }
}

QString SanitizeFiscalText(const QString& Text)
{
    using namespace FiscalTextUnit;
    QString result;
    result.reserve(Text.size());
    for (const QChar c : Text) {
        if (isPlainAlnum(c) || IsFiscalSeparator(c))
            result += c;
        else if (const QChar folded = foldAccent(c); !folded.isNull())
            result += folded;
    }
    return result;
}

QString DefuseTotalWord(const QString& Text)
{
    using namespace FiscalTextUnit;
    QString result = Text;
    // Counts the letters of the word matched so far. Separators leave it unchanged, so "T.0-TAL"
    // becomes "T.0-TAI".
    int state = 0;
    // Runs one step past the end so that an L in last place is still replaced.
    for (qsizetype i = 0; i <= result.size(); ++i) {
        if (state == 5) {
            // The character right after the L is not examined.
            result[i - 1] = u'I';
            state = 0;
            continue;
        }
        if (i == result.size())
            break;
        const QChar c = result.at(i).toUpper();
        if (state == 0) {
            if (c == u'T')
                state = 1;
            continue;
        }
        // An O after the second T returns to state 2, so "TOTOTAL" is still recognised.
        if (state == 1 && isLetterO(c))
            state = 2;
        else if (state == 2 && c == u'T')
            state = 3;
        else if (state == 3 && c == u'A')
            state = 4;
        else if (state == 3 && isLetterO(c))
            state = 2;
        else if (state == 4 && c == u'L')
            state = 5;
        else if (!IsFiscalSeparator(c))
            state = 0;
    }
    return result;
}
