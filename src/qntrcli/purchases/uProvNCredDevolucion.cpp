/*
 * Builds a provider's credit note from the lines of one of his invoices. The clerk picks the
 * invoice, its lines are loaded into Returns, and the quantities typed there become the note on
 * OK. Most of the work is in the Note member; this dialog supplies the provider, the chosen
 * voucher's ID and the serial numbers. PostData fixes the order: check, build the lines, number
 * the serial units, settle, itemise the taxes and then post through the base. FCbteOrigenID ties
 * the steps together and goes back to 0 on each opening and on each change of provider.
 */
#include "qntrcli/purchases/uProvNCredDevolucion.h"

#include "common/CliError.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Memos.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/sales/CbteValoresActions.h"
#include "qntrcli/vouchers/uCbteSeriales.h"
#include "qntrcli/vouchers/uSelectCbte.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

namespace ProvNCredDevolucionUnit {

constexpr int ProveedoresBzo = 2;
// The goods that go back came in with the provider invoice's process.
constexpr int FacturaPrc = 16;
// Deposits goods leave from.
constexpr int GoodsOutDeposits = 2;
constexpr int GoodsOut = -1;

// Looks the column up by name on the data set's current row, so callers must have placed the
// cursor first.
TField* fieldOf(const TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

} // namespace ProvNCredDevolucionUnit

// Returns, the grid, the deposit box and the value actions are aliases of parts of Note. Members
// are initialised in the order the class declares them, so Note must stay declared ahead of them.
TdlgProvNCredDevolucion::TdlgProvNCredDevolucion(QWidget* owner)
    : TdlgCustomCbteProv(owner)
    , Note(*this, ClientArea(), pnlHeader)
    , Returns(Note.Returns)
    , tbCbteCancelDet(Returns.tbCbteCancelDet)
    , tvCbteDet(Returns.tvCbteDet)
    , cbDepositos(Note.cbDepositos)
    , acInsertVal(Note.ValueActions().acInsertVal)
    , acInsEfvo(Note.ValueActions().acInsEfvo)
{
    using namespace BoundControls;
    acSearchCbte = ShortcutAction(*this, QStringLiteral("acSearchCbte"), QStringLiteral("Buscar"),
                                  QKeySequence(Qt::Key_Insert));
    acSearchCbte->SetHint(QStringLiteral("Seleccionar Remito"));
    acSearchCbte->SetOnExecute([this](TAction&) { SelectCbteOrigen(); });
    // Without a provider there are no invoices to choose from; SelectCbteOrigen repeats the test
    // for callers that do not come through the action.
    acSearchCbte->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmProveedor->ProvID() > 0); });
    Returns.barCbteDet->addAction(acSearchCbte);
}

void TdlgProvNCredDevolucion::FormCreate()
{
    TdlgCustomCbteProv::FormCreate();
    Note.FormCreate();
    frmValores = Note.frmValores;
    SetDataSet(MDC().tbCbte);
    SetFullWorkArea(true);
    // Another provider's goods: the picked voucher and its lines go.
    OnProveedorChange = [this](TdlgCustomCbteProv&) {
        FCbteOrigenID = 0;
        Returns.Clear();
        RecalcTotal();
    };
    // Qt emits activated when the user picks an entry, not when code changes the index; that other
    // path is covered by cbCondVtaPropertiesEditValueChanged.
    QObject::connect(cbCondVta, &QComboBox::activated, this, [this] { Note.UpdateValoresReadOnly(); });
}

// ---- the voucher whose goods go back ----------------------------------------------------

void TdlgProvNCredDevolucion::SelectCbteOrigen()
{
    using namespace ProvNCredDevolucionUnit;
    if (frmProveedor->ProvID() <= 0)
        return;
    const int invoiceDef = GetCbteService().GetPrcCbteDefId(FacturaPrc);
    Variant chosen;
    // Leaving the selection without choosing keeps the voucher and quantities loaded before. The
    // first element of the answer is the voucher's ID.
    if (ExecuteWithResult<TdlgSelectCbte>({ProveedoresBzo, frmProveedor->ProvID(), invoiceDef, false}, chosen) != mrOk
        || !chosen.isArray())
        return;
    FCbteOrigenID = chosen[0].toInt();
    LoadCbteOrigen();
    tbCbteCancelDet->First();
    tvCbteDet->setFocus();
}

