/*
 * Imputes rows of a balance list in full or not at all, and totals the result. SetImput and
 * DelRecargo change the current row; the bulk calls move the cursor over the rows they want and
 * apply one of those two to each. Such walks go through keepingPlace, which puts the cursor back,
 * while the sums read a clone and leave the list's cursor alone. The counted calls depend on the
 * list's sort order, because they restart their count wherever the member or loan changes from one
 * row to the next.
 */
#include "qntrcli/services/LiqImputation.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <QScopeGuard>
#include <QSet>

#include <functional>

namespace LiqImputationDetail {

TField* field(TClientDataSet& list, const char* name) { return list.FieldByName(QLatin1String(name)); }

int integer(TClientDataSet& list, const char* name)
{
    const TField* value = field(list, name);
    return value->IsNull() ? 0 : value->AsInteger();
}

// Null reads as zero, so a row never imputed and one imputed at 0 are treated alike.
Currency amount(TClientDataSet& list, const char* name)
{
    const TField* value = field(list, name);
    return value->IsNull() ? Currency() : value->AsCurrency();
}

// Runs walk with the controls disabled and puts the cursor back on the row
// it was on, or on the first when that row is gone.
void keepingPlace(TClientDataSet& list, const std::function<void()>& walk)
{
    if (!list.Active())
        return;
    const TBookmark place = list.GetBookmark();
    list.DisableControls();
    // The guard also runs when the walk throws, so the controls cannot stay disabled. The cursor
    // is placed before they are enabled again, so they redraw once, on the final row.
    const auto restore = qScopeGuard([&] {
        if (place.isValid() && list.BookmarkValid(place))
            list.GotoBookmark(place);
        else
            list.First();
        list.EnableControls();
    });
    walk();
}

void forEachCbte(TClientDataSet& list, const QList<int>& ids, const std::function<void()>& action)
{
    keepingPlace(list, [&] {
        // An id that Locate does not find is skipped without notice. An id given twice does no
        // harm, since setting the imputation or dropping the surcharge again gives the same
        // values.
        for (const int id : ids)
            if (list.Locate(QStringLiteral("CBTE_ID"), id))
                action();
    });
}

// Visits every value of the column through a clone of the list, so the
// cursor stays.
void walkColumn(TClientDataSet& list, const char* name, const std::function<void(const TField& value)>& visit)
{
    if (!list.Active() || list.IsEmpty())
        return;
    TClientDataSet clone;
    clone.CloneCursor(&list, true);
    // The field must come from the clone: the list's own field would keep giving the value of the
    // list's current row.
    const TField* value = field(clone, name);
    for (clone.First(); !clone.Eof(); clone.Next())
        visit(*value);
}

Currency sum(TClientDataSet& list, const char* name)
{
    Currency total;
    walkColumn(list, name, [&](const TField& value) {
        if (!value.IsNull())
            total += value.AsCurrency();
    });
    return total;
}

// Visits every row, oldest first or newest first, telling the visit which
// row comes first.
void walkRuns(TClientDataSet& list, int Orden, const std::function<void(bool newRun)>& visit)
{
    // Visits may post the row they stand on, so the list must not be sorted or filtered by
    // MONTO_IMPUT; rows would otherwise shift under the cursor and be missed or visited twice.
    keepingPlace(list, [&] {
        const bool backwards = Orden == 1;
        if (backwards)
            list.Last();
        else
            list.First();
        bool first = true;
        while (backwards ? !list.Bof() : !list.Eof()) {
            visit(first);
            first = false;
            if (backwards) {
                // On the first row Prior stays where it is and raises Bof, so the walk has to end
                // here or that row would be visited again.
                list.Prior();
                if (list.Bof())
                    break;
            } else {
                list.Next();
            }
        }
    });
}

} // namespace LiqImputationDetail

void LiqImputation::SetImput(TClientDataSet& List, bool Imputar)
{
    using namespace LiqImputationDetail;
    if (!List.Active() || List.IsEmpty())
        return;
    // The amount replaces whatever was there, a partial one included; clearing writes 0, not Null.
    List.Edit();
    field(List, "MONTO_IMPUT")->SetAsCurrency(Imputar ? amount(List, "SALDO_FINAL") : Currency());
    List.Post();
}

void LiqImputation::ImputAll(TClientDataSet& List, bool Imputar)
{
    using namespace LiqImputationDetail;
    keepingPlace(List, [&] {
        for (List.First(); !List.Eof(); List.Next())
            SetImput(List, Imputar);
    });
}

void LiqImputation::ImputCbtes(TClientDataSet& List, const QList<int>& CbteIDs, bool Imputar)
{
    LiqImputationDetail::forEachCbte(List, CbteIDs, [&] { SetImput(List, Imputar); });
}

