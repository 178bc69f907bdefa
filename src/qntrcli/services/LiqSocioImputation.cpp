#include "qntrcli/services/LiqSocioImputation.h"

#include "common/CliError.h"
#include "common/DateTime.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <optional>

namespace LiqSocioImputationUnit {

const QString IndexName = QStringLiteral("CliFecVenc");
constexpr int CuotaSocialDef = 1;

TField* field(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); }

Currency amount(const TClientDataSet& DataSet, const char* Name)
{
    const TField* f = field(DataSet, Name);
    return f->IsNull() ? Currency() : f->AsCurrency();
}

int integer(const TClientDataSet& DataSet, const char* Name)
{
    const TField* f = field(DataSet, Name);
    return f->IsNull() ? 0 : f->AsInteger();
}

void setImput(TClientDataSet& Vouchers, Currency Value)
{
    // A post costs a version of the row: an unchanged one is left alone.
    const TField* current = field(Vouchers, "MONTO_IMPUT");
    if (!current->IsNull() && current->AsCurrency() == Value)
        return;
    Vouchers.Edit();
    field(Vouchers, "MONTO_IMPUT")->SetAsCurrency(Value);
    Vouchers.Post();
}

// The part a row keeps from before, which no new amount changes.
Currency savedBase(const TClientDataSet& Vouchers)
{
    return qMin(amount(Vouchers, "IMPUT_GUARDADA"), amount(Vouchers, "IMPORTE"));
}

void checkCbteAnulado(const TClientDataSet& Vouchers, const QString& RzSoc)
{
    if (integer(Vouchers, "CBTE_EST_ID") == 0)
        RaiseCliError(QStringLiteral("Falló la imputación.\r\nEl comprobante %1 de %2 está ANULADO!!!")
                          .arg(field(Vouchers, "CbteDscr")->AsString(), RzSoc));
}

// The row takes what it lacks over its saved part while Rest lasts.
void imputeRow(TClientDataSet& Vouchers, const QString& RzSoc, Currency& Rest)
{
    checkCbteAnulado(Vouchers, RzSoc);
    const Currency base = savedBase(Vouchers);
    const Currency open = amount(Vouchers, "IMPORTE") - base;
    if (open > Rest) {
        setImput(Vouchers, base + Rest);
        Rest = Currency();
    } else {
        setImput(Vouchers, amount(Vouchers, "IMPORTE"));
        Rest = Rest - open;
    }
}

} // namespace LiqSocioImputationUnit

void LiqSocioImputation::SetCliFecVencIndex(TClientDataSet& Vouchers)
{
    using namespace LiqSocioImputationUnit;
    if (!Vouchers.IndexNames().contains(IndexName))
        Vouchers.AddIndex(IndexName, QStringLiteral("ID;FEC_VENC;CBTEDEF_ID"));
    Vouchers.SetIndexName(IndexName);
}

QList<TBookmark> LiqSocioImputation::SocioRows(TClientDataSet& Vouchers, int SocioID)
{
    using namespace LiqSocioImputationUnit;
    QList<TBookmark> rows;
    if (!Vouchers.Active())
        return rows;
    if (Vouchers.IndexName() == IndexName) {
        if (!Vouchers.Locate(QStringLiteral("ID"), SocioID))
            return rows;
        for (; !Vouchers.Eof() && integer(Vouchers, "ID") == SocioID; Vouchers.Next())
            rows.append(Vouchers.GetBookmark());
        return rows;
    }
    for (Vouchers.First(); !Vouchers.Eof(); Vouchers.Next())
        if (integer(Vouchers, "ID") == SocioID)
            rows.append(Vouchers.GetBookmark());
    return rows;
}

int LiqSocioImputation::FindCbteCuotaSocial(TClientDataSet& Vouchers, int SocioID)
{
    using namespace LiqSocioImputationUnit;
    int found = 0;
    std::optional<TDateTime> earliest;
    for (const TBookmark& row : SocioRows(Vouchers, SocioID)) {
        Vouchers.GotoBookmark(row);
        if (integer(Vouchers, "CBTEDEF_ID") != CuotaSocialDef)
            continue;
        const TDateTime due = field(Vouchers, "FEC_VENC")->AsDateTime();
        if (!earliest || due < *earliest) {
            earliest = due;
            found = integer(Vouchers, "CBTE_CANCEL_ID");
        }
    }
    return found;
}

int LiqSocioImputation::FindCbteMontoExacto(TClientDataSet& Vouchers, int SocioID, Currency Monto)
{
    using namespace LiqSocioImputationUnit;
    for (const TBookmark& row : SocioRows(Vouchers, SocioID)) {
        Vouchers.GotoBookmark(row);
        if (amount(Vouchers, "IMPORTE") == Monto && amount(Vouchers, "IMPUT_GUARDADA") == Currency())
            return integer(Vouchers, "CBTE_CANCEL_ID");
    }
    return -1;
}

