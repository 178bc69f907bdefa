/*
 * Shows a browsable voucher list with its tools, query boxes and report launcher, and lets
 * descendants reuse it by passing a different ListSpec. The constructor turns the spec into
 * dataset fields, grid columns and actions, and FormCreate fills the boxes and opens the report
 * list, but not the voucher list. Consultar and CustomSearch both end in reopen, which rebuilds
 * the conditions from nothing. They differ in what they leave in m_filter, which goes out with
 * every record request, so it has to be set before reopen runs. The row actions read the current
 * record of tbCbtesLib and do nothing when there is none.
 */
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/vouchers/uCbtesLib.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCbtePrint.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteFiltro.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace CbtesLibUnit {

using DataModuleFields::FieldSpec;

// The process id serves twice: it selects the voucher definitions allowed in AddListConditions,
// and the public constructor passes it as the PRC_ID that filters the report combo.
constexpr int PaymentOrdersProcess = 134;
constexpr int DefinitionsList = 9;

// What every list of provider vouchers starts with.
const FieldSpec HeadFields[] = {
    {"CBTE_ID", ftInteger},          {"BZO_ID", ftSmallint},          {"FEC_EMISION", ftDate},
    {"FEC_IMPUT", ftDate},           {"FEC_VENC", ftDate},            {"FEC_INGRESO", ftDate},
    {"CBTETIPO_ID", ftSmallint},     {"COD_CBTE", ftString, 5},       {"CBTE_DSCR", ftString, 50},
    {"CBTECLASIF_ID", ftSmallint},   {"CBTE_CLASIF", ftString, 50},   {"CBTE_EST_ID", ftSmallint},
    {"CBTE_ESTADO", ftString, 30},   {"CBTE_PTOVTA", ftSmallint},     {"CBTE_NRO", ftInteger},
    {"CBTE_LETRA", ftString, 1},
};

// Added after HeadFields, so the two tables together form the record layout. Code below reads
// several of these by name, among them TAL_ID, CBTEDEF_ID, FEC_CBL and NOM_FANTASIA, so a field
// can go only when its readers go too.
const FieldSpec ListFields[] = {
    {"COD_BZO", ftString, 15},       {"RZ_SOC", ftString, 170},
    {"NOM_FANTASIA", ftString, 110}, {"CUIT", ftString, 11},          {"SALDO", ftBCD},
    {"IMPORTE", ftBCD},              {"COND_VTA_ID", ftSmallint},     {"COND_VTA", ftString, 50},
    {"FORMA_PAGO", ftString, 50},    {"CBTEDEF_ID", ftSmallint},      {"USR_NAME", ftString, 50},
    {"IMP_DOCUMENTADO", ftBCD},      {"CUENTA_FF", ftString, 90},     {"FEC_CONFIRM", ftDate},
    {"MOTIVO_RECHAZO", ftString, 255}, {"USR_CONFIRM", ftString, 50}, {"TAL_ID", ftSmallint},
    {"NRO_CBTE", ftString, 20},      {"OBJ_NAME", ftString, 50},      {"FEC_ALTA", ftDateTime},
    {"FEC_CBL", ftDate},             {"NOTA", ftString, 255},
};

// Field name and heading, in the order the grid gets its columns. sComprobante does not come from
// the provider: OnCalcFields composes it.
const std::pair<const char*, const char*> Columns[] = {
    {"CBTE_ID", "CID"},          {"FEC_EMISION", "Fec. Emisión"},  {"sComprobante", "Comprobante"},
    {"CBTE_ESTADO", "Estado"},   {"CBTE_PTOVTA", "Pto.Vta."},      {"CBTE_NRO", "Número"},
    {"CBTE_LETRA", "Letra"},     {"COD_BZO", "Código"},            {"RZ_SOC", "Razón Social"},
    {"NOM_FANTASIA", "Nombre Fantasía"}, {"CUIT", "CUIT"},         {"IMPORTE", "Importe"},
    {"SALDO", "Saldo"},          {"COND_VTA", "Cond. Vta."},       {"FORMA_PAGO", "Forma de Pago"},
    {"CUENTA_FF", "Fondo Fijo"}, {"USR_NAME", "Usuario"},          {"FEC_CBL", "Fec. Asiento"},
};

// Voucher types whose header has an editor.
const QList<int> EditableTypes{1, 2, 3, 14, 27};

} // namespace CbtesLibUnit

