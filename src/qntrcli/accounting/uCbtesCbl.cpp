/*
 * Lists the vouchers that match the filter panel and, below, the accounting entry lines of the
 * current one. Buscar fills tbCbtesCbl; a move to another row then reaches loadEntryLines through
 * dsCbtesCbl, which reopens tbCbteCblAsiDet for that CBTE_ID. Generating or deleting an entry
 * works on the current voucher, while switchGeneration sends the ids selected in the grid. These
 * operations go to the accounting service, and refreshList reloads both sets when it reports a
 * change. Handlers that act on the current voucher check hasRows first, because they read its
 * fields.
 */
#include "qntrcli/accounting/uCbtesCbl.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/CblCbteLinks.h"
#include "qntrcli/accounting/CblCbtesFilter.h"
#include "qntrcli/accounting/CblGrids.h"
#include "qntrcli/accounting/uCblAsiView.h"
#include "qntrcli/accounting/uCblAsientoWzd.h"
#include "qntrcli/core/uAppToolsCbtePrint.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/core/uAppToolsGridRows.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>

namespace CbtesCblUnit {

using DataModuleFields::FieldSpec;

// The lines' columns as the provider sends them, except CblDscrFull, which the OnCalcFields
// handler in the constructor fills in. Amounts are BCD, so decimals stay exact.
const FieldSpec EntryLineFields[] = {
    {"CBTE_ID", ftInteger},          {"NRO_ASIENTO", ftInteger},          {"NRO_MINUTA", ftInteger},
    {"FECHA", ftDate},               {"CBL_ASIENTO_DSCR", ftString, 200}, {"CBL_ASI_DET_ID", ftInteger},
    {"CBL_ASI_ID", ftInteger},       {"CBL_ID", ftInteger},               {"IMP_DEBE", ftBCD},
    {"IMP_HABER", ftBCD},            {"CBL_COD", ftString, 20},           {"CBL_CODCTA", ftString, 40},
    {"CBL_DSCR", ftString, 100},     {"CBL_GRUPO_DSCR", ftString, 75},    {"CBL_EJER_DSCR", ftString, 100},
    {"CBL_ASI_ESTADO", ftString, 30}, {"CBL_ASI_TIPO", ftString, 30},
    {"CblDscrFull", ftString, 100, fkInternalCalc},
};

// A push button that runs the action. The action is also the connection's context object, so the
// link goes away with it; the caption is copied once, at creation.
QPushButton* button(TAction* action, QWidget* parent)
{
    auto* made = new QPushButton(action->text(), parent);
    QObject::connect(made, &QPushButton::clicked, action, [action] { action->Execute(); });
    return made;
}

} // namespace CbtesCblUnit