bool LiqSocioImputation::ImputarSocio(TClientDataSet& Vouchers, int SocioID, const QString& RzSoc,
                                      const TImputMode& Mode, Currency Total)
{
    using namespace LiqSocioImputationUnit;
    const QList<TBookmark> rows = SocioRows(Vouchers, SocioID);
    if (rows.isEmpty())
        return false;
    Currency rest = Total;
    int priority = 0;
    for (const TBookmark& row : rows) {
        Vouchers.GotoBookmark(row);
        if (amount(Vouchers, "IMPUT_GUARDADA") > Currency())
            rest = rest - savedBase(Vouchers);
        if (Mode.MontoExacto) {
            if (priority <= 0 && Mode.ImporteExacto > Currency() && amount(Vouchers, "IMPORTE") == Mode.ImporteExacto
                && amount(Vouchers, "IMPUT_GUARDADA") == Currency())
                priority = integer(Vouchers, "CBTE_CANCEL_ID");
        }
    }
    if (!Mode.MontoExacto && Mode.PorCuota)
        priority = FindCbteCuotaSocial(Vouchers, SocioID);
    std::optional<TBookmark> first;
    if (priority > 0)
        for (const TBookmark& row : rows) {
            Vouchers.GotoBookmark(row);
            if (integer(Vouchers, "CBTE_CANCEL_ID") == priority) {
                first = row;
                imputeRow(Vouchers, RzSoc, rest);
                break;
            }
        }
    for (const TBookmark& row : rows) {
        if (first && row == *first)
            continue;
        Vouchers.GotoBookmark(row);
        imputeRow(Vouchers, RzSoc, rest);
    }
    // The member paid more than its vouchers: the last one keeps the excess.
    if (rest > Currency()) {
        Vouchers.GotoBookmark(rows.constLast());
        setImput(Vouchers, amount(Vouchers, "MONTO_IMPUT") + rest);
    }
    for (const TBookmark& row : rows) {
        Vouchers.GotoBookmark(row);
        const Currency imput = amount(Vouchers, "MONTO_IMPUT");
        if (imput > Currency() && amount(Vouchers, "IMPORTE") > imput)
            return true;
    }
    return false;
}

void LiqSocioImputation::DesimputarSocio(TClientDataSet& Vouchers, int SocioID)
{
    using namespace LiqSocioImputationUnit;
    for (const TBookmark& row : SocioRows(Vouchers, SocioID)) {
        Vouchers.GotoBookmark(row);
        if (amount(Vouchers, "MONTO_IMPUT") != Currency() || field(Vouchers, "MONTO_IMPUT")->IsNull())
            setImput(Vouchers, Currency());
    }
}

bool LiqSocioImputation::IsSocioImputParcial(TClientDataSet& Vouchers, int SocioID)
{
    using namespace LiqSocioImputationUnit;
    for (const TBookmark& row : SocioRows(Vouchers, SocioID)) {
        Vouchers.GotoBookmark(row);
        const Currency imput = amount(Vouchers, "MONTO_IMPUT");
        if (imput > Currency() && amount(Vouchers, "IMPORTE") > imput)
            return true;
    }
    return false;
}

void LiqSocioImputation::CheckMontosNegativos(TSocioMontos& Montos)
{
    if ((Montos.Cuota < Currency() || Montos.Servicios < Currency()) && Montos.Cuota + Montos.Servicios < Currency()) {
        if (Montos.Cuota < Currency())
            Montos.Cuota = Currency();
        if (Montos.Servicios < Currency())
            Montos.Servicios = Currency();
    }
}

void LiqSocioImputation::ReduceImputSocio(TSocioMontos& Montos, bool CuotaPrimero, Currency Monto)
{
    Currency rest = Monto;
    if (rest <= Currency())
        return;
    Currency* const first = CuotaPrimero ? &Montos.Cuota : &Montos.Servicios;
    Currency* const second = CuotaPrimero ? &Montos.Servicios : &Montos.Cuota;
    for (Currency* column : {first, second}) {
        if (rest <= Currency() || *column <= Currency())
            continue;
        if (*column < rest) {
            rest = rest - *column;
            *column = Currency();
        } else {
            *column = *column - rest;
            rest = Currency();
        }
    }
    if (rest > Currency() && Montos.MontoImput > Currency())
        Montos.MontoImput = Montos.MontoImput < rest ? Currency() : Montos.MontoImput - rest;
}
