/*
 * Records date-control periods for pairs of entity (BZO_ID) and voucher type, and declares the
 * lists that read them back. The call decodes the clerk's marked list, checks each pair and adds a
 * row where the period differs from the one in force. Rows are only added here, never changed, so
 * the row with the highest CBTE_CTRLFEC_ID is the period in force and the earlier ones remain as
 * history. Both latestPeriod and the definition's provider depend on that rule.
 */
#include "server/vouchers/DateControlPeriods.h"

#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/vouchers/DateControlSchema.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>

namespace DateControlPeriodsDetail {

// The types the clerk marked, as [BZO_ID, CBTETIPO_ID] pairs.
QList<QPair<int, int>> markedTypes(const Variant& argument)
{
    // The list has to arrive as an encoded packet of full rows; a delta is refused because it
    // would carry only the changes.
    if (argument.type() != VarType::Bytes)
        throw Exception(u"La lista de comprobantes enviada no es un paquete de datos."_qs);
    const DataPacket packet = decodePacket(argument.toBytes());
    if (packet.isDelta)
        throw Exception(u"Se esperaba la lista de comprobantes, no sus cambios."_qs);
    const RecordStore& store = packet.levels.front().store;
    const int bzo = store.indexOf(u"BZO_ID");
    const int type = store.indexOf(u"CBTETIPO_ID");
    const int mark = store.indexOf(u"SELEC");
    // A negative index means the column is absent, and the loop below uses all three for every
    // row.
    if (bzo < 0 || type < 0 || mark < 0)
        throw Exception(u"La lista de comprobantes debe traer BZO_ID, CBTETIPO_ID y SELEC."_qs);
    QList<QPair<int, int>> marked;
    for (int row = 0; row < store.rowCount(); ++row) {
        const auto id = RecordStore::RowId(row);
        // Only an exact "S" marks a row; Null or any other text skips it before its ids are looked
        // at, so unmarked rows may lack them.
        if (store.isNull(id, mark) || store.value(id, mark).toString() != u"S")
            continue;
        if (store.isNull(id, bzo) || store.isNull(id, type))
            throw Exception(u"Un comprobante marcado no indica su entidad o su tipo."_qs);
        marked.append({store.value(id, bzo).toInt(), store.value(id, type).toInt()});
    }
    return marked;
}

// The period of the type in force (its latest), as "YYYY-MM-DD" texts; empty
// when none was recorded.
QPair<QString, QString> latestPeriod(Database& database, int bzo, int type)
{
    QPair<QString, QString> period;
    // The latest is the last recorded, not the one with the latest dates: if February is recorded
    // and then January, January is in force.
    database.select(u"SELECT FEC_INI, FEC_FIN FROM CBTE_CTRLFEC WHERE BZO_ID = ? AND CBTETIPO_ID = ? "
                    "ORDER BY CBTE_CTRLFEC_ID DESC LIMIT 1"_qs,
                    {bzo, type}, [&](const QSqlQuery& row) {
                        // Both dates are brought to the server's text form because the caller
                        // compares them as strings with the requested period.
                        period = {SqlDialect::dateText(database.dialect().fromSqlValue(row.value(0), ftDate, u"FEC_INI"_qs).toDateTime()),
                                  SqlDialect::dateText(database.dialect().fromSqlValue(row.value(1), ftDate, u"FEC_FIN"_qs).toDateTime())};
                    });
    return period;
}

// Only system administrators may record periods, and that is checked before any argument is read.
// The arguments are all validated before the write transaction opens.
Variant genCbteCtrlFec(CallContext& context)
{
    if (!context.user->inGroup(SysAdminGroup))
        throw Exception(u"No tiene permiso para efectuar esta operación."_qs);
    const QString first = CallDateArgument(context, 1);
    const QString last = CallDateArgument(context, 2);
    // Text comparison follows date order because the year comes first, then month and day. Equal
    // dates pass and give a one-day period.
    if (first > last)
        throw Exception(u"La fecha de inicio debe ser menor a la fecha de fin del período"_qs);
    const QList<QPair<int, int>> marked = markedTypes(CallArgument(context, 3));
    if (marked.isEmpty())
        throw Exception(u"Debe seleccionar al menos un comprobante."_qs);
    // Taken once, so all the rows of one call carry the same FEC_ALTA.
    const QString now = SqlDialect::dateTimeText(TDateTime::now());
    context.database.writeTransaction([&] {
        for (const auto& [bzo, type] : marked) {
            // The pair comes from the client's packet, so it must match at least one voucher
            // definition before a period is stored for it.
            if (context.database.scalar(u"SELECT COUNT(*) FROM CBTE_DEF WHERE BZO_ID = ? AND CBTETIPO_ID = ?"_qs,
                                        {bzo, type}).toInt() == 0)
                throw Exception(u"La entidad %1 no tiene comprobantes del tipo %2."_qs.arg(bzo).arg(type));
            // The period in force already is this one: recording it again changes nothing.
            if (latestPeriod(context.database, bzo, type) == qMakePair(first, last))
                continue;
            // A pair marked twice is stored once: on its second turn latestPeriod already finds
            // the row inserted here.
            context.database.exec(u"INSERT INTO CBTE_CTRLFEC (BZO_ID, CBTETIPO_ID, FEC_INI, FEC_FIN, USR_ID, FEC_ALTA) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"_qs,
                                  {bzo, type, first, last, context.user->userId, now});
        }
    });
    return Variant();
}

} // namespace DateControlPeriodsDetail

