/*
 * Edits an agreement with a client, provider or bank on a main page, and its lists of lines,
 * files, discounts, codes, categories, related agreements and sellers on seven further pages. The
 * kind of entity drives the main page: it picks the entity picker shown, the agreement types
 * offered and the boxes enabled, and choosing an entity loads its accounts. The list pages share
 * three actions, which find their data set through the page on display. The data sets belong to
 * shared modules, so FormDestroy has to undo the handlers and filters set on them. PostData moves
 * the pickers' choices into the record and checks it before the base class posts.
 */
#include "qntrcli/services/uConvenio.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "qntrcli/persons/uFrameBanco.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/persons/uSelectPersonal.h"
#include "qntrcli/services/uConvCateg.h"
#include "qntrcli/services/uConvCod.h"
#include "qntrcli/services/uConvConv.h"
#include "qntrcli/services/uConvenioArch.h"
#include "qntrcli/services/uConvenioArt.h"
#include "qntrcli/services/uConvenioLineas.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolButton>
#include <QSizePolicy>
#include <QVBoxLayout>

namespace ConvenioUnit {

TMDG& mdg() { return PersonsModules::MDG(); }
TMDL& mdl() { return PersonsModules::MDL(); }
// Looks the field up in the shared agreement data set, so reads and writes act on its current
// record.
TField* field(const char* name) { return mdg().tbConvenio->FieldByName(QString::fromLatin1(name)); }

// Entity kinds and the kind of account each books on.
constexpr int ClientKind = 1;
constexpr int ProviderKind = 2;
constexpr int BankKind = 4;

// Passed to OpenCtas to choose which accounts of the entity are listed. Banks have no case of
// their own and take the default, 201.
int accountKind(int BzoID)
{
    switch (BzoID) {
    case ClientKind: return 301;
    case ProviderKind: return 401;
    default: return 201;
    }
}

GridColumn column(const char* Field, const char* Caption = nullptr)
{
    GridColumn each;
    each.fieldName = QString::fromLatin1(Field);
    if (Caption)
        each.caption = QString::fromUtf8(Caption);
    return each;
}

} // namespace ConvenioUnit

TdlgConvenio::TdlgConvenio(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsConvenio(BoundControls::SourceOf(*this, QStringLiteral("dsConvenio"), ConvenioUnit::mdg().tbConvenio))
    , dsBizObj(BoundControls::SourceOf(*this, QStringLiteral("dsBizObj"),
                                       ConvenioUnit::mdl().List(QStringLiteral("tbBizObj"))))
    , dsConvTipos(BoundControls::SourceOf(*this, QStringLiteral("dsConvTipos"),
                                          ConvenioUnit::mdl().List(QStringLiteral("tbConvTipos"))))
    , dsConvGrupos(BoundControls::SourceOf(*this, QStringLiteral("dsConvGrupos"),
                                           ConvenioUnit::mdl().List(QStringLiteral("tbConvGrupos"))))
    , dsCtas(BoundControls::SourceOf(*this, QStringLiteral("dsCtas"), ConvenioUnit::mdl().List(QStringLiteral("tbCtas"))))
    , acInsert(BoundControls::ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Agregar"),
                                             QKeySequence(Qt::Key_Insert)))
    , acEdit(BoundControls::ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"),
                                           QKeySequence(Qt::Key_F2)))
    , acDelete(BoundControls::ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Eliminar"),
                                             QKeySequence(Qt::SHIFT | Qt::Key_Delete)))
{
    auto* layout = new QVBoxLayout(ClientArea());
    pcConvenio = new TPageControl(ClientArea());
    layout->addWidget(pcConvenio);
    // The main page is created first so that it becomes the first tab. Both calls need the sources
    // and actions of the initialiser list: the boxes bind to the sources and the list pages put
    // the actions on their buttons.
    createMainPage();
    createListPages();

    // Adding works on an empty list too, so this asks less than the update of acEdit and acDelete.
    // On the main page pageRows is null and the action is off.
    acInsert->SetOnUpdate([this](TAction& action) { action.SetEnabled(pageRows() && Mode() != dmView); });
    for (TAction* action : {acEdit, acDelete})
        action->SetOnUpdate([this](TAction& each) {
            // The tests run from left to right: IsEmpty is asked of an existing, active data set.
            // Sellers can be added and deleted but have no dialog to edit them, so acEdit stays
            // off on their page.
            TFBClientDataSet* rows = pageRows();
            each.SetEnabled(rows && rows->Active() && !rows->IsEmpty() && Mode() != dmView
                            && !(&each == acEdit && rows == ConvenioUnit::mdg().tbConvPers));
        });
    acInsert->SetOnExecute([this](TAction&) { insertRow(); });
    acEdit->SetOnExecute([this](TAction&) { editRow(); });
    acDelete->SetOnExecute([this](TAction&) { deleteRow(); });
    // Wide enough for the eight numbered tabs side by side, "8. Vendedores" included.
    resize(900, sizeHint().height());
}

