#pragma once

#include "common/Variant.h"

#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

// Text ordering as a Spanish reader expects it (es_AR): accents sort with
// their letter, "ñ" after "n". The case-insensitive mode ignores case only;
// accents still count. The case-sensitive mode orders by the same rules and
// calls two texts equal only when they are identical.
int CompareText(QStringView a, QStringView b, bool caseInsensitive);

// A key whose comparison gives the order of CompareText, for sorting many texts
// without collating each pair again. In case-sensitive mode two different
// texts may still have equal keys; CompareText decides between them.
QCollatorSortKey TextSortKey(const QString& text, bool caseInsensitive);

// The ordering of index keys and searches: Null and Unassigned first (and equal
// to each other), numbers by value across their kinds, dates by millisecond,
// False before True, texts by CompareText, bytes bytewise. A date against a
// number compares as days. Other kinds that differ keep a fixed order of
// kinds (booleans, numbers and dates, texts, bytes, arrays, objects).
int CompareValues(const Variant& a, const Variant& b, bool caseInsensitive);
