/*
 * Lists vouchers in a browser window from which they can be annulled, reprinted, viewed, or have
 * their accounting entry generated or deleted. There are two ways to fill the list: Consultar puts
 * a date range on the data set as a condition, while CustomSearch stores the filter dialog's
 * answer in m_filter, which travels with each records request. Each clears what the other left and
 * ends in reopen, which also refreshes the actions. The row actions take their keys from the
 * current row and work only while the list is open and not empty.
 */
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/vouchers/uCbtesAnulacion.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCbtePrint.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteFiltro.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>

namespace CbtesAnulacionUnit {

using DataModuleFields::FieldSpec;

// Holds more than the grid shows: TAL_ID and CBTEDEF_ID are needed to reprint, and BZO_ID and
// CBTETIPO_ID to choose the viewer. CbteDscrNro does not come from the server but is computed on
// the client.
const FieldSpec ListFields[] = {
    {"CBTE_ID", ftInteger},        {"CBTEDEF_ID", ftSmallint},    {"BZO_ID", ftSmallint},
    {"CBTETIPO_ID", ftSmallint},   {"CBTECLASIF_ID", ftSmallint}, {"CBTE_DSCR", ftString, 50},
    {"CBTE_CLASIF", ftString, 50}, {"ID", ftInteger},             {"FEC_EMISION", ftDate},
    {"FEC_VENC", ftDate},          {"FEC_IMPUT", ftDate},         {"FEC_ALTA", ftDateTime},
    {"CBTE_EST_ID", ftSmallint},   {"CBTE_ESTADO", ftString, 30}, {"CBTE_PTOVTA", ftSmallint},
    {"CBTE_NRO", ftInteger},       {"CBTE_LETRA", ftString, 1},   {"TAL_ID", ftSmallint},
    {"RZ_SOC", ftString, 170},     {"COD_BZO", ftString, 15},     {"CUIT", ftString, 11},
    {"IMPORTE", ftBCD},            {"SALDO", ftBCD},
    {"CbteDscrNro", ftString, 100, fkInternalCalc},
};

// Each name here must also be in ListFields, since the grid finds its data by field name.
const std::pair<const char*, const char*> Columns[] = {
    {"CBTE_ID", "CID"},           {"FEC_EMISION", "Fec. Emisión"}, {"CBTE_DSCR", "Comprobante"},
    {"CBTE_CLASIF", "Clasificación"}, {"CBTE_PTOVTA", "Pto. Vta."}, {"CBTE_NRO", "Número"},
    {"CBTE_LETRA", "Letra"},      {"COD_BZO", "Código"},            {"RZ_SOC", "Razón social"},
    {"IMPORTE", "Importe"},       {"SALDO", "Saldo"},               {"CBTE_ESTADO", "Estado"},
    {"FEC_VENC", "Vencimiento"},  {"FEC_ALTA", "Fec. Alta"},
};

// The items of "Buscar por ", in the order the voucher filter numbers them.
const QString ByIssue = QStringLiteral(" Fec. Emisión");
// Consultar compares the selected text with this constant, so the combo box must be filled from it
// and not from a copy of the words.
const QString ByCreation = QStringLiteral(" Fec. Alta");

} // namespace CbtesAnulacionUnit

