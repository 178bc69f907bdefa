/*
 * Runs a client voucher in which goods from one earlier invoice come back, with most of the work
 * handed to the Note member. The user picks a client and then one of that client's invoices, whose
 * id is held in FCbteOrigID and whose lines are loaded into the returns grid. Saving checks and
 * builds the note from those lines, settles it against the invoice, posts it and prints it.
 * FCbteOrigID is 0 while no invoice is chosen, and both a new note and a change of client put it
 * back to 0.
 */
#include "qntrcli/sales/uCliNCredDevolucion.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/CbteValoresActions.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uSelectCbte.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>
#include <QLayout>

namespace CliNCredDevolucionUnit {

constexpr int ClientesBzo = 1;
// The invoices whose goods come back are those of the invoice process.
constexpr int FacturaPrc = 39;
// Deposits goods come back to.
constexpr int ReturnDeposits = 1;

} // namespace CliNCredDevolucionUnit

// Note must be initialised before the members after it, because they copy its controls and
// actions. They are aliases, so a change made through either name reaches the same object.
TdlgCliNCredDevolucion::TdlgCliNCredDevolucion(QWidget* owner)
    : TdlgCustomCbteCli(owner)
    , Note(*this, ClientArea(), pnlCbteHeader)
    , tbCbteCancelDet(Note.Returns.tbCbteCancelDet)
    , tvCbteDet(Note.Returns.tvCbteDet)
    , cbDepositos(Note.cbDepositos)
    , dsCbtePie(Note.dsCbtePie)
    , tvCbtePie(Note.tvCbtePie)
    , barValores(Note.barValores)
    , acInsertVal(Note.ValueActions().acInsertVal)
    , acInsertEfvo(Note.ValueActions().acInsEfvo)
{
    using namespace BoundControls;
    // This renames the action Note created as acInsEfvo; lookups by object name must use the new
    // name.
    acInsertEfvo->setObjectName(QStringLiteral("acInsertEfvo"));
    acSearchFactura = ShortcutAction(*this, QStringLiteral("acSearchFactura"), QStringLiteral("Buscar"),
                                     QKeySequence(Qt::Key_Insert));
    acSearchFactura->SetHint(QStringLiteral("Seleccionar Comprobante"));
    acSearchFactura->SetOnExecute([this](TAction&) { acSearchFacturaExecute(); });
    acSearchFactura->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmCliente->CliID() > 0); });
    Note.Returns.barCbteDet->addAction(acSearchFactura);

    auto* note = CreateComponent<QLabel>(QStringLiteral("lbNota"), ClientArea());
    note->setText(QStringLiteral("Recuerde que para aquellos artículos que manejan Nro. de Serie, después de \n"
                                 "realizar la devolución, deberá actualizar dicho Nro. en la consulta de Stock."));
    ClientArea()->layout()->addWidget(note);
}

void TdlgCliNCredDevolucion::FormCreate()
{
    TdlgCustomCbteCli::FormCreate();
    Note.FormCreate();
    // Taken here and not in the constructor's list, after Note.FormCreate() has run.
    frmValores = Note.frmValores;
    SetDataSet(MDC().tbCbte);
    SetFullWorkArea(true);
    // Another client's goods: the invoice and its lines go.
    OnClienteChange = [this](TdlgCustomCbteCli&) {
        FCbteOrigID = 0;
        Note.Returns.Clear();
        RecalcTotales();
    };
    // activated fires only when the user picks an item, even the same one again, not when code
    // sets the index.
    QObject::connect(cbCondVta, &QComboBox::activated, this, [this] { Note.UpdateValoresReadOnly(); });
}

// ---- the invoice ----------------------------------------------------------------------

void TdlgCliNCredDevolucion::acSearchFacturaExecute()
{
    using namespace CliNCredDevolucionUnit;
    if (frmCliente->CliID() <= 0)
        return;
    const int invoiceDef = GetCbteService().GetPrcCbteDefId(FacturaPrc);
    Variant chosen;
    // Cancelling, or a result that is not an array, leaves the previous invoice and its lines in
    // place.
    if (ExecuteWithResult<TdlgSelectCbte>({ClientesBzo, EntidadID, invoiceDef}, chosen) != mrOk || !chosen.isArray())
        return;
    FCbteOrigID = chosen[0].toInt();
    LoadFactura(FCbteOrigID);
    tvCbteDet->setFocus();
}

// ---- a new note ---------------------------------------------------------------------

void TdlgCliNCredDevolucion::BeforeShow()
{
    using namespace CliNCredDevolucionUnit;
    Note.Reopen();
    TdlgCustomCbteCli::BeforeShow();
    memNota()->clear();
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    // A due date already present at this point is locked; an empty one stays editable.
    if (!DataSet()->FieldByName(QStringLiteral("FEC_VENC"))->IsNull())
        edFecVencimiento->setEnabled(false);
    FCbteOrigID = 0;
    Note.Open(ReturnDeposits);
}

void TdlgCliNCredDevolucion::cbCondVtaPropertiesEditValueChanged()
{
    TdlgCustomCbteCli::cbCondVtaPropertiesEditValueChanged();
    Note.UpdateValoresReadOnly();
}

// ---- OK and save ---------------------------------------------------------------------

void TdlgCliNCredDevolucion::PostData()
{
    // The check comes first, so an exception from it stops the note before anything is built or
    // posted. The base PostData comes last, once lines, settlement and taxes are in place.
    Note.CheckReturns(FCbteOrigID, QStringLiteral("Debe seleccionar la factura de la que se devuelven los artículos."));
    // Returned goods always enter stock; serial ones one by one, numbered later in stock.
    Note.BuildNote(1);
    Note.Settle(FCbteOrigID);
    Note.ItemiseSaleTaxes(FPercepIIBB);
    TdlgCustomCbteCli::PostData();
}

void TdlgCliNCredDevolucion::ApplyData(bool& Handled)
{
    // Save before printing: an exception from the base call skips the print.
    TdlgCustomCbteCli::ApplyData(Handled);
    PrintSavedCbte(CbteID());
}

void TdlgCliNCredDevolucion::AfterShow()
{
    Note.Close();
    TdlgCustomCbteCli::AfterShow();
}

#include "moc_uCliNCredDevolucion.cpp"