void TdlgProvNCredDevolucion::LoadCbteOrigen() { Returns.Load(FCbteOrigenID); }

// ---- a new note ---------------------------------------------------------------------

void TdlgProvNCredDevolucion::BeforeShow()
{
    // The note's data is reopened before the base prepares the form, and Note.Open comes last,
    // once the header names its definition and the old voucher is forgotten.
    Note.Reopen();
    TdlgCustomCbteProv::BeforeShow();
    memNota()->clear();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // Lines hang from the header, which must name its definition before the first one.
    cbte.FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    // A continued note starts without the previous one's voucher.
    FCbteOrigenID = 0;
    Note.Open(ProvNCredDevolucionUnit::GoodsOutDeposits);
}

void TdlgProvNCredDevolucion::cbCondVtaPropertiesEditValueChanged()
{
    TdlgCustomCbteProv::cbCondVtaPropertiesEditValueChanged();
    Note.UpdateValoresReadOnly();
}

// ---- OK and save ---------------------------------------------------------------------

void TdlgProvNCredDevolucion::chooseSerials(const QList<int>& RowIDs)
{
    using ProvNCredDevolucionUnit::fieldOf;
    TMDC& mdc = MDC();
    TMDA& mda = RequireModule<TMDA>();
    TFBClientDataSet& lines = *mdc.tbCbteDet;
    TFBClientDataSet& moves = *mdc.tbStockMov;
    int index = 0;
    // index counts every line, also those skipped for not being serial, because RowIDs pairs with
    // the note's lines by position. Moving the increment below the test would store numbers under
    // the wrong row.
    for (lines.First(); !lines.Eof(); lines.Next(), ++index) {
        if (!mda.IsArtSerial(fieldOf(lines, "ART_ID")->AsInteger()))
            continue;
        // Collects one entry for each row of moves, an empty one where the number is missing or
        // just blanks. The rows are taken to be the units of the line the outer loop stands on.
        const auto numbers = [&moves] {
            QStringList chosen;
            for (moves.First(); !moves.Eof(); moves.Next())
                chosen.append(fieldOf(moves, "NRO_SERIE")->AsString().trimmed());
            return chosen;
        };
        // The dialog opens only if a number is missing, so a line numbered on an earlier OK is not
        // asked again. The list is read anew afterwards since the dialog may have filled it.
        if (numbers().contains(QString()))
            Execute<TdlgCbteSeriales>({int(dmEdit), 0});
        const QStringList chosen = numbers();
        // What was typed stays for the next OK, also when it is refused.
        Returns.SetSerials(RowIDs.value(index), chosen);
        // The figure in the message is the number of units, not of gaps: with A1, a blank and A3
        // it asks for 3.
        if (chosen.contains(QString()))
            RaiseCliErrorFmt(QStringLiteral("Debe seleccionar un total de %s Nros. de Serie."),
                             {QString::number(chosen.size())});
        // Stores the numbers trimmed, as they were compared above.
        for (moves.First(); !moves.Eof(); moves.Next()) {
            moves.Edit();
            fieldOf(moves, "NRO_SERIE")->SetAsString(fieldOf(moves, "NRO_SERIE")->AsString().trimmed());
            moves.Post();
        }
    }
}

// The checks come before BuildNote, so a refusal leaves no half-built lines. Its row IDs go
// straight to chooseSerials, and settling and taxes follow once the serials are complete.
void TdlgProvNCredDevolucion::PostData()
{
    Note.CheckReturns(FCbteOrigenID, QStringLiteral("Debe seleccionar el comprobante a devolver."));
    if (GetDepID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un depósito."));
    chooseSerials(Note.BuildNote(ProvNCredDevolucionUnit::GoodsOut));
    Note.Settle(FCbteOrigenID);
    Note.ItemisePurchaseTaxes(frmProveedor->ProvID());
    TdlgCustomCbteProv::PostData();
}

void TdlgProvNCredDevolucion::AfterShow()
{
    Note.Close();
    TdlgCustomCbteProv::AfterShow();
}

#include "moc_uProvNCredDevolucion.cpp"
