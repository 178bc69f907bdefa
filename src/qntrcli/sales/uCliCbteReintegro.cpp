/*
 * Refund voucher dialog that adds a reference-number box to the header and, on posting, copies
 * amounts into open balances before the base class stores the voucher. PostData runs
 * CheckBeforeConfirm first, so a failed check raises before a dataset is touched. ApplyData lets
 * the base save and only then prints, because printing goes by the saved voucher's id.
 */
#include "qntrcli/sales/uCliCbteReintegro.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBTextEdits.h"

#include <QGridLayout>

TdlgCliCbteReintegro::TdlgCliCbteReintegro(QWidget* owner)
    : TdlgCustomCbteCliCptos(owner)
{
    using namespace BoundControls;
    edNroRef = Bound<TDBTextEdit>(*this, QStringLiteral("edNroRef"), pnlCbteHeader, dsCbte, "NRO_CBTE");
    if (auto* grid = qobject_cast<QGridLayout*>(pnlCbteHeader->layout())) {
        grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Nro. Ref. :"), edNroRef), 3, 2);
        grid->addWidget(edNroRef, 3, 3);
    }
}

void TdlgCliCbteReintegro::BeforeShow()
{
    TdlgCustomCbteCliCptos::BeforeShow();
    // A due date already filled when the dialog opens is locked; a null one stays editable.
    if (!DataSet()->FieldByName(QStringLiteral("FEC_VENC"))->IsNull())
        edFecVencimiento->setEnabled(false);
}

void TdlgCliCbteReintegro::CheckBeforeConfirm()
{
    CheckEntidad();
    if (!hasLines())
        RaiseCliError(QStringLiteral("Debe cargar al menos un concepto para generar el comprobante."));
}

void TdlgCliCbteReintegro::PostData()
{
    CheckBeforeConfirm();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // With IMPORTE 500 the voucher is posted with SALDO 500, so none of it counts as paid yet.
    cbte.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(cbte.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency());
    // Each line owes its own amount until a liquidation pays it.
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    // Moves the cursor of the shared line table and leaves it past the last row.
    for (lines.First(); !lines.Eof(); lines.Next()) {
        lines.Edit();
        lines.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(lines.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency());
        lines.Post();
    }
    TdlgCustomCbteCliCptos::PostData();
}

void TdlgCliCbteReintegro::ApplyData(bool& Handled)
{
    TdlgCustomCbteCliCptos::ApplyData(Handled);
    if (UsaTalonario())
        PrintSavedCbte(CbteID());
}

#include "moc_uCliCbteReintegro.cpp"