TdlgConvenio::~TdlgConvenio() = default;

void TdlgConvenio::createMainPage()
{
    using namespace BoundControls;
    tsConvenio = new TTabSheet(pcConvenio, QStringLiteral("Convenio"));
    auto* grid = new QGridLayout(tsConvenio);
    auto* head = new QFormLayout;
    edConvNro = Bound<TDBTextEdit>(*this, QStringLiteral("edConvNro"), tsConvenio, dsConvenio, "CONV_NRO");
    head->addRow(QStringLiteral("Nº Convenio :"), edConvNro);
    edConvDscr = Bound<TDBTextEdit>(*this, QStringLiteral("edConvDscr"), tsConvenio, dsConvenio, "CONV_DSCR");
    head->addRow(QStringLiteral("Nombre :"), edConvDscr);
    cbBizObj = BoundLookup(*this, QStringLiteral("cbBizObj"), tsConvenio, dsConvenio, "BZO_ID", dsBizObj,
                           QStringLiteral("BZO_ID"), QStringLiteral("BZO_DSCR"));
    head->addRow(QStringLiteral("Tipo Entidad :"), cbBizObj);
    cbConvTipo = BoundLookup(*this, QStringLiteral("cbConvTipo"), tsConvenio, dsConvenio, "CONV_TIPO_ID", dsConvTipos,
                             QStringLiteral("CONV_TIPO_ID"), QStringLiteral("CONVENIO_TIPO"));
    head->addRow(QStringLiteral("Tipo Convenio :"), cbConvTipo);
    grid->addLayout(head, 0, 0, 1, 2);

    auto* entity = new QGroupBox(QStringLiteral("Entidad"), tsConvenio);
    auto* entityLayout = new QFormLayout(entity);
    pcEntidad = new QStackedWidget(entity);
    frmCliente = CreateComponent<TfrmCliente>(QStringLiteral("frmCliente"), pcEntidad);
    frmProveedor = CreateComponent<TfrmProveedor>(QStringLiteral("frmProveedor"), pcEntidad);
    frmBanco = CreateComponent<TfrmBanco>(QStringLiteral("frmBanco"), pcEntidad);
    // The three pickers share one handler; entityChanged tells them apart by the address of the
    // sender. The list is typed with the base class because the frames have different types.
    for (TfrmPicker* frame : std::initializer_list<TfrmPicker*>{frmCliente, frmProveedor, frmBanco}) {
        pcEntidad->addWidget(frame);
        frame->OnChange = [this](TfrmPicker& Sender, bool Found) { entityChanged(Sender, Found); };
    }
    frmCliente->SetShowCtaCte(false);
    entityLayout->addRow(pcEntidad);
    cbCta = BoundLookup(*this, QStringLiteral("cbCta"), entity, dsConvenio, "CTA_ID", dsCtas, QStringLiteral("CTA_ID"),
                        QStringLiteral("CUENTA"));
    entityLayout->addRow(QStringLiteral("Cuenta :"), cbCta);
    grid->addWidget(entity, 1, 0, 1, 2);

    auto* retention = new QGroupBox(QStringLiteral("Retención"), tsConvenio);
    auto* retentionLayout = new QFormLayout(retention);
    // m_frmArt owns the frame and frmArt is a plain pointer to the same object, so frmArt must not
    // be deleted. The frame is not a widget itself, hence the calls through Widget() for layout
    // and object name.
    m_frmArt = CreateArticleFrame(retention);
    frmArt = m_frmArt.get();
    frmArt->Widget()->setObjectName(QStringLiteral("frmArt"));
    frmArt->SetCaption(QStringLiteral("Concepto :"));
    retentionLayout->addRow(frmArt->Widget());
    edPorcDtoRgo = Bound<TDBTextEdit>(*this, QStringLiteral("edPorcDtoRgo"), retention, dsConvenio, "PORC_DTO_RGO");
    retentionLayout->addRow(QStringLiteral("Porc. Desc. :"), edPorcDtoRgo);
    grid->addWidget(retention, 2, 0);

    auto* financing = new QGroupBox(QStringLiteral("Financiación"), tsConvenio);
    auto* financingLayout = new QFormLayout(financing);
    cbConvGrupo = BoundLookup(*this, QStringLiteral("cbConvGrupo"), financing, dsConvenio, "CONVGRUPO_ID", dsConvGrupos,
                              QStringLiteral("CONVGRUPO_ID"), QStringLiteral("GRUPO"));
    financingLayout->addRow(QStringLiteral("Grupo :"), cbConvGrupo);
    edDias = Bound<TDBTextEdit>(*this, QStringLiteral("edDias"), financing, dsConvenio, "DIAS");
    financingLayout->addRow(QStringLiteral("Nº Días :"), edDias);
    edCuotas = Bound<TDBTextEdit>(*this, QStringLiteral("edCuotas"), financing, dsConvenio, "CUOTAS");
    financingLayout->addRow(QStringLiteral("Nº Cuotas :"), edCuotas);
    grid->addWidget(financing, 2, 1);

    auto* validity = new QGroupBox(QStringLiteral("Vigencia"), tsConvenio);
    auto* validityLayout = new QFormLayout(validity);
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), validity, dsConvenio, "FEC_INI");
    validityLayout->addRow(QStringLiteral("Fec. Inicio :"), edFecIni);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), validity, dsConvenio, "FEC_FIN");
    validityLayout->addRow(QStringLiteral("Fec. Fin :"), edFecFin);
    grid->addWidget(validity, 3, 0);

    auto* credits = new QGroupBox(QStringLiteral("Créditos"), tsConvenio);
    auto* creditsLayout = new QFormLayout(credits);
    edDiasVenc = Bound<TDBTextEdit>(*this, QStringLiteral("edDiasVenc"), credits, dsConvenio, "DIAS_VENC");
    edDiasVenc->setMaxLength(2);
    creditsLayout->addRow(QStringLiteral("Día Venc. :"), edDiasVenc);
    edDiaCorte = Bound<TDBTextEdit>(*this, QStringLiteral("edDiaCorte"), credits, dsConvenio, "DIA_CORTE");
    edDiaCorte->setMaxLength(2);
    creditsLayout->addRow(QStringLiteral("Día Corte :"), edDiaCorte);
    edNroDiasVenc = Bound<TDBTextEdit>(*this, QStringLiteral("edNroDiasVenc"), credits, dsConvenio, "NRO_DIAS_VENC");
    edNroDiasVenc->setMaxLength(3);
    edNroDiasVenc->setToolTip(
        QStringLiteral("Cantidad de días para el primer vencimiento \r\ndel crédito, desde su fecha de emisión."));
    creditsLayout->addRow(QStringLiteral("Nº Días :"), edNroDiasVenc);
    grid->addWidget(credits, 3, 1);

    // In two columns, so that the dialog fits a 1366x768 screen.
    auto* flags = new QGridLayout;
    // Counts the boxes placed so far and gives their cell, filling four rows and then the next
    // column. The fifth box, chkImputAgrupada, has index 4: 4 % 4 is row 0 and 4 / 4 is column 1.
    int flagCount = 0;
    const auto flag = [&](const char* name, const char* caption, const char* fieldName) {
        auto* box = Bound<TDBCheckBox>(*this, QString::fromLatin1(name), tsConvenio, dsConvenio, fieldName);
        box->setText(QString::fromUtf8(caption));
        flags->addWidget(box, flagCount % 4, flagCount / 4);
        ++flagCount;
        return box;
    };
    chkOrdenAbierta = flag("chkOrdenAbierta", "Opera con órdenes abiertas", "ORDEN_ABIERTA_ENABLED");
    chkCierreParc = flag("chkCierreParc", "Opera con cierres parciales", "CIERRE_PARC_ENABLED");
    chkCalcRgos = flag("chkCalcRgos", "Calcula recargos", "CALC_RGOS");
    chkImputMontoExacto = flag("chkImputMontoExacto", "Imputa por monto exacto", "IMPUT_MONTO_EXACTO");
    chkImputAgrupada = flag("chkImputAgrupada", "Imputa agrupado por socio", "IMPUT_AGRUPADA");
    chkLiqFilter = flag("chkLiqFilter", "Utiliza filtros en liquidaciones", "LIQ_FILTER_ENABLED");
    chkPagoDigital = flag("chkPagoDigital", "Pago Digital", "PAGO_DIGITAL");
    grid->addLayout(flags, 4, 0);
    edNota = Bound<TDBMemo>(*this, QStringLiteral("edNota"), tsConvenio, dsConvenio, "CONV_NOTA");
    // The note takes the height of the check boxes beside it rather than asking for its own.
    edNota->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    grid->addWidget(edNota, 4, 1);
}

