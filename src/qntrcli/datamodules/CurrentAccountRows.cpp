/*
 * Turns the server's flat imputation rows into statement rows. Column positions and copy plans are
 * resolved first, then one pass over the source takes a voucher's group at a time: a voucher row
 * from the group's first source row, followed by a row for each imputation in the group. Two
 * balances run along, one restarted for each voucher and one carried through the whole statement.
 * The pass relies on a voucher's rows being adjacent, since a group ends at the first row that
 * does not match.
 */
#include "qntrcli/datamodules/CurrentAccountRows.h"

#include "common/Currency.h"
#include "common/Variant.h"
#include "midas/DataSetErrors.h"
#include "packet/PacketCells.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace CurrentAccountRowsUnit {

using RowId = RecordStore::RowId;
using Names = std::vector<std::pair<QString, QString>>;

// The definition of a reversal: its imputation shows the reversing voucher.
constexpr int ReversalCbteDefID = 72;
// The voucher type whose imputations raise the balance.
constexpr int DebitNoteTipoID = 2;

// A missing column raises here. AppendCurrentAccountRows resolves its columns before it appends
// anything, so a layout that does not fit leaves the statement without new rows.
int column(const RecordStore& store, const QString& name)
{
    const int index = store.indexOf(name);
    if (index < 0)
        RaiseFieldNotFound(name);
    return index;
}

// For columns that have the same name on both sides.
Names same(const QStringList& names)
{
    Names pairs;
    for (const QString& name : names)
        pairs.emplace_back(name, name);
    return pairs;
}

// The operands are standard library types, so argument-dependent lookup does not find this
// operator; code outside the namespace needs the using directive.
Names operator+(Names first, const Names& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Copied into voucher rows and imputation rows alike, so both carry the same parent reference.
const QStringList ParentFields{u"CBTE_PARENT_ID"_qs,    u"CBTE_PARENT_DSCR"_qs, u"CBTE_PARENT_CLASIF"_qs,
                               u"CBTE_PARENT_PTOVTA"_qs, u"CBTE_PARENT_NRO"_qs,  u"CBTE_PARENT_LETRA"_qs,
                               u"CBTE_PARENT_CUOTAS"_qs};

// The columns of the voucher an imputation row shows, from the source's
// columns of the applying or the reversing voucher.
Names shownVoucher(const QString& prefix)
{
    Names pairs;
    // The prefix goes before the source name: with CBTE_APLIC_, CBTE_NRO is read from
    // CBTE_APLIC_NRO and CBTE_ID from CBTE_APLIC_CBTE_ID. FEC_VENC is filled from the issue date,
    // so an imputation row shows the same day in both date columns.
    for (const auto& [target, source] : {std::pair{u"CBTE_ID", u"CBTE_ID"}, std::pair{u"CBTEDEF_ID", u"CBTEDEF_ID"},
                                         std::pair{u"CBTETIPO_ID", u"CBTETIPO_ID"},
                                         std::pair{u"CBTE_EST_ID", u"CBTE_EST_ID"},
                                         std::pair{u"CBTECLASIF_ID", u"CBTECLASIF_ID"},
                                         std::pair{u"FEC_EMISION", u"FEC_EMISION"},
                                         std::pair{u"FEC_VENC", u"FEC_EMISION"}, std::pair{u"CBTE_DSCR", u"DSCR"},
                                         std::pair{u"CBTE_CLASIF", u"CLASIF"}, std::pair{u"CBTE_PTOVTA", u"PTOVTA"},
                                         std::pair{u"CBTE_NRO", u"NRO"}, std::pair{u"CBTE_LETRA", u"LETRA"}})
        pairs.emplace_back(QString::fromUtf16(target), prefix + QString::fromUtf16(source));
    return pairs;
}

// Cells copied from columns of the source rows to columns of the statement's
// (target, source), found once: cells of one kind travel as they are stored.
class Cells
{
public:
    // The positions found here belong to these two layouts, so copy must be given stores with the
    // same columns in the same order.
    Cells(const RecordStore& From, const RecordStore& To, const Names& Pairs)
    {
        for (const auto& [target, source] : Pairs) {
            Pair pair{column(From, source), column(To, target), false};
            const TFieldType from = From.field(pair.from).type;
            const TFieldType to = To.field(pair.to).type;
            const CellKind kind = CellKindOf(from);
            // A direct copy needs the same cell kind on both sides, and integers need the same
            // field type as well. Other pairs are converted through a Variant.
            pair.asStored = kind == CellKindOf(to) && kind != CellKind::None && (kind != CellKind::Integer || from == to);
            m_pairs.push_back(pair);
        }
    }

    // Into a new row: its cells are all null.
    void copy(const RecordStore& From, RowId FromRow, RecordStore& To, RowId ToRow) const
    {
        // A null source cell is skipped, which leaves the target cell as it was.
        for (const Pair& pair : m_pairs) {
            if (From.isNull(FromRow, pair.from))
                continue;
            if (!pair.asStored)
                To.setValue(ToRow, pair.to, From.value(FromRow, pair.from));
            else if (CellKindOf(From.field(pair.from).type) == CellKind::Bytes)
                To.setBytes(ToRow, pair.to, From.bytesView(FromRow, pair.from));
            else
                To.setSlot(ToRow, pair.to, From.slot(FromRow, pair.from));
        }
    }

private:
    struct Pair
    {
        int from;
        int to;
        bool asStored;
    };
    std::vector<Pair> m_pairs;
};

// Null reads as zero. Where null and zero mean different things, as with the remaining balance or
// the imputed amount, the caller has to test isNull itself.
Currency amountAt(const RecordStore& Store, RowId Row, int Column)
{
    if (Store.isNull(Row, Column))
        return Currency();
    return CellKindOf(Store.field(Column).type) == CellKind::Currency ? Store.currencyValue(Row, Column)
                                                                       : Store.value(Row, Column).toCurrency();
}

// Counterpart of amountAt: a column of another kind receives the amount through a Variant.
void setAmount(RecordStore& Store, RowId Row, int Column, Currency Value)
{
    if (CellKindOf(Store.field(Column).type) == CellKind::Currency)
        Store.setCurrency(Row, Column, Value);
    else
        Store.setValue(Row, Column, Variant(Value));
}

} // namespace CurrentAccountRowsUnit

