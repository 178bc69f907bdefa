/*
 * Finds the voucher book for a definition and letter and keeps a plain copy of its row. The
 * service gives the candidate ids, the shared MDC data set is opened on them by the strongest
 * preference, and the current row is copied into the members before the data set is closed again.
 * A change of letter and a choice in the picker end in the same copying step. The issue date is
 * not loaded: the caller sets it before asking for a number that restarts by period.
 */
#include "qntrcli/vouchers/uTalonarioAPI.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uSelectPcUsrTal.h"
#include "vcl/ModalResult.h"

#include <QScopeGuard>

namespace TalonarioAPIUnit {

// Empty covers both a column the data set lacks and a null value.
int integerOr(const TClientDataSet& DataSet, const char* Name, int Empty)
{
    const TField* field = DataSet.FindField(QString::fromLatin1(Name));
    return field && !field->IsNull() ? field->AsInteger() : Empty;
}

QString text(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = DataSet.FindField(QString::fromLatin1(Name));
    return field ? field->AsString() : QString();
}

} // namespace TalonarioAPIUnit

TTalonario::TTalonario(int CbteDefID, const QString& Letra, int TalIDPedido, int PtoVtaPedido)
    : CbteDefID(CbteDefID)
    , Letra(Letra)
    , TalIDPedido(TalIDPedido)
    , PtoVtaPedido(PtoVtaPedido)
{
    Load();
}

void TTalonario::Load()
{
    Candidatos = GetCbteService().GetPcUsrTalIds(CbteDefID, Letra);
    TMDC& vouchers = MDC();
    // The guard also closes the shared data set when opening or copying throws.
    const auto close = qScopeGuard([&] { vouchers.CloseTalonario(); });
    // A wanted book missing from the candidates takes the first row, never
    // the preferred one: the caller asked for that book, not for a default.
    if (TalIDPedido > 0)
        vouchers.OpenTalonariosByTal(Candidatos, TalIDPedido);
    else if (PtoVtaPedido > 0)
        vouchers.OpenTalonariosByPtoVta(Candidatos, PtoVtaPedido, true);
    else
        vouchers.OpenTalonarios(Candidatos, true);
    LoadFromDataSet(*vouchers.tbTalonario);
}

void TTalonario::LoadFromDataSet(const TClientDataSet& DataSet)
{
    using namespace TalonarioAPIUnit;
    const bool hasRow = DataSet.Active() && !DataSet.IsEmpty();
    // Without a row the numbers become 0 whatever their default, so TalID is 0 and IsEmpty()
    // holds.
    const auto integer = [&](const char* name, int empty) { return hasRow ? integerOr(DataSet, name, empty) : 0; };
    PcUsrTalID = integer("PC_USR_TAL_ID", 0);
    TalID = integer("TAL_ID", 0);
    PtoVta = integer("PTO_VTA", 0);
    NroCbte = integer("NRO_CBTE", 0);
    // Written out because the helper above would give 0 without a row, while -1 is the unset value
    // of these two.
    CantDec = hasRow ? integerOr(DataSet, "CANT_DEC", -1) : -1;
    MetCalcID = hasRow ? integerOr(DataSet, "MET_CALC_ID", -1) : -1;
    WebServID = integer("WEB_SERV_ID", 0);
    CaeTipoSolicID = integer("CAE_TIPO_SOLIC_ID", 0);
    ResetNroBy = integer("RESET_NRO_BY", 0);
    Descripcion = hasRow ? text(DataSet, "DESCRIPCION") : QString();
    // Without a row the requested letter stays, so asking SetLetra for it again does not reload.
    if (hasRow)
        Letra = text(DataSet, "LETRA_CBTE");
}

void TTalonario::SetLetra(const QString& Value)
{
    if (Value == Letra)
        return;
    Letra = Value;
    Load();
}

// Three candidates give 2, a single one gives 0, and so does a result that is not an array.
int TTalonario::GetCandidatosHighBound() const { return Candidatos.isArray() ? Candidatos.count() - 1 : 0; }

int TTalonario::GetNextNro() const
{
    // A book that never restarts needs no call to the server.
    if (ResetNroBy <= 0)
        return NroCbte;
    return MDC().GetTalonarioProxNro(TalID, ResetNroBy, FecEmision);
}

bool TTalonario::SelectTalonario()
{
    Variant result;
    // -1 tells the picker that no issue date is set.
    const Variant date = FecEmision.value() > 0 ? Variant(FecEmision) : Variant(-1);
    // Cancelling returns before any member is touched, so the book loaded earlier stays.
    if (ExecuteWithResult<TdlgSelectPcUsrTal>({-1, Candidatos, date}, result) != mrOk)
        return false;
    TMDC& vouchers = MDC();
    const auto close = qScopeGuard([&] { vouchers.CloseTalonario(); });
    vouchers.OpenTalonarioByPcUsrTal(result[0].toInt());
    LoadFromDataSet(*vouchers.tbTalonario);
    return true;
}
