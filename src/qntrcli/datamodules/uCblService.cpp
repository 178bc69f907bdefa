/*
 * Gives the client typed access to the accounting module's numbered calls and fills running
 * balances into client datasets. The wrappers hand their own arguments to call or callOut, which
 * add the session's SID and ask m_server for the server each time; callBool, callText and toDate
 * turn a reply into a plain value. The voucher entry methods put checks and message boxes around
 * those calls. The two balance methods make no server call: both run walkSaldos and differ in what
 * they write on each row.
 */
#include "qntrcli/datamodules/uCblService.h"

#include "common/Exceptions.h"
#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDB.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

namespace CblServiceUnit {

// A Null side counts as 0. CalcMayorSaldos leaves such Nulls behind, so a second walk over the
// same rows gives the same balances.
Currency amountOf(const TField* Field) { return Field->IsNull() ? Currency() : Field->AsCurrency(); }

// The walk both running balances share: Saldo moves by HABER - DEBE on every
// row and writeRow puts it on the row, in edit state.
Currency walkSaldos(TClientDataSet& DataSet, const QString& DebeField, Currency SaldoInicial, const QString& HaberField,
                    const std::function<void(Currency Saldo, TField* Debe, TField* Haber)>& writeRow)
{
    DataSet.DisableControls();
    // Enables the controls again on every way out, also when a field lookup, Edit, writeRow or
    // Post throws; otherwise a failed walk would leave them disabled.
    struct ControlsBack
    {
        TClientDataSet& rows;
        ~ControlsBack() { rows.EnableControls(); }
    } controlsBack{DataSet};
    const TBookmark bookmark = DataSet.GetBookmark();
    TField* debe = DataSet.FieldByName(DebeField);
    TField* haber = DataSet.FieldByName(HaberField);
    Currency saldo = SaldoInicial;
    // Balances follow the dataset's current row order, so the caller sorts the movements
    // beforehand. An empty list skips the loop and returns SaldoInicial.
    DataSet.First();
    while (!DataSet.Eof()) {
        // From a balance of 100, a row with DEBE 30 gives 70 and a next row with HABER 50 gives
        // 120.
        saldo += amountOf(haber) - amountOf(debe);
        DataSet.Edit();
        writeRow(saldo, debe, haber);
        DataSet.Post();
        DataSet.Next();
    }
    // The bookmark was taken before the walk moved the cursor; when it no longer names a row, the
    // cursor goes to the first one.
    if (DataSet.BookmarkValid(bookmark))
        DataSet.GotoBookmark(bookmark);
    else
        DataSet.First();
    return saldo;
}

} // namespace CblServiceUnit

TCblService::TCblService(ServerSource Server)
    : m_server(std::move(Server))
{
}

// The SID has to be the first argument, and it is added only here and in callOut, so the wrappers
// must not pass it themselves. IsCblHoja(25) reaches the server as the SID followed by 25.
Variant TCblService::call(int DispID, VariantArray Arguments)
{
    Arguments.prepend(UserSession().SID);
    return m_server().Call(DispID, Arguments);
}

// The empty slot must be in the array before the call, because the server writes its answer there;
// the value that Call itself returns is ignored. GenCblAsiAgrupDia therefore sends five arguments:
// the SID, its own three and the slot.
Variant TCblService::callOut(int DispID, VariantArray Arguments)
{
    Arguments.prepend(UserSession().SID);
    Arguments.append(Variant());
    m_server().Call(DispID, Arguments);
    return Arguments.last();
}

// An empty or Null reply counts as false, so a caller cannot tell a missing answer from a no.
bool TCblService::callBool(int DispID, VariantArray Arguments)
{
    const Variant reply = call(DispID, std::move(Arguments));
    return !reply.isEmptyOrNull() && reply.toBool();
}

QString TCblService::callText(int DispID, VariantArray Arguments)
{
    return call(DispID, std::move(Arguments)).toString();
}

// An empty or Null reply gives a default TDateTime, which callers have to expect in place of a
// real date.
TDateTime TCblService::toDate(const Variant& Reply)
{
    return Reply.isEmptyOrNull() ? TDateTime() : Reply.toDateTime();
}