void TdlgConvenio::createListPages()
{
    using namespace ConvenioUnit;
    TMDG& module = mdg();
    // Builds one list page: a tab, a row of buttons, a grid and the data set stored on the tab.
    // The sheet comes in by reference so that the member is set, and the order of the calls below
    // is the order of the tabs. A new list also needs its branch in insertRow and editRow and its
    // place in IsDataModified.
    const auto page = [&](TTabSheet*& sheet, const char* caption, const char* gridName, TFBClientDataSet* rows,
                          QList<GridColumn> columns, bool withEdit) {
        sheet = new TTabSheet(pcConvenio, QString::fromUtf8(caption));
        auto* layout = new QVBoxLayout(sheet);
        auto* buttons = new QHBoxLayout;
        for (TAction* action : {acInsert, acEdit, acDelete}) {
            if (action == acEdit && !withEdit)
                continue;
            auto* button = new QToolButton(sheet);
            // The button takes text, shortcut hint and enabled state from the shared action, so
            // the same action can sit on every list page.
            button->setDefaultAction(action);
            buttons->addWidget(button);
        }
        buttons->addStretch();
        layout->addLayout(buttons);
        auto* grid = CreateComponent<GridTableView>(QString::fromLatin1(gridName), sheet);
        // The source takes its name from the data set, which keeps the names of the pages' sources
        // apart.
        grid->SetDataSource(BoundControls::SourceOf(*this, QStringLiteral("ds_%1").arg(rows->objectName()), rows));
        grid->SetColumns(columns);
        layout->addWidget(grid);
        // The page's tag: the list its actions work on.
        sheet->setProperty("rows", QVariant::fromValue(static_cast<void*>(rows)));
        return grid;
    };
    grdLineas = page(tsLineas, "Líneas", "grdLineas", module.tbConvLineas,
                     {column("LN_COD", "Código"), column("LN_DESCRIPCION", "Línea"), column("DEFECTO", "Predet.")}, true);
    grdArchivos = page(tsArchivos, "Archivos", "grdArchivos", module.tbConvArch,
                       {column("ARCH_DSCR", "Archivo"), column("ArchTipoDscr", "Tipo"),
                        column("ArchClasifDscr", "Clasificación"), column("ARCH_NAME", "Nombre Propuesto")},
                       true);
    grdDescuentos = page(tsDescuentos, "Descuentos", "grdDescuentos", module.tbConvArt,
                         {column("COD_ART", "Código"), column("DESCRIPCION", "Concepto"),
                          column("CONV_ART_CLASIFICACION", "Clasificación"), column("PORC", "Porc."),
                          column("TEXTO", "Nota")},
                         true);
    grdDescuentos->SetFooterVisible(true);
    // The column is given by position, counted from 0: COD_ART 0, DESCRIPCION 1,
    // CONV_ART_CLASIFICACION 2, PORC 3. A column put in before PORC moves the sum.
    grdDescuentos->SetFooterSummary(3, TcxSummaryKind::skSum);
    grdCodigos = page(tsCodigos, "Códigos", "grdCodigos", module.tbConvCodigos,
                      {column("COD_NAME", "Nombre"), column("COD_REQ", "Requerido"), column("COD_LONG", "Longitud"),
                       column("COD_MASK", "Máscara"), column("DEFECTO", "Predet.")},
                      true);
    grdCategorias = page(tsCategorias, "Categorías", "grdCategorias", module.tbConvCateg,
                         {column("CATEG_NOMBRE", "Nombre"), column("NOTA", "Observac.")}, true);
    grdConvenios = page(tsConvenios, "Convenios", "grdConvenios", module.tbConvConv,
                        {column("CONV_NRO", "Nro."), column("CONV_DSCR", "Convenio"), column("FEC_INI", "Fec. Inicio"),
                         column("FEC_FIN", "Fec. Fin"), column("DEFECTO", "Predet.")},
                        true);
    grdVendedores = page(tsVendedores, "Vendedores", "grdVendedores", module.tbConvPers,
                         {column("LEGAJO", "Legajo"), column("RZ_SOC", "Apellido y Nombre")}, false);
}

