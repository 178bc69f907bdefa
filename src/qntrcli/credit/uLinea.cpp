/*
 * Edits one credit line together with its rates, concepts, guarantees, reports and documents, each
 * list on its own tab over a dataset of the shared MDG module. FormCreate hooks the field changes,
 * InitForm loads lookup lists, and BeforeShow fills a new line's defaults and learns whether the
 * line is in use. The chosen voucher definition drives the rest: which controls are enabled, which
 * concepts the line starts with and which rates may stay. PostData checks the whole before the
 * base dialog saves it. A nested row's post can take the line out of editing, so the dialog puts
 * it back.
 */
#include "qntrcli/credit/uLinea.h"

#include "common/CliError.h"
#include "common/CreditLineRefusal.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uOrderCol.h"
#include "qntrcli/credit/uLineaCptos.h"
#include "qntrcli/credit/uLineaDocumentos.h"
#include "qntrcli/credit/uLineaGtias.h"
#include "qntrcli/credit/uLineaReportes.h"
#include "qntrcli/credit/uLineaTasas.h"
#include "qntrcli/datamodules/CreditLineDefinitionRules.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <functional>

namespace LineaUnit {

// BeforeShow writes this into the name of a new line and PostData refuses a line that still has
// it, so both must use the same constant.
const QString Placeholder = QStringLiteral("< Ingrese aquí la descripción >");

// The definition a fixed-term line's capital concept is cancelled by; the
// line's own definition is known by the process that issues it.
constexpr int DefFixedTermCapital = 23;

// Article classes.
enum : int { ClassCapital = 1, ClassServiceRate = 2, ClassExpense = 3, ClassWithholding = 6 };

// The concepts a line of each kind starts with.
struct DefaultConcept
{
    // The article number is what SetCptosPorTipo searches by to see whether a concept is already
    // there; the other values are written only to a row it adds.
    int artID;
    const char* description;
    int artClasif;
    int cbteDef; // 0: none
    int cancelDef;
    int maxDiscount;
};
// Read by position: article 8, class 2, no definition of its own, cancelled by definition 2, and
// 100 in PORC_MAX_DTO, where the other defaults put 0.
const DefaultConcept ServiceRate{8, "TASA DE SERVICIO", 2, 0, 2, 100};
const DefaultConcept LoanCapital{5, "IMPORTE DE CAPITAL", 1, 0, 2, 0};
const DefaultConcept MembershipDues{1, "CUOTA SOCIAL", 7, 0, 2, 0};
const DefaultConcept FixedTermIncentive{11, "ESTIMULO PLAZO FIJO", 8, 0, 24, 0};
// This is article 5, the same as LoanCapital. Only the definition 23 in CBTEDEF_ID tells the two
// apart, so a search by article alone finds either of them.
const DefaultConcept FixedTermCapital{5, "IMPORTE DE CAPITAL", 1, DefFixedTermCapital, 24, 0};

// An empty field reads as -1, which matches none of the positive numbers the callers compare with.
// A test for a negative value therefore takes an empty key and a negative one alike. The cast is
// there because FieldByName is not const; the field is only read.
int intOf(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = const_cast<TClientDataSet&>(dataSet).FieldByName(QString::fromLatin1(name));
    return field->IsNull() ? -1 : field->AsInteger();
}

bool isFixedTermCapital(const TClientDataSet& row) { return intOf(row, "ART_ID") == 5 && intOf(row, "CBTEDEF_ID") == DefFixedTermCapital; }
// An article 5 row with an empty CBTEDEF_ID reads as -1, not 23, and so counts as loan capital.
// Each article 5 row is exactly one of the two kinds.
bool isLoanCapital(const TClientDataSet& row) { return intOf(row, "ART_ID") == 5 && !isFixedTermCapital(row); }
bool isServiceRate(const TClientDataSet& row) { return intOf(row, "ART_ID") == 8 || intOf(row, "ART_ID") == 83; }
// Withholdings are told by their class, not by article number, so every article of class 6
// matches.
bool isWithholding(const TClientDataSet& row) { return intOf(row, "ART_CLASIF_ID") == ClassWithholding; }

} // namespace LineaUnit

using namespace LineaUnit;

