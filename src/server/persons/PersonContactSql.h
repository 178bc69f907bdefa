#pragma once

#include <QString>
#include <QStringView>

// SQL pieces that read a person's default contact data in a provider's select,
// for a row that carries the person's PER_ID under the alias owner.
namespace PersonContactSql {

// Joins the default address row as DOM, its LOCALIDADES and PROVINCIAS, and
// the person's IVA_CLASIF (owner's row joined as PERSONAS).
QString DefaultAddressJoin(QStringView owner);
// The joined default address as one text: street, number, floor and flat.
QString Address();
// The column of the person's default row of table (PER_TEL, PER_MAIL...).
QString DefaultOf(QStringView table, QStringView column, QStringView owner);

} // namespace PersonContactSql