void TdlgConvenio::FormCreate()
{
    using namespace ConvenioUnit;
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Convenio"));
    SetDataSet(mdg().tbConvenio);
    SetApplyChanges(true);
    mdg().tbConvArt->FieldByName(QStringLiteral("PORC"))->SetDisplayFormat(QStringLiteral("0.00 %"));
    field("PORC_DTO_RGO")->SetDisplayFormat(QStringLiteral("#,##0.00"));
    // The handlers hang on fields of the shared module and capture this dialog, so they must be
    // taken off before it goes away; FormDestroy does that.
    field("BZO_ID")->OnChange = [this](TField&) { entityKindChanged(); };
    field("CONVGRUPO_ID")->OnChange = [this](TField&) { groupChanged(); };
    // Needs the tabs in place, which the constructor has seen to.
    SetTabCaptionNumbers(pcConvenio, 0);
}

void TdlgConvenio::FormDestroy()
{
    using namespace ConvenioUnit;
    // The fields outlive the dialog; a handler left on them would call into a destroyed object at
    // the next change.
    field("BZO_ID")->OnChange = nullptr;
    field("CONVGRUPO_ID")->OnChange = nullptr;
    // InitForm narrowed this shared list to three kinds. Clearing the conditions lets the next
    // user of the list open it with its own.
    TFBClientDataSet& kinds = *mdl().List(QStringLiteral("tbBizObj"));
    kinds.Close();
    kinds.ClearConditions();
    mdl().CloseCtas();
    TDataBaseDialog::FormDestroy();
}