// Builds the controls and actions and binds them, but loads no rows: the shared datasets get their
// filter and handlers in FormCreate, and the lookup lists are opened in InitForm. The line's
// editors write straight to the shared tbLineaCredito, not to a copy held by the dialog.
TdlgLinea::TdlgLinea(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbLineaCbte(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaCbte")))
    , dsLineaCbte(BoundControls::SourceOf(*this, QStringLiteral("dsLineaCbte"), tbLineaCbte))
    , dsLineaCredito(BoundControls::SourceOf(*this, QStringLiteral("dsLineaCredito"), PersonsModules::MDG().tbLineaCredito))
    , dsMonedas(BoundControls::SourceOf(*this, QStringLiteral("dsMonedas"), PersonsModules::MDL().List(QStringLiteral("tbMonedas"))))
    , dsTasasPunit(BoundControls::SourceOf(*this, QStringLiteral("dsTasasPunit"),
                                           PersonsModules::MDL().List(QStringLiteral("tbTasasInt"))))
    , acInsert(BoundControls::ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Agregar"),
                                             QKeySequence(Qt::Key_Insert)))
    , acEdit(BoundControls::ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"),
                                           QKeySequence(Qt::Key_F2)))
    , acDelete(BoundControls::ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Eliminar"),
                                             QKeySequence(Qt::CTRL | Qt::Key_Delete)))
    , acUp(CreateAction(QStringLiteral("acUp"), QStringLiteral("Subir")))
    , acDown(CreateAction(QStringLiteral("acDown"), QStringLiteral("Bajar")))
{
    using namespace BoundControls;
    TMDG& mdg = PersonsModules::MDG();
    tbLineaCbte->SetRemoteServer(&mdg.shcMDG());
    tbLineaCbte->SetProviderName(QStringLiteral("prLineaCbtes"));
    // InitForm looks this parameter up by name before it opens the list, so it has to exist from
    // here on.
    tbLineaCbte->Params().CreateParam(ftSmallint, QStringLiteral("PRC_ID"), TParamType::Input);

    auto* outer = new QVBoxLayout(ClientArea());
    auto* buttons = new QHBoxLayout;
    for (TAction* action : {acInsert, acEdit, acDelete, acUp, acDown}) {
        auto* button = new QToolButton(ClientArea());
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    outer->addLayout(buttons);
    pcLineaCred = new TPageControl(ClientArea());
    outer->addWidget(pcLineaCred);

    tsLinea = new TTabSheet(pcLineaCred, QStringLiteral("Línea"));
    auto* form = new QGridLayout(tsLinea);
    int row = 0;
    // Each logical column takes two grid columns, label then editor: column 1 lands in grid
    // columns 2 and 3. The row advances only after column 1, so the calls must alternate 0 and 1;
    // two calls in a row with 0 would put both editors in the same cells.
    const auto put = [&](const QString& caption, QWidget* editor, int column) {
        form->addWidget(BuddyLabel(tsLinea, caption, editor), row, column * 2);
        form->addWidget(editor, row, column * 2 + 1);
        if (column == 1)
            ++row;
    };
    const auto text = [&](const char* name, const char* field) {
        return Bound<TDBTextEdit>(*this, QString::fromLatin1(name), tsLinea, dsLineaCredito, field);
    };
    const auto amount = [&](const char* name, const char* field) {
        return Bound<TDBCurrencyEdit>(*this, QString::fromLatin1(name), tsLinea, dsLineaCredito, field);
    };
    const auto check = [&](const char* name, const char* field, const QString& caption) {
        auto* box = Bound<TDBCheckBox>(*this, QString::fromLatin1(name), tsLinea, dsLineaCredito, field);
        box->setText(caption);
        return box;
    };
    edCodigo = text("edCodigo", "LN_COD");
    put(QStringLiteral("Código : "), edCodigo, 0);
    edNombre = text("edNombre", "LN_DESCRIPCION");
    put(QStringLiteral("Nombre : "), edNombre, 1);
    cbTipoAyuda = BoundLookup(*this, QStringLiteral("cbTipoAyuda"), tsLinea, dsLineaCredito, "CBTEDEF_ID", dsLineaCbte,
                              QStringLiteral("CBTEDEF_ID"), QStringLiteral("cbte_descripcion"));
    put(QStringLiteral("Tipo de Cbte. : "), cbTipoAyuda, 0);
    cbMoneda = BoundLookup(*this, QStringLiteral("cbMoneda"), tsLinea, dsLineaCredito, "MDA_ID", dsMonedas,
                           QStringLiteral("MDA_ID"), QStringLiteral("MONEDA"));
    put(QStringLiteral("Moneda : "), cbMoneda, 1);
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), tsLinea, dsLineaCredito, "FEC_INI");
    put(QStringLiteral("Inicio : "), edFecIni, 0);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), tsLinea, dsLineaCredito, "FEC_FIN");
    put(QStringLiteral("Fin : "), edFecFin, 1);
    edCuotaMin = text("edCuotaMin", "CUOTA_MIN");
    put(QStringLiteral("Cuotas Mín. : "), edCuotaMin, 0);
    edCuotaMax = text("edCuotaMax", "CUOTA_MAX");
    put(QStringLiteral("Cuotas Máx. : "), edCuotaMax, 1);
    edCapMin = amount("edCapMin", "CAP_MIN");
    put(QStringLiteral("Capital Mín. : "), edCapMin, 0);
    edCapMax = amount("edCapMax", "CAP_MAX");
    put(QStringLiteral("Capital Máx. : "), edCapMax, 1);
    edCapMaxLinea = amount("edCapMaxLinea", "CAP_MAX_LINEA");
    put(QStringLiteral("Límite Crédito : "), edCapMaxLinea, 0);
    // The data source is named after the box with its first two letters replaced: cbSistCalc gives
    // dsSistCalc. That keeps the two boxes over tbSistCalcPunit on sources with different names.
    const auto lookup = [&](const char* name, const char* field, const char* list, const char* key,
                            const char* shown) {
        TMDL& mdl = PersonsModules::MDL();
        auto* box = BoundLookup(*this, QString::fromLatin1(name), tsLinea, dsLineaCredito, field,
                                SourceOf(*this, QStringLiteral("ds") + QString::fromLatin1(name).mid(2),
                                         mdl.List(QString::fromLatin1(list))),
                                QString::fromLatin1(key), QString::fromLatin1(shown));
        // These boxes can be emptied with the Delete key; the lookups made without this helper are
        // not given a clear key here.
        box->SetClearKey(Qt::Key_Delete);
        return box;
    };
    cbSistCalc = lookup("cbSistCalc", "CAP_SIST_CALC_ID", "tbSistCalcPunit", "SIS_CALC_ID", "SIS_CALCULO");
    put(QStringLiteral("Sist. Cálculo : "), cbSistCalc, 1);
    edCuotaDto = text("edCuotaDto", "CUOTA_DTO");
    put(QStringLiteral("N° Cuota Desc. : "), edCuotaDto, 0);
    edRedondeo = text("edRedondeo", "REDONDEO_CUOTA");
    put(QStringLiteral("Redondeo :"), edRedondeo, 1);
    edDiaPrimerVenc = text("edDiaPrimerVenc", "DIA_PRIMER_VENC");
    put(QStringLiteral("Día Primer Venc. : "), edDiaPrimerVenc, 0);
    edDiaCorte = text("edDiaCorte", "DIA_CORTE");
    put(QStringLiteral("Día Corte : "), edDiaCorte, 1);
    edDiasPreAprob = text("edDiasPreAprob", "DIAS_PRE_APROB");
    put(QStringLiteral("Días Pre Aprob. : "), edDiasPreAprob, 0);
    edDiasMinVenc = text("edDiasMinVenc", "DIAS_MIN_VENC");
    put(QStringLiteral("Días Mín Venc. : "), edDiasMinVenc, 1);
    cbSistCalcPunit = lookup("cbSistCalcPunit", "PUNIT_SIST_CALC_ID", "tbSistCalcPunit", "SIS_CALC_ID", "SIS_CALCULO");
    put(QStringLiteral("Sist. Cálc. Punit. : "), cbSistCalcPunit, 0);
    cbTasaPunit = BoundLookup(*this, QStringLiteral("cbTasaPunit"), tsLinea, dsLineaCredito, "PUNIT_TASA_ID",
                              dsTasasPunit, QStringLiteral("TASAS_INT_ID"), QStringLiteral("DESCRIPCION"));
    put(QStringLiteral("Tasa Punit. : "), cbTasaPunit, 1);
    edPunitDias = text("edPunitDias", "PUNIT_DIAS");
    put(QStringLiteral("Días Punit. :"), edPunitDias, 0);
    cbCategoria = lookup("cbCategoria", "LN_CATEG_ID", "tbLineasCateg", "LN_CATEG_ID", "LN_CATEGORIA");
    put(QStringLiteral("Categoría : "), cbCategoria, 1);
    cbTasasClasif = lookup("cbTasasClasif", "TASA_CLASIF_ID", "tbTasasClasif", "TASA_CLASIF_ID", "TASA_CLASIF");
    put(QStringLiteral("Tipo de Tasas : "), cbTasasClasif, 0);
    edDiasMin = text("edDiasMin", "DIAS_MIN");
    put(QStringLiteral("Días Mín. : "), edDiasMin, 1);
    edDiasMax = text("edDiasMax", "DIAS_MAX");
    put(QStringLiteral("Días Máx. : "), edDiasMax, 0);
    cbQuery = lookup("cbQuery", "QRY_CODIGO_ID", "tbQueries", "QRY_ID", "QRY_DSCR");
    put(QStringLiteral("Cód. Venc. : "), cbQuery, 1);
    chkCompensatorio = check("chkCompensatorio", "APLICA_COMPENSATORIO", QStringLiteral("Aplica Compens."));
    // The last pair above ended its row, so the check boxes start a fresh one. They carry their
    // own caption, so each spans the two grid columns of label and editor, and the right one of
    // each pair advances the row.
    form->addWidget(chkCompensatorio, row, 0, 1, 2);
    chkCuotasIguales = check("chkCuotasIguales", "CUOTAS_IGUALES", QStringLiteral("Cuotas iguales"));
    form->addWidget(chkCuotasIguales, row++, 2, 1, 2);
    chkCustom = check("chkCustom", "AEC_CUSTOM_ENABLED", QStringLiteral("Créd. Personaliz."));
    chkCustom->setToolTip(QStringLiteral("Habilitada para créditos personalizados"));
    form->addWidget(chkCustom, row, 0, 1, 2);
    chkWeb = check("chkWeb", "WEB_ENABLED", QStringLiteral("Disponible en canales elect."));
    chkWeb->setToolTip(QStringLiteral("Habilitar línea para servicios online"));
    form->addWidget(chkWeb, row++, 2, 1, 2);

    // Page and grid come in by reference because the helper creates them and fills the members.
    // The grid's source drops the first three letters of the name: grdTasas gives dsTasas.
    const auto listTab = [&](TTabSheet*& page, GridTableView*& grid, const char* name, TFBClientDataSet* list,
                             std::initializer_list<const char*> columns, const QString& caption) {
        page = new TTabSheet(pcLineaCred, caption);
        auto* layout = new QVBoxLayout(page);
        grid = CreateComponent<GridTableView>(QString::fromLatin1(name), page);
        grid->SetDataSource(SourceOf(*this, QStringLiteral("ds") + QString::fromLatin1(name).mid(3), list));
        grid->AddFieldColumns(columns);
        layout->addWidget(grid);
    };
    listTab(tsTasas, grdTasas, "grdTasas", mdg.tbLineaTasas,
            {"TASAS_INT_ID", "DESCRIPCION", "TASAS_TIPO", "IS_FIXED", "CURRENT_PORC", "DEFECTO"}, QStringLiteral("Tasas"));
    listTab(tsConceptos, grdConceptos, "grdConceptos", mdg.tbLineaArt,
            {"NRO_ORDEN", "ART_ID", "COD_ART", "DESCRIPCION", "ART_ACCION_ID", "CBTEDEF_ID", "CBTEDEF_CANCEL_ID",
             "PORC_MAX_DTO", "REQUERIDO"},
            QStringLiteral("Conceptos"));
    listTab(tsGarantias, grdGarantias, "grdGarantias", mdg.tbLineaGtias, {"FZA_GRP_ID", "FZA_GRUPO", "CANT_GTIA"},
            QStringLiteral("Garantías"));
    listTab(tsReportes, grdReportes, "grdReportes", mdg.tbLineaReportes,
            {"NRO_ORDEN", "REP_SYS_ID", "REP_SYS", "OPC_IMP_ID", "IMPRESORA_ID", "CANT_COPIAS"}, QStringLiteral("Reportes"));
    listTab(tsDocumentos, grdDocumentos, "grdDocumentos", mdg.tbLineaDocumentos, {"DOCUM_TIPO_ID", "DOCUM_TIPO", "REQUERIDO"},
            QStringLiteral("Documentos"));
    SetTabCaptionNumbers(pcLineaCred, 0);

    // Concepts and reports are the two lists with a NRO_ORDEN to keep, so only they get an order
    // keeper. deleteRow and SetCptosPorTipo must use these objects to renumber after taking rows
    // out.
    m_ordenCptos = std::make_unique<TOrderCol>(mdg.tbLineaArt, QStringLiteral("NRO_ORDEN"));
    m_ordenReportes = std::make_unique<TOrderCol>(mdg.tbLineaReportes, QStringLiteral("NRO_ORDEN"));

    const auto editable = [this] { return Mode() == dmInsert || Mode() == dmEdit; };
    const auto listOpen = [this] {
        const TFBClientDataSet* list = activeList();
        return list != nullptr && list->Active() && !list->IsEmpty();
    };
    // Adding needs only a list tab and an editable dialog, since an empty list is where the first
    // row goes; editing and deleting also need a row to work on.
    acInsert->SetOnUpdate(
        [this, editable](TAction& action) { action.SetEnabled(editable() && activeList() != nullptr); });
    acEdit->SetOnUpdate([this, editable, listOpen](TAction& action) {
        if (activeList() != nullptr)
            action.SetEnabled(editable() && listOpen());
    });
    acDelete->SetOnUpdate([this, editable, listOpen](TAction& action) {
        if (activeList() != nullptr)
            action.SetEnabled(editable() && listOpen());
    });
    // The list is used without a null test because the page is checked first: both ordered pages
    // have a list in activeList. Moving makes sense only from two rows up.
    const auto orderUpdate = [this, editable](TAction& action) {
        const TFBClientDataSet* list = activeList();
        const bool ordered = pcLineaCred->currentWidget() == tsConceptos || pcLineaCred->currentWidget() == tsReportes;
        action.SetEnabled(editable() && ordered && list->Active() && list->RecordCount() > 1);
    };
    acUp->SetOnUpdate(orderUpdate);
    acDown->SetOnUpdate(orderUpdate);
    acInsert->SetOnExecute([this](TAction&) { runRowDialog(dmInsert); });
    acEdit->SetOnExecute([this](TAction&) { runRowDialog(dmEdit); });
    acDelete->SetOnExecute([this](TAction&) { deleteRow(); });
    // orderUpdate enables the two actions only on the concepts and reports pages, so a page that
    // is not the concepts must be the reports.
    const auto move = [this](bool up) {
        TOrderCol& order = pcLineaCred->currentWidget() == tsConceptos ? *m_ordenCptos : *m_ordenReportes;
        up ? order.MoveUp() : order.MoveDown();
        // A move can leave the row in edit state, and it is posted at once so that the new order
        // does not hang on a later action.
        if (order.DataSet()->State() != dsBrowse)
            order.DataSet()->Post();
    };
    acUp->SetOnExecute([move](TAction&) { move(true); });
    acDown->SetOnExecute([move](TAction&) { move(false); });
    // The voucher definitions are fetched anew, without conditions, each time the concepts page
    // comes up, so a condition another user of the shared list left behind does not narrow the
    // choice.
    connect(pcLineaCred, &QTabWidget::currentChanged, this, [this] {
        if (pcLineaCred->currentWidget() != tsConceptos)
            return;
        TFBClientDataSet* definitions = PersonsModules::MDL().List(QStringLiteral("tbCbtesClasif"));
        definitions->Close();
        definitions->ClearConditions();
        definitions->Open();
    });
}

