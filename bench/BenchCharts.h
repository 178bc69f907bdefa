/*
 * Writes one chart into the database from the top down: the plan row, the code width of its three
 * levels, the root account, then each title followed at once by its accounts. The order is needed
 * because a row stores the keys of the rows above it, which exist only once those are inserted. No
 * transaction is opened here.
 */
#pragma once

#include "server/Database.h"

#include <utility>

// A chart of digits 1, 2 and 5 for the benchmarks: one root, titles under it
// and 999 accounts under each title (which take entries); 2 titles make about
// 2,000 accounts, 20 about 20,000.
inline void seedChart(Database& db, int chart, int titles)
{
    db.exec(u"INSERT INTO CBL_PLANES (CBL_PLAN_ID, CBL_PLAN, CBL_CODCTA_EDIT, DEFECTO) VALUES (?, ?, 'N', 'N')"_qs,
            {chart, u"Medición %1"_qs.arg(chart)});
    // These widths must match the codes built below: 1, 2 and 5 digits make "1.03.00012".
    for (const auto& [level, digits] : {std::pair{1, 1}, {2, 2}, {3, 5}})
        db.exec(u"INSERT INTO CBL_PLANES_DET (CBL_PLAN_ID, NIVEL, DIGITO, SEPARADOR) VALUES (?, ?, ?, '.')"_qs,
                {chart, level, digits});
    const QString insert = u"INSERT INTO CBLS (CBL_DSCR, CBL_CODCTA, CBL_COD, RECIBE_ASIENTO, ACTIVA, PARENT_ID, "
                           "ROOT_ID, NRO_NIVEL, CBL_PLAN_ID) VALUES (?, ?, ?, ?, 'S', ?, ?, ?, ?)"_qs;
    const QVariant root = db.insertReturning(insert, {u"Activo"_qs, u"1.00.00000"_qs, QVariant(), u"N"_qs, QVariant(),
                                                      QVariant(), 1, chart},
                                             u"CBL_ID"_qs);
    // The root is its own ROOT_ID, and its key is known only after the insert, so a second
    // statement fills it in.
    db.exec(u"UPDATE CBLS SET ROOT_ID = CBL_ID WHERE CBL_ID = ?"_qs, {root});
    for (int title = 1; title <= titles; ++title) {
        // Title 3 gives "1.03" and its account 12 "1.03.00012". Padding does not cut, so from
        // title 100 on the code would outgrow the two digits of level 2.
        const QString titleCode = u"1.%1"_qs.arg(title, 2, 10, QChar(u'0'));
        const QVariant parent = db.insertReturning(
            insert, {u"Rubro %1"_qs.arg(title), titleCode + u".00000"_qs, QVariant(), u"N"_qs, root, root, 2, chart},
            u"CBL_ID"_qs);
        for (int account = 1; account <= 999; ++account)
            db.exec(insert, {u"Cuenta %1 %2"_qs.arg(title).arg(account),
                             titleCode + u".%1"_qs.arg(account, 5, 10, QChar(u'0')), QVariant(), u"S"_qs, parent, root, 3,
                             chart});
    }
}