// Members are initialised in the order the header declares them, not the order written here:
// frFiltro must stay declared before chkAnulados, which is created with it as parent.
TwndCbtesCbl::TwndCbtesCbl(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCbtesCbl(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesCbl")))
    , dsCbtesCbl(CreateComponent<TDataSource>(QStringLiteral("dsCbtesCbl")))
    , tbCbteCblAsiDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteCblAsiDet")))
    , frFiltro(new TCblCbtesFilter(pnlData(), {QStringLiteral("FEC_CBL"), QStringLiteral("FEC_EMISION"),
                                               QStringLiteral("FEC_VENC"), QStringLiteral("FEC_IMPUT"),
                                               QStringLiteral("FEC_ALTA")}))
    , chkAnulados(CreateComponent<TCheckBox>(QStringLiteral("chkAnulados"), frFiltro))
    , acBuscar(CreateAction(QStringLiteral("acBuscar"), QStringLiteral("Buscar")))
    , acReiniciar(CreateAction(QStringLiteral("acReiniciar"), QStringLiteral("Reiniciar")))
    , acAnular(CreateAction(QStringLiteral("acAnular"), QStringLiteral("Anular Comprobante")))
    , acReimprimir(CreateAction(QStringLiteral("acReimprimir"), QStringLiteral("Reimprimir")))
    , acGenAsiento(CreateAction(QStringLiteral("acGenAsiento"), QStringLiteral("Generar asiento")))
    , acBorrarAsiento(CreateAction(QStringLiteral("acBorrarAsiento"), QStringLiteral("Borrar asiento")))
    , acHabilitarGenAsi(CreateAction(QStringLiteral("acHabilitarGenAsi"), QStringLiteral("Habilitar Gen. asientos")))
    , acDeshabilitarGenAsi(
          CreateAction(QStringLiteral("acDeshabilitarGenAsi"), QStringLiteral("Dehabilitar Gen. asientos")))
    , acAsientosAuto(CreateAction(QStringLiteral("acAsientosAuto"), QStringLiteral("Asientos Automáticos")))
{
    using namespace CbtesCblUnit;
    tbCbtesCbl->SetRemoteServer(&AccountingModules::MDB().shcMDB());
    tbCbtesCbl->SetProviderName(QStringLiteral("prCbtesCblSelec"));
    DeclareCbtesCblFields(*tbCbtesCbl, true);
    dsCbtesCbl->SetDataSet(tbCbtesCbl);
    grdBrowser()->SetDataSource(dsCbtesCbl);
    AddCaptionedColumns(*grdBrowser(),
                        {{"CBTE_ID", "CID"}, {"OBJ_NAME", "Entidad"}, {"CbteDscr", "Comprobante"},
                         {"RZ_SOC", "Razón Social"}, {"FEC_EMISION", "Fec. Emisión"}, {"FEC_CBL", "Fec. Contable"},
                         {"FEC_ASI_FIELD", "Fecha Asiento"}, {"IMPORTE", "Importe"}, {"SALDO", "Saldo"},
                         {"CBTE_ESTADO", "Estado"}, {"GENERA_ASIENTO", "Genera Asiento"},
                         {"RECIBE_ASIENTO_PROP", "Recibe Asiento Prop."}, {"TIENE_ASIENTO", "Tiene asiento"},
                         {"LN_DESCRIPCION", "Línea"}, {"CONV_CLI_DSCR", "Convenio"}, {"NRO_CBTE", "Nro. Cbte."},
                         {"GRP_DSCR", "Grupo"}, {"USR_NAME", "Usuario"}});

    tbCbteCblAsiDet->SetRemoteServer(&AccountingModules::MDB().shcMDB());
    tbCbteCblAsiDet->SetProviderName(QStringLiteral("prCbteCblAsiDet"));
    tbCbteCblAsiDet->SetFetchOnDemand(false);
    // Created once here; loadEntryLines sets its value before each opening.
    tbCbteCblAsiDet->Params().CreateParam(ftInteger, QStringLiteral("CBTE_ID"), TParamType::Input);
    DataModuleFields::addFields(*tbCbteCblAsiDet, EntryLineFields);
    SetCblMoneyFormat(*tbCbteCblAsiDet, {"IMP_DEBE", "IMP_HABER"});
    // Tells CblDscrFull whether the line is a debit: an IMP_DEBE of 150 passes true, while a null
    // or 0 passes false, as on a line that carries its amount in IMP_HABER.
    tbCbteCblAsiDet->OnCalcFields = [](TClientDataSet& line) {
        if (line.State() != dsInternalCalc)
            return;
        const TField* debit = line.FieldByName(QStringLiteral("IMP_DEBE"));
        line.FieldByName(QStringLiteral("CblDscrFull"))
            ->SetAsString(CblDscrFull(line.FieldByName(QStringLiteral("CBL_DSCR"))->AsString(),
                                      !debit->IsNull() && debit->AsCurrency() > Currency()));
    };
    grdAsiDet = AddCblGrid(*this, QStringLiteral("grdAsiDet"), tsData(), *tbCbteCblAsiDet,
                           {{"NRO_ASIENTO", "Nro. Asiento"}, {"NRO_MINUTA", "Nro. Minuta"}, {"FECHA", "Fecha"},
                            {"CBL_CODCTA", "Código"}, {"CblDscrFull", "Cuenta"}, {"IMP_DEBE", "Debe"},
                            {"IMP_HABER", "Haber"}, {"CBL_EJER_DSCR", "Ejercicio"}, {"CBL_ASI_ESTADO", "Estado"},
                            {"CBL_ASI_TIPO", "Tipo"}, {"CBL_ASI_ID", "AsiID"}},
                           {"IMP_DEBE", "IMP_HABER"});
    grdAsiDet->setFixedHeight(140);
    tsData()->layout()->addWidget(grdAsiDet);
    // A null field means the row or the whole set changed; a change to a single field arrives with
    // that field and needs no new lines.
    dsCbtesCbl->OnDataChange = [this](TDataSource&, TField* field) {
        if (!field)
            loadEntryLines();
    };
    WireGridMouse(*grdAsiDet, [this] {
        // The lines' set is closed while there is no current voucher and empty for a voucher
        // without an entry, so both are ruled out before its fields are read.
        if (tbCbteCblAsiDet->Active() && !tbCbteCblAsiDet->IsEmpty()) {
            const TDateTime day = tbCbteCblAsiDet->FieldByName(QStringLiteral("FECHA"))->AsDateTime();
            TdlgCustomCblAsiView::ViewAsiento(tbCbteCblAsiDet->FieldByName(QStringLiteral("CBL_ASI_ID"))->AsInteger(),
                                              day, day);
        }
    });

    // The filter panel stands for the search box.
    chkAnulados->setText(QStringLiteral(" Incluir Cbtes. Anulados"));
    auto* filterRow = new QWidget(pnlData());
    auto* row = new QHBoxLayout(filterRow);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(frFiltro);
    auto* buttons = new QVBoxLayout();
    // Created under frFiltro, the check box moves to filterRow to sit in the column beside the
    // panel, above the two buttons.
    chkAnulados->setParent(filterRow);
    buttons->addWidget(chkAnulados);
    buttons->addWidget(button(acBuscar, filterRow));
    buttons->addWidget(button(acReiniciar, filterRow));
    buttons->addStretch();
    row->addLayout(buttons);
    row->addStretch();
    // Index 0 puts the filter row above the list. The cast yields null for a layout that is not a
    // box, and the row is then left out of it.
    if (auto* data = qobject_cast<QBoxLayout*>(pnlData()->layout()))
        data->insertWidget(0, filterRow);

    acBuscar->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F3));
    acBuscar->SetHint(QStringLiteral("Consultar según filtros"));
    acBuscar->SetOnExecute([this](TAction&) { Buscar(); });
    acReiniciar->SetShortCut(QKeySequence(Qt::Key_F4));
    acReiniciar->SetHint(QStringLiteral("Limpiar filtros"));
    acReiniciar->SetOnExecute([this](TAction&) { Reiniciar(); });
    acHabilitarGenAsi->SetHint(QStringLiteral("Marcar comprobantes seleccionados para que acepten asientos"));
    acDeshabilitarGenAsi->SetHint(QStringLiteral("Marcar comprobantes seleccionados para que no acepten asientos"));

    acView()->SetOnExecute([this](TAction&) {
        if (hasRows())
            CblCbteLinks().View(*tbCbtesCbl);
    });
    // A false answer from the service leaves the list as it is; true reloads it, so the voucher's
    // columns and its lines show the new entry.
    acGenAsiento->SetOnExecute([this](TAction&) {
        if (hasRows() && CblService().GenerateCbteAsiento(rowInt("CBTE_ID"), 0, true))
            refreshList();
    });
    acBorrarAsiento->SetOnExecute([this](TAction&) {
        if (hasRows() && CblService().DeleteCbteAsiento(rowInt("CBTE_ID"), true))
            refreshList();
    });
    acAsientosAuto->SetHint(QStringLiteral("Ir al asistente de generación masiva de asientos"));
    acAsientosAuto->SetOnExecute([](TAction&) { TdlgCblAsientoWzd::Execute(); });
    acHabilitarGenAsi->SetOnExecute([this](TAction&) { switchGeneration(true); });
    acDeshabilitarGenAsi->SetOnExecute([this](TAction&) { switchGeneration(false); });
    // The question names the voucher by its CbteDscr, and the set is passed along with the id.
    acAnular->SetOnExecute([this](TAction&) {
        if (hasRows())
            CblCbteLinks().Annul(rowInt("CBTE_ID"),
                                 QStringLiteral("¿ Anula el comprobante: %1 ?")
                                     .arg(tbCbtesCbl->FieldByName(QStringLiteral("CbteDscr"))->AsString()),
                                 *tbCbtesCbl);
    });
    // rowInt turns a null TAL_ID or CBTEDEF_ID into 0, so PrintCbte receives 0 for a voucher
    // without them.
    acReimprimir->SetOnExecute([this](TAction&) {
        if (hasRows())
            PrintCbte(rowInt("CBTE_ID"), rowInt("TAL_ID"), rowInt("CBTEDEF_ID"));
    });
    // Worked out on each action update, so these follow the list as it fills, empties or closes.
    for (TAction* action : {acView(), acAnular, acReimprimir})
        action->SetOnUpdate([this](TAction& self) { self.SetEnabled(hasRows()); });
    // The server lets only the journal entries group touch entries.
    for (TAction* action : {acGenAsiento, acBorrarAsiento, acHabilitarGenAsi, acDeshabilitarGenAsi})
        action->SetOnUpdate(
            [this](TAction& self) { self.SetEnabled(hasRows() && CblService().CanManageAsientos()); });

    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    InsertComponent(tools, QStringLiteral("nbHerramientas"));
    tools->AddLink(acAnular);
    tools->AddLink(acReimprimir);
    TNavBarGroup* accounting = nbNavBar()->AddGroup(QStringLiteral("Contabilidad"));
    InsertComponent(accounting, QStringLiteral("nbContabilidad"));
    for (TAction* action : {acGenAsiento, acBorrarAsiento, acHabilitarGenAsi, acDeshabilitarGenAsi, acAsientosAuto})
        accounting->AddLink(action);
}

