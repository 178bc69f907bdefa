#pragma once

#include <QStringView>
#include <QtGlobal>

// Field names are matched without regard to case, which costs a folding of
// both texts per comparison; a packet's names are matched often enough (every
// field a dataset binds, every column an apply writes) for that to show.
// This key lets most candidates be passed over on a number alone: two names
// equal without regard to case have the same key whenever both are plain
// ASCII. NonAsciiName marks a name outside ASCII (a folding can make one equal
// to an ASCII name: the Kelvin sign and "k"), which is always compared whole.
inline constexpr quint32 NonAsciiName = 0;

inline quint32 FieldNameKey(QStringView name)
{
    quint32 hash = 2166136261u;
    for (const QChar c : name) {
        char16_t unit = c.unicode();
        if (unit >= 0x80)
            return NonAsciiName;
        if (unit >= u'A' && unit <= u'Z')
            unit = char16_t(unit + (u'a' - u'A'));
        hash = (hash ^ unit) * 16777619u;
    }
    return hash | 1u;
}

// Whether two names with these keys may be equal without regard to case.
inline bool MayBeSameFieldName(quint32 a, quint32 b)
{
    return a == b || a == NonAsciiName || b == NonAsciiName;
}