void LiqImputation::DelRecargo(TClientDataSet& List)
{
    using namespace LiqImputationDetail;
    if (!List.Active() || List.IsEmpty())
        return;
    List.Edit();
    // Read before the amount is cleared, since it decides whether the row is imputed again below.
    // With SALDO 100, IMP_RGO 10 and MONTO_IMPUT 110, the row ends at SALDO_FINAL 100 and
    // MONTO_IMPUT 100. A row imputed in part, say at 50, also ends at 100.
    const bool imputed = amount(List, "MONTO_IMPUT") > Currency();
    if (imputed)
        field(List, "MONTO_IMPUT")->SetAsCurrency(Currency());
    field(List, "IMP_RGO")->SetAsCurrency(Currency());
    field(List, "SALDO_FINAL")->SetAsCurrency(amount(List, "SALDO"));
    if (imputed)
        field(List, "MONTO_IMPUT")->SetAsCurrency(amount(List, "SALDO_FINAL"));
    List.Post();
}

void LiqImputation::DelRecargos(TClientDataSet& List, const QList<int>& CbteIDs)
{
    LiqImputationDetail::forEachCbte(List, CbteIDs, [&] { DelRecargo(List); });
}

// Only adds imputations: rows beyond Cantidad keep what they had, and a row already imputed still
// uses up one of the count. With Cantidad 2 and a member's instalments of January, February and
// March in date order, Orden 0 imputes January and February, Orden 1 March and February. Invalid
// arguments do nothing.
void LiqImputation::ImputByCbteDef(TClientDataSet& List, int CbteDefID, int Orden, int Cantidad)
{
    using namespace LiqImputationDetail;
    if (!List.Active() || CbteDefID <= 0 || Cantidad <= 0 || (Orden != 0 && Orden != 1))
        return;
    int member = 0;
    int count = 0;
    walkRuns(List, Orden, [&](bool first) {
        // The count restarts whenever the member changes, so a member's rows must stand together;
        // split in two runs, they would get Cantidad rows in each.
        if (first || integer(List, "ID") != member) {
            member = integer(List, "ID");
            count = 0;
        }
        if (integer(List, "CBTEDEF_ID") == CbteDefID && count < Cantidad) {
            SetImput(List, true);
            ++count;
        }
    });
}

// Cantidad comes before Orden here, the reverse of ImputByCbteDef; both are int, so swapped
// arguments still compile. A member with two loans and Cantidad 1 gets one instalment imputed in
// each loan.
void LiqImputation::ImputByPrestamo(TClientDataSet& List, int LoanDefID, int CuotaDefID, int Cantidad, int Orden)
{
    using namespace LiqImputationDetail;
    if (!List.Active() || LoanDefID <= 0 || CuotaDefID <= 0 || Cantidad <= 0 || (Orden != 0 && Orden != 1))
        return;
    int member = 0;
    int loan = 0;
    int count = 0;
    walkRuns(List, Orden, [&](bool first) {
        // A new member's run starts a new loan's run too.
        if (first || integer(List, "ID") != member || integer(List, "CBTE_PARENT_ID") != loan) {
            member = integer(List, "ID");
            loan = integer(List, "CBTE_PARENT_ID");
            count = 0;
        }
        if (integer(List, "CBTE_PARENT_DEF_ID") == LoanDefID && integer(List, "CBTEDEF_ID") == CuotaDefID
            && count < Cantidad) {
            SetImput(List, true);
            ++count;
        }
    });
}

Currency LiqImputation::TotalImput(TClientDataSet& List) { return LiqImputationDetail::sum(List, "MONTO_IMPUT"); }

Currency LiqImputation::TotalRgo(TClientDataSet& List) { return LiqImputationDetail::sum(List, "IMP_RGO"); }

// Counts rows, not vouchers: two imputed rows of one voucher count as 2, where ForEachImputedCbte
// visits that voucher once.
int LiqImputation::ImputedCount(TClientDataSet& List)
{
    int count = 0;
    LiqImputationDetail::walkColumn(List, "MONTO_IMPUT", [&](const TField& imputed) {
        if (!imputed.IsNull() && imputed.AsCurrency() > Currency())
            ++count;
    });
    return count;
}

void LiqImputation::ForEachImputedCbte(TClientDataSet& List, const std::function<void(int CbteID)>& Visit)
{
    using namespace LiqImputationDetail;
    // What was visited is remembered here: searching the rows already made
    // for every voucher made a large liquidation's OK quadratic.
    QSet<int> visited;
    keepingPlace(List, [&] {
        // Looked up once: the walk reads them on every row of a large list.
        const TField* imputed = field(List, "MONTO_IMPUT");
        const TField* cbte = field(List, "CBTE_ID");
        // Visit runs with the list on the voucher's first imputed row and may read its fields, but
        // it must leave the cursor there, as the loop goes on from wherever it stands.
        for (List.First(); !List.Eof(); List.Next()) {
            if (imputed->IsNull() || imputed->AsCurrency() <= Currency())
                continue;
            const int cbteID = cbte->AsInteger();
            if (!visited.contains(cbteID)) {
                visited.insert(cbteID);
                Visit(cbteID);
            }
        }
    });
}