void TdlgConvenio::InitForm()
{
    using namespace ConvenioUnit;
    // Retentions are concepts (articles of group 3).
    frmArt->SetFilterArtGrpID(Variant(3));
    TFBClientDataSet& kinds = *mdl().List(QStringLiteral("tbBizObj"));
    // A filter takes effect when the list is opened, so it is closed, emptied of old conditions,
    // given the new one and opened again. Without the clearing, conditions would pile up.
    kinds.Close();
    kinds.ClearConditions();
    kinds.AddCondition(QStringLiteral("BZO_ID"), Variant(VariantArray{ClientKind, ProviderKind, BankKind}), coInList, false);
    kinds.Open();
    for (const char* list : {"tbConvGrupos", "tbConvTipos"}) {
        TFBClientDataSet& rows = *mdl().List(QString::fromLatin1(list));
        // A list that is already open is left as it is. The agreement types opened here are
        // narrowed to one kind later, when BeforeShow calls reopenTypes.
        if (!rows.Active())
            rows.Open();
    }
    TDataBaseDialog::InitForm();
}

void TdlgConvenio::BeforeShow()
{
    using namespace ConvenioUnit;
    TDataBaseDialog::BeforeShow();
    // Keeps entityKindChanged from answering while the form is being filled, as it would close the
    // accounts and clear pickers. The scope guard resets the flag even when a step below raises.
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    m_convUsado = false;
    const int convID = field("CONV_ID")->AsInteger();
    // A record without a kind, as a new agreement may be, is treated as one with a client.
    m_bzoID = field("BZO_ID")->IsNull() ? ClientKind : field("BZO_ID")->AsInteger();
    const int id = field("ID")->AsInteger();
    m_entidadID = -1;
    // Runs before the picker is loaded below, since it also empties the two pickers it hides.
    showEntityPage(m_bzoID);
    EnableByEntidad(m_bzoID);
    if (Mode() == dmEdit || Mode() == dmView) {
        // The kind of a stored agreement is fixed: its ID and account only make sense together
        // with it.
        cbBizObj->setEnabled(false);
        reopenTypes(m_bzoID);
        // ID holds the key of a client, a provider or a bank, and the kind says which: an ID of 57
        // is provider 57 with kind 2 and bank 57 with kind 4.
        switch (m_bzoID) {
        case ClientKind: frmCliente->SetCliID(id); break;
        case ProviderKind: frmProveedor->SetProvID(id); break;
        case BankKind: frmBanco->SetBcoID(id); break;
        default: break;
        }
        // Use is looked up for clients and providers; for a bank m_convUsado stays false and
        // nothing is locked below.
        if (m_bzoID == ClientKind || m_bzoID == ProviderKind)
            m_convUsado = GetCbteService().IsConvenioUsado(m_bzoID, convID);
        // Without a concept the picker is not set, and PostData then stores ART_ID as null.
        if (!field("ART_ID")->IsNull() && field("ART_ID")->AsInteger() > 0)
            frmArt->SetArtID(field("ART_ID")->AsInteger());
        if (m_convUsado) {
            // An agreement in use keeps its type, entity, account and group, while the other boxes
            // stay as the kind allows. This must come after EnableByEntidad, which switches cbCta
            // on.
            for (QWidget* each : std::initializer_list<QWidget*>{cbConvTipo, frmCliente, frmProveedor, frmBanco, cbCta,
                                                                 cbConvGrupo})
                each->setEnabled(false);
        }
    }
    // A new agreement offers the types of the kind it starts with.
    if (Mode() == dmInsert)
        reopenTypes(m_bzoID);
    // The field's handler answers to changes, so the stored group has to be worked through once by
    // hand to enable or disable days and instalments.
    groupChanged();
    pcConvenio->setCurrentWidget(tsConvenio);
    // The clerk starts at the number, not on the page tabs that lead the focus chain.
    edConvNro->setFocus();
}

void TdlgConvenio::showEntityPage(int BzoID)
{
    // A kind other than provider or bank shows the client picker.
    QWidget* shown = BzoID == ConvenioUnit::ProviderKind ? static_cast<QWidget*>(frmProveedor)
                     : BzoID == ConvenioUnit::BankKind   ? static_cast<QWidget*>(frmBanco)
                                                         : static_cast<QWidget*>(frmCliente);
    pcEntidad->setCurrentWidget(shown);
    // Emptying the hidden pickers leaves at most one with an entity, which PostData relies on when
    // it takes the first one that has an ID.
    if (shown != frmCliente)
        frmCliente->Clear();
    if (shown != frmProveedor)
        frmProveedor->Clear();
    if (shown != frmBanco)
        frmBanco->Clear();
}

