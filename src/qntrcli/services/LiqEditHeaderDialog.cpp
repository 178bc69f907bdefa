/*
 * Builds the boxes that head the edit of a saved liquidation and opens the voucher data behind
 * them. The constructor sets up the two data sets first, because the boxes bound to them need them
 * at creation. Name and address show tbCbteDatos, which OpenCbteDatos loads for one voucher; the
 * state box edits CBTE_EST_ID in the module's MDC().tbCbte and takes its choices from
 * tbCbteEstados. NewHeaderPanel lays the same boxes out in a grid.
 */
#include "qntrcli/services/LiqEditHeaderDialog.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"

#include <QGridLayout>

// Members initialise in the order the class declares them, and edDom relies on it: edRzSoc's
// initialiser names the source dsCbteDatos, and edDom then finds that source by its object name.
// Declared before edRzSoc, edDom would find nothing to bind to. The issue and payments dates get
// no data source here, so code has to fill and read them.
TLiqEditHeaderDialog::TLiqEditHeaderDialog(QWidget* owner)
    : TDataBaseDialog(owner)
    // The object module reads a voucher's counterparty data by the voucher's key.
    , tbCbteDatos(
          LiqDialogParts::OwnDataSet(*this, "tbCbteDatos", RequireModule<TMDO>().shcMDO(), "prCbteDatos", true))
    , tbCbteEstados(
          LiqDialogParts::OwnDataSet(*this, "tbCbteEstados", RequireModule<TMDL>().shcMDL(), "prCbteEstados", false))
    , edRzSoc(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edRzSoc"), ClientArea(),
                                                BoundControls::SourceOf(*this, QStringLiteral("dsCbteDatos"), tbCbteDatos),
                                                "RZ_SOC"))
    , edDom(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edDom"), ClientArea(),
                                              findChild<TDataSource*>(QStringLiteral("dsCbteDatos")), "DOMICILIO"))
    , edFecEmision(CreateComponent<TTextEdit>(QStringLiteral("edFecEmision"), ClientArea()))
    , cbCbteEst(BoundControls::BoundLookup(*this, QStringLiteral("cbCbteEst"), ClientArea(),
                                           BoundControls::SourceOf(*this, QStringLiteral("dsCbte"), MDC().tbCbte),
                                           "CBTE_EST_ID",
                                           BoundControls::SourceOf(*this, QStringLiteral("dsCbteEstados"), tbCbteEstados),
                                           QStringLiteral("CBTE_EST_ID"), QStringLiteral("CBTE_ESTADO")))
    , edFecPagos(CreateComponent<TDateEdit>(QStringLiteral("edFecPagos"), ClientArea()))
{
    edRzSoc->SetReadOnly(true);
    edDom->SetReadOnly(true);
    edFecEmision->SetReadOnly(true);
}

// Adding a box to the grid moves it from ClientArea to the panel, since a Qt layout reparents what
// it holds; a second call would therefore take the boxes out of the first panel. The new panel is
// a child of ClientArea but in no layout yet.
QWidget* TLiqEditHeaderDialog::NewHeaderPanel(const QString& NameCaption, const QString& AddressCaption,
                                              const QString& IssueCaption)
{
    using BoundControls::BuddyLabel;
    auto* panel = new QWidget(ClientArea());
    auto* grid = new QGridLayout(panel);
    grid->addWidget(BuddyLabel(panel, NameCaption, edRzSoc), 0, 0);
    grid->addWidget(edRzSoc, 0, 1, 1, 3);
    grid->addWidget(BuddyLabel(panel, AddressCaption, edDom), 1, 0);
    grid->addWidget(edDom, 1, 1, 1, 3);
    grid->addWidget(BuddyLabel(panel, IssueCaption, edFecEmision), 2, 0);
    grid->addWidget(edFecEmision, 2, 1);
    grid->addWidget(BuddyLabel(panel, QStringLiteral("Estado :"), cbCbteEst), 2, 2);
    grid->addWidget(cbCbteEst, 2, 3);
    grid->addWidget(BuddyLabel(panel, QStringLiteral("Fec. Pagos :"), edFecPagos), 3, 0);
    grid->addWidget(edFecPagos, 3, 1);
    return panel;
}

void TLiqEditHeaderDialog::OpenCbteDatos(int CbteID)
{
    // The parameter counts only when the query runs, so the set is closed and reopened; the call
    // can thus be repeated for another voucher.
    tbCbteDatos->Close();
    tbCbteDatos->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    tbCbteDatos->Open();
}

#include "moc_LiqEditHeaderDialog.cpp"