// The datasets belong to the MDG module and outlive the dialog. The filter would go on hiding
// concepts from other users of the list, and the handlers hold a pointer to this dialog, so a
// change after its end would call into freed memory.
TdlgLinea::~TdlgLinea()
{
    TFBClientDataSet& concepts = *PersonsModules::MDG().tbLineaArt;
    concepts.SetFiltered(false);
    concepts.SetFilter(QString());
    TClientDataSet& line = *PersonsModules::MDG().tbLineaCredito;
    // FindField gives null where FieldByName would raise, so a dataset that no longer has its
    // fields does not make the destructor throw.
    if (TField* field = line.FindField(QStringLiteral("CBTEDEF_ID")))
        field->OnChange = nullptr;
    if (TField* field = line.FindField(QStringLiteral("TASA_CLASIF_ID")))
        field->OnChange = nullptr;
}

// Sets up what lives in the shared datasets; whatever is hung on them here must be undone in the
// destructor.
void TdlgLinea::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Línea"));
    TMDG& mdg = PersonsModules::MDG();
    SetDataSet(mdg.tbLineaCredito);
    SetApplyChanges(true);
    // The server numbers a new line; its lists follow it.
    mdg.tbLineaCredito->SetNegativeKeys(false);
    // Concepts switched off stay with the line but out of its list.
    mdg.tbLineaArt->SetFilter(QStringLiteral("ENABLED = 'S'"));
    // While the filter is on, every walk over the concepts in this dialog, such as the expense
    // count or the removal by voucher kind, meets only the enabled ones.
    mdg.tbLineaArt->SetFiltered(true);
    // From here on each write to the definition runs the whole adjustment by type, whether it
    // comes from the box or from code. The classification's handler works the same way for the
    // rates.
    mdg.tbLineaCredito->FieldByName(QStringLiteral("CBTEDEF_ID"))->OnChange = [this](TField&) { TipoAyudaChanged(); };
    mdg.tbLineaCredito->FieldByName(QStringLiteral("TASA_CLASIF_ID"))->OnChange = [this](TField&) {
        TasasClasifChanged();
    };
}