void TdlgConvenio::EnableByEntidad(int BzoID)
{
    using namespace ConvenioUnit;
    // Open orders belong to providers, credit days and the options in the list below to clients,
    // and surcharges, discount and concept to both but not to banks. With kind 2, for instance,
    // chkOrdenAbierta and chkCalcRgos are on and edDiasVenc is off.
    chkOrdenAbierta->setEnabled(BzoID == ProviderKind);
    chkCalcRgos->setEnabled(BzoID != BankKind);
    edPorcDtoRgo->setEnabled(BzoID != BankKind);
    frmArt->SetDisabled(BzoID == BankKind);
    for (QWidget* each : std::initializer_list<QWidget*>{edDiasVenc, edDiaCorte, edNroDiasVenc, chkImputMontoExacto,
                                                         chkCierreParc, chkImputAgrupada, chkLiqFilter})
        each->setEnabled(BzoID == ClientKind);
    // Digital payment and the account apply to any kind. BeforeShow may lock the account again
    // when the agreement is in use.
    chkPagoDigital->setEnabled(true);
    cbCta->setEnabled(true);
}

void TdlgConvenio::reopenTypes(int BzoID)
{
    TFBClientDataSet& types = *ConvenioUnit::mdl().List(QStringLiteral("tbConvTipos"));
    // Clearing before adding leaves one condition on BZO_ID; two different kinds at once would
    // match no row.
    types.Close();
    types.ClearConditions();
    types.AddCondition(QStringLiteral("BZO_ID"), Variant(BzoID), coEqual, false);
    types.Open();
}

void TdlgConvenio::entityKindChanged()
{
    using namespace ConvenioUnit;
    // While BeforeShow loads the record it sets the page up itself, and a cleared kind gives
    // nothing to switch to.
    if (m_loading || field("BZO_ID")->IsNull())
        return;
    const int kind = field("BZO_ID")->AsInteger();
    // In an existing agreement, the same kind again would needlessly close the accounts and drop
    // the entity. A new one goes through even so, which sets the page up for the kind it starts
    // with.
    if (kind == m_bzoID && Mode() != dmInsert)
        return;
    m_bzoID = kind;
    m_entidadID = -1;
    // The accounts listed belong to the former entity. With the list closed, PostData asks for an
    // account until an entity of the new kind is picked and entityChanged opens it again.
    mdl().CloseCtas();
    reopenTypes(kind);
    showEntityPage(kind);
    EnableByEntidad(kind);
    // The type has to be chosen anew from the reopened list; the test avoids focusing a box that
    // is locked or not yet on screen.
    if (cbConvTipo->isEnabled() && cbConvTipo->isVisible())
        cbConvTipo->setFocus();
}

void TdlgConvenio::groupChanged()
{
    // Group 2 locks days and instalments without clearing them. Group 1 is the one for which
    // PostData requires both from a provider.
    const bool byGrid = ConvenioUnit::field("CONVGRUPO_ID")->AsInteger() == 2;
    edDias->setEnabled(!byGrid);
    edCuotas->setEnabled(!byGrid);
}

void TdlgConvenio::entityChanged(TfrmPicker& Sender, bool Found)
{
    using namespace ConvenioUnit;
    // Without an entity there is nothing to load accounts for.
    if (!Found)
        return;
    // The sender is matched by address against the provider and bank frames, and what remains is
    // the client frame. The kind then picks the frame to read the ID from and the kind of account
    // to open.
    const int kind = &Sender == frmProveedor ? ProviderKind : &Sender == frmBanco ? BankKind : ClientKind;
    m_entidadID = kind == ProviderKind ? frmProveedor->ProvID() : kind == BankKind ? frmBanco->BcoID() : frmCliente->CliID();
    mdl().OpenCtas(kind, m_entidadID, accountKind(kind));
    TFBClientDataSet& accounts = *mdl().List(QStringLiteral("tbCtas"));
    TFBClientDataSet& agreement = *mdg().tbConvenio;
    // A single account is filled in for the user; with two or more the choice stays open. The
    // state is tested because a field can be written only while its record is being edited or
    // inserted, which is not so in view mode.
    if (accounts.RecordCount() == 1 && (agreement.State() == dsEdit || agreement.State() == dsInsert)) {
        const int account = accounts.FieldByName(QStringLiteral("CTA_ID"))->AsInteger();
        // The same account is not written again, so showing a stored agreement does not by itself
        // count as a change.
        if (field("CTA_ID")->IsNull() || field("CTA_ID")->AsInteger() != account)
            field("CTA_ID")->SetAsInteger(account);
    }
}

TFBClientDataSet* TdlgConvenio::pageRows() const
{
    QWidget* shown = pcConvenio->currentWidget();
    // The main page has no list. Null is what switches the three actions off there, so callers
    // must test for it.
    if (!shown || shown == tsConvenio)
        return nullptr;
    // The pointer was stored as void* made from a TFBClientDataSet*, so it must be cast back to
    // exactly that type.
    return static_cast<TFBClientDataSet*>(shown->property("rows").value<void*>());
}