TwndCbtesLib::TwndCbtesLib(QWidget* owner)
    : TwndCbtesLib(owner, ListSpec{QStringLiteral("tbCbtesLib"), QStringLiteral("prCbtesLib"), QStringLiteral("CBTE."),
                                   CbtesLibUnit::ListFields, CbtesLibUnit::Columns,
                                   QStringLiteral("Comprobantes - Órdenes de pago"), CbtesLibUnit::PaymentOrdersProcess})
{
}

// The spec's spans are read only while this constructor runs; just the prefix, caption and report
// process are kept. The virtual hooks are left for FormCreate and later calls, because an override
// in a descendant would not be reached from here.
TwndCbtesLib::TwndCbtesLib(QWidget* owner, const ListSpec& Spec)
    : TSearchBrowser(owner)
    , tbCbtesLib(CreateComponent<TFBClientDataSet>(Spec.ListName))
    , dsCbtesLib(CreateComponent<TDataSource>(QStringLiteral("dsCbtesLib")))
    , tbReportes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbReportes")))
    , dsReportes(CreateComponent<TDataSource>(QStringLiteral("dsReportes")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , chkAnulados(CreateComponent<TCheckBox>(QStringLiteral("chkAnulados")))
    , edRepDesde(CreateComponent<TDateEdit>(QStringLiteral("edRepDesde")))
    , edRepHasta(CreateComponent<TDateEdit>(QStringLiteral("edRepHasta")))
    , cbReportes(CreateComponent<TLookupComboBox>(QStringLiteral("cbReportes")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acCbteAnular(CreateAction(QStringLiteral("acCbteAnular"), QStringLiteral("Anular Comprobante")))
    , acReimprimir(CreateAction(QStringLiteral("acReimprimir"), QStringLiteral("Reimprimir")))
    , acGenCblAsiento(CreateAction(QStringLiteral("acGenCblAsiento"), QStringLiteral("Generar Asiento")))
    , acDelAsiento(CreateAction(QStringLiteral("acDelAsiento"), QStringLiteral("Eliminar Asiento")))
    , acPreview(CreateAction(QStringLiteral("acPreview"), QStringLiteral("Vista Previa")))
    , m_prefix(Spec.ConditionPrefix)
    , m_caption(Spec.Caption)
    , m_reportsPrc(Spec.ReportsPrc)
{
    using namespace CbtesLibUnit;
    tbCbtesLib->SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
    tbCbtesLib->SetProviderName(Spec.Provider);
    DataModuleFields::addFields(*tbCbtesLib, HeadFields);
    for (const DataModuleFields::FieldSpec& declared : Spec.Fields)
        DataModuleFields::addFields(*tbCbtesLib, {declared});
    // These two are internally calculated, so their values are stored with the record, and the
    // handler below fills them in the matching dataset state.
    DataModuleFields::addFields(*tbCbtesLib, {{"CbteDscrNro", ftString, 100, fkInternalCalc},
                                              {"sComprobante", ftString, 110, fkInternalCalc}});
    // The three amounts are looked up without a test, so a descendant's field table has to declare
    // them all.
    for (const char* amount : {"IMPORTE", "SALDO", "IMP_DOCUMENTADO"})
        tbCbtesLib->FieldByName(QString::fromLatin1(amount))->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    tbCbtesLib->OnCalcFields = [](TClientDataSet& DataSet) {
        // The handler can also be called for ordinary calculated fields; only the internal pass
        // may write the two texts.
        if (DataSet.State() != dsInternalCalc)
            return;
        const auto text = [&DataSet](const char* name) { return DataModuleFields::text(DataSet, name); };
        // Type "Factura", point of sale 3, number 120 and letter A give "Factura 3-120-A".
        DataSet.FieldByName(QStringLiteral("CbteDscrNro"))
            ->SetAsString(QStringLiteral("%1 %2-%3-%4").arg(text("CBTE_DSCR"), text("CBTE_PTOVTA"), text("CBTE_NRO"),
                                                            text("CBTE_LETRA")));
        // The tax agency's name of the voucher where it has one.
        const TField* afip = DataSet.FindField(QStringLiteral("AFIP_CBTETIPO_ID"));
        // FindField is used because this list declares no AFIP_CBTETIPO_ID; a descendant may.
        // Without the field, or with an id below 1, the name stays CBTE_DSCR.
        const QString name = afip && afip->AsInteger() >= 1 ? text("AFIP_CBTE_DSCR") : text("CBTE_DSCR");
        const TField* clasif = DataSet.FieldByName(QStringLiteral("CBTECLASIF_ID"));
        // The classification is appended only when it is set and is not 1: "Factura" with
        // classification 1 stays "Factura", while with 2 the CBTE_CLASIF text follows it.
        DataSet.FieldByName(QStringLiteral("sComprobante"))
            ->SetAsString(!clasif->IsNull() && clasif->AsInteger() != 1
                              ? QStringLiteral("%1 %2").arg(name, text("CBTE_CLASIF"))
                              : name);
    };
    // Read at each request rather than copied once, so the value m_filter holds when the list is
    // reopened is the one sent. After Consultar it is an empty Variant.
    tbCbtesLib->BeforeGetRecords = [this](TClientDataSet&, Variant& OwnerData) { OwnerData = m_filter; };
    dsCbtesLib->SetDataSet(tbCbtesLib);
    grdBrowser()->SetDataSource(dsCbtesLib);
    for (const auto& [field, caption] : Spec.Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grdBrowser()->AddColumn(column);
    }
    grdBrowser()->SetFitToRows({QStringLiteral("sComprobante"), QStringLiteral("RZ_SOC"), QStringLiteral("NOM_FANTASIA")});
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(grdBrowser()->Columns(), Row, Style, false, false);
    });
    chkAnulados->setText(QStringLiteral(" Incluir Cbtes. Anulados"));
    addActions();
}

void TwndCbtesLib::addActions()
{
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acCustomSearch()->SetOnExecute([this](TAction&) { CustomSearch(); });
    acCbteAnular->SetOnExecute([this](TAction&) { CbteAnular(); });
    // The handler repeats the test that enables the action: a null TAL_ID reads as -1 and so
    // prints nothing.
    acReimprimir->SetOnExecute([this](TAction&) {
        if (hasRows() && rowInt("TAL_ID") > 0)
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
    acEdit()->SetOnExecute([this](TAction&) { EditCbte(); });
    acView()->SetOnExecute([this](TAction&) {
        if (hasRows())
            ShowCbteFromDataSet(*tbCbtesLib);
    });
    acPreview->SetOnExecute([this](TAction&) { Preview(); });
    // Each tool only for whom and what it serves: the server refuses the
    // rest anyway.
    for (TAction* action : {acCbteAnular, acReimprimir, acGenCblAsiento, acDelAsiento})
        action->SetOnUpdate([this](TAction&) { updateActions(); });

    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    InsertComponent(tools, QStringLiteral("nbHerramientas"));
    for (TAction* action : {acCbteAnular, acReimprimir, acGenCblAsiento, acDelAsiento})
        tools->AddLink(action);
    addQueryControls();
    addListingControls();
}

void TwndCbtesLib::addQueryControls()
{
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(query, QStringLiteral("nbConsulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    fields->addRow(chkAnulados);
    FitNavBarTo(*chkAnulados);
    query->AddLink(acConsultar);
    RunQueryOnEnter(*acConsultar, {edDesde, edHasta});
}

void TwndCbtesLib::addListingControls()
{
    tbReportes->SetRemoteServer(&MDR().shcMDR());
    tbReportes->SetProviderName(QStringLiteral("prReportes"));
    // The parameter is only declared here. FormCreate gives it the process id before it opens the
    // dataset.
    tbReportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    dsReportes->SetDataSet(tbReportes);
    cbReportes->SetListSource(dsReportes);
    // The combo shows REP_SYS but its value is REP_SYS_ID, the number Preview hands to
    // RunSysReport.
    cbReportes->SetKeyFieldNames(QStringLiteral("REP_SYS_ID"));
    cbReportes->SetListFieldNames(QStringLiteral("REP_SYS"));
    TNavBarGroup* group = nbNavBar()->AddGroup(QStringLiteral("Listados"));
    InsertComponent(group, QStringLiteral("nbListados"));
    QFormLayout* fields = AddNavGroupFields(group);
    fields->addRow(QStringLiteral("Desde :"), edRepDesde);
    fields->addRow(QStringLiteral("Hasta :"), edRepHasta);
    fields->addRow(cbReportes);
    group->AddLink(acPreview);
}

void TwndCbtesLib::FormCreate()
{
    using namespace CbtesLibUnit;
    TSearchBrowser::FormCreate();
    SetCaption(m_caption);
    SetReadOnly(true);
    // Read only, but the header of a voucher can still be edited.
    SetAllowEdit(true);
    // Both query boxes start on the same date, so an untouched form consults a single day. The
    // date comes from a virtual method, which is why it is asked for here and not in the
    // constructor.
    const QString start = DateToStr(QueryStartDate());
    for (TDateEdit* edit : {edDesde, edHasta})
        edit->setText(start);
    const QString today = DateToStr(MD().GetServerDate());
    for (TDateEdit* edit : {edRepDesde, edRepHasta})
        edit->setText(today);
    chkAnulados->setChecked(false);
    fitNavBarToFields();
    tbReportes->Close();
    // The id must be in place before Open, or the combo would be filled for no process in
    // particular.
    tbReportes->Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(m_reportsPrc);
    tbReportes->Open();
}

// The annulled box's caption is the panel's widest line: this bar takes its
// width, within what the clerk may widen it to, rather than cut the text.
void TwndCbtesLib::fitNavBarToFields()
{
    QScrollArea* bar = sbNavBar();
    const int scrollBar = bar->verticalScrollBar()->sizeHint().width();
    const int fields = nbNavBar()->minimumSizeHint().width() + scrollBar;
    // With limits of 180 and 300, fields needing 240 set the minimum to 240, and fields needing
    // 350 set it to 300. The scroll bar's width is counted in so that its appearance does not
    // cover the fields.
    bar->setMinimumWidth(std::clamp(fields, bar->minimumWidth(), bar->maximumWidth()));
}

void TwndCbtesLib::FormClose(TCloseAction& action)
{
    tbCbtesLib->Close();
    tbReportes->Close();
    TSearchBrowser::FormClose(action);
}

// The open test comes first, since before the first consult the dataset is closed and has no rows
// to ask about.
bool TwndCbtesLib::hasRows() const { return tbCbtesLib->Active() && !tbCbtesLib->IsEmpty(); }

// A null reads as -1, which fails the "greater than 0" tests and matches no editable type. Callers
// check hasRows first, as the field is read from the current record.
int TwndCbtesLib::rowInt(const char* Field) const
{
    const TField* field = tbCbtesLib->FieldByName(QString::fromLatin1(Field));
    return field->IsNull() ? -1 : field->AsInteger();
}

// Annulling depends on the user's right, reprinting on the row's TAL_ID, and the two journal entry
// actions on the service's permission. Without rows all four are disabled.
void TwndCbtesLib::updateActions()
{
    const bool rows = hasRows();
    const bool entries = rows && CblService().CanManageAsientos();
    acCbteAnular->SetEnabled(rows && ::UserSession().CanAnnul());
    acReimprimir->SetEnabled(rows && rowInt("TAL_ID") > 0);
    acGenCblAsiento->SetEnabled(entries);
    acDelAsiento->SetEnabled(entries);
}

TDateTime TwndCbtesLib::QueryStartDate() const { return MD().GetServerDate(); }

// Judged by the entry date in the row as last fetched. It is virtual so that a list without
// FEC_CBL can decide in another way.
bool TwndCbtesLib::HasCblAsiento() const { return !tbCbtesLib->FieldByName(QStringLiteral("FEC_CBL"))->IsNull(); }

// Called from reopen after the old conditions are cleared. An override replaces the restriction by
// definition unless it calls this one as well.
void TwndCbtesLib::AddListConditions()
{
    using namespace CbtesLibUnit;
    // A process that allows no definition lists nothing.
    const Variant definitions = GetCbteService().GetPrcFilterIds(PaymentOrdersProcess, DefinitionsList);
    tbCbtesLib->AddCondition(m_prefix + QStringLiteral("CBTEDEF_ID"),
                             definitions.isEmptyOrNull() ? Variant::arrayOf({-1}) : definitions, coInList, false);
}

// Each item of Conditions is a three-part array: column name, value and comparison operator.
// Earlier conditions are cleared first, otherwise every consult would narrow the one before it.
// The dataset is closed while they change and opened again once the set is complete.
void TwndCbtesLib::reopen(const QList<Variant>& Conditions)
{
    tbCbtesLib->Close();
    tbCbtesLib->ClearConditions();
    for (const Variant& condition : Conditions)
        tbCbtesLib->AddCondition(condition[0].toString(), condition[1], quint8(condition[2].toInt()), false);
    // State 0 is the annulled one, so "greater than 0" drops those vouchers. It applies to the
    // filter search as well as to the date query.
    if (!chkAnulados->isChecked())
        tbCbtesLib->AddCondition(m_prefix + QStringLiteral("CBTE_EST_ID"), 0, coGreater, false);
    AddListConditions();
    SetFetchAll(true);
    tbCbtesLib->Reopen(true);
    UpdateActions();
}

// The period is checked before m_filter or the list is touched, so a range rejected with an
// exception leaves the previous result on screen.
void TwndCbtesLib::Consultar()
{
    using namespace CbtesLibUnit;
    const TDateTime from = DateFromOrMin(TypedDate(edDesde->text()));
    const TDateTime to = DateToOrMax(TypedDate(edHasta->text()));
    CheckPeriodDates(from, to);
    // Drops the conditions of an earlier CustomSearch; they would otherwise still travel with this
    // query and restrict it.
    m_filter = Variant();
    reopen({Variant::arrayOf({m_prefix + QStringLiteral("FEC_EMISION"), Variant::arrayOf({from, to}), int(coBetween)})});
}

// The dates typed in the query boxes are passed to the dialog, but no date condition is added
// here: the restriction the clerk chose goes only through m_filter. Any result other than mrOk
// leaves both the filter and the list as they were.
void TwndCbtesLib::CustomSearch()
{
    using namespace CbtesLibUnit;
    constexpr int ProviderDefinitions = 2;
    auto dialog = CreateUnownedForm<TdlgCbteFiltro>();
    Variant conditions;
    if (dialog->ShowWithParams({0, DateFromOrMin(TypedDate(edDesde->text())), DateToOrMax(TypedDate(edHasta->text())),
                                ProviderDefinitions},
                               conditions)
        != mrOk)
        return;
    const auto hourglass = NewCursorSnapshot();
    m_filter = conditions;
    reopen({});
}

void TwndCbtesLib::CbteAnular()
{
    if (!hasRows())
        return;
    // The question names the trade name, or the legal name when the trade name is null.
    const QString name = tbCbtesLib->FieldByName(QStringLiteral("NOM_FANTASIA"))->IsNull()
                             ? DataModuleFields::text(*tbCbtesLib, "RZ_SOC")
                             : DataModuleFields::text(*tbCbtesLib, "NOM_FANTASIA");
    AnularCbte(rowInt("CBTE_ID"),
               QStringLiteral("¿ Anula el comprobante: %1  de %2 ?")
                   .arg(DataModuleFields::text(*tbCbtesLib, "CbteDscrNro"), name),
               *tbCbtesLib, true);
}

void TwndCbtesLib::EditCbte()
{
    using namespace CbtesLibUnit;
    if (!hasRows())
        return;
    // The tests run in the order type, journal entry, state, and the first that fails gives the
    // message. A voucher of type 5 is refused for its type even if it is also annulled.
    if (!EditableTypes.contains(rowInt("CBTETIPO_ID")))
        RaiseCliError(QStringLiteral("No es posible editar el tipo de comprobante seleccionado."));
    if (HasCblAsiento())
        RaiseCliError(QStringLiteral("No es posible editarlo.\r\nEl comprobante tiene asiento."));
    const int state = rowInt("CBTE_EST_ID");
    if (state == 0 || state == 9)
        RaiseCliError(QStringLiteral("No es posible editar comprobantes anulados o rechazados."));
    // Only an accepted edit rereads the row, and only that row, so the list keeps its position and
    // conditions.
    if (EditCbteProvFromDataSet(*tbCbtesLib))
        tbCbtesLib->RefreshRecord();
}

// Uses the listing group's own two dates, independent of those of the query, and needs no open
// voucher list. With no report chosen it does nothing.
void TwndCbtesLib::Preview()
{
    const Variant chosen = cbReportes->EditValue();
    if (chosen.isEmptyOrNull())
        return;
    TVariables variables;
    variables.SetValue(QStringLiteral("FEC_DESDE"), TypedDate(edRepDesde->text()));
    variables.SetValue(QStringLiteral("FEC_HASTA"), TypedDate(edRepHasta->text()));
    MDR().RunSysReport(chosen.toInt(), variables);
}

#include "moc_uCbtesLib.cpp"