// Loads the lists the lookups draw on before the base dialog goes on with its own start.
// Parameters are set while a list is closed, so the Open that follows fetches by the new value.
void TdlgLinea::InitForm()
{
    tbLineaCbte->Close();
    tbLineaCbte->Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(48);
    tbLineaCbte->Open();
    // The rates list is shared, so conditions left on it are cleared before it is opened for
    // category 1.
    TFBClientDataSet* rates = PersonsModules::MDL().List(QStringLiteral("tbTasasInt"));
    rates->Close();
    rates->ClearConditions();
    rates->Params().ParamByName(QStringLiteral("TASASCATEG_ID")).SetAsInteger(1);
    rates->Open();
    TFBClientDataSet* queries = PersonsModules::MDL().List(QStringLiteral("tbQueries"));
    queries->Close();
    queries->ClearConditions();
    queries->AddCondition(QStringLiteral("QRY_CATEG_ID"), Variant(2), coEqual, true);
    TDataBaseDialog::InitForm();
}

// The order matters here: the line's number is needed to ask whether it is in use, and the answer
// must be known before the controls are set, since SetControlesPorTipo locks fields by it.
void TdlgLinea::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TClientDataSet& line = *DataSet();
    m_lineaID = intOf(line, "LN_CRED_ID");
    // An unnumbered line has an empty key, which intOf reads as -1. The defaults are written only
    // while the dataset accepts edits, because setting a field in browse state would raise.
    if (m_lineaID < 0 && (line.State() == dsInsert || line.State() == dsEdit)) {
        line.FieldByName(QStringLiteral("DIA_PRIMER_VENC"))->SetAsInteger(0);
        line.FieldByName(QStringLiteral("CUOTA_DTO"))->SetAsInteger(0);
        line.FieldByName(QStringLiteral("DIAS_PRE_APROB"))->SetAsInteger(0);
        line.FieldByName(QStringLiteral("PUNIT_DIAS"))->SetAsInteger(1);
        line.FieldByName(QStringLiteral("LN_DESCRIPCION"))->SetAsString(Placeholder);
        // Start and end both get the server's date, not the workstation's. The clerk is expected
        // to move the end, yet a validity of a single day passes CheckVigencia.
        const TDateTime today = MD().GetServerDate();
        line.FieldByName(QStringLiteral("FEC_INI"))->SetAsDateTime(today);
        line.FieldByName(QStringLiteral("FEC_FIN"))->SetAsDateTime(today);
    }
    m_inUse = GetCbteService().IsLineaCreditoUsada(m_lineaID);
    SetControlesPorTipo();
    pcLineaCred->setCurrentWidget(tsLinea);
    edCodigo->setFocus();
}

