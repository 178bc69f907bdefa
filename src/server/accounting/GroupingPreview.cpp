/*
 * Shows which entries a grouped booking of vouchers would make, without storing them. Rows limits
 * the period to the fiscal year, collects the vouchers to group, numbers one entry per definition
 * and day or month, and then lists the posting lines that JournalEntries works out for each
 * voucher under its entry's number. Provider describes the columns and parameters and calls Rows
 * for a request, while Packet encodes the same rows for callers that already have typed arguments.
 * The order of values in Rows and of columns in Provider must stay the same.
 */
#include "server/accounting/GroupingPreview.h"

#include "common/Variant.h"
#include "server/Database.h"
#include "server/ComputedRowsProvider.h"
#include "server/ProviderSql.h"
#include "server/TableDecl.h"
#include "server/accounting/AccountingSchema.h"
#include "server/accounting/JournalEntries.h"
#include "server/accounting/LedgerQueries.h"
#include "server/vouchers/VouchersSchema.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include <tuple>

namespace GroupingPreviewDetail {

struct Account
{
    QString code, internalCode, description;
};

// Looks each account up once per preview, since the same few accounts recur across many vouchers.
// An id with no row in CBLS is remembered too, as an account with empty texts, so it isn't queried
// again.
Account accountOf(Database& database, QHash<int, Account>& known, int cblId)
{
    const auto found = known.constFind(cblId);
    if (found != known.constEnd())
        return *found;
    Account account;
    database.select(u"SELECT CBL_CODCTA, CBL_COD, CBL_DSCR FROM CBLS WHERE CBL_ID = ?"_qs, {cblId},
                    [&](const QSqlQuery& row) {
                        account = {row.value(0).toString(), row.value(1).toString(), row.value(2).toString()};
                    });
    known.insert(cblId, account);
    return account;
}

// A missing grouping type becomes 0, which Rows treats as grouping by day.
int intParam(const Variant& params, const QString& name)
{
    const Variant value = RequestParamValue(params, name);
    return value.isEmptyOrNull() ? 0 : value.toInt();
}

TDateTime dateParam(const Variant& params, const QString& name)
{
    const Variant value = RequestParamValue(params, name);
    return value.isEmptyOrNull() ? TDateTime() : value.toDateTime();
}

// A column shown as the table keeps it.
ComputedColumn asStored(const TableDecl& table, QStringView name)
{
    const TableColumn& stored = table.column(name);
    return {stored.name, stored.type, stored.size};
}

} // namespace GroupingPreviewDetail