void TdlgConvenio::insertRow()
{
    using namespace ConvenioUnit;
    // Repeats the test of the action's update, so the method also holds when it is called in
    // another way. The data set on display then decides which dialog opens.
    TFBClientDataSet* rows = pageRows();
    if (!rows || Mode() == dmView)
        return;
    TMDG& module = mdg();
    if (rows == module.tbConvLineas)
        ExecuteInsert<TdlgConvenioLineas>(false);
    else if (rows == module.tbConvArch)
        ExecuteInsert<TdlgConvenioArch>(false);
    else if (rows == module.tbConvArt) {
        // With none or one concept loaded the dialog opens; with two the message appears instead.
        if (rows->RecordCount() >= 2)
            MsgInfo(QStringLiteral("Sólo puede cargar dos conceptos como máximo."));
        else
            ExecuteInsert<TdlgConvenioArt>(false);
    } else if (rows == module.tbConvCodigos)
        ExecuteInsert<TdlgConvCod>(false);
    else if (rows == module.tbConvCateg)
        ExecuteInsert<TdlgConvCateg>(false);
    else if (rows == module.tbConvConv)
        ExecuteInsert<TdlgConvConv>(false);
    else if (rows == module.tbConvPers) {
        // Sellers are picked from the staff rather than typed in. The chosen IDs are the fourth
        // element of the result, so the array must have more than three before result[3] is read.
        Variant result;
        if (ExecuteWithResult<TdlgSelectPersonal>({true}, result) == mrOk && result.isArray()
            && result.array().size() > 3)
            AddVendedores(result[3]);
    }
}

void TdlgConvenio::editRow()
{
    using namespace ConvenioUnit;
    // Sellers have no branch below, so a call on their page does nothing.
    TFBClientDataSet* rows = pageRows();
    if (!rows || rows->IsEmpty() || Mode() == dmView)
        return;
    TMDG& module = mdg();
    if (rows == module.tbConvLineas)
        ExecuteEdit<TdlgConvenioLineas>(false);
    else if (rows == module.tbConvArch)
        ExecuteEdit<TdlgConvenioArch>(false);
    else if (rows == module.tbConvArt)
        ExecuteEdit<TdlgConvenioArt>(false);
    else if (rows == module.tbConvCodigos)
        ExecuteEdit<TdlgConvCod>(false);
    else if (rows == module.tbConvCateg)
        ExecuteEdit<TdlgConvCateg>(false);
    else if (rows == module.tbConvConv)
        ExecuteEdit<TdlgConvConv>(false);
}

void TdlgConvenio::deleteRow()
{
    using namespace ConvenioUnit;
    TFBClientDataSet* rows = pageRows();
    // Delete needs a current row, so an empty list ends here, as does view mode.
    if (!rows || rows->IsEmpty() || Mode() == dmView)
        return;
    TMDG& module = mdg();
    const int convID = field("CONV_ID")->AsInteger();
    // Codes are handled apart: one in use is refused, and the others go through DeleteDefectoRow
    // instead of the plain Delete at the end.
    if (rows == module.tbConvCodigos) {
        if (module.IsConvCodigoUsado(convID, rows->FieldByName(QStringLiteral("CONV_COD_ID"))->AsInteger())) {
            MsgInfo(QStringLiteral("No se puede eliminar. El código está siendo utilizado."));
            return;
        }
        DeleteDefectoRow(rows, QStringLiteral("COD_NAME"), false);
        return;
    }
    // The data set is compared first, so CONV_CATEG_ID is read from the categories and not from a
    // list that may lack the field.
    if (rows == module.tbConvCateg
        && module.IsConvCategUsada(convID, rows->FieldByName(QStringLiteral("CONV_CATEG_ID"))->AsInteger())) {
        MsgInfo(QStringLiteral("No se puede eliminar. La categoría está siendo utilizada."));
        return;
    }
    // The deletion stays in the list's change log, where IsDataModified finds it.
    rows->Delete();
}

// Copies the chosen staff into the sellers, leaving out those already there. The staff data set is
// opened for these IDs just for the copy.
void TdlgConvenio::AddVendedores(const Variant& PersonalIDs)
{
    TMDO& mdo = PersonsModules::MDO();
    TFBClientDataSet& sellers = *ConvenioUnit::mdg().tbConvPers;
    mdo.OpenPersonalByIds(PersonalIDs);
    // The guards run on any way out, an error included, and in reverse order: the grid is
    // connected again first, then the staff list is closed.
    const auto closeStaff = qScopeGuard([&mdo] { mdo.tbPersonal->Close(); });
    // Keeps the grid from following each search and each appended row.
    sellers.DisableControls();
    const auto enable = qScopeGuard([&sellers] { sellers.EnableControls(); });
    for (mdo.tbPersonal->First(); !mdo.tbPersonal->Eof(); mdo.tbPersonal->Next()) {
        const Variant id = mdo.tbPersonal->FieldByName(QStringLiteral("PERSONAL_ID"))->Value();
        // Choosing 8 and 12 when 5 and 8 are already sellers adds 12 alone. Locate may move the
        // current row, which does no harm as Append makes a new one.
        if (sellers.Locate(QStringLiteral("PERSONAL_ID"), id))
            continue;
        sellers.Append();
        // Both data sets use the same names for these fields, so one name serves for reading and
        // writing.
        for (const char* name : {"PERSONAL_ID", "LEGAJO", "PER_ID", "RZ_SOC"})
            sellers.FieldByName(QString::fromLatin1(name))
                ->SetValue(mdo.tbPersonal->FieldByName(QString::fromLatin1(name))->Value());
        sellers.Post();
    }
}