// ---------------------------------------------------------------- entries of vouchers

bool TCblService::GenerateCbteAsiento(int CBTE_ID, int CblEjerID, bool Interactivo)
{
    // An existing entry, any ID from 1 up, ends here with a warning, before the generating call.
    // The -1 of an empty lookup lets the generation go on.
    if (GetCbteCblAsiID(CBTE_ID) >= 1) {
        MsgWarning(QStringLiteral("El comprobante ya tiene asiento."));
        return false;
    }
    const Variant reply = call(cbGenCbteCblAsi, {CBTE_ID, CblEjerID, Interactivo});
    if (!reply.isArray())
        return false;
    // The first element is the ID of the new entry; Null, empty, 0 or a negative value all mean
    // that none was made.
    const bool generated = !reply[0].isEmptyOrNull() && reply[0].toInt() > 0;
    // The text belongs to the vouchers it imputed: the clerk only hears that
    // something failed there.
    if (!reply[1].toString().isEmpty())
        MsgWarning(QStringLiteral("El asiento del comprobante se generó correctamente pero ocurrieron errores\r\n"
                                  "al intentar generar los asientos de los comprobantes a los que imputó."));
    return generated;
}

// Unlike GenerateCbteAsiento, this does not look for an existing entry first, shows no box and
// sends Interactivo as false. The caller learns the outcome from Info alone, where a Null ID is
// stored as 0.
void TCblService::GenerateCbteAsientoInfo(int CBTE_ID, int CblEjerID, TCblAsiInfo& Info)
{
    const Variant reply = call(cbGenCbteCblAsi, {CBTE_ID, CblEjerID, false});
    if (!reply.isArray())
        return;
    Info.CblAsiID = reply[0].isEmptyOrNull() ? 0 : reply[0].toInt();
    Info.ErrorText = reply[1].toString();
}

// The lookup comes before the question, so the clerk confirms only when there is an entry to
// delete. Interactivo is just passed on to the server: the boxes here appear whatever its value.
// True needs a reply above 0.
bool TCblService::DeleteCbteAsiento(int CBTE_ID, bool Interactivo)
{
    if (GetCbteCblAsiID(CBTE_ID) <= 0) {
        MsgInfo(QStringLiteral("El comprobante no tiene asientos asociados."));
        return false;
    }
    if (AskConfirm(QStringLiteral("¿Borra el asiento del comprobante seleccionado?")) != mrYes)
        return false;
    const Variant reply = call(cbDeleteCbteCblAsi, {CBTE_ID, Interactivo});
    return !reply.isEmptyOrNull() && reply.toInt() > 0;
}

// An empty reply becomes -1, which both callers here take as no entry.
int TCblService::GetCbteCblAsiID(int CBTE_ID)
{
    const Variant reply = call(cbGetCbteCblAsiID, {CBTE_ID});
    return reply.isEmptyOrNull() ? -1 : reply.toInt();
}

bool TCblService::CanManageAsientos() const { return UserSession().InGroup(CblAsientosGroup); }

// ---------------------------------------------------------------- server wrappers

Currency TCblService::GetCblCtaSaldo(int CblEjerID, int CblID, TDateTime Fecha1, TDateTime Fecha2)
{
    // An empty reply becomes 0 and looks the same to the caller as an account whose balance is 0.
    const Variant reply = call(cbGetCblCtaSaldo, {CblEjerID, CblID, Fecha1, Fecha2});
    return reply.isEmptyOrNull() ? Currency() : reply.toCurrency();
}

TDateTime TCblService::GetCblEjerFecIni(int CblEjerID) { return toDate(call(cbGetCblEjerFecIni, {CblEjerID})); }

int TCblService::GetCurrentCblEjerID(int Kind) { return call(cbGetCblEjerID, {Kind}).toInt(); }

QString TCblService::GetLastCblCod(const QString& CodPadre, int CblPlanID)
{
    return callText(cbGetLastCblCod, {CodPadre, CblPlanID});
}