QList<VariantArray> GroupingPreview::Rows(Database& database, int cblEjerId, TDateTime first, TDateTime last,
                                          int groupType)
{
    using namespace GroupingPreviewDetail;
    QList<VariantArray> rows;
    // Without bounds for the year there is no period to work in, so the preview is empty rather
    // than an error.
    const auto year = LedgerQueries::YearBounds(database, cblEjerId);
    if (!year)
        return rows;
    // The period asked for is cut to the year. For a year running over 2025, a request from
    // 2024-12-15 to 2025-01-31 covers 2025-01-01 to 2025-01-31, and these cut dates are the ones
    // returned in FEC_INI_QRY and FEC_FIN_QRY.
    const TDateTime from = qMax(first, year->first);
    const TDateTime to = qMin(last, year->second);
    const bool monthly = groupType == 1;

    QList<LedgerQueries::GroupingVoucher> vouchers;
    LedgerQueries::ForEachGroupingVoucher(database, from, to, [&](const LedgerQueries::GroupingVoucher& voucher) {
        vouchers.append(voucher);
    });
    // An entry per definition and day or month, numbered in the order the
    // wizard books them: by period, then definition.
    using Group = std::tuple<int, int, int, int>; // year, month, day (0 when monthly), definition
    // Setting the day to 0 puts all dates of a month in one group. Only type 1 does so; any other
    // value groups by day.
    const auto groupOf = [monthly](const LedgerQueries::GroupingVoucher& voucher) {
        int y = 0, m = 0, d = 0;
        voucher.date.decodeDate(y, m, d);
        return Group{y, m, monthly ? 0 : d, voucher.cbteDefId};
    };
    // QMap keeps its keys sorted, so the first pass collects the distinct groups and the second
    // numbers them in order. Grouping by month, definition 5 on January 3 and 20 and definition 2
    // on January 10 give two entries: number 1 for definition 2 and number 2 for definition 5. By
    // day they give three, numbered by date.
    QMap<Group, int> numbers;
    for (const auto& voucher : vouchers)
        numbers.insert(groupOf(voucher), 0);
    int next = 0;
    for (int& number : numbers)
        number = ++next;
    // Brings the rows into the order of the entry numbers. The sort is stable, so vouchers within
    // a group stay in the order the query gave them.
    std::stable_sort(vouchers.begin(), vouchers.end(),
                     [&](const auto& a, const auto& b) { return groupOf(a) < groupOf(b); });

    QHash<int, Account> accounts;
    for (const auto& voucher : vouchers) {
        const QString entity =
            database.scalar(u"SELECT OBJ_NAME FROM VW_CBTES_CBL WHERE CBTE_ID = ?"_qs, {voucher.cbteId}).toString();
        const QString description = JournalEntries::VoucherEntryDescription(database, voucher.cbteId);
        // A voucher with no postings adds no rows, though its group was already numbered above.
        for (const JournalEntries::PostingLine& line :
             JournalEntries::VoucherPostings(database, voucher.cbteId, cblEjerId)) {
            const Account account = accountOf(database, accounts, line.cblId);
            // The values are matched to Provider's columns by position alone, so a value added,
            // removed or moved here needs the same change there.
            rows.append({voucher.cbteDefId, entity, voucher.definition, voucher.classification, description,
                         line.cblId, account.code, account.internalCode, account.description, Variant(voucher.date),
                         Variant(line.debit), Variant(line.credit), cblEjerId, Variant(from), Variant(to),
                         numbers.value(groupOf(voucher))});
        }
    }
    return rows;
}

QByteArray GroupingPreview::Packet(Database& database, int cblEjerId, TDateTime first, TDateTime last, int groupType)
{
    return ComputedRowsPacket(*Provider(), Rows(database, cblEjerId, first, last, groupType));
}

std::shared_ptr<const ProviderDecl> GroupingPreview::Provider()
{
    using namespace GroupingPreviewDetail;
    // Built on the first call and shared by later ones. The texts copied from tables take their
    // type and width from the table declarations, so they follow any change there. The callback
    // ignores the session user: the rows depend only on the four parameters and the database.
    static const std::shared_ptr<const ProviderDecl> provider = ComputedRowsProvider(
        u"prCblAsiAgrupDet"_qs,
        {{u"CBTEDEF_ID"_qs, ftInteger},
         {u"OBJ_NAME"_qs, ftString, 170},
         asStored(Tables::CbteDef(), u"CBTE_DSCR"),
         asStored(Tables::CbtesClasif(), u"CBTE_CLASIF"),
         {u"COMPROBANTE"_qs, ftString, 200},
         {u"CBL_ID"_qs, ftInteger},
         asStored(Tables::Cbls(), u"CBL_CODCTA"),
         asStored(Tables::Cbls(), u"CBL_COD"),
         asStored(Tables::Cbls(), u"CBL_DSCR"),
         {u"FECHA"_qs, ftDateTime},
         {u"IMP_DEBE"_qs, ftBCD},
         {u"IMP_HABER"_qs, ftBCD},
         {u"CBL_EJER_ID"_qs, ftInteger},
         {u"FEC_INI_QRY"_qs, ftDateTime},
         {u"FEC_FIN_QRY"_qs, ftDateTime},
         {u"NRO_ASI"_qs, ftInteger}},
        {{u"CBL_EJER_ID"_qs, ftInteger},
         {u"FEC_INI"_qs, ftDate},
         {u"FEC_FIN"_qs, ftDate},
         {u"CBL_ASI_GRP_TYPE_ID"_qs, ftInteger}},
        [](Database& database, const Variant& params, const SessionUser*) {
            return Rows(database, intParam(params, u"CBL_EJER_ID"_qs), dateParam(params, u"FEC_INI"_qs),
                        dateParam(params, u"FEC_FIN"_qs), intParam(params, u"CBL_ASI_GRP_TYPE_ID"_qs));
        });
    return provider;
}
