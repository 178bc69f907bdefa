/*
 * Edits the voucher that sets an account's opening balance, as a grid of concept lines over the
 * shared tbCbteDet dataset. The constructor builds the grid and three keyboard actions, which add
 * or change lines through TdlgCbteDetCptos or delete them directly, and then have the data module
 * refresh the footer total. Posting checks the account, the lines, the date range and the earlier
 * records first, lets the base dialog post, and last stamps each line with the movement operation
 * and the date. The date from FechaCbte serves the line dialog, the checks and the stamping alike.
 */
#include "qntrcli/treasury/uBcoCbteSaldoInicial.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>

namespace BcoCbteSaldoInicialUnit {

// Concept articles of bank vouchers.
constexpr int ConceptGroup = 5;

} // namespace BcoCbteSaldoInicialUnit

TdlgBcoCbteSaldoInicial::TdlgBcoCbteSaldoInicial(QWidget* owner)
    : TdlgBcoCbteCta(owner)
{
    using namespace BcoCbteSaldoInicialUnit;
    dsCbteDet = BoundControls::SourceOf(*this, QStringLiteral("dsCbteDet"), MDC().tbCbteDet);
    tvCbteDet = CreateComponent<GridTableView>(QStringLiteral("tvCbteDet"), ClientArea());
    tvCbteDet->SetDataSource(dsCbteDet);
    tvCbteDet->SetColumns(CaptionedColumns({{"COD_ART", "Código"}, {"DESCRIPCION", "Concepto"}, {"CANT", "Cant."},
                                            {"PR_NETO", "Imp. Unit."}, {"IMPORTE", "Importe"}}));
    // The client area must already carry a box layout from the base dialog, since the cast gives
    // null for any other kind. Index 1 places the grid right after the first widget in it.
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(1, tvCbteDet, 3);
    acInsertCptos = BoundControls::ShortcutAction(*this, QStringLiteral("acInsertCptos"), QStringLiteral("Agregar"),
                                                  QKeySequence(Qt::Key_Insert));
    acEditCptos = BoundControls::ShortcutAction(*this, QStringLiteral("acEditCptos"), QStringLiteral("Modificar"),
                                                QKeySequence(Qt::Key_F2));
    acDelCptos = BoundControls::ShortcutAction(*this, QStringLiteral("acDelCptos"), QStringLiteral("Eliminar"),
                                               QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acInsertCptos->SetOnExecute([this](TAction&) { InsertCpto(); });
    acEditCptos->SetOnExecute([this](TAction&) { EditCpto(); });
    acDelCptos->SetOnExecute([this](TAction&) { DeleteCpto(); });
    // Changing and deleting need a current line, so both are disabled while there is none. Adding
    // stays enabled, as it makes the first line.
    for (TAction* action : {acEditCptos, acDelCptos})
        action->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(!MDC().tbCbteDet->IsEmpty()); });
}

void TdlgBcoCbteSaldoInicial::SetParams(const Variant& Params)
{
    TdlgBcoCbteCta::SetParams(Params);
    const VariantArray& items = Params.array();
    // The process is the third item, so an array whose third item is 68 gives 68 and one of two
    // items gives -1. It is set after the base call, so this value is the one that stays.
    PrcID = items.size() > 2 ? items[2].toInt() : -1;
}

TDateTime TdlgBcoCbteSaldoInicial::FechaCbte()
{
    TField* fecha = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"));
    return fecha->IsNull() ? ::UserSession().GetWorkDate() : fecha->AsDateTime();
}

void TdlgBcoCbteSaldoInicial::InsertCpto()
{
    if (TdlgCbteDetCptos::InsertLine(*MDC().tbCbteDet, BcoCbteSaldoInicialUnit::ConceptGroup, ArtDscrEdit(),
                                     GetCantDec(), FechaCbte()))
        MDC().UpdateCbtePieTotal();
}

