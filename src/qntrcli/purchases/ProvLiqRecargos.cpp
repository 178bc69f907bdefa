/*
 * Computes the late-payment surcharge of each balance row and writes it twice: as concept lines
 * through WriteConceptLine, and as totals on the row itself. A first pass over the articles
 * remembers the record number of each class's concept; the second pass walks the balances, returns
 * to those records and adds up the interests. Both datasets' cursors move and are not put back.
 */
#include "qntrcli/purchases/ProvLiqRecargos.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/FinancialMath.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/vouchers/uCbteSaldos.h"

#include <QScopeGuard>

#include <cmath>

namespace ProvLiqRecargosUnit {

constexpr int Compensatory = 4;
constexpr int Punitive = 5;

TField* field(TClientDataSet& DataSet, const char* Name) { return DataSet.FindField(QLatin1String(Name)); }

Currency amount(TClientDataSet& DataSet, const char* Name)
{
    const TField* f = field(DataSet, Name);
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// Whole days, 0 when the field is missing, empty or not a date after 0.
double day(TClientDataSet& DataSet, const char* Name)
{
    const TField* f = field(DataSet, Name);
    if (!f || f->IsNull())
        return 0;
    // Dropping the time of day makes the difference of two dates a number of whole days.
    return std::floor(f->AsDateTime().value());
}

} // namespace ProvLiqRecargosUnit

void CalcRecargosMora(TClientDataSet& Saldos, TClientDataSet& Lines, TClientDataSet& Articulos, int Decimals)
{
    using namespace ProvLiqRecargosUnit;
    if (!Saldos.Active())
        return;
    // The concept of each class, found once for the whole list.
    int compensatory = -1;
    // -1 means that no article of the class was found. The first one wins, since a later one finds
    // the number already set.
    int punitive = -1;
    for (Articulos.First(); Articulos.Active() && !Articulos.Eof(); Articulos.Next()) {
        const TField* articleClass = field(Articulos, "ART_CLASIF_ID");
        const int kind = articleClass && !articleClass->IsNull() ? articleClass->AsInteger() : 0;
        if (kind == Compensatory && compensatory < 0)
            compensatory = Articulos.RecNo();
        if (kind == Punitive && punitive < 0)
            punitive = Articulos.RecNo();
    }
    // The cursor has to stand on the concept before the call, because Articulos itself is handed
    // over, not the record number.
    const auto writeLine = [&](int Article, int Class, Currency Amount) {
        Articulos.SetRecNo(Article);
        WriteConceptLine(Lines, Articulos, Class, Amount);
    };
    Saldos.DisableControls();
    // The guard turns the controls on again also when a row throws.
    const auto enable = qScopeGuard([&Saldos] { Saldos.EnableControls(); });
    for (Saldos.First(); !Saldos.Eof(); Saldos.Next()) {
        const Currency balance = amount(Saldos, "SALDO");
        Currency surcharge;
        const double due = day(Saldos, "FEC_VENC");
        const double paid = day(Saldos, "CUOTA_FEC_PAGO");
        // A missing date comes as 0 and fails the first tests. Due on the 10th and paid on the
        // 15th gives 5 days; paid on the 10th gives no interest.
        if (due > 0 && paid > 0 && paid > due) {
            const int days = int(paid - due);
            const TField* applies = field(Saldos, "APLICA_COMPENSATORIO");
            if (applies && applies->AsString() == u"S" && compensatory > 0) {
                // At a yearly 36.5 percent, a balance of 1000 paid 10 days late bears 1000 * 0.365
                // * 10 / 365 = 10.
                const Currency compensation = LateInterest(balance, amount(Saldos, "PORC_INTERES"), days, Decimals);
                if (compensation > Currency()) {
                    writeLine(compensatory, Compensatory, compensation);
                    surcharge += compensation;
                }
            }
            const Currency punitiveRate = amount(Saldos, "PUNIT_TASA_PORC");
            // No flag is read for the punitive interest: a rate above zero is what applies it.
            if (punitiveRate > Currency() && punitive > 0) {
                const Currency punishment = LateInterest(balance, punitiveRate, days, Decimals);
                writeLine(punitive, Punitive, punishment);
                surcharge += punishment;
            }
        }
        // The row is written also when the surcharge is zero, so figures left by an earlier
        // calculation do not stay.
        Saldos.Edit();
        field(Saldos, "IMP_RGO")->SetAsCurrency(surcharge);
        field(Saldos, "IMP_DTO")->SetAsCurrency(Currency());
        field(Saldos, "SALDO_FINAL")->SetAsCurrency(balance + surcharge);
        field(Saldos, "MONTO_DR")->SetAsCurrency(surcharge);
        field(Saldos, "PORC_DR")->SetAsCurrency(PercentOfBalance(surcharge, balance));
        Saldos.Post();
    }
}
