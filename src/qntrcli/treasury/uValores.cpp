/*
 * Searches cheques and runs reports on them, two jobs that share the window but not their dates.
 * edDesde and edHasta feed Consultar, which rebuilds the conditions of the inherited tbValores and
 * opens it; edRepDesde and edRepHasta go to PrintPreview as report variables. FormCreate opens the
 * datasets behind the report and state lookups, and FormClose closes them. EditCheque works on the
 * current row and reopens the list once its dialog has saved.
 */
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/treasury/uValores.h"

#include "common/Conversions.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/treasury/uValChqEdit.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QLabel>

namespace ValoresUnit {

// Goes out as the PRC_ID parameter, which picks the reports offered in cbReportes.
constexpr int ChequeReportsProcess = 36;
// The two VAL_TIPO_ID values EditCheque accepts; for another kind it returns without opening the
// dialog.
constexpr int ReceivedCheque = 2;
constexpr int OwnCheque = 3;

// "Buscar por :" and the date each searches.
const std::pair<const char*, const char*> SearchDates[] = {
    {"Fec. Emisión", "VW_CHEQUES.FEC_EMISION"},
    {"Fec. Vencimiento", "VW_CHEQUES.FEC_CD"},
    {"Fec. Cobro", "VW_CHEQUES.FECHA"},
};

// The states whose cheque data may still be corrected.
bool editableState(int State) { return (State >= 2 && State <= 6) || State == 20; }

} // namespace ValoresUnit