void TwndCbtesCbl::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Contabilidad - Comprobantes"));
    SetHideSearch(true);
    SetReadOnly(true);
    // Paired with the Close in FormClose.
    frFiltro->Open();
    chkAnulados->setChecked(false);
}

void TwndCbtesCbl::FormClose(TCloseAction& action)
{
    // If closing the list notifies dsCbtesCbl, loadEntryLines finds no rows and merely closes the
    // lines, so this order does no harm. The base class closes last, after this window's own sets
    // and filter.
    tbCbtesCbl->Close();
    tbCbteCblAsiDet->Close();
    frFiltro->Close();
    TSearchBrowser::FormClose(action);
}

// Active is tested first, so IsEmpty is asked only of an open set.
bool TwndCbtesCbl::hasRows() const { return tbCbtesCbl->Active() && !tbCbtesCbl->IsEmpty(); }

// Reads the current voucher's field, with 0 standing for null. Callers make sure through hasRows
// that there is a current row.
int TwndCbtesCbl::rowInt(const char* Field) const
{
    const TField* field = tbCbtesCbl->FieldByName(QString::fromLatin1(Field));
    return field->IsNull() ? 0 : field->AsInteger();
}

// Runs the search from the panel's present values. The set is closed before SetParams because new
// parameters count only from the next Open, and SetFetchAll must also come before it.
void TwndCbtesCbl::Buscar()
{
    const auto busy = NewCursorSnapshot();
    tbCbtesCbl->Close();
    frFiltro->SetParams(*tbCbtesCbl, chkAnulados->isChecked());
    SetFetchAll(true);
    tbCbtesCbl->Open();
    // Called outright so that a search without results also clears the lines of the voucher shown
    // before.
    loadEntryLines();
    UpdateActions();
}

