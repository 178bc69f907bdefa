#include "qntrcli/vouchers/uDistribuirImputacion.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uPaymentSplitService.h"

namespace DistribuirImputacionUnit {

// The parts of one instalment, in the order a part payment pays them.
struct Parts
{
    Currency rgo, gasto, interes, capital;
};

// The parts the payment M covers, for an instalment of the given balance,
// discount and days overdue (negative when paid before the due date).
Parts distribute(Currency m, Currency saldo, Currency dto, int diasMora, Parts p)
{
    if (m >= saldo - dto) {
        if (dto > Currency())
            p.interes = p.interes - dto;
    } else if (m < p.rgo) {
        p = {m, Currency(), Currency(), Currency()};
    } else if (m - p.rgo < p.gasto) {
        p = {p.rgo, m - p.rgo, Currency(), Currency()};
    } else {
        m = m - p.rgo - p.gasto;
        if (diasMora < 0) {
            if (diasMora >= -30)
                p.interes = p.interes - dto;
            else
                p.interes = Currency();
            if (m < p.interes) {
                p.capital = Currency();
                p.interes = m;
                m = Currency();
            } else {
                m = m - p.interes;
            }
        } else if (m < p.interes) {
            p.capital = Currency();
            p.interes = m;
        } else {
            m = m - p.interes;
        }
        if (m <= p.capital)
            p.capital = m;
    }
    return p;
}

} // namespace DistribuirImputacionUnit

void DistribuirImputacion(TFBClientDataSet& DataSet)
{
    using namespace DistribuirImputacionUnit;
    const auto get = [&DataSet](const char16_t* name) { return DataSet.FieldByName(QString::fromUtf16(name)); };
    if (DataSet.IsEmpty())
        return;
    // The current row is always worked, even when Last left the cursor at
    // the end.
    do {
        const Currency paid = get(u"MONTO_IMPUT")->AsCurrency();
        Parts parts = distribute(paid, get(u"SALDO")->AsCurrency(), get(u"IMP_DTO")->AsCurrency(),
                                 get(u"DIAS_MORA")->AsInteger(),
                                 {get(u"IMP_RGO")->AsCurrency(), get(u"IMP_GASTO")->AsCurrency(),
                                  get(u"IMP_INT")->AsCurrency(), get(u"IMP_CAP")->AsCurrency()});
        // Capital takes whatever the steps above left over or took in excess.
        parts.capital = parts.capital + (paid - (parts.capital + parts.interes + parts.gasto + parts.rgo));
        DataSet.Edit();
        get(u"IMP_RGO")->SetAsCurrency(parts.rgo);
        get(u"IMP_GASTO")->SetAsCurrency(parts.gasto);
        get(u"IMP_INT")->SetAsCurrency(parts.interes);
        get(u"IMP_CAP")->SetAsCurrency(parts.capital);
        DataSet.Post();
        DataSet.Next();
    } while (!DataSet.Eof());
}

void RegisterDistribuirImputacion()
{
    SetPaymentSplit(DistribuirImputacion);
}