int TCblService::GetNextNroModelo() { return call(cbGetNextCblModelNro, {}).toInt(); }

QString TCblService::GetCblEjerDscr(int CblEjerID) { return callText(cbGetCblEjerDscr, {CblEjerID}); }

TDateTime TCblService::GetCblEjerFecFin(int CblEjerID) { return toDate(call(cbGetCblEjerFecFin, {CblEjerID})); }

QString TCblService::GetCblCodCta(int CblID) { return callText(cbGetCblCodCta, {CblID}); }

bool TCblService::IsCblRecibeAsientos(int CblID) { return callBool(cbIsCblRecibeAsientos, {CblID}); }

bool TCblService::HasCblAsientos(int CblID) { return callBool(cbHasCblAsientos, {CblID}); }

bool TCblService::IsCblHoja(int CblID) { return callBool(cbIsCblHoja, {CblID}); }

bool TCblService::ExistsCblCodCta(const QString& CodCta, int CblID, int CblPlanID)
{
    return callBool(cbExistsCblCodCta, {CodCta, CblID, CblPlanID});
}

int TCblService::GetCblPlanMaxNivel(int CblPlanID) { return call(cbGetCblPlanMaxNivel, {CblPlanID}).toInt(); }

QString TCblService::GetCblGrupoDscr(int CblID) { return callText(cbGetCblGrupoDscr, {CblID}); }

void TCblService::DeleteCblAsi(int CblAsiID) { call(cbDeleteCblAsi, {CblAsiID}); }

bool TCblService::CheckCblEjerRango(TDateTime FecIni, TDateTime FecFin, int CblEjerID)
{
    return callBool(cbCheckCblEjerRango, {FecIni, FecFin, CblEjerID});
}

bool TCblService::CheckCblEjerEstado(int CblEjerEstID, int CblEjerID)
{
    return callBool(cbCheckCblEjerEstado, {CblEjerEstID, CblEjerID});
}

bool TCblService::HasCblEjerAsientos(int CblEjerID) { return callBool(cbHasCblEjerAsientos, {CblEjerID}); }

bool TCblService::IsCblPlanCodEditable(int CblPlanID) { return callBool(cbIsCblPlanCodEditable, {CblPlanID}); }

bool TCblService::IsCblActiva(int CblID) { return callBool(cbIsCblActiva, {CblID}); }

bool TCblService::IsCblPlanUsado(int CblPlanID) { return callBool(cbIsCblPlanUsado, {CblPlanID}); }

int TCblService::GetCblPlanID(int CblID) { return call(cbGetCblPlanID, {CblID}).toInt(); }

// Goes through callOut because this call also takes the trailing slot; the answer is dropped, so a
// failure shows only as a server error.
void TCblService::GenCblAsiAgrupDia(int CbteDefID, int CblEjerID, TDateTime Fecha)
{
    callOut(cbGenCblAsiAgrupDia, {CbteDefID, CblEjerID, Fecha});
}

void TCblService::DeleteCblAsiAgrup(TDateTime Fecha) { call(cbDeleteCblAsiAgrup, {Fecha}); }

// Year and month are widened to int, so they travel in the same integer type as the two IDs.
void TCblService::GenCblAsiAgrupMes(int CbteDefID, int CblEjerID, qint16 Anio, qint16 Mes)
{
    callOut(cbGenCblAsiAgrupMes, {CbteDefID, CblEjerID, int(Anio), int(Mes)});
}

void TCblService::GetCblAsiAgrupCbtes(int Modo, int CblEjerID, TDateTime FecIni, TDateTime FecFin, Variant& Data)
{
    Data = callOut(cbGetCblAsiAgrupCbtes, {Modo, CblEjerID, FecIni, FecFin});
}

void TCblService::GetCblMayorCbtes(int CblID, int CblEjerID, TDateTime FecIni, TDateTime FecFin, Variant& Data)
{
    Data = callOut(cbGetCblMayorCbtes, {CblID, CblEjerID, FecIni, FecFin});
}

int TCblService::GetDefaultCblPlanID() { return call(cbGetDefaultCblPlanID, {}).toInt(); }