int TdlgLinea::Definicion() const { return intOf(*DataSet(), "CBTEDEF_ID"); }

// Worked out afresh from the current field at every call, so callers see a newly chosen definition
// at once. With no definition chosen the rules are asked for -1.
CreditLineRules TdlgLinea::definitionRules() const { return CreditLineRulesOf(Definicion()); }

// Gives null on the first tab, which has no list. The callers take that as nothing to add, edit or
// delete, so a new list tab must be added here to get working buttons.
TFBClientDataSet* TdlgLinea::activeList() const
{
    TMDG& mdg = PersonsModules::MDG();
    QWidget* page = pcLineaCred->currentWidget();
    if (page == tsTasas)
        return mdg.tbLineaTasas;
    if (page == tsConceptos)
        return mdg.tbLineaArt;
    if (page == tsGarantias)
        return mdg.tbLineaGtias;
    if (page == tsReportes)
        return mdg.tbLineaReportes;
    if (page == tsDocumentos)
        return mdg.tbLineaDocumentos;
    return nullptr;
}

// Sets what may be edited from the rules of the definition and from whether the line is in use. It
// runs when the dialog opens and at each change of definition, so every control it touches is set
// in both directions, never only switched off.
void TdlgLinea::SetControlesPorTipo()
{
    const CreditLineRules rules = definitionRules();
    const bool free = !m_inUse;
    const bool editing = Mode() == dmInsert || Mode() == dmEdit;
    // What existing vouchers may depend on is frozen once the line is in use, whatever its type.
    for (QWidget* control : std::initializer_list<QWidget*>{edCodigo, cbTipoAyuda, cbCategoria, cbMoneda, chkCustom,
                                                            chkCompensatorio, chkCuotasIguales})
        control->setEnabled(free);
    const bool fixedTerm = rules.fixedTermDeposit;
    for (QWidget* control : std::initializer_list<QWidget*>{cbSistCalc, edCapMaxLinea, edDiasPreAprob, cbSistCalcPunit,
                                                            cbTasaPunit, edPunitDias, cbTasasClasif})
        control->setEnabled(!fixedTerm && free);
    // These stay open on a line in use and close only for fixed-term deposits, where
    // CheckPlazoDias resets CUOTA_DTO and DIA_PRIMER_VENC on saving.
    for (QWidget* control : std::initializer_list<QWidget*>{edCuotaDto, edDiaPrimerVenc, edDiaCorte})
        control->setEnabled(!fixedTerm);
    // The range of days is open for fixed-term deposits alone; CheckPlazoDias empties both fields
    // for every other type.
    edDiasMin->setEnabled(fixedTerm);
    edDiasMax->setEnabled(fixedTerm);
    // Only a cheque-backed aid waits for its cheque to be credited.
    edDiasMinVenc->setEnabled(rules.chequeBackedAid);
    const bool web = rules.online;
    chkWeb->setEnabled(web);
    // A type that cannot go online loses the mark as well as the box, or a hidden S would be
    // refused in PostData. The value is compared first so that a line already at N is not marked
    // as changed, and nothing is written in browse state.
    if (!web && editing && DataSet()->State() != dsBrowse
        && DataSet()->FieldByName(QStringLiteral("WEB_ENABLED"))->AsString() != u"N")
        DataSet()->FieldByName(QStringLiteral("WEB_ENABLED"))->SetAsString(QStringLiteral("N"));
    // For fixed-term deposits the same two fields carry another meaning, so only the captions
    // change. APLICA_COMPENSATORIO then says that it pays by month, and CUOTAS_IGUALES that it
    // falls due by calendar month.
    chkCompensatorio->setText(fixedTerm ? QStringLiteral("Paga por Mes") : QStringLiteral("Aplica Compens."));
    chkCuotasIguales->setText(fixedTerm ? QStringLiteral("Vencimiento mes calendario") : QStringLiteral("Cuotas iguales"));
}

