#include "server/RdmMDB.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/ReadOnlyRunner.h"
#include "server/accounting/AccountingProviders.h"
#include "server/core/RecordSetQuery.h"

#include <QHash>

namespace RdmMDBDetail {

struct PendingCall
{
    int number;
    const char16_t* name;
};

constexpr PendingCall Pending[] = {
    {1, u"GenCbteCblAsi"},        {2, u"GetCblCtaSaldo"},         {3, u"GetCblEjerFecIni"},
    {5, u"GetLastCblCod"},        {7, u"GetCblEjerDscr"},         {9, u"GetCblEjerFecFin"},
    {10, u"GetCblCodCta"},        {11, u"IsCblRecibeAsientos"},   {12, u"HasCblAsientos"},
    {13, u"IsCblHoja"},           {14, u"ExistsCblCodCta"},       {15, u"GetCblPlanMaxNivel"},
    {16, u"GetCbteCblAsiID"},     {18, u"GetCblGrupoDscr"},       {19, u"DeleteCblAsi"},
    {20, u"CheckCblEjerRango"},   {21, u"CheckCblEjerEstado"},    {22, u"HasCblEjerAsientos"},
    {23, u"IsCblPlanCodEditable"}, {24, u"IsCblActiva"},          {25, u"IsCblPlanUsado"},
    {26, u"GetCblPlanID"},        {27, u"DeleteCbteCblAsi"},      {28, u"GenCblAsiAgrupDia"},
    {29, u"DeleteCblAsiAgrup"},   {30, u"GetCblAsiAgrupCbtes"},   {31, u"GenCblAsiAgrupMes"},
    {32, u"GetCblMayorCbtes"},    {34, u"SetCbtesGenAsi"},        {35, u"IsCblSubPeriodoCerrado"},
    {36, u"GetCbteCblAsiDscr"},
};

// Journal entries belong to this group.
constexpr int JournalEntriesGroup = 7;

} // namespace RdmMDBDetail

RdmMDB::RdmMDB() : ServerModule(u"rdmMDB"_qs)
{
    using namespace RdmMDBDetail;
    for (const auto& provider : AccountingProviders())
        addProvider(provider);
    addProvider(JournalEntryProvider(), {JournalEntriesGroup});
    const QString sid = u"SessionID"_qs;
    addCall({4, u"GetCblEjerID"_qs, {sid, u"Estado"_qs}, CallSession::FirstArgument, -1, GetCblEjerID});
    addCall({6, u"GetNextCblModelNro"_qs, {sid}, CallSession::FirstArgument, -1, GetNextCblModelNro});
    addCall({17, u"GetBzoItems"_qs, {sid, u"BzoID"_qs}, CallSession::FirstArgument, -1, GetBzoItems});
    addCall({33, u"GetDefaultCblPlanID"_qs, {sid}, CallSession::FirstArgument, -1, GetDefaultCblPlanID});
    for (const PendingCall& pending : Pending) {
        const QString name = QString::fromUtf16(pending.name);
        addCall({pending.number, name, {}, CallSession::FirstArgument, -1, [name](CallContext&) -> Variant {
                     throw Exception(u"La llamada %1 de rdmMDB no está disponible en este servidor."_qs.arg(name));
                 }});
    }
}

const QList<int>& RdmMDB::PendingCalls()
{
    static const QList<int> numbers = [] {
        QList<int> result;
        for (const RdmMDBDetail::PendingCall& pending : RdmMDBDetail::Pending)
            result.append(pending.number);
        return result;
    }();
    return numbers;
}

Variant RdmMDB::GetCblEjerID(CallContext& context)
{
    const QVariant year = context.database.scalar(
        u"SELECT CBL_EJER_ID FROM CBL_EJERCICIOS WHERE CBL_EJER_EST_ID = ? ORDER BY FEC_INI DESC, CBL_EJER_ID DESC"_qs,
        {context.arguments[1].isEmptyOrNull() ? 0 : context.arguments[1].toInt()});
    return year.isValid() ? year.toInt() : -1;
}

Variant RdmMDB::GetNextCblModelNro(CallContext& context)
{
    return context.database.scalar(u"SELECT COALESCE(MAX(NRO_MODELO), 0) + 1 FROM CBL_MODELOS"_qs).toInt();
}

// Only the query stored for the kind runs; the client names the kind, never SQL.
Variant RdmMDB::GetBzoItems(CallContext& context)
{
    const int kind = context.arguments[1].isEmptyOrNull() ? 0 : context.arguments[1].toInt();
    const QString sql =
        context.database.scalar(u"SELECT SQL_TEXT FROM CBL_BZO_SQL WHERE BZO_ID = ?"_qs, {kind}).toString().trimmed();
    if (sql.isEmpty())
        throw Exception(u"El objeto de negocio %1 no tiene una consulta de instancias guardada."_qs.arg(kind));
    QHash<QString, Variant> parameters;
    if (ReadOnlyRunner::parameterNames(sql).contains(u"BZO_ID"_qs))
        parameters.insert(u"BZO_ID"_qs, kind);
    ReadOnlyRunner runner(context.database);
    return Variant(ReadOnlyRowsPacket(runner.select(sql, parameters)));
}

Variant RdmMDB::GetDefaultCblPlanID(CallContext& context)
{
    const QVariant plan = context.database.scalar(
        u"SELECT CBL_PLAN_ID FROM CBL_PLANES WHERE DEFECTO = 'S' ORDER BY CBL_PLAN_ID"_qs);
    return plan.isValid() ? plan.toInt() : 0;
}