// Gives at most one row, the period in force for the definition's entity and type; definitions
// that share both share the period. With none recorded MAX yields Null, which equals no id, and
// the list is empty.
std::shared_ptr<const ProviderDecl> DefinitionDateControlProvider()
{
    // Both of the client's parameters name the definition; the first one's
    // value serves the one mark.
    return ProviderBuilder(u"prCbteCtrlFec", Tables::CbteCtrlFec(), u"CTRL")
        .take({u"CBTE_CTRLFEC_ID", u"BZO_ID", u"CBTETIPO_ID", u"FEC_INI", u"FEC_FIN"})
        .where(u"CTRL.CBTE_CTRLFEC_ID = (SELECT MAX(X.CBTE_CTRLFEC_ID) FROM CBTE_CTRLFEC X "
               "JOIN CBTE_DEF D ON D.BZO_ID = X.BZO_ID AND D.CBTETIPO_ID = X.CBTETIPO_ID "
               "WHERE D.CBTEDEF_ID = :CBTEDEF_ID)")
        .param(u"CBTEDEF_ID", ftSmallint)
        .readOnly()
        .build();
}

// Lists every recorded period, superseded ones included, with the names of its entity and type;
// FEC_ALTA tells when each was stored.
std::shared_ptr<const ProviderDecl> DateControlPeriodsProvider()
{
    return ProviderBuilder(u"prCbteCtrlFec", Tables::CbteCtrlFec(), u"CTRL")
        .join(u"JOIN BIZ_OBJ BO ON BO.BZO_ID = CTRL.BZO_ID JOIN CBTE_TIPOS T ON T.CBTETIPO_ID = CTRL.CBTETIPO_ID")
        .take({u"CBTE_CTRLFEC_ID", u"BZO_ID"})
        .computed(u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50)
        .take({u"CBTETIPO_ID"})
        .computed(u"CBTE_DSCR", u"T.CBTE_TIPO", ftString, 50)
        .take({u"FEC_INI", u"FEC_FIN", u"FEC_ALTA"})
        .readOnly()
        .build();
}

void AddDateControlCalls(ServerModule& module)
{
    // The handler reads these by position, as arguments 1 to 3, so their order here must match it.
    AddVoucherCall(module, 9, u"GenCbteCtrlFec", {u"FecIni", u"FecFin", u"CbteTipos"},
                   DateControlPeriodsDetail::genCbteCtrlFec);
}
