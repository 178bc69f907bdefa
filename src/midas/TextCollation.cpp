/*
 * Orders texts and variants, giving -1, 0 or 1. CompareValues first tries a direct comparison of
 * two equal integer or currency kinds, then ranks the values by family, and within one family
 * picks the matching comparison; texts go to CompareText and arrays come back to CompareValues
 * element by element. CompareText and TextSortKey use the same per-thread pair of collators, so
 * keys and comparisons follow the same rules.
 */
#include "midas/TextCollation.h"

#include <QCollator>
#include <QLocale>

#include <cmath>

namespace TextCollationUnit {

// QCollator must not be shared between threads, so each thread builds its own
// pair once.
QCollator& collator(bool caseInsensitive)
{
    thread_local QCollator sensitive = [] {
        QCollator c(QLocale(QLocale::Spanish, QLocale::Argentina));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    thread_local QCollator insensitive = [] {
        QCollator c(QLocale(QLocale::Spanish, QLocale::Argentina));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    // The reference belongs to the calling thread and must not be handed to another one.
    return caseInsensitive ? insensitive : sensitive;
}

int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

template <typename T>
int compareOrdered(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

// NaN sorts before every number so that sorting stays a strict order.
int compareReals(long double a, long double b)
{
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    // NaN against 5 compares false with true and gives -1; two NaNs give 0.
    if (aNan || bNan)
        return compareOrdered(!aNan, !bNan);
    return compareOrdered(a, b);
}

// The order of the enumerators is the order between kinds, because CompareValues compares their
// integer values: a number (2) comes before a text (3).
enum class Family { Empty, Boolean, Number, Text, Bytes, Array, Object };

Family familyOf(const Variant& v)
{
    switch (v.type()) {
    case VarType::Unassigned:
    case VarType::Null: return Family::Empty;
    case VarType::Boolean: return Family::Boolean;
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Double:
    case VarType::Currency:
    case VarType::DateTime: return Family::Number;
    case VarType::String: return Family::Text;
    case VarType::Bytes: return Family::Bytes;
    case VarType::Array: return Family::Array;
    case VarType::Object: return Family::Object;
    }
    return Family::Object;
}

// Integers and currencies in ten-thousandths: exact.
__int128 exactTenThousandths(const Variant& v)
{
    if (v.type() == VarType::Currency)
        return v.toCurrency().raw();
    // Widened before multiplying, since a large Int64 times the scale does not fit 64 bits.
    // Integer 3 becomes 30000, and Currency 3.5 is already 35000.
    return __int128(v.toInt64()) * Currency::Scale;
}

int compareNumbers(const Variant& a, const Variant& b)
{
    const bool aDate = a.type() == VarType::DateTime;
    const bool bDate = b.type() == VarType::DateTime;
    if (aDate && bDate)
        return compareOrdered(a.toDateTime().toMSecs(), b.toDateTime().toMSecs());
    if (aDate || bDate || a.type() == VarType::Double || b.type() == VarType::Double) {
        // A double is compared with the double nearest to the other value, so
        // that a Currency 0.1 equals the Double 0.1.
        return compareReals(a.toDouble(), b.toDouble());
    }
    return compareOrdered(exactTenThousandths(a), exactTenThousandths(b));
}

} // namespace TextCollationUnit

int CompareText(QStringView a, QStringView b, bool caseInsensitive)
{
    const int collated = TextCollationUnit::sign(TextCollationUnit::collator(caseInsensitive).compare(a, b));
    if (collated != 0 || caseInsensitive)
        return collated;
    // Distinct texts can collate as equal, for instance an accented letter against its base letter
    // plus a combining accent. Comparing the code units breaks the tie, so 0 is left for identical
    // texts.
    return TextCollationUnit::sign(a.compare(b, Qt::CaseSensitive));
}

QCollatorSortKey TextSortKey(const QString& text, bool caseInsensitive)
{
    return TextCollationUnit::collator(caseInsensitive).sortKey(text);
}

int CompareValues(const Variant& a, const Variant& b, bool caseInsensitive)
{
    using namespace TextCollationUnit;
    // Values of one exact kind, the usual case in an index, compare directly.
    if (a.type() == b.type()) {
        switch (a.type()) {
        case VarType::Integer:
        case VarType::Int64: return compareOrdered(a.toInt64(), b.toInt64());
        case VarType::Currency: return compareOrdered(a.toCurrency().raw(), b.toCurrency().raw());
        default: break;
        }
    }
    const Family fa = familyOf(a);
    const Family fb = familyOf(b);
    if (fa != fb)
        return compareOrdered(int(fa), int(fb));
    switch (fa) {
    case Family::Empty: return 0;
    case Family::Boolean: return compareOrdered(a.toBool(), b.toBool());
    case Family::Number: return compareNumbers(a, b);
    case Family::Text: return CompareText(a.toString(), b.toString(), caseInsensitive);
    case Family::Bytes: {
        const QByteArray ba = a.toBytes();
        const QByteArray bb = b.toBytes();
        return sign(ba.compare(bb));
    }
    case Family::Array: {
        const VariantArray& la = a.array();
        const VariantArray& lb = b.array();
        // The first differing element decides. When one array is a prefix of the other the shorter
        // comes first, so {1, 2} sorts before {1, 2, 0}.
        for (qsizetype i = 0; i < la.size() && i < lb.size(); ++i) {
            if (const int c = CompareValues(la[i], lb[i], caseInsensitive))
                return c;
        }
        return compareOrdered(la.size(), lb.size());
    }
    // Objects compare by address: 0 means the same object, and the order between two objects has
    // no meaning beyond the current run.
    case Family::Object: return compareOrdered(a.toObject().get(), b.toObject().get());
    }
    return 0;
}