bool TdlgConvenio::IsDataModified()
{
    TMDG& module = ConvenioUnit::mdg();
    if (TDataBaseDialog::IsDataModified())
        return true;
    // A change in a list may leave the agreement's own fields untouched, so each list is asked for
    // pending changes. Deleted rows count as well, so a list that is now empty can still be
    // modified.
    for (TFBClientDataSet* rows : {module.tbConvLineas, module.tbConvArch, module.tbConvArt, module.tbConvCodigos,
                                   module.tbConvCateg, module.tbConvConv, module.tbConvPers})
        if (rows->ChangeCount() > 0)
            return true;
    return false;
}

void TdlgConvenio::PostData()
{
    using namespace ConvenioUnit;
    // Rows posted into a list post the agreement too; the checks write to it.
    if (!DataSet()->IsEditing())
        DataSet()->Edit();
    if (field("BZO_ID")->IsNull())
        RaiseCliError(QStringLiteral("Debe seleccionar el tipo de entidad."));
    if (field("CONV_TIPO_ID")->IsNull() || field("CONV_TIPO_ID")->AsInteger() < 0)
        RaiseCliError(QStringLiteral("Debe seleccionar el tipo de convenio."));
    // The pickers are not bound to the record, so their choice is carried over here. The order of
    // the tests does not matter as long as showEntityPage keeps the other pickers empty.
    int entity = -1;
    if (frmProveedor->ProvID() > 0)
        entity = frmProveedor->ProvID();
    else if (frmCliente->CliID() > 0)
        entity = frmCliente->CliID();
    else if (frmBanco->BcoID() > 0)
        entity = frmBanco->BcoID();
    if (entity > 0)
        field("ID")->SetAsInteger(entity);
    // An emptied concept must clear the field, or the former one would stay stored.
    if (frmArt->ArtID() > 0)
        field("ART_ID")->SetAsInteger(frmArt->ArtID());
    else
        field("ART_ID")->Clear();
    if (entity <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una entidad."));
    // A closed list means that no entity has been picked since the kind was changed. Active is
    // asked before IsEmpty, and the field comes last, since an account left in it does not count
    // without its list.
    const TFBClientDataSet& accounts = *mdl().List(QStringLiteral("tbCtas"));
    if (!accounts.Active() || accounts.IsEmpty() || field("CTA_ID")->IsNull())
        RaiseCliError(QStringLiteral("Debe seleccionar una cuenta"));
    // A start after the end is no period either.
    const TField* start = field("FEC_INI");
    const TField* end = field("FEC_FIN");
    // An open start or end is allowed, and so is a period of one day. Refused are a start before 1
    // January 1990, an end after 1 January 2050 and a start later than the end, such as 10 May to
    // 9 May.
    if ((!start->IsNull() && start->AsDateTime() < TDateTime::encodeDate(1990, 1, 1))
        || (!end->IsNull() && end->AsDateTime() > TDateTime::encodeDate(2050, 1, 1))
        || (!start->IsNull() && !end->IsNull() && start->AsDateTime() > end->AsDateTime())) {
        // The focus is moved before the error is raised, as nothing after the raise would run.
        if (edFecIni->isEnabled() && edFecIni->isVisible())
            edFecIni->setFocus();
        RaiseCliError(QStringLiteral("El período de vigencia nos es válido."));
    }
    // An empty value passes here and zero is allowed; the next check decides when the days are
    // required.
    if (!field("DIAS")->IsNull() && field("DIAS")->AsInteger() < 0)
        RaiseCliError(QStringLiteral("El Nº de Días debe ser mayor o igual que 0."));
    // Only a provider in group 1 must have both values. A client in group 1, or a provider in
    // another group, may leave them empty.
    if (field("BZO_ID")->AsInteger() == ProviderKind && field("CONVGRUPO_ID")->AsInteger() == 1
        && (field("CUOTAS")->IsNull() || field("DIAS")->IsNull()))
        RaiseCliError(QStringLiteral("Si la Financiación es Mutual, debe completar el N° de Días y el Nº de Cuotas."));
    // Comes last, so that a failed check keeps the record from being posted and the dialog can be
    // corrected.
    TDataBaseDialog::PostData();
}

int RunConvenio(int ConvID, TDataDialogMode Mode)
{
    // The record is found by CONV_ID in the shared agreement data set, the same one the dialog's
    // boxes are bound to.
    return RunRecordDialog<TdlgConvenio>(*ConvenioUnit::mdg().tbConvenio, "CONV_ID", ConvID, Mode);
}

#include "moc_uConvenio.cpp"