TwndCbtesAnulacion::TwndCbtesAnulacion(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCbtes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtes")))
    , dsCbtes(CreateComponent<TDataSource>(QStringLiteral("dsCbtes")))
    , cbBuscarPor(CreateComponent<TComboBox>(QStringLiteral("cbBuscarPor")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acCbteAnular(CreateAction(QStringLiteral("acCbteAnular"), QStringLiteral("Anular Comprobante")))
    , acReimprimir(CreateAction(QStringLiteral("acReimprimir"), QStringLiteral("Reimprimir")))
    , acGenCblAsiento(CreateAction(QStringLiteral("acGenCblAsiento"), QStringLiteral("Generar asiento")))
    , acDelAsiento(CreateAction(QStringLiteral("acDelAsiento"), QStringLiteral("Borrar asiento")))
{
    using namespace CbtesAnulacionUnit;
    tbCbtes->SetRemoteServer(&TCustomDM::Find<TMDN>()->shcMDN());
    tbCbtes->SetProviderName(QStringLiteral("prCbtesAnul"));
    DataModuleFields::addFields(*tbCbtes, ListFields);
    // Both amounts show thousands separators and two decimals, with a minus sign in front of
    // negatives.
    for (const char* amount : {"IMPORTE", "SALDO"})
        tbCbtes->FieldByName(QString::fromLatin1(amount))->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    tbCbtes->OnCalcFields = [](TClientDataSet& DataSet) {
        // The field is stored with the row as an internal calculation, so it is written only in
        // that state and other calculation passes leave it alone.
        if (DataSet.State() != dsInternalCalc)
            return;
        const auto text = [&DataSet](const char* name) { return DataModuleFields::text(DataSet, name); };
        // Description "Factura", point of sale 3, number 1520 and letter A give "Factura
        // 3-1520-A". The four texts are substituted in one pass, so a percent sign in the
        // description is not taken for a placeholder.
        DataSet.FieldByName(QStringLiteral("CbteDscrNro"))
            ->SetAsString(QStringLiteral("%1 %2-%3-%4").arg(text("CBTE_DSCR"), text("CBTE_PTOVTA"), text("CBTE_NRO"),
                                                            text("CBTE_LETRA")));
    };
    // The filter's list goes as the caller's data of every records request.
    tbCbtes->BeforeGetRecords = [this](TClientDataSet&, Variant& OwnerData) { OwnerData = m_filter; };
    dsCbtes->SetDataSet(tbCbtes);
    grdBrowser()->SetDataSource(dsCbtes);
    for (const auto& [field, caption] : Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grdBrowser()->AddColumn(column);
    }
    grdBrowser()->SetFitToRows({QStringLiteral("CBTE_DSCR"), QStringLiteral("RZ_SOC")});
    // The column being painted is not passed on, so the style is worked out from the row and the
    // grid's list of columns.
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(grdBrowser()->Columns(), Row, Style, false, false);
    });
    // Position matters as well as text: FormCreate selects index 0, the issue date, and
    // CustomSearch hands the index to the filter dialog.
    cbBuscarPor->addItems({ByIssue, ByCreation});

    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acCustomSearch()->SetOnExecute([this](TAction&) { CustomSearch(); });
    // This and the other row handlers test hasRows again instead of relying on the enabled state,
    // so running one on a closed or empty list does nothing.
    acCbteAnular->SetOnExecute([this](TAction&) {
        if (hasRows())
            AnularCbte(rowInt("CBTE_ID"),
                       QStringLiteral("¿ Anula el comprobante: %1 ?")
                           .arg(DataModuleFields::text(*tbCbtes, "CbteDscrNro")),
                       *tbCbtes, true);
    });
    // A Null talonario or definition reaches the printing call as -1, by way of rowInt.
    acReimprimir->SetOnExecute([this](TAction&) {
        if (hasRows())
            PrintCbte(rowInt("CBTE_ID"), rowInt("TAL_ID"), rowInt("CBTEDEF_ID"));
    });
    acGenCblAsiento->SetOnExecute([this](TAction&) {
        if (hasRows())
            CblService().GenerateCbteAsiento(rowInt("CBTE_ID"), 0, true);
    });
    acDelAsiento->SetOnExecute([this](TAction&) {
        if (hasRows())
            CblService().DeleteCbteAsiento(rowInt("CBTE_ID"), true);
    });
    // The three fields ShowCbteFromDataSet insists on are all declared in ListFields, so opening a
    // row cannot fail for lack of a column.
    acView()->SetOnExecute([this](TAction&) {
        if (hasRows())
            ShowCbteFromDataSet(*tbCbtes);
    });
    acCbteAnular->SetOnUpdate([this](TAction& Action) {
        // Annulling is the annulment group's, here as everywhere.
        Action.SetEnabled(hasRows() && ::UserSession().CanAnnul());
    });
    acReimprimir->SetOnUpdate([this](TAction& Action) { Action.SetEnabled(hasRows()); });
    // Both accounting actions share one condition: a current row and the service's permission to
    // manage entries.
    for (TAction* entries : {acGenCblAsiento, acDelAsiento})
        entries->SetOnUpdate(
            [this](TAction& Action) { Action.SetEnabled(hasRows() && CblService().CanManageAsientos()); });

    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    InsertComponent(tools, QStringLiteral("nbHerramientas"));
    for (TAction* action : {acCbteAnular, acReimprimir, acGenCblAsiento, acDelAsiento})
        tools->AddLink(action);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(query, QStringLiteral("nbConsulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Buscar por "), cbBuscarPor);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    query->AddLink(acConsultar);
    RunQueryOnEnter(*acConsultar, {edDesde, edHasta});
}

void TwndCbtesAnulacion::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Comprobantes"));
    SetReadOnly(true);
    // Both ends start at the session's work date, so an unchanged query covers that single day. No
    // query is run here.
    const QString today = DateToStr(::UserSession().GetWorkDate());
    edDesde->setText(today);
    edHasta->setText(today);
    cbBuscarPor->setCurrentIndex(0);
}