// Resets the criteria alone; the vouchers already listed stay until the next Buscar.
void TwndCbtesCbl::Reiniciar()
{
    frFiltro->Reset();
    chkAnulados->setChecked(false);
}

void TwndCbtesCbl::refreshList()
{
    if (tbCbtesCbl->Active())
        tbCbtesCbl->Refresh();
    // Reloaded even when the current voucher is the same, because its entry may just have been
    // generated or deleted.
    loadEntryLines();
}

// The entry lines follow the current voucher; none without one.
void TwndCbtesCbl::loadEntryLines()
{
    // Closing first drops the previous voucher's lines, which also covers the case of no current
    // voucher, and lets the new CBTE_ID apply at Open. Each row change therefore costs one request
    // to the server.
    tbCbteCblAsiDet->Close();
    if (!hasRows())
        return;
    tbCbteCblAsiDet->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(rowInt("CBTE_ID"));
    tbCbteCblAsiDet->Open();
}

// Switches entry generation for the vouchers selected in the grid, not just the current one. The
// ids are gathered before the question, and any answer but mrYes returns before the service is
// called.
void TwndCbtesCbl::switchGeneration(bool Habilitar)
{
    Variant ids;
    GetSelectedIDs(grdBrowser(), QStringLiteral("CBTE_ID"), QString(), ids);
    const QString question = Habilitar
                                 ? QStringLiteral("¿Habilita generación de asientos a los comprobantes seleccionados?")
                                 : QStringLiteral("¿Deshabilita generación de asientos a los comprobantes seleccionados?");
    if (AskConfirm(question) != mrYes)
        return;
    try {
        Variant result;
        {
            // The inner block ends the busy cursor before the result dialog opens; in the outer
            // block it would last while the user reads.
            const auto busy = NewCursorSnapshot();
            CblService().SetCbtesGenAsi(ids, Habilitar, result);
        }
        // The answer is read as a list of count and text. With [3, "..."] the text is shown and
        // the list refreshed; with [0, "..."] the text is shown and nothing reloads. An answer
        // that is not a list, or is too short, leaves empty values: a blank text and no refresh.
        const bool isList = result.isArray();
        const Variant count = isList && result.count() > 0 ? result[0] : Variant();
        const Variant text = isList && result.count() > 1 ? result[1] : Variant();
        ShowTextDialog(QStringLiteral("Resultado del proceso"), text.isEmptyOrNull() ? QString() : text.toString(),
                       QString(), 500, 460);
        if (!count.isEmptyOrNull() && count.toInt() > 0)
            refreshList();
    } catch (const EAbort&) {
        // EAbort is the silent way to cancel, so it passes on without a message. Its handler must
        // come before the one for Exception, its base class, which would otherwise catch it and
        // show it as an error.
        throw;
    } catch (const Exception& error) {
        ShowExceptMsg(error.message());
    }
}

#include "moc_uCbtesCbl.cpp"