void TdlgBcoCbteSaldoInicial::EditCpto()
{
    if (TdlgCbteDetCptos::EditLine(*MDC().tbCbteDet, BcoCbteSaldoInicialUnit::ConceptGroup, ArtDscrEdit(),
                                   GetCantDec()))
        MDC().UpdateCbtePieTotal();
}

void TdlgBcoCbteSaldoInicial::DeleteCpto()
{
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    // The method is public and can be called without the action's enabled state, and Delete needs
    // a current record.
    if (lines.IsEmpty())
        return;
    lines.Delete();
    MDC().UpdateCbtePieTotal();
}

// A limit that is not later than the default TDateTime counts as unset, so an account may have
// both limits, one or none. The limits themselves are accepted: with 1 March to 31 March, 1 March
// passes and 28 February raises. The three tests exclude one another so that each message names
// only the limits that exist.
void TdlgBcoCbteSaldoInicial::checkRangoCuenta(TDateTime Fecha)
{
    TCuentas account;
    account.CheckPerm = false;
    account.LoadByID(frmCta->CtaID());
    const bool hasIni = account.FecIni > TDateTime();
    const bool hasFin = account.FecFin > TDateTime();
    if (hasIni && hasFin && (Fecha < account.FecIni || Fecha > account.FecFin))
        RaiseCliError(QStringLiteral("La fecha de emisión del comprobante está fuera del rango de fechas [%1 - %2] "
                                     "definido en la cuenta.")
                          .arg(DateTimeToStr(account.FecIni), DateTimeToStr(account.FecFin)));
    if (hasIni && !hasFin && Fecha < account.FecIni)
        RaiseCliError(QStringLiteral("La fecha de emisión del comprobante es menor que la fecha de inicio [%1] "
                                     "definida en la cuenta.")
                          .arg(DateTimeToStr(account.FecIni)));
    if (hasFin && !hasIni && Fecha > account.FecFin)
        RaiseCliError(QStringLiteral("La fecha de emisión del comprobante es mayor que la fecha fin [%1] definida "
                                     "en la cuenta.")
                          .arg(DateTimeToStr(account.FecFin)));
}

void TdlgBcoCbteSaldoInicial::PostData()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& lines = *mdc.tbCbteDet;
    if (frmCta->CtaID() <= 0)
        RaiseCliError(QStringLiteral("Debe ingresar la entidad a la cuál se emite el comprobante."));
    if (lines.IsEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar al menos un concepto para este comprobante."));
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // The header amount comes from the lines at this moment, so lines of 100.00 and 250.50 post a
    // voucher of 350.50.
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(lines.SumField(QStringLiteral("IMPORTE")));
    const TDateTime fecha = FechaCbte();
    checkRangoCuenta(fecha);
    TCbteService& service = GetCbteService();
    // Both service checks come before the base posts, so a second opening balance, or one dated
    // after existing movements, stops here with the lines still unstamped.
    if (service.ExistsCtaSaldoInicial(frmCta->CtaID()))
        RaiseCliError(QStringLiteral("Ya existe un comprobante de Saldo Inicial para esta cuenta [%1]")
                          .arg(frmCta->Cuenta()));
    if (service.ExistsCtaMovsAnteriores(frmCta->CtaID(), fecha))
        RaiseCliError(QStringLiteral("Se encontraron movimientos con fecha anterior al que se está intentando generar."));
    TdlgBcoCbteCta::PostData();
    // The operation id is read only after the base has posted. An empty result is written to the
    // lines as 0.
    const Variant oper = GetCtaMovOperId();
    for (lines.First(); !lines.Eof(); lines.Next()) {
        lines.Edit();
        lines.FieldByName(QStringLiteral("CTAMOV_OPER_ID"))->SetAsInteger(oper.isEmptyOrNull() ? 0 : oper.toInt());
        // The lines take the same date that passed the checks above, whatever date they had when
        // they were entered.
        lines.FieldByName(QStringLiteral("FECHA"))->SetAsDateTime(fecha);
        lines.Post();
    }
    mdc.UpdateCbtePieTotal();
}

#include "moc_uBcoCbteSaldoInicial.cpp"
