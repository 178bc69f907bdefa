#pragma once

#include <QStringView>
#include <QVariant>
#include <QVariantList>

class Database;

// The stored head of a voucher a save wrote, with its definition's, its
// type's and its book's columns, as the checks that end the save read it:
// read once for all of them while the save writes nothing between two
// checks, and again after it writes anything. Each value is what
// Database::select gives of its column; amounts are texts (exact), and the
// definition's, type's and book's columns are DEF_PRC_ID, BZO_ID,
// CBTETIPO_ID, SIGNO and CANT_DEC.
class SavedVoucherHead
{
public:
    static SavedVoucherHead of(Database& database, qint64 cbteId);

    // False when there is no such voucher (or it has no definition).
    bool found() const { return !m_values.isEmpty(); }
    QVariant value(QStringView column) const;

private:
    QVariantList m_values;
};