// The order counts: SetControlesPorTipo may enable the classification box for a cheque-backed aid,
// and SetTasaClasifPorTipo must come later to lock it again. Changes made while the dialog is
// neither visible nor in a mode, such as during loading, are passed over.
void TdlgLinea::TipoAyudaChanged()
{
    if (!isVisible() && Mode() == dmNone)
        return;
    SetControlesPorTipo();
    SetCptosPorTipo();
    SetTasaClasifPorTipo();
}

// Fixed-term deposits and cheque-backed aids work with classification 1 only, so it is set and
// locked; other types leave the choice to the clerk. A line in use is left alone.
void TdlgLinea::SetTasaClasifPorTipo()
{
    const TClientDataSet& line = *DataSet();
    if ((line.State() != dsEdit && line.State() != dsInsert) || m_inUse)
        return;
    if (const CreditLineRules rules = definitionRules(); rules.fixedTermDeposit || rules.chequeBackedAid) {
        // Writing the field fires its change handler, which drops rates through FiltrarTasas. The
        // test avoids that when the value is already 1.
        if (intOf(line, "TASA_CLASIF_ID") != 1)
            DataSet()->FieldByName(QStringLiteral("TASA_CLASIF_ID"))->SetAsInteger(1);
        cbTasasClasif->setEnabled(false);
    } else {
        cbTasasClasif->setEnabled(true);
    }
}

void TdlgLinea::TasasClasifChanged()
{
    if (m_inUse)
        return;
    FiltrarTasas();
}

// Takes the rates that do not fit the classification out of the line. They are deleted, not
// hidden, so switching the classification back does not bring them back. Any classification other
// than 1 or 2, an empty one included, leaves the list as it is.
void TdlgLinea::FiltrarTasas()
{
    TFBClientDataSet& rates = *PersonsModules::MDG().tbLineaTasas;
    if (!rates.Active() || rates.IsEmpty())
        return;
    const int classification = intOf(*DataSet(), "TASA_CLASIF_ID");
    if (classification != 1 && classification != 2)
        return;
    // Classification 1 keeps the fixed rates and drops those with IS_FIXED at N; 2 does the
    // reverse. A rate with the field empty matches neither letter and stays.
    const QString removed = classification == 1 ? QStringLiteral("N") : QStringLiteral("S");
    rates.First();
    // Delete already brings the next row under the cursor, so Next is called only when the row
    // stays; calling it in both cases would skip the row after each deletion.
    while (!rates.Eof()) {
        if (rates.FieldByName(QStringLiteral("IS_FIXED"))->AsString() == removed)
            rates.Delete();
        else
            rates.Next();
    }
}

// Brings the concepts in line with the kind of voucher: first the ones that do not belong go, then
// the missing ones are added. Going from kind 6 to kind 22 removes article 8 and the loan capital,
// then adds article 11 and article 5 with definition 23.
void TdlgLinea::SetCptosPorTipo()
{
    TClientDataSet& line = *DataSet();
    TFBClientDataSet& concepts = *PersonsModules::MDG().tbLineaArt;
    // A concept open in its own dialog is not posted or dropped under the clerk.
    if ((line.State() != dsEdit && line.State() != dsInsert) || !concepts.Active() || concepts.State() != dsBrowse)
        return;
    const int definition = Definicion();
    if (definition <= 0)
        return;
    // The definition is translated to its kind through the list InitForm opened. A definition that
    // is not in that list gives no kind, and the concepts are left untouched.
    const Variant kind = tbLineaCbte->Lookup(QStringLiteral("CBTEDEF_ID"), Variant(definition), QStringLiteral("CBTETIPO_ID"));
    if (kind.isEmptyOrNull())
        return;
    const auto remove = [&](const std::function<bool(const TClientDataSet&)>& matches) {
        bool removed = false;
        concepts.First();
        while (!concepts.Eof()) {
            if (matches(concepts)) {
                concepts.Delete();
                removed = true;
            } else {
                concepts.Next();
            }
        }
        // Renumbering waits until the walk is over, as changing rows during it could move the
        // cursor.
        if (removed)
            m_ordenCptos->Renumber();
    };
    // A concept already on the line is kept with whatever the clerk changed in it. The search goes
    // by article alone, which is why the wrong kind of capital has to be removed first: both kinds
    // are article 5, and the one left over would block the other.
    const auto add = [&](const DefaultConcept& wanted) {
        if (concepts.Locate(QStringLiteral("ART_ID"), Variant(wanted.artID)))
            return;
        concepts.Append();
        concepts.FieldByName(QStringLiteral("ART_ID"))->SetAsInteger(wanted.artID);
        concepts.FieldByName(QStringLiteral("DESCRIPCION"))->SetAsString(QString::fromUtf8(wanted.description));
        concepts.FieldByName(QStringLiteral("ART_CLASIF_ID"))->SetAsInteger(wanted.artClasif);
        // Without a definition the field stays empty, and that is how isLoanCapital later knows
        // the row from fixed-term capital.
        if (wanted.cbteDef > 0)
            concepts.FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(wanted.cbteDef);
        concepts.FieldByName(QStringLiteral("CBTEDEF_CANCEL_ID"))->SetAsInteger(wanted.cancelDef);
        concepts.FieldByName(QStringLiteral("PORC_MAX_DTO"))->SetAsInteger(wanted.maxDiscount);
        concepts.FieldByName(QStringLiteral("ART_ACCION_ID"))->SetAsInteger(1);
        concepts.FieldByName(QStringLiteral("ENABLED"))->SetAsString(QStringLiteral("S"));
        concepts.FieldByName(QStringLiteral("REQUERIDO"))->SetAsString(QStringLiteral("S"));
        concepts.FieldByName(QStringLiteral("CANCELA_EN_EMISION"))->SetAsString(QStringLiteral("N"));
        concepts.Post();
    };
    const CreditLineRules rules = definitionRules();
    switch (kind.toInt()) {
    case 5:
        // Kind 5 keeps no capital of either sort, no service rate, no incentive and no
        // withholding; the dues are what it needs.
        remove([](const TClientDataSet& row) {
            return isServiceRate(row) || intOf(row, "ART_ID") == 5 || intOf(row, "ART_ID") == 11 || isWithholding(row);
        });
        add(MembershipDues);
        break;
    case 6:
        // The dues, the incentive and the fixed-term capital belong to the other kinds.
        // Withholdings go only where the rules refuse them, so other loans keep those the clerk
        // added.
        remove([&rules](const TClientDataSet& row) {
            return intOf(row, "ART_ID") == 1 || intOf(row, "ART_ID") == 11 || isFixedTermCapital(row)
                   || (rules.refusesWithholdings && isWithholding(row));
        });
        // Only the adding is skipped here: a service rate already on such a line is not removed.
        if (!rules.withoutServiceRate)
            add(ServiceRate);
        add(LoanCapital);
        break;
    case 22:
        remove([](const TClientDataSet& row) {
            return isServiceRate(row) || isLoanCapital(row) || intOf(row, "ART_ID") == 1 || isWithholding(row);
        });
        add(FixedTermIncentive);
        add(FixedTermCapital);
        break;
    default:
        break;
    }
}