void TwndCbtesAnulacion::FormClose(TCloseAction& action)
{
    // The list is closed before the base class handles the closing of the window.
    tbCbtes->Close();
    TSearchBrowser::FormClose(action);
}

// Asks whether the set is open first, so that emptiness is only tested on an open one.
bool TwndCbtesAnulacion::hasRows() const { return tbCbtes->Active() && !tbCbtes->IsEmpty(); }

int TwndCbtesAnulacion::rowInt(const char* Field) const
{
    const TField* field = tbCbtes->FieldByName(QString::fromLatin1(Field));
    // Null reads as -1 here, whereas the view dispatcher reads it as 0, so the two must not be
    // mixed when comparing keys.
    return field->IsNull() ? -1 : field->AsInteger();
}

// Callers must have set the conditions and m_filter beforehand, because the request goes out from
// here. Fetching everything is switched on before the reopen so that it applies to this load, and
// the actions are refreshed last, when hasRows already reflects the new result.
void TwndCbtesAnulacion::reopen()
{
    SetFetchAll(true);
    tbCbtes->Reopen(true);
    UpdateActions();
}

void TwndCbtesAnulacion::Consultar()
{
    using namespace CbtesAnulacionUnit;
    const TDateTime from = DateFromOrMin(TypedDate(edDesde->text()));
    const TDateTime to = DateToOrMax(TypedDate(edHasta->text()));
    tbCbtes->Close();
    tbCbtes->ClearConditions();
    // Without this, the answer of an earlier custom search would still be sent with the request
    // and mix with the date range.
    m_filter = Variant();
    // A date-only upper bound on the creation time covers its whole day on
    // the server, so the last day counts whole without adding one.
    const QString field = cbBuscarPor->currentText() == ByCreation ? QStringLiteral("CBTE.FEC_ALTA")
                                                                    : QStringLiteral("CBTE.FEC_EMISION");
    // The range includes both ends, so the same date in both boxes finds that day's vouchers.
    tbCbtes->AddCondition(field, Variant::arrayOf({from, to}), coBetween, false);
    reopen();
}

void TwndCbtesAnulacion::CustomSearch()
{
    using namespace CbtesAnulacionUnit;
    auto dialog = CreateUnownedForm<TdlgCbteFiltro>();
    Variant conditions;
    // The dialog starts from what the navigation bar shows. Leaving it with anything but OK
    // returns before the list is touched, so the current rows and filter stay.
    if (dialog->ShowWithParams({cbBuscarPor->currentIndex(), DateFromOrMin(TypedDate(edDesde->text())),
                                DateToOrMax(TypedDate(edHasta->text())), -1, -1, false},
                               conditions)
        != mrOk)
        return;
    // Kept in a local so that it lasts until reopen has returned.
    const auto hourglass = NewCursorSnapshot();
    tbCbtes->Close();
    tbCbtes->ClearConditions();
    // Set before reopen, since BeforeGetRecords reads it when the records are requested. The date
    // condition of an earlier Consultar has just been cleared, so only the dialog's filter
    // applies.
    m_filter = conditions;
    reopen();
}

#include "moc_uCbtesAnulacion.cpp"
