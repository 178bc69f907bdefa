/*
 * Lists stock vouchers on top of the inherited voucher browser, starts new ones and annuls the
 * focused one. The constructor sets the columns, declares the query parameters and wires the
 * actions; AddConditions later gives those parameters their values. Each launcher runs its voucher
 * dialog to the end and then rereads the list if it is open.
 */
#include "qntrcli/stockcbtes/uArtStkCbtes.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/stockcbtes/uCbteRemitoInt.h"
#include "qntrcli/stockcbtes/uCbteStockAjuste.h"
#include "qntrcli/stockcbtes/uCbteStockInicial.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "vcl/Actions.h"
#include "vcl/NavBar.h"
#include "vcl/grid/GridTableView.h"

namespace ArtStkCbtesUnit {

constexpr int CompanyObject = 5;
// Process numbers handed to NewCbte; each must stay paired with its own dialog class in the
// launchers below.
constexpr int InitialStockProcess = 40;
constexpr int AdjustmentProcess = 42;
constexpr int InternalDeliveryProcess = 86;

} // namespace ArtStkCbtesUnit

TwndArtStkCbtes::TwndArtStkCbtes(QWidget* owner)
    : TwndCustomBcoCbtes(owner, QStringLiteral("prCbtesStk"))
    , acStkInicial(CreateAction(QStringLiteral("acStkInicial"), QStringLiteral("Stock Inicial")))
    , acStkAjuste(CreateAction(QStringLiteral("acStkAjuste"), QStringLiteral("Ajustes de Stock")))
    , acStkRemitoInt(CreateAction(QStringLiteral("acStkRemitoInt"), QStringLiteral("Remito Interno")))
{
    using namespace ArtStkCbtesUnit;
    QList<GridColumn> columns = CaptionedColumns({{"CBTE_ID", "CID"},
                                                  {"FEC_EMISION", "Fec. Emisión"},
                                                  {"COD_CBTE", "Cód. Cbte."},
                                                  {"CBTE_DSCR", "Comprobante"},
                                                  {"CBTE_CLASIF", "Clasificación"},
                                                  {"CBTE_ESTADO", "Estado"},
                                                  {"CBTE_PTOVTA", "Pto.Vta."},
                                                  {"CBTE_NRO", "Número"},
                                                  {"CBTE_LETRA", "Letra"},
                                                  {"IMPORTE", "Importe"},
                                                  {"USR_NAME", "Usuario"}});
    columns.append(HiddenColumn("CBTE_EST_ID"));
    grdBrowser()->SetColumns(columns);
    // Only declared here. AddConditions looks the three up by name, so a renamed parameter has to
    // change in both places.
    tbCbtes->Params().CreateParam(ftSmallint, QStringLiteral("BZO_ID"), TParamType::Input);
    tbCbtes->Params().CreateParam(ftString, QStringLiteral("CBTE_STOCK"), TParamType::Input);
    tbCbtes->Params().CreateParam(ftString, QStringLiteral("CBTE_REMITO"), TParamType::Input);
    // The vouchers saved from here (the dialogs go on to the next one until
    // closed) show once the list is read again.
    const auto launch = [this](int) {
        // A list that was never queried stays closed, so saving a voucher does not set off a query
        // the clerk has not asked for.
        if (tbCbtes->Active())
            Consultar();
    };
    // NewCbte is the argument of launch, so the dialog has finished before the list is read again.
    // Its result is ignored: a cancelled dialog also refreshes an open list.
    acStkInicial->SetOnExecute(
        [launch](TAction&) { launch(TdlgCustomCbte::NewCbte<TdlgCbteStockInicial>(InitialStockProcess)); });
    acStkAjuste->SetOnExecute(
        [launch](TAction&) { launch(TdlgCustomCbte::NewCbte<TdlgCbteStockAjuste>(AdjustmentProcess)); });
    acStkRemitoInt->SetOnExecute(
        [launch](TAction&) { launch(TdlgCustomCbte::NewCbte<TdlgCbteRemitoInt>(InternalDeliveryProcess)); });
    // Points the inherited annul action at the stock version, which words its own question.
    acAnularCbte->SetOnExecute([this](TAction&) { AnularStkCbte(); });
}

void TwndArtStkCbtes::FormCreate()
{
    TwndCustomBcoCbtes::FormCreate();
    SetCaption(QStringLiteral("Comprobantes de Stock"));
    // The list has no records of its own to add, edit or delete.
    for (TAction* action : {acInsert(), acEdit(), acDelete()})
        action->SetVisible(false);
    // The launchers already exist from the constructor; the navigation bar only links to them, so
    // a link and its action share one handler.
    TNavBarGroup* vouchers = nbNavBar()->AddGroup(QStringLiteral("Comprobantes"));
    for (TAction* launcher : {acStkInicial, acStkAjuste, acStkRemitoInt})
        vouchers->AddLink(launcher);
}

void TwndArtStkCbtes::AddConditions()
{
    TFBClientDataSet& list = *tbCbtes;
    // Fixed values: the clerk has no control here to change them, and both the stock and the
    // delivery note flags are set to S, so the list asks for the two kinds together.
    list.Params().ParamByName(QStringLiteral("BZO_ID")).SetValue(ArtStkCbtesUnit::CompanyObject);
    list.Params().ParamByName(QStringLiteral("CBTE_STOCK")).SetValue(QStringLiteral("S"));
    list.Params().ParamByName(QStringLiteral("CBTE_REMITO")).SetValue(QStringLiteral("S"));
}

void TwndArtStkCbtes::AnularStkCbte()
{
    // The question is built from the current row, so an empty list has to leave before any field
    // is read.
    if (!HasRows())
        return;
    const auto text = [this](const char* name) { return tbCbtes->FieldByName(QString::fromLatin1(name))->AsString(); };
    // For example, Ajuste, Interno, 1, 25 and X give "Ajuste - Interno [1-25-X]". Passing the five
    // texts in a single arg call fills the markers in one pass, so a percent sign inside a
    // description is not taken for a marker.
    const QString voucher = QStringLiteral("%1 - %2 [%3-%4-%5]")
                                .arg(text("CBTE_DSCR"), text("CBTE_CLASIF"), text("CBTE_PTOVTA"), text("CBTE_NRO"),
                                     text("CBTE_LETRA"));
    ::AnularCbte(CurrentCbteID(), QStringLiteral("¿ Anula el comprobante: %1 ?").arg(voucher), *tbCbtes, true);
}

#include "moc_uArtStkCbtes.cpp"