void TCblService::SetCbtesGenAsi(const Variant& CbteIDs, bool Habilitar, Variant& Result)
{
    Result = callOut(cbSetCbtesGenAsi, {CbteIDs, Habilitar});
}

bool TCblService::IsCblSubPeriodoCerrado(int CblEjerID, TDateTime Fecha)
{
    return callBool(cbIsCblSubPeriodoCerrado, {CblEjerID, Fecha});
}

QString TCblService::GetCbteCblAsiDscr(int CBTE_ID) { return callText(cbGetCbteCblAsiDscr, {CBTE_ID}); }

// ---------------------------------------------------------------- running balances

Currency TCblService::CalcMayorSaldos(TClientDataSet& DataSet, const QString& DebeField, Currency SaldoInicial,
                                      const QString& HaberField, const QString& SaldoDeudorField,
                                      const QString& SaldoAcreedorField)
{
    // A field reads and writes the current row, so these two, looked up once, serve for the whole
    // walk.
    TField* deudor = DataSet.FieldByName(SaldoDeudorField);
    TField* acreedor = DataSet.FieldByName(SaldoAcreedorField);
    return CblServiceUnit::walkSaldos(DataSet, DebeField, SaldoInicial, HaberField,
                                      [&](Currency Saldo, TField* Debe, TField* Haber) {
                                          SetCblSaldoLados(Saldo, *deudor, *acreedor);
                                          const Currency debe = CblServiceUnit::amountOf(Debe);
                                          const Currency haber = CblServiceUnit::amountOf(Haber);
                                          // Blanks the zero on the side that did not move: DEBE 0
                                          // with HABER 50 leaves DEBE Null. A row with both
                                          // amounts above 0, both 0 or a negative one keeps its
                                          // fields as they are.
                                          if (haber > Currency() && debe.isZero())
                                              Debe->Clear();
                                          else if (haber.isZero() && debe > Currency())
                                              Haber->Clear();
                                      });
}

// Writes the signed balance into one column, so a debit balance of 25 appears as -25, and leaves
// DEBE and HABER unchanged.
Currency TCblService::CalcSaldos(TClientDataSet& DataSet, const QString& DebeField, Currency SaldoInicial,
                                 const QString& HaberField, const QString& SaldoField)
{
    TField* saldo = DataSet.FieldByName(SaldoField);
    return CblServiceUnit::walkSaldos(DataSet, DebeField, SaldoInicial, HaberField,
                                      [&](Currency Saldo, TField*, TField*) { saldo->SetAsCurrency(Saldo); });
}

// The dataset must already be in edit state, as walkSaldos sees to. A Saldo of -25 puts 25 in
// SaldoDeudor and Null in SaldoAcreedor; 25 does the reverse.
void SetCblSaldoLados(Currency Saldo, TField& SaldoDeudor, TField& SaldoAcreedor)
{
    if (Saldo.isZero()) {
        SaldoDeudor.SetAsCurrency(Currency());
        SaldoAcreedor.SetAsCurrency(Currency());
    } else if (Saldo < Currency()) {
        SaldoDeudor.SetAsCurrency(-Saldo);
        SaldoAcreedor.Clear();
    } else {
        SaldoAcreedor.SetAsCurrency(Saldo);
        SaldoDeudor.Clear();
    }
}

// The lambda runs at each server call, not when the service is made. The service can thus exist
// before the accounting module does, holds no pointer to it, and raises the error only when a call
// finds no module.
TCblService& CblService()
{
    static TCblService service([]() -> IAppServer& {
        TMDB* accounting = TCustomDM::Find<TMDB>();
        if (!accounting)
            throw Exception(QStringLiteral("El módulo de contabilidad no fue creado."));
        return accounting->GetServer();
    });
    return service;
}

void TCblService::GetCblAsiAgrupDet(int CblEjerID, TDateTime FecIni, TDateTime FecFin, int GrpTypeID, Variant& Data)
{
    Data = callOut(cbGetCblAsiAgrupDet, {CblEjerID, FecIni, FecFin, GrpTypeID});
}