TwndValores::TwndValores(QWidget* owner)
    : TwndCustomValores(owner, QStringLiteral("tbCheques"), QStringLiteral("prCheques"), false)
    , tbReportes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbReportes")))
    , dsReportes(CreateComponent<TDataSource>(QStringLiteral("dsReportes")))
    , tbValEstados(CreateComponent<TFBClientDataSet>(QStringLiteral("tbValEstados")))
    , dsValEstados(CreateComponent<TDataSource>(QStringLiteral("dsValEstados")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acEditCheque(CreateAction(QStringLiteral("acEditCheque"), QStringLiteral("Editar Cheque")))
    , acPrintPreview(CreateAction(QStringLiteral("acPrintPreview"), QStringLiteral("Vista Previa")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , edRepDesde(CreateComponent<TDateEdit>(QStringLiteral("edRepDesde")))
    , edRepHasta(CreateComponent<TDateEdit>(QStringLiteral("edRepHasta")))
{
    tbValores->SetFetchOnDemand(false);
    QList<GridColumn> columns = CaptionedColumns({
        {"VAL_CHQ_ID", "Id."},         {"NRO_CHQ", "Nro. Cheque"},     {"FEC_EMISION", "Fec. Emisión"},
        {"FEC_CD", "Fec. Venc."},      {"FECHA", "Fecha"},             {"BENEF_CHQ", "Beneficiario"},
        {"LIBRADOR_CHQ", "Librador Cheque"}, {"CHQ_3ROS", "3ros."},    {"A_LA_ORDEN", "A la orden"},
        {"CHQ_DIF", "Diferido"},       {"CUIT", "CUIT"},               {"BCO_NRO_SUC", "Sucursal"},
        {"BCO_NRO_CTA", "Nro. Cta."},  {"CP", "C.P."},                 {"IMPORTE", "Importe"},
        {"VAL_TIPO", "Tipo Valor"},    {"MONEDA", "Moneda"},           {"VAL_EST_ID", "Est."},
        {"VAL_ESTADO", "Estado"},      {"COD_BCO", "Cód. Banco"},      {"BCO_RZ_SOC", "Banco"},
        {"BCO_NOM_SUC", "Nombre Sucursal"}, {"NRO_CHEQUERA", "Chequera"}, {"VAL_ID", "Val.ID"},
        {"FEC_GESVAL", "Fec. Gest. Valor"},
    });
    grdBrowser()->SetColumns(columns);
    tbReportes->SetRemoteServer(&MDR().shcMDR());
    tbReportes->SetProviderName(QStringLiteral("prReportes"));
    tbReportes->SetFetchOnDemand(false);
    // The parameter has no value yet. FormCreate sets it before opening the dataset, and any other
    // code that opens it must do the same.
    tbReportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    dsReportes->SetDataSet(tbReportes);
    tbValEstados->SetRemoteServer(&TCustomDM::Find<TMDL>()->shcMDL());
    tbValEstados->SetProviderName(QStringLiteral("prValEstados"));
    tbValEstados->SetFetchOnDemand(false);
    dsValEstados->SetDataSet(tbValEstados);
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acEditCheque->SetShortCut(QKeySequence(Qt::Key_F2));
    acEditCheque->SetOnExecute([this](TAction&) { EditCheque(); });
    // The action follows the row's state alone; the kind of value is tested later, inside
    // EditCheque.
    acEditCheque->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(CanEditCheque()); });
    acPrintPreview->SetOnExecute([this](TAction&) { PrintPreview(); });
}

void TwndValores::FormCreate()
{
    using namespace ValoresUnit;
    TwndCustomValores::FormCreate();
    SetCaption(QStringLiteral("Vista de Cheques"));
    // The browser itself is read-only, so a correction goes through acEditCheque and its dialog.
    SetReadOnly(true);
    cbBuscarPor = new TComboBox(this);
    cbBuscarPor->setObjectName(QStringLiteral("cbBuscarPor"));
    // Items go in by the order of SearchDates, so the combo's index is also the index into that
    // array when Consultar looks up the field. Add or reorder choices in the array, not here.
    for (const auto& [caption, field] : SearchDates)
        cbBuscarPor->addItem(QString::fromUtf8(caption));
    cbBuscarPor->setCurrentIndex(0);
    chkAnulados = new TCheckBox(this);
    chkAnulados->setObjectName(QStringLiteral("chkAnulados"));
    chkAnulados->setText(QStringLiteral("Incluir cheques anulados"));
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Buscar por :"), cbBuscarPor);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    fields->addRow(chkAnulados);
    query->AddLink(acConsultar);
    RunQueryOnEnter(*acConsultar, {edDesde, edHasta});

    cbReportes = new TLookupComboBox(this);
    cbReportes->setObjectName(QStringLiteral("cbReportes"));
    cbReportes->SetListSource(dsReportes);
    cbReportes->SetKeyFieldNames(QStringLiteral("REP_SYS_ID"));
    cbReportes->SetListFieldNames(QStringLiteral("REP_SYS"));
    cbEstados = new TLookupComboBox(this);
    cbEstados->setObjectName(QStringLiteral("cbEstados"));
    cbEstados->SetListSource(dsValEstados);
    cbEstados->SetKeyFieldNames(QStringLiteral("VAL_EST_ID"));
    cbEstados->SetListFieldNames(QStringLiteral("VAL_ESTADO"));
    // Delete empties the state again, and PrintPreview then sends a null state.
    cbEstados->SetClearKey(Qt::Key_Delete);
    TNavBarGroup* reports = nbNavBar()->AddGroup(QStringLiteral("Reportes"));
    QFormLayout* report = AddNavGroupFields(reports);
    report->addRow(new QLabel(QStringLiteral("Fecha de Vencimiento"), this));
    report->addRow(QStringLiteral("Desde :"), edRepDesde);
    report->addRow(QStringLiteral("Hasta :"), edRepHasta);
    report->addRow(QStringLiteral("Reporte :"), cbReportes);
    report->addRow(QStringLiteral("Estado:"), cbEstados);
    reports->AddLink(acPrintPreview);
    AddLegend({{"En Cartera", "b"},
               {"Depositado", "blue"},
               {"Acreditado", "green"},
               {"Ent. Proveedor", "green"},
               {"Anulado", "s"},
               {"Rechazado", "red"}});
    nbNavBar()->AddGroup(QStringLiteral("Cheque"))->AddLink(acEditCheque);

    const QString today = DateToStr(::UserSession().GetWorkDate());
    // Both ends of both ranges start on the work date, so a first search or report covers that one
    // day.
    for (TDateEdit* edit : {edDesde, edHasta, edRepDesde, edRepHasta})
        edit->setText(today);
    // Closed first so that the new PRC_ID is the one used when the dataset opens.
    tbReportes->Close();
    tbReportes->Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(ChequeReportsProcess);
    tbReportes->Open();
    // Every value type shares the one list of states.
    tbValEstados->Close();
    tbValEstados->Open();
}

void TwndValores::FormClose(TCloseAction& action)
{
    tbReportes->Close();
    tbValEstados->Close();
    TwndCustomValores::FormClose(action);
}

void TwndValores::Consultar()
{
    using namespace ValoresUnit;
    // Held only for its lifetime, so it has to stay a named variable that lasts until the query
    // has run.
    const auto busy = NewCursorSnapshot();
    tbValores->Close();
    tbValores->ClearConditions();
    // A combo box with nothing selected has index -1; max turns that into 0, so the search falls
    // back to VW_CHEQUES.FEC_EMISION instead of reading before the array. Index 1 searches
    // VW_CHEQUES.FEC_CD and index 2 VW_CHEQUES.FECHA.
    tbValores->AddCondition(QString::fromLatin1(SearchDates[std::max(0, cbBuscarPor->currentIndex())].second),
                            Variant::arrayOf({DateFromOrMin(TypedDate(*edDesde)), DateToOrMax(TypedDate(*edHasta))}),
                            coBetween, true);
    // Annulled cheques are those in state 0, so leaving the box unticked adds one condition and
    // ticking it adds none.
    if (!chkAnulados->isChecked())
        tbValores->AddCondition(QStringLiteral("VW_CHEQUES.VAL_EST_ID"), 0, coNotEqual, true);
    tbValores->Open();
}

bool TwndValores::CanEditCheque() const
{
    // HasRows is asked first, so the state is read only when there is a current row. States 2 to 6
    // and 20 pass; 1, 7 and 19, for instance, do not.
    return HasRows() && ValoresUnit::editableState(RowInt("VAL_EST_ID"));
}

void TwndValores::EditCheque()
{
    using namespace ValoresUnit;
    // The dialog needs to know which of the two kinds it edits, so the kind is read here and
    // passed on beside VAL_ID.
    const int kind = RowInt("VAL_TIPO_ID");
    if (!CanEditCheque() || (kind != ReceivedCheque && kind != OwnCheque))
        return;
    // The list is reopened only after a save; a cancelled dialog leaves the rows as they were.
    if (TdlgValChqEdit::EditCheque(RowInt("VAL_ID"), kind) == mrOk)
        tbValores->Reopen(true);
}

void TwndValores::PrintPreview()
{
    // With no report chosen the command ends quietly, without a message.
    const Variant chosen = cbReportes->EditValue();
    if (chosen.isEmptyOrNull())
        return;
    TVariables variables;
    // The dates go to the report as TypedDate returns them. Consultar's substitutes for an open
    // start or end are not applied here, so the report itself deals with a missing date.
    variables.SetValue(QStringLiteral("FEC_DESDE"), TypedDate(*edRepDesde));
    variables.SetValue(QStringLiteral("FEC_HASTA"), TypedDate(*edRepHasta));
    const Variant state = cbEstados->EditValue();
    // VAL_EST_ID is set in either case. An empty choice is turned into a plain null, so the report
    // meets one form of "no state" and not two.
    variables.SetValue(QStringLiteral("VAL_EST_ID"), state.isEmptyOrNull() ? Variant::null() : state);
    MDR().RunSysReport(chosen.toInt(), variables);
}

#include "moc_uValores.cpp"