// Despite its name it also writes: it resets the fields that do not apply to the line's type
// before it checks the range. The line must therefore be in edit or insert state, which PostData
// sees to.
void TdlgLinea::CheckPlazoDias()
{
    TClientDataSet& line = *DataSet();
    const auto field = [&](const char* name) { return line.FieldByName(QString::fromLatin1(name)); };
    if (!definitionRules().fixedTermDeposit) {
        field("DIAS_MIN")->Clear();
        field("DIAS_MAX")->Clear();
        return;
    }
    // The controls for these are closed for fixed-term deposits, but values entered under an
    // earlier type would still be in the record, so they are wiped here.
    for (const char* name : {"CAP_SIST_CALC_ID", "PUNIT_SIST_CALC_ID", "PUNIT_TASA_ID"})
        field(name)->Clear();
    for (const char* name : {"CUOTA_DTO", "DIA_PRIMER_VENC", "DIAS_PRE_APROB", "CAP_MAX_LINEA"})
        field(name)->SetAsInteger(0);
    field("PUNIT_DIAS")->SetAsInteger(1);
    // An empty field reads as -1 and is refused along with zero. From 30 to 30 days passes; from
    // 60 to 30 does not.
    const int least = intOf(line, "DIAS_MIN");
    const int most = intOf(line, "DIAS_MAX");
    if (least <= 0 || most <= 0 || most < least)
        RaiseCliError(QStringLiteral("El nro. mínimo de días debe ser menor o igual que el máximo de días."));
}

// The mend over the original: a validity that ends before it starts is
// refused too.
void TdlgLinea::CheckVigencia()
{
    const TClientDataSet& line = *DataSet();
    const TField* start = const_cast<TClientDataSet&>(line).FieldByName(QStringLiteral("FEC_INI"));
    const TField* end = const_cast<TClientDataSet&>(line).FieldByName(QStringLiteral("FEC_FIN"));
    // The null tests come first so that no empty date is compared. The limits themselves pass: a
    // start on the first day of 1990, an end at the start of 2050, and an end equal to the start.
    if (start->IsNull() || end->IsNull() || start->AsDateTime() < TDateTime::encodeDate(1990, 1, 1)
        || end->AsDateTime() > TDateTime::encodeDate(2050, 1, 1) || end->AsDateTime() < start->AsDateTime()) {
        if (edFecIni->isEnabled())
            edFecIni->setFocus();
        RaiseCliError(QStringLiteral("Rango de fechas no válido"));
    }
}

// True only from two expense concepts up, since a customised credit may have one. Concepts hidden
// by the dialog's filter are not counted.
bool TdlgLinea::HasCptosGasto() const
{
    TFBClientDataSet& concepts = *PersonsModules::MDG().tbLineaArt;
    if (!concepts.Active())
        return false;
    int expenses = 0;
    // The walk moves the cursor of the list the grid shows, so the row is remembered and the
    // controls are held still until it is back. On an empty list the bookmark is not valid and no
    // return is tried.
    const TBookmark here = concepts.GetBookmark();
    concepts.DisableControls();
    for (concepts.First(); !concepts.Eof(); concepts.Next())
        if (intOf(concepts, "ART_CLASIF_ID") == ClassExpense)
            ++expenses;
    if (concepts.BookmarkValid(here))
        concepts.GotoBookmark(here);
    concepts.EnableControls();
    return expenses >= 2;
}

