#include "server/accounting/GroupingPreview.h"

#include "common/Variant.h"
#include "server/Database.h"
#include "server/ReadOnlyRunner.h"
#include "server/accounting/JournalEntries.h"
#include "server/accounting/LedgerQueries.h"
#include "server/core/RecordSetQuery.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include <tuple>

namespace GroupingPreviewDetail {

struct Account
{
    QString code, internalCode, description;
};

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

} // namespace GroupingPreviewDetail

QByteArray GroupingPreview::Rows(Database& database, int cblEjerId, TDateTime first, TDateTime last, int groupType)
{
    using namespace GroupingPreviewDetail;
    ReadOnlyRows rows;
    rows.columns = {u"CBTEDEF_ID"_qs, u"OBJ_NAME"_qs,    u"CBTE_DSCR"_qs,   u"CBTE_CLASIF"_qs,
                    u"COMPROBANTE"_qs, u"CBL_ID"_qs,     u"CBL_CODCTA"_qs,  u"CBL_COD"_qs,
                    u"CBL_DSCR"_qs,   u"FECHA"_qs,       u"IMP_DEBE"_qs,    u"IMP_HABER"_qs,
                    u"CBL_EJER_ID"_qs, u"FEC_INI_QRY"_qs, u"FEC_FIN_QRY"_qs, u"NRO_ASI"_qs};
    const auto year = LedgerQueries::YearBounds(database, cblEjerId);
    if (!year)
        return ReadOnlyRowsPacket(rows);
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
    const auto groupOf = [monthly](const LedgerQueries::GroupingVoucher& voucher) {
        int y = 0, m = 0, d = 0;
        voucher.date.decodeDate(y, m, d);
        return Group{y, m, monthly ? 0 : d, voucher.cbteDefId};
    };
    QMap<Group, int> numbers;
    for (const auto& voucher : vouchers)
        numbers.insert(groupOf(voucher), 0);
    int next = 0;
    for (int& number : numbers)
        number = ++next;
    std::stable_sort(vouchers.begin(), vouchers.end(),
                     [&](const auto& a, const auto& b) { return groupOf(a) < groupOf(b); });

    QHash<int, Account> accounts;
    for (const auto& voucher : vouchers) {
        const QString entity =
            database.scalar(u"SELECT OBJ_NAME FROM VW_CBTES_CBL WHERE CBTE_ID = ?"_qs, {voucher.cbteId}).toString();
        const QString description = JournalEntries::VoucherEntryDescription(database, voucher.cbteId);
        for (const JournalEntries::PostingLine& line :
             JournalEntries::VoucherPostings(database, voucher.cbteId, cblEjerId)) {
            const Account account = accountOf(database, accounts, line.cblId);
            rows.rows.append({voucher.cbteDefId, entity, voucher.definition, voucher.classification, description,
                              line.cblId, account.code, account.internalCode, account.description,
                              Variant(voucher.date), Variant(line.debit), Variant(line.credit), cblEjerId,
                              Variant(from), Variant(to), numbers.value(groupOf(voucher))});
        }
    }
    return ReadOnlyRowsPacket(rows);
}