void AppendCurrentAccountRows(const RecordStore& Imputations, RecordStore& Statement)
{
    using namespace CurrentAccountRowsUnit;
    const RecordStore& source = Imputations;
    RecordStore& target = Statement;
    // Pairs are target first, source second: the statement's SALDO comes from the server's
    // CBTECANCEL_SALDO.
    const Names balance{{u"SALDO"_qs, u"CBTECANCEL_SALDO"_qs}};
    const Cells voucher(source, target,
                        same({u"CBTEIMPUT_CBTE_ID"_qs, u"CBTE_CANCEL_ID"_qs, u"BZO_ID"_qs, u"CBTEDEF_ID"_qs,
                              u"CBTETIPO_ID"_qs, u"CBTECLASIF_ID"_qs, u"CBTE_DSCR"_qs, u"CBTE_CLASIF"_qs,
                              u"CBTE_PTOVTA"_qs, u"CBTE_NRO"_qs, u"CBTE_LETRA"_qs, u"FEC_EMISION"_qs, u"FEC_VENC"_qs,
                              u"CBTE_EST_ID"_qs, u"IMPORTE"_qs, u"CBTE_ID"_qs})
                            + same(ParentFields) + balance);
    // The voucher's own columns are left out here because they are filled from the applying or the
    // reversing voucher. The two copies made into an imputation row write different columns, so
    // neither overwrites the other.
    const Cells imputation(source, target,
                           same({u"CBTEIMPUT_CBTE_ID"_qs, u"CBTE_CANCEL_ID"_qs, u"BZO_ID"_qs, u"IMPORTE"_qs})
                               + same(ParentFields) + balance);
    const Cells applying(source, target, shownVoucher(u"CBTE_APLIC_"_qs));
    const Cells reversing(source, target, shownVoucher(u"CBTE_REVER_"_qs));

    const int cbteId = column(source, u"CBTE_ID"_qs);
    const int cancelId = column(source, u"CBTE_CANCEL_ID"_qs);
    const int amount = column(source, u"IMPORTE"_qs);
    const int remaining = column(source, u"CBTECANCEL_SALDO"_qs);
    const int imputed = column(source, u"MONTO_IMPUT"_qs);
    const int applyingId = column(source, u"CBTE_APLIC_CBTE_ID"_qs);
    const int reversingDef = column(source, u"CBTE_REVER_CBTEDEF_ID"_qs);
    const int sign = column(source, u"SIGNO"_qs);
    const int key = column(target, u"CBTESALDOSAUX_ID"_qs);
    const int kind = column(target, u"CBTE_TIPO_AUX"_qs);
    const int movementState = column(target, u"CTAMOV_EST_ID"_qs);
    const int debit = column(target, u"DEBITO"_qs);
    const int credit = column(target, u"CREDITO"_qs);
    const int running = column(target, u"SALDO_CBTE"_qs);
    const int owed = column(target, u"SALDO"_qs);
    const int imputedFlag = column(target, u"TIENE_IMPUT"_qs);
    const int shownType = column(target, u"CBTETIPO_ID"_qs);
    const int accumulated = column(target, u"SALDO_ACUM"_qs);

    const auto newRow = [&](int Kind) {
        const RowId row = target.appendRow();
        // The key follows the row's position in the whole statement: position 0 gets -1 and
        // position 4 gets -5. Rows already present therefore shift the first key used.
        target.setInt(row, key, -(qint64(row) + 1));
        target.setInt(row, kind, Kind);
        target.setInt(row, movementState, -1);
        return row;
    };
    // The statement's balance from nothing, row after row: a window that
    // starts from an earlier balance writes it again.
    Currency statementBalance;
    // Must run once per row, after its debit and credit are set, because it reads them back from
    // the target. A debit of 100 followed by a credit of 60 leaves SALDO_ACUM at 100 and then 40.
    const auto accumulate = [&](RowId Row) {
        statementBalance += amountAt(target, Row, debit) - amountAt(target, Row, credit);
        setAmount(target, Row, accumulated, statementBalance);
    };
    const int rows = source.rowCount();
    // At most a voucher row and an imputation row for each source row.
    target.reserve(target.rowCount() + 2 * rows);
    for (int first = 0; first < rows;) {
        // The first row of the group supplies the voucher's data, and the inner loop below visits
        // the same row again for its imputation.
        const RowId from = RowId(first);
        const RowId row = newRow(0);
        voucher.copy(source, from, target, row);
        const Currency charged = amountAt(source, from, amount);
        // A null sign counts as a charge, not as a credit note.
        if (!source.isNull(from, sign) && source.intValue(from, sign) < 0) {
            // A credit note credits its amount; what it already paid shows
            // as a credit under the vouchers it paid, so it comes back here
            // as a debit and the note nets to what it still has in favour.
            const Currency used = charged - amountAt(source, from, remaining);
            setAmount(target, row, credit, charged);
            if (used != Currency())
                setAmount(target, row, debit, used);
            setAmount(target, row, running, used - charged);
        } else {
            setAmount(target, row, debit, charged);
            setAmount(target, row, running, charged);
            // Settled without an imputation row (an annulled voucher): it nets to zero.
            if (!source.isNull(from, remaining) && amountAt(source, from, remaining) == Currency()
                && source.isNull(from, imputed)) {
                setAmount(target, row, credit, charged);
                setAmount(target, row, running, Currency());
                setAmount(target, row, owed, Currency());
            }
        }
        // Only the applying voucher of the group's first row is looked at; a reversal alone does
        // not set the flag on the voucher row.
        if (!source.isNull(from, applyingId))
            target.setString(row, imputedFlag, u"S");
        accumulate(row);

        // Starts from the figure just written to the voucher row, so the imputations continue from
        // the full charge, from the note's net or from zero.
        Currency balanceLeft = amountAt(target, row, running);
        const qint64 group = source.isNull(from, cbteId) ? 0 : source.intValue(from, cbteId);
        int next = first;
        // Starts at first rather than after it, since one source row can describe both the voucher
        // and its first imputation. A null CBTE_CANCEL_ID or another voucher's id ends the group.
        for (; next < rows && !source.isNull(RowId(next), cancelId) && source.intValue(RowId(next), cancelId) == group;
             ++next) {
            const RowId at = RowId(next);
            const RowId line = newRow(1);
            imputation.copy(source, at, target, line);
            const bool reversal =
                !source.isNull(at, reversingDef) && source.intValue(at, reversingDef) == ReversalCbteDefID;
            (reversal ? reversing : applying).copy(source, at, target, line);
            const bool raises = !target.isNull(line, shownType) && target.intValue(line, shownType) == DebitNoteTipoID;
            if (!source.isNull(at, imputed))
                setAmount(target, line, raises ? debit : credit, amountAt(source, at, imputed));
            // A null amount moves nothing and leaves both debit and credit null. With a charge of
            // 100, an imputation of 60 brings the balance to 40, and a debit note of 15 raises it
            // to 55.
            const Currency moved = amountAt(source, at, imputed);
            balanceLeft = raises ? balanceLeft + moved : balanceLeft - moved;
            setAmount(target, line, running, balanceLeft);
            target.setString(line, imputedFlag, u"S");
            accumulate(line);
        }
        // A voucher without imputations leaves next at first; stepping one row on keeps the loop
        // from repeating it forever.
        first = next > first ? next : first + 1;
    }
}