// Runs the checks from the placeholder to the customised credit and hands over to the base dialog
// only when none of them raised an error.
void TdlgLinea::PostData()
{
    TClientDataSet& line = *DataSet();
    // Posting a nested row may have left the line in browse state, and CheckPlazoDias writes to
    // its fields.
    backToEditing();
    if (line.FieldByName(QStringLiteral("LN_DESCRIPCION"))->AsString() == Placeholder) {
        pcLineaCred->setCurrentWidget(tsLinea);
        RaiseCliError(QStringLiteral("Debe modificar el nombre de la línea."));
    }
    // The rule set reads the record through this function, by field name, so it needs no knowledge
    // of the dialog or its dataset. An empty field name in the answer means nothing was refused.
    const CreditLineRefusal refusal =
        CreditLineRefusalOf([&line](const QString& name) { return line.FieldByName(name)->Value(); });
    if (!refusal.field.isEmpty()) {
        // The refused box is on the first tab; the base dialog focuses it.
        pcLineaCred->setCurrentWidget(tsLinea);
        RaiseCliFieldError(refusal.field, refusal.message);
    }
    CheckVigencia();
    CheckPlazoDias();
    const auto flag = [&](const char* name) { return line.FieldByName(QString::fromLatin1(name))->AsString() == u"S"; };
    // The box is closed for types that cannot go online, but the record is checked again, since
    // the mark can come from stored data. Equal instalments are demanded because the clerk can
    // clear that box after setting this one.
    if (flag("WEB_ENABLED")) {
        if (!flag("CUOTAS_IGUALES"))
            RaiseCliError(QStringLiteral("Los líneas marcadas para uso en canales electrónicos deben tener cuotas iguales."));
        if (!definitionRules().online)
            RaiseCliError(QStringLiteral("Los líneas marcadas para uso en canales electrónicos no están habilitadas para "
                                         "este tipo de comprobante."));
    }
    if (flag("AEC_CUSTOM_ENABLED") && HasCptosGasto())
        RaiseCliError(QStringLiteral("Los créditos personalizados deben tener como máximo un concepto de gasto"));
    TDataBaseDialog::PostData();
}

// The lists keep their own change counts, so without this loop a change made only to a rate or a
// concept would go unnoticed. Closed lists are skipped.
bool TdlgLinea::IsDataModified()
{
    TMDG& mdg = PersonsModules::MDG();
    if (TDataBaseDialog::IsDataModified())
        return true;
    for (TFBClientDataSet* list :
         {mdg.tbLineaArt, mdg.tbLineaGtias, mdg.tbLineaTasas, mdg.tbLineaReportes, mdg.tbLineaDocumentos})
        if (list->Active() && list->ChangeCount() > 0)
            return true;
    return false;
}

// A nested row's post posts the line too; the clerk goes on editing it.
void TdlgLinea::backToEditing()
{
    TClientDataSet& line = *DataSet();
    // Only an open line in browse state is put back, so the call does nothing when the line is
    // already being edited or the dialog is just showing it.
    if ((Mode() == dmInsert || Mode() == dmEdit) && line.Active() && line.State() == dsBrowse)
        line.Edit();
}

// Each list tab edits its rows in its own dialog; documents are only added.
void TdlgLinea::runRowDialog(TDataDialogMode mode)
{
    // The guard runs on every way out, an exception from the row dialog included, so the line is
    // never left in browse state while the clerk is still editing.
    const auto editAgain = qScopeGuard([this] { backToEditing(); });
    QWidget* page = pcLineaCred->currentWidget();
    TFBClientDataSet* list = activeList();
    if (list == nullptr || (mode == dmEdit && (!list->Active() || list->IsEmpty())))
        return;
    if (page == tsTasas) {
        // For fixed-term deposits the rates dialog is given 3 and classification 1; for other
        // lines it gets 1 and the line's own classification, or -1 when that is empty.
        const bool fixedTerm = definitionRules().fixedTermDeposit;
        Execute<TdlgLineaTasas>({int(mode), 0, fixedTerm ? 3 : 1, fixedTerm ? 1 : intOf(*DataSet(), "TASA_CLASIF_ID")});
    } else if (page == tsConceptos) {
        Execute<TdlgLineaCptos>({int(mode), 0});
    } else if (page == tsGarantias) {
        Execute<TdlgLineaGtias>({int(mode), 0});
    } else if (page == tsReportes) {
        Execute<TdlgLineaReportes>({int(mode), 0});
    } else if (page == tsDocumentos && mode == dmInsert) {
        Execute<TdlgLineaDocumentos>({int(mode), 0});
    }
}

// New expenses and withholdings go freely; from a migrated loan's line anything
// but the capital; the protected classes never; the rest while no voucher uses
// the line.
bool TdlgLinea::conceptDeletable() const
{
    // Judges the concept under the cursor, and the order of the tests decides. Class 7 may go from
    // a line without service rate because that test comes before the protected classes; on other
    // lines it is refused.
    const TClientDataSet& row = *PersonsModules::MDG().tbLineaArt;
    const int type = intOf(row, "ART_CLASIF_ID");
    // A negative key marks a row not yet saved, and an empty one reads as -1 and counts the same.
    // A saved expense falls through to the later tests.
    if (intOf(row, "LN_ART_ID") < 0 && type == ClassExpense)
        return true;
    if (type == ClassWithholding)
        return true;
    if (definitionRules().withoutServiceRate)
        return type != ClassCapital;
    if (type == 1 || type == 2 || type == 7 || type == 8 || type == 16)
        return false;
    // A saved expense on an ordinary line ends here: it can go while the line is free and must
    // stay once it is in use.
    return !m_inUse;
}

// Concepts are the only list with a rule about what may go. They and the reports carry an order
// number, so both are renumbered after the deletion; the other lists need nothing more.
void TdlgLinea::deleteRow()
{
    TFBClientDataSet* list = activeList();
    if (list == nullptr || !list->Active() || list->IsEmpty())
        return;
    if (list == PersonsModules::MDG().tbLineaArt) {
        if (!conceptDeletable()) {
            MsgInfo(QStringLiteral("Este concepto no se puede borrar en este tipo de líneas."));
            return;
        }
        list->Delete();
        m_ordenCptos->Renumber();
        return;
    }
    list->Delete();
    if (list == PersonsModules::MDG().tbLineaReportes)
        m_ordenReportes->Renumber();
}

// The way in for callers. The dataset passed here must be the one the constructor binds its
// editors to, or the dialog would show one record and save another.
int RunLinea(int LnCredID, TDataDialogMode Mode)
{
    return RunRecordDialog<TdlgLinea>(*PersonsModules::MDG().tbLineaCredito, "LN_CRED_ID", LnCredID, Mode);
}

#include "moc_uLinea.cpp"
