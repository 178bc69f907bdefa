/*
 * Issues a fixed-term certificate: the values handed in form the capital, and a term and a rate
 * turn it into a schedule of interest periods. The handlers for line, rate, dates, days and values
 * work by dropping that schedule with ClearCuotas or rebuilding it with GenerarCuotas,
 * BuildCbtePie and showTotales, in that order. The schedule lives in tbAyudasDet of the shared
 * TMDC module, and interest and total are summed from it on demand instead of being stored. On OK,
 * PostData checks, regenerates the schedule and completes the header and the period vouchers;
 * ApplyData then saves them and prints.
 */
#include "qntrcli/credit/uCliBoletaDeposito.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FinancialMath.h"
#include "common/FormatStrings.h"
#include "common/ToolBox.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/CreditGrids.h"
#include "qntrcli/credit/FixedTermSchedule.h"
#include "qntrcli/credit/uAyudaEconControls.h"
#include "qntrcli/credit/uCbteAux.h"
#include "qntrcli/credit/uCbteAuxView.h"
#include "qntrcli/credit/uCbteConceptos.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "qntrcli/treasury/uSelectCta.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/Memos.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>

namespace CliBoletaDepositoUnit {

// The credit lines offered always come from this process. The compensatory payment, the cash
// declaration and the printing after the save depend on PrcID being equal to it, so a dialog
// opened for another process goes without those three.
constexpr int DepositPrc = 23;
// The definition of the vouchers of the interest periods.
constexpr int InterestVoucherDefinition = 25;
constexpr int InstalmentSetRelation = 2;
constexpr int InForce = 5;
constexpr int CashValTipo = 1;
constexpr int MutualSavingsValTipo = 16;
constexpr int CashAccountType = 1;
// Upper end of the days box and of the clamps in the date handlers; the three must agree, or a
// term could be written that the box cannot show.
constexpr int MaxDias = 365;

TFBClientDataSet& list(const char* name) { return *RequireModule<TMDL>().List(QLatin1String(name)); }

// FieldByName is not const, so the cast lets the const getters of the dialog read fields. The
// field returned can be written even when the dataset came in as const.
TField* fieldOf(const TClientDataSet& dataSet, const char* name)
{
    return const_cast<TClientDataSet&>(dataSet).FieldByName(QLatin1String(name));
}

// Percentage and tax are zero and the value goes in both as taxable base and as amount, because
// these rows carry plain totals.
void addFooterRow(TClientDataSet& footer, int order, const QString& text, Currency value)
{
    footer.Append();
    fieldOf(footer, "NRO_ORDEN")->SetAsInteger(order);
    fieldOf(footer, "TEXTO")->SetAsString(text);
    fieldOf(footer, "PORC")->SetAsCurrency(Currency());
    fieldOf(footer, "MONTO_IMPTO")->SetAsCurrency(Currency());
    fieldOf(footer, "BASE_IMPONIBLE")->SetAsCurrency(value);
    fieldOf(footer, "IMPORTE")->SetAsCurrency(value);
    footer.Post();
}

// Adds up one column of the schedule and gives zero while the schedule is closed. It walks a
// clone, so the row selected in the grid of periods stays where it is. With periods of 100.00 and
// 105.00 in TOT_CUOTA the sum is 205.00.
Currency planSum(const char* field)
{
    TFBClientDataSet& plan = *MDC().tbAyudasDet;
    Currency sum;
    if (!plan.Active())
        return sum;
    TClientDataSet rows;
    rows.CloneCursor(&plan, true);
    for (rows.First(); !rows.Eof(); rows.Next())
        sum += fieldOf(rows, field)->AsCurrency();
    return sum;
}

} // namespace CliBoletaDepositoUnit

TdlgCliBoletaDeposito::TdlgCliBoletaDeposito(QWidget* owner)
    : TdlgCustomCbteCli(owner)
{
    createPages();
    createActions();
}

TdlgCliBoletaDeposito::~TdlgCliBoletaDeposito() = default;

// The positions matter: SetParams reads the process from item 2 and the requested account from
// item 4.
int TdlgCliBoletaDeposito::NewCbte(int PRC_ID, int CTA_ID)
{
    return Execute<TdlgCliBoletaDeposito>({int(dmInsert), 1, PRC_ID, -1, CTA_ID});
}

// ---- creation ---------------------------------------------------------------------

void TdlgCliBoletaDeposito::createPages()
{
    using namespace CliBoletaDepositoUnit;
    using namespace BoundControls;
    TMDC& mdc = MDC();
    TDataSource* dsCbte = SourceOf(*this, QStringLiteral("dsCbte"), mdc.tbCbte);

    lnkVerNota = new TLabel(QStringLiteral("<a href=\"nota\">Ver Nota</a>"), pnlCbteHeader);
    lnkVerNota->setObjectName(QStringLiteral("lnkVerNota"));
    connect(lnkVerNota, &QLabel::linkActivated, this, [this] { verNota(); });
    if (auto* header = qobject_cast<QGridLayout*>(pnlCbteHeader->layout()))
        header->addWidget(lnkVerNota, 3, 2, 1, 2);

    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    // The pages go in at position 1 of the client area with a stretch of 1, so they take up the
    // spare height.
    pcCbteCuenta = CreateComponent<TPageControl>(QStringLiteral("pcCbteCuenta"), ClientArea());
    area->insertWidget(1, pcCbteCuenta, 1);

    tsLiquidacion = new TTabSheet(pcCbteCuenta, QStringLiteral("Liquidación"));
    tsLiquidacion->setObjectName(QStringLiteral("tsLiquidacion"));
    auto* liquidacion = new QGridLayout(tsLiquidacion);
    cbLineas = CreateComponent<TLookupComboBox>(QStringLiteral("cbLineas"), tsLiquidacion);
    cbLineas->SetListSource(SourceOf(*this, QStringLiteral("dsLineaCredito"), &list("tbLineaCredito")));
    cbLineas->SetKeyFieldNames(QStringLiteral("LN_CRED_ID"));
    cbLineas->SetListFieldNames(QStringLiteral("LN_DESCRIPCION"));
    cbLineas->SetListColumnCaptions({QStringLiteral("Descripción")});
    cbTasasInt = CreateComponent<TLookupComboBox>(QStringLiteral("cbTasasInt"), tsLiquidacion);
    cbTasasInt->SetListSource(SourceOf(*this, QStringLiteral("dsLineaTasasInt"), &list("tbLineaTasasInt")));
    cbTasasInt->SetKeyFieldNames(QStringLiteral("TASAS_INT_ID"));
    cbTasasInt->SetListFieldNames(QStringLiteral("DESCRIPCION;PORC_INTERES"));
    cbTasasInt->SetListColumnCaptions({QStringLiteral("Descripción"), QStringLiteral("Interés")});
    // Display only: LoadTasa writes the percentage here, while the calculation uses TasaPorc, not
    // this text.
    edPorcTasaNew = CreateComponent<TTextEdit>(QStringLiteral("edPorcTasaNew"), tsLiquidacion);
    edPorcTasaNew->setEnabled(false);
    edFecVenc = Bound<TDBDateEdit>(*this, QStringLiteral("edFecVenc"), tsLiquidacion, dsCbte, "FEC_VENC");
    edDias = CreateComponent<TSpinEdit>(QStringLiteral("edDias"), tsLiquidacion);
    edDias->SetRange(0, MaxDias);
    edDias->setValue(0);
    // The term is judged once typed: "50" passes through 5 days, which may
    // end on a Sunday.
    edDias->setKeyboardTracking(false);
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Línea :"), cbLineas), 0, 0);
    liquidacion->addWidget(cbLineas, 0, 1, 1, 3);
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Tasa Serv. :"), cbTasasInt), 1, 0);
    liquidacion->addWidget(cbTasasInt, 1, 1, 1, 2);
    liquidacion->addWidget(edPorcTasaNew, 1, 3);
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Vencimiento :"), edFecVenc), 2, 0);
    liquidacion->addWidget(edFecVenc, 2, 1);
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Días :"), edDias), 2, 2);
    liquidacion->addWidget(edDias, 2, 3);
    frmValores = CreateComponent<TfrmValores>(QStringLiteral("frmValores"), tsLiquidacion);
    barValores = new QToolBar(tsLiquidacion);
    barValores->setObjectName(QStringLiteral("barValores"));
    liquidacion->addWidget(frmValores, 3, 0, 1, 4);
    liquidacion->addWidget(barValores, 4, 0, 1, 4);
    liquidacion->setRowStretch(3, 1);

    tsConceptos = new TTabSheet(pcCbteCuenta, QStringLiteral("Conceptos"));
    tsConceptos->setObjectName(QStringLiteral("tsConceptos"));
    tvCbteDet = CreateComponent<GridTableView>(QStringLiteral("tvCbteDet"), tsConceptos);
    tvCbteDet->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteDet"), mdc.tbCbteDet));
    tvCbteDet->SetColumns({FieldColumn("COD_ART"), FieldColumn("DESCRIPCION", QStringLiteral("Concepto")),
                           FieldColumn("IMPORTE", QString(), true, TcxSummaryKind::skSum),
                           FieldColumn("CBTEDET_ID", QString(), false)});
    tvCbteDet->SetFooterVisible(true);
    // Newest line first: new lines take keys -1, -2, ... until saved.
    tvCbteDet->SortByColumn(tvCbteDet->ColumnByFieldName(QStringLiteral("CBTEDET_ID")), Qt::AscendingOrder);
    (new QVBoxLayout(tsConceptos))->addWidget(tvCbteDet);

    tsVencimientos = new TTabSheet(pcCbteCuenta, QStringLiteral("Vencimientos"));
    tsVencimientos->setObjectName(QStringLiteral("tsVencimientos"));
    tvAyudasDet = CreateComponent<GridTableView>(QStringLiteral("tvAyudasDet"), tsVencimientos);
    tvAyudasDet->SetDataSource(SourceOf(*this, QStringLiteral("dsAyudasDet"), mdc.tbAyudasDet));
    tvAyudasDet->SetColumns({FieldColumn("NRO_CUOTA", QStringLiteral("Cuota"), true, TcxSummaryKind::skCount),
                             FieldColumn("FEC_VENC", QStringLiteral("Vencimiento")),
                             FieldColumn("DIAS_MORA", QStringLiteral("Días"), true, TcxSummaryKind::skSum),
                             FieldColumn("TOT_CUOTA", QStringLiteral("Estímulo"), true, TcxSummaryKind::skSum)});
    tvAyudasDet->SetFooterVisible(true);
    (new QVBoxLayout(tsVencimientos))->addWidget(tvAyudasDet);

    // QComboBox::activated is sent for a choice made by the user, not for one set in code. That is
    // why BeforeShow calls lineaCambiada itself after preselecting a line. QSpinBox::valueChanged
    // is sent in both cases, hence the m_syncing flag around setValue.
    connect(cbLineas, &QComboBox::activated, this, [this] { lineaCambiada(); });
    connect(cbTasasInt, &QComboBox::activated, this, [this] { tasaCambiada(); });
    connect(edFecVenc, &QLineEdit::editingFinished, this, [this] { fecVencCambiada(); });
    connect(edDias, &QSpinBox::valueChanged, this, [this] { diasCambiados(); });
    // After the base's own handler of the date.
    connect(edFecEmision, &QLineEdit::editingFinished, this, [this] { fecEmisionCambiada(); });
}

void TdlgCliBoletaDeposito::createActions()
{
    using namespace CliBoletaDepositoUnit;
    using namespace BoundControls;
    acCalcular = ShortcutAction(*this, QStringLiteral("acCalcular"), QStringLiteral("Calcular"), QKeySequence(Qt::Key_F5));
    acCalcular->SetOnExecute([this](TAction&) { Calcular(); });
    // A calculation needs a line and at least one value; the term is not asked for here, and
    // Calcular returns quietly while it is missing.
    acCalcular->SetOnUpdate(
        [this](TAction& Sender) { Sender.SetEnabled(lineaID() > 0 && !frmValores->IsEmpty()); });
    acGenCuotas = CreateAction(QStringLiteral("acGenCuotas"), QStringLiteral("Generar Cuotas"));
    acGenCuotas->SetHint(QStringLiteral("Ver cuotas tal como se guardarán (SysAdmin)"));
    // Runs the building steps of PostData without saving, then shows the result. The order counts:
    // the header and the schedule must be complete, and IMPORTE and SALDO set to the total, before
    // generarCbtes reads the voucher dataset. The checks of the line's limits and of the currency
    // are left to PostData, so a preview can succeed where the save is refused.
    acGenCuotas->SetOnExecute([this](TAction&) {
        CheckCalculo();
        completarCabecera();
        GenerarCuotas();
        fieldOf(*DataSet(), "IMPORTE")->SetAsCurrency(GetTotal());
        fieldOf(*DataSet(), "SALDO")->SetAsCurrency(GetTotal());
        BuildCbtePie();
        generarCbtes();
        Execute<TdlgCbteAuxView>({});
    });
    // Enabled once a schedule exists, so the preview is reached only after a calculation.
    acGenCuotas->SetOnUpdate([](TAction& Sender) {
        const TFBClientDataSet& plan = *MDC().tbAyudasDet;
        Sender.SetEnabled(plan.Active() && !plan.IsEmpty());
    });
    AddCommandButton(acCalcular);
    AddCommandButton(acGenCuotas);

    acValInsert = ShortcutAction(*this, QStringLiteral("acValInsert"), QStringLiteral("Agregar valor"),
                                 QKeySequence(Qt::Key_Insert));
    acValEdit = ShortcutAction(*this, QStringLiteral("acValEdit"), QStringLiteral("Modificar valor"),
                               QKeySequence(Qt::Key_F2));
    acValDelete = ShortcutAction(*this, QStringLiteral("acValDelete"), QStringLiteral("Eliminar valor"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acValFocus = ShortcutAction(*this, QStringLiteral("acValFocus"), QStringLiteral("Tipos de valores"),
                                QKeySequence(Qt::Key_F4));
    acViewNavBar = ShortcutAction(*this, QStringLiteral("acViewNavBar"), QStringLiteral("Mostrar tipos de valores"),
                                  QKeySequence(Qt::CTRL | Qt::Key_F1));
    acValInsert->SetOnExecute([this](TAction&) { valInsert(); });
    // Recalculates after the edit dialog because the frame's OnAfterEdit handler rebuilds only the
    // footer. The capital may have changed, and with it the interest of each period.
    acValEdit->SetOnExecute([this](TAction&) {
        frmValores->EditValor();
        Calcular();
    });
    acValDelete->SetOnExecute([this](TAction&) { valDelete(); });
    acValFocus->SetOnExecute([this](TAction&) { frmValores->FocusValTipos(); });
    acViewNavBar->SetOnExecute([this](TAction&) { frmValores->SetShowValTipos(!frmValores->ShowValTipos()); });
    for (TAction* action : {acValEdit, acValDelete})
        action->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(!frmValores->IsEmpty()); });
    for (TAction* action : {acValInsert, acValEdit, acValDelete})
        barValores->addAction(action);
}

// Both values default to -1. An account of -1 means that none was requested, and BeforeShow then
// preselects neither member nor account.
void TdlgCliBoletaDeposito::SetParams(const Variant& Params)
{
    TdlgCustomCbteCli::SetParams(Params);
    PrcID = GetParam(Params, 2, -1).toInt();
    CtaIDPedido = GetParam(Params, 4, -1).toInt();
}

void TdlgCliBoletaDeposito::FormCreate()
{
    using namespace CliBoletaDepositoUnit;
    TdlgCustomCbteCli::FormCreate();
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    // The values frame works for one member, so it is given the new id whenever the client
    // changes.
    OnClienteChange = [this](TdlgCustomCbteCli&) { frmValores->ID = EntidadID; };
    frmValores->ToolBar = barValores;
    // Inserting a value recalculates the schedule at once. Edits and deletions rebuild only the
    // footer here; acValEdit and valDelete do the rest once the frame has returned.
    frmValores->OnAfterInsert = [this](TfrmValores&, int) { Calcular(); };
    frmValores->OnAfterEdit = [this](TfrmValores&, int) { BuildCbtePie(); };
    frmValores->OnDelete = [this](TfrmValores&, int) { BuildCbtePie(); };
    edDias->setValue(0);
    // Only a system administrator sees the preview of the period vouchers.
    acGenCuotas->SetVisible(::UserSession().IsSysAdmin());
    frmCliente->SetShowCtaCte(false);
    // The term's end is typed on the liquidation page, where the schedule follows it.
    edFecVencimiento->setEnabled(false);
    createTotales();
    SetFullWorkArea(true);
}

// Adds the computed figures and the footer grid to the first page of the voucher's footer. The
// boxes are filled by showTotales and never typed in.
void TdlgCliBoletaDeposito::createTotales()
{
    using namespace CliBoletaDepositoUnit;
    using namespace BoundControls;
    TTabSheet* totales = pcCbteFooter()->Pages().value(0);
    auto* layout = new QHBoxLayout(totales);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* boxes = new QFormLayout();
    edTasaNom = CreateComponent<TTextEdit>(QStringLiteral("edTasaNom"), totales);
    edEstimulo = CreateComponent<TTextEdit>(QStringLiteral("edEstimulo"), totales);
    edTotal = CreateComponent<TTextEdit>(QStringLiteral("edTotal"), totales);
    edTotEstimulos = CreateComponent<TTextEdit>(QStringLiteral("edTotEstimulos"), totales);
    for (TTextEdit* box : {edTasaNom, edEstimulo, edTotal, edTotEstimulos}) {
        box->SetReadOnly(true);
        box->setEnabled(false);
    }
    boxes->addRow(QStringLiteral("Tasa Nom. :"), edTasaNom);
    boxes->addRow(QStringLiteral("Estímulo :"), edEstimulo);
    boxes->addRow(QStringLiteral("Total :"), edTotal);
    boxes->addRow(QStringLiteral("Estímulos devengados :"), edTotEstimulos);
    layout->addLayout(boxes);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), totales);
    tvCbtePie->SetDataSource(SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbtePie));
    tvCbtePie->SetColumns({FieldColumn("TEXTO"), FieldColumn("IMPORTE")});
    layout->addWidget(tvCbtePie, 1);
}

void TdlgCliBoletaDeposito::InitForm()
{
    using namespace CliBoletaDepositoUnit;
    TFBClientDataSet& lines = list("tbLineaCredito");
    const TDateTime today = ::UserSession().GetWorkDate();
    // The list is shared by the module, so conditions left by another user of it are cleared
    // before new ones are added. It is closed first and opened again in BeforeShow, where these
    // conditions take effect.
    lines.Close();
    lines.ClearConditions();
    // The lines offered are the certificate's own definition's.
    const int certificate = GetCbteService().GetPrcCbteDefId(DepositPrc);
    lines.AddCondition(QStringLiteral("LINEAS_CREDITO.CBTEDEF_ID"), certificate, coEqual, false);
    // A line is offered while today lies between its start and its end, both days included. One
    // that ends today can still be chosen, and one that starts tomorrow cannot.
    lines.AddCondition(QStringLiteral("LINEAS_CREDITO.FEC_FIN"), today, coGreaterOrEqual, false);
    lines.AddCondition(QStringLiteral("LINEAS_CREDITO.FEC_INI"), today, coLessOrEqual, false);
    TdlgCustomCbteCli::InitForm();
    TMDC& mdc = MDC();
    // The concept calculator is built for the process in PrcID, so the parameters must have been
    // read by now. It works directly on the module's concept and tax datasets. AfterShow releases
    // it, and GenerarCuotas skips the concepts when it is absent.
    m_conceptos = std::make_unique<TCbteConceptos>(PrcID);
    m_conceptos->Conceptos = mdc.tbCbteDet;
    m_conceptos->Impuestos = mdc.tbCbteDetImpto;
}

// Brings the dialog back to an empty certificate, since the datasets and lists are shared and may
// hold an earlier one. The order matters: the voucher is reopened before the base prepares its
// header, the values need the header's date, and the m_shown fields are taken last.
void TdlgCliBoletaDeposito::BeforeShow()
{
    using namespace CliBoletaDepositoUnit;
    TMDC& mdc = MDC();
    pcCbteCuenta->SetActivePage(tsLiquidacion);
    ImprimeDDJJ = false;
    m_linea.reset();
    cbLineas->SetEditValue(Variant());
    cbTasasInt->SetEditValue(Variant());
    cbTasasInt->setEnabled(false);
    LoadTasa(MD().GetServerDate());
    {
        mdc.tbCbte->DisableControls();
        const auto enable = qScopeGuard([&mdc] { mdc.tbCbte->EnableControls(); });
        mdc.tbCbte->Close();
        // Id -1 matches no saved voucher, so the query opens empty. Controls are disabled
        // meanwhile so that they do not follow the closing and reopening.
        mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
        mdc.tbCbte->Open();
    }
    TdlgCustomCbteCli::BeforeShow();
    // The concept lines post the certificate with them.
    fieldOf(*DataSet(), "CBTEDEF_ID")->SetAsInteger(CbteDef->CbteDefID);
    TFBClientDataSet& lines = list("tbLineaCredito");
    if (!lines.Active())
        lines.Open();
    cbLineas->RefreshList();
    // With a single line on offer there is nothing to choose, so it is taken at once together with
    // its default rate. The schedule is not open yet if this is the first run, and ClearCuotas,
    // called from lineaCambiada, copes with that by returning early.
    if (lines.RecordCount() == 1 && editing()) {
        lines.First();
        cbLineas->SetEditValue(fieldOf(lines, "LN_CRED_ID")->Value());
        lineaCambiada();
    }
    frmValores->OpenData(PrcID);
    frmValores->BzoID = CbteDef->BzoID;
    frmValores->FecCbte = fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime();
    mdc.tbAyudasDet->Close();
    // The schedule is never read from the database here: it is created empty and filled by
    // GenerarCuotas.
    mdc.tbAyudasDet->CreateDataSet();
    ClearTotales();
    // Without the flag, a change back to 0 would reach diasCambiados and write the emission date
    // as the due date.
    m_syncing = true;
    edDias->setValue(0);
    m_syncing = false;
    // An account passed by the opener brings its owner with it: the member is looked up from the
    // account and selected first, then the account itself. If no owner is found the member stays
    // as it was.
    if (CtaIDPedido > 0) {
        if (const int owner = CtasService().GetCtaCliID(CtaIDPedido); owner > 0)
            frmCliente->SetCliID(owner);
        if (frmCta)
            frmCta->SetCtaID(CtaIDPedido);
    }
    // Snapshot for IsDataModified. It must come after all the preselections above, or they would
    // count as changes made by the clerk and closing an untouched dialog would look like losing
    // work.
    m_shownCliID = frmCliente->CliID();
    m_shownCtaID = frmCta ? frmCta->CtaID() : -1;
    m_shownLineaID = lineaID();
    m_shownFecha = edFecEmision->text();
}

bool TdlgCliBoletaDeposito::IsDataModified()
{
    // A new certificate comes with its header's defaults and the member and
    // account its opener chose: only what the clerk typed or picked is a change to drop.
    if (Mode() != dmInsert)
        return TdlgCustomCbteCli::IsDataModified();
    return !frmValores->IsEmpty() || edDias->value() > 0 || !memNota()->toPlainText().isEmpty()
           || lineaID() != m_shownLineaID || frmCliente->CliID() != m_shownCliID
           || (frmCta ? frmCta->CtaID() : -1) != m_shownCtaID || edFecEmision->text() != m_shownFecha;
}

void TdlgCliBoletaDeposito::AfterShow()
{
    // The line and the calculator are released before the datasets they work with are closed.
    m_linea.reset();
    m_conceptos.reset();
    // Find is used in place of MDC() and its result is tested, so closing the dialog copes with a
    // module that is not there.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbAyudasDet->Close();
        mdc->tbCbteAux->Close();
        mdc->tbCbte->Close();
    }
    if (TMDL* mdl = TCustomDM::Find<TMDL>()) {
        TFBClientDataSet& lines = *mdl->List(QStringLiteral("tbLineaCredito"));
        // The line list is shared, so the conditions set in InitForm are removed for whoever opens
        // it next.
        lines.ClearConditions();
        lines.Close();
        mdl->List(QStringLiteral("tbLineaTasasInt"))->Close();
    }
    frmValores->CloseData();
    TdlgCustomCbteCli::AfterShow();
}

// ---- quantities -------------------------------------------------------------------

bool TdlgCliBoletaDeposito::editing() const { return VoucherEditing(DataSet()); }

void TdlgCliBoletaDeposito::keepEditing() { KeepVoucherEditing(DataSet()); }

int TdlgCliBoletaDeposito::lineaID() const { return ComboKey(cbLineas); }
int TdlgCliBoletaDeposito::tasaID() const { return ComboKey(cbTasasInt); }

// Returns the chosen credit line, loaded once and kept until another id is chosen, or null when
// none is. The object belongs to m_linea, so a pointer obtained here must not be held across a
// change of line.
TLineaCredito* TdlgCliBoletaDeposito::linea()
{
    const int id = lineaID();
    if (id <= 0)
        return nullptr;
    if (!m_linea || m_linea->LnCredID != id)
        m_linea = std::make_unique<TLineaCredito>(id);
    return m_linea.get();
}

// The capital is not a field the clerk types: it is the sum of the values handed in. A value
// added, changed or removed therefore changes the base of the interest.
Currency TdlgCliBoletaDeposito::GetCapital() const { return GetFPValoresTotal(); }

// Days from emission to due date, counted on the date parts so that the time of day does not
// matter. It gives 0 when either date is missing and a negative number when the due date comes
// first: emission on the 10th and due on the 7th gives -3. Callers rely on the sign to tell a past
// date from a valid term.
int TdlgCliBoletaDeposito::GetPlazoDias() const
{
    using namespace CliBoletaDepositoUnit;
    if (!DataSet() || !DataSet()->Active())
        return 0;
    const TField* emision = fieldOf(*DataSet(), "FEC_EMISION");
    const TField* venc = fieldOf(*DataSet(), "FEC_VENC");
    if (venc->IsNull() || emision->IsNull())
        return 0;
    const int days = DaysBetweenDates(venc->AsDateTime().datePart(), emision->AsDateTime().datePart());
    return venc->AsDateTime() < emision->AsDateTime() ? -days : days;
}

// The inverse of GetPlazoDias: 10 March with 30 days gives 9 April. The emission date must be set.
TDateTime TdlgCliBoletaDeposito::GetFecVencDias() const
{
    using namespace CliBoletaDepositoUnit;
    return fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime().datePart().addDays(edDias->value());
}

Currency TdlgCliBoletaDeposito::GetTotalInteres() const { return CliBoletaDepositoUnit::planSum("TOT_CUOTA"); }

// Capital plus the interest of all periods, rounded to the decimals of the voucher. A capital of
// 10,000.00 with periods of 100.00 and 105.00 gives 10,205.00. Before a calculation the interest
// is zero and the total equals the capital.
Currency TdlgCliBoletaDeposito::GetTotal() const { return RoundDecimals(GetCantDec(), GetCapital() + GetTotalInteres()); }

Currency TdlgCliBoletaDeposito::GetTNA() const
{
    // The rate is worked back from the schedule's own interest, so it means something only after
    // GenerarCuotas has run for the days in the box. It is kept to four decimals, the most that
    // showTotales displays.
    return RoundDecimals(4, CtasService().CalcTNA(edDias->value(), GetCapital(), GetTotalInteres()));
}

// ---- the rate, the line, the dates ---------------------------------------------------

void TdlgCliBoletaDeposito::LoadTasa(TDateTime Fecha)
{
    // Reset first, so that without a chosen rate the percentage is 0 and not that of the previous
    // line. The percentage depends on the date, which is why a change of emission date loads it
    // again.
    TasaPorc = 0;
    if (tasaID() > 0)
        TasaPorc = GetCbteService().GetTasaPorc(tasaID(), Fecha).toDouble();
    edPorcTasaNew->setText(FormatFloat(QStringLiteral("#,##0.0000 %"), TasaPorc));
}

void TdlgCliBoletaDeposito::lineaCambiada()
{
    using namespace CliBoletaDepositoUnit;
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active())
        return;
    keepEditing();
    const int line = lineaID();
    TFBClientDataSet& rates = list("tbLineaTasasInt");
    // The rates are a query by credit line: the parameter takes effect only on reopening, and the
    // lookup has to be refreshed afterwards to show the new rows.
    rates.Close();
    rates.Params().ParamByName(QStringLiteral("LN_CRED_ID")).SetValue(line);
    rates.Open();
    cbTasasInt->RefreshList();
    if (editing()) {
        cbTasasInt->SetEditValue(Variant());
        if (line <= 0) {
            cbTasasInt->setEnabled(false);
            fieldOf(*cbte, "LN_CRED_ID")->Clear();
        } else {
            cbTasasInt->setEnabled(true);
            fieldOf(*cbte, "LN_CRED_ID")->SetAsInteger(line);
            // The rate marked as default is taken if the line has one. Otherwise the box stays
            // empty, LoadTasa sets the percentage to 0 and CheckCalculo asks for a rate before the
            // certificate can be issued.
            if (rates.Locate(QStringLiteral("DEFECTO"), QStringLiteral("S"))) {
                cbTasasInt->SetEditValue(fieldOf(rates, "TASAS_INT_ID")->Value());
                fieldOf(*cbte, "TASA_INT_ID")->SetValue(fieldOf(rates, "TASAS_INT_ID")->Value());
            }
        }
        LoadTasa(fieldOf(*cbte, "FEC_EMISION")->AsDateTime());
    }
    // The schedule was built with the old line's rate and options, so it is dropped; the clerk has
    // to calculate again.
    ClearCuotas();
}

// Unlike a change of line, which drops the schedule, a new rate recalculates straight away.
// LoadTasa has to come first because GenerarCuotas takes the percentage from TasaPorc.
void TdlgCliBoletaDeposito::tasaCambiada()
{
    using namespace CliBoletaDepositoUnit;
    if (!DataSet() || !DataSet()->Active())
        return;
    keepEditing();
    if (tasaID() > 0)
        fieldOf(*DataSet(), "TASA_INT_ID")->SetAsInteger(tasaID());
    LoadTasa(fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime());
    Calcular();
}

// The term's end and its days always agree: a clerk who moves one moves the other.
void TdlgCliBoletaDeposito::fecVencCambiada()
{
    using namespace CliBoletaDepositoUnit;
    if (m_syncing || !DataSet() || !DataSet()->Active())
        return;
    keepEditing();
    // Pushes the typed text into FEC_VENC before GetPlazoDias reads that field; without it the
    // days would be counted from the previous date.
    edFecVenc->DataBinding()->UpdateRecord();
    const int days = GetPlazoDias();
    m_syncing = true;
    const auto done = qScopeGuard([this] { m_syncing = false; });
    // The flag set above keeps diasCambiados from writing the date back while the box is being
    // changed.
    edDias->setValue(qBound(0, days, MaxDias));
    // A term longer than the limit is cut and the date follows: 400 days become 365, and the due
    // date moves to emission plus 365. A due date before the emission shows 0 days but stays as
    // typed, so that CheckFecVenc can report it.
    if (days != edDias->value() && days > 0) {
        keepEditing();
        fieldOf(*DataSet(), "FEC_VENC")->SetAsDateTime(GetFecVencDias());
    }
    ClearCuotas();
}

// The due date stays and the days adapt: with the due date on 31 March, moving the emission from 1
// to 11 March turns 30 days into 20. Without a due date the days are left alone. The values frame
// and the rate depend on the emission date too, so both are brought up to date before the schedule
// is dropped.
void TdlgCliBoletaDeposito::fecEmisionCambiada()
{
    using namespace CliBoletaDepositoUnit;
    if (!DataSet() || !DataSet()->Active())
        return;
    if (!fieldOf(*DataSet(), "FEC_VENC")->IsNull()) {
        m_syncing = true;
        const auto done = qScopeGuard([this] { m_syncing = false; });
        edDias->setValue(qBound(0, GetPlazoDias(), MaxDias));
    }
    frmValores->FecCbte = fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime();
    LoadTasa(fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime());
    ClearCuotas();
}

void TdlgCliBoletaDeposito::diasCambiados()
{
    using namespace CliBoletaDepositoUnit;
    if (m_syncing || !DataSet() || !DataSet()->Active())
        return;
    keepEditing();
    {
        // The flag covers only the writing of the date. It is released at the end of this block,
        // before the checks and the recalculation below.
        m_syncing = true;
        const auto done = qScopeGuard([this] { m_syncing = false; });
        fieldOf(*DataSet(), "FEC_VENC")->SetAsDateTime(GetFecVencDias());
    }
    // The term may be typed before any value is entered; the date is then already in step and
    // there is nothing to calculate yet.
    if (GetCapital() <= Currency())
        return;
    CheckFecVenc();
    GenerarCuotas();
    BuildCbtePie();
    showTotales(QStringLiteral("#,##0.00 %"));
}

// ---- checks ---------------------------------------------------------------------------

void TdlgCliBoletaDeposito::CheckFecVenc()
{
    using namespace CliBoletaDepositoUnit;
    const TField* emision = fieldOf(*DataSet(), "FEC_EMISION");
    const TField* venc = fieldOf(*DataSet(), "FEC_VENC");
    if (!venc->IsNull() && !emision->IsNull() && emision->AsDateTime().datePart() > venc->AsDateTime().datePart())
        RaiseCliError(QStringLiteral("La Fecha de Emisión no puede ser mayor que la Fecha de Vencimiento."));
    // The missing date is tested before the weekday and holiday tests, which need a date to work
    // on.
    if (venc->IsNull())
        MsgError(QStringLiteral("Debe ingresar la fecha de vencimiento."), true);
    const TDateTime due = venc->AsDateTime();
    // Saturday is day 6 and can be allowed by the system parameter; Sunday, day 7, and holidays
    // have no such exception.
    if (due.dayOfWeekIso() == 6 && !ParamSys().SabadoEnabled)
        MsgInfo(QStringLiteral("La fecha de vencimiento es un día Sábado."), true);
    if (due.dayOfWeekIso() == 7)
        MsgInfo(QStringLiteral("La fecha de vencimiento es un día Domingo."), true);
    if (GetCbteService().IsFeriado(due))
        MsgInfo(QStringLiteral("La fecha de vencimiento es un día feriado."), true);
}

// Conditions common to the preview and the save. The dates come first, then line, rate, days and
// capital, so the clerk is told of them in the order in which they are filled in.
void TdlgCliBoletaDeposito::CheckCalculo()
{
    CheckFecVenc();
    if (lineaID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una línea para efectuar los cálculos."));
    if (tasaID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una tasa de servicio para efectuar los cálculos."));
    if (edDias->value() <= 0) {
        edDias->setFocus();
        MsgError(QStringLiteral("Debe ingresar la cantidad de días."), true);
    }
    if (GetCapital() <= Currency())
        RaiseCliError(QStringLiteral("Debe ingresar el importe a capitalizar."));
}

// The limits belong to the credit line and both ends are allowed: with a minimum of 1,000 and a
// maximum of 50,000, a capital of 50,000.00 passes and 50,000.01 is refused. The number of periods
// comes from the schedule as it stands, so one must have been generated before. Without a line
// nothing is checked; CheckCalculo has already asked for one.
void TdlgCliBoletaDeposito::CheckLinea()
{
    TLineaCredito* line = linea();
    if (!line)
        return;
    const Currency capital = GetCapital();
    if (line->CapMin > capital || capital > line->CapMax)
        RaiseCliErrorFmt(QStringLiteral("El importe neto del comprobante está fuera de los parámetros establecidos en "
                                        "la línea.\r\nConfiguración de la línea [%s] :\r\n - Capital mínimo: [%m] ."
                                        "\r\n - Capital máximo: [%m] ."),
                         {line->LnDescripcion, line->CapMin, line->CapMax});
    const int periods = MDC().tbAyudasDet->Active() ? MDC().tbAyudasDet->RecordCount() : 0;
    if (periods < line->CuotaMin || periods > line->CuotaMax)
        RaiseCliErrorFmt(QStringLiteral("La cantidad de estímulos generados está fuera de los parámetros establecidos "
                                        "en la línea.\r\nConfiguración de la línea [%s] :\r\n - Cant. mínima de "
                                        "cuotas: [%d] .\r\n - Cant. máxima de cuotas: [%d] ."),
                         {line->LnDescripcion, line->CuotaMin, line->CuotaMax});
    const int days = GetPlazoDias();
    if (days < line->DiasMin || days > line->DiasMax)
        RaiseCliErrorFmt(QStringLiteral("El plazo de días está fuera de los parámetros establecidos en la línea.\r\n"
                                        "Configuración de la línea [%s] :\r\n - Cant. mínima de días: [%d] .\r\n"
                                        " - Cant. máxima de días: [%d] ."),
                         {line->LnDescripcion, line->DiasMin, line->DiasMax});
}

// The account must have exactly one currency, and every value that states its currency must match
// it. Values without a currency are let through, and with no account chosen nothing is checked.
void TdlgCliBoletaDeposito::CheckMoneda()
{
    using namespace CliBoletaDepositoUnit;
    if (!frmCta || frmCta->CtaID() <= 0)
        return;
    TCuentasMonedas monedas(frmCta->CtaID());
    if (monedas.IsEmpty())
        RaiseCliError(QStringLiteral("No puede emitir el comprobante. La cuenta seleccionada no tiene monedas asociadas."));
    if (monedas.Count() > 1)
        RaiseCliError(QStringLiteral("No puede emitir el comprobante. La cuenta seleccionada es multimoneda."));
    TClientDataSet& currency = monedas.GetDataSet();
    currency.First();
    const TField* id = currency.FindField(QStringLiteral("MDA_ID"));
    if (!id || id->IsNull())
        RaiseCliError(QStringLiteral("No puede emitir el comprobante. No se pudo determinar el tipo de moneda "
                                     "asociada la cuenta."));
    TFBClientDataSet& values = *MDC().tbFPValores;
    TClientDataSet rows;
    // Walks a clone so that the search does not move the current row of the values shown to the
    // clerk.
    rows.CloneCursor(&values, true);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const TField* valueCurrency = rows.FindField(QStringLiteral("MDA_ID"));
        if (valueCurrency && !valueCurrency->IsNull() && valueCurrency->AsInteger() != id->AsInteger()) {
            const TField* name = currency.FindField(QStringLiteral("MONEDA"));
            RaiseCliErrorFmt(QStringLiteral("Se encontraron valores cuya moneda no coincide con el tipo de moneda [%s] "
                                            "de la cuenta seleccionada. "),
                             {name ? name->AsString() : QString()});
        }
    }
}

// Does nothing on purpose of the amounts involved: the values add up to the capital, while the
// voucher's total also holds the interest. With 10,000.00 handed in and a total of 10,205.00 the
// two differ on a correct certificate.
void TdlgCliBoletaDeposito::CheckPagoTotal(bool) {}

// ---- the schedule -----------------------------------------------------------------------

void TdlgCliBoletaDeposito::Calcular()
{
    // Returns without a message while there is no positive term, because adding a value also leads
    // here and the clerk may enter the values before the dates.
    if (!DataSet() || !DataSet()->Active() || GetPlazoDias() <= 0)
        return;
    keepEditing();
    CheckFecVenc();
    if (GetCapital() == Currency())
        MsgWarning(QStringLiteral("Debe ingresar el importe a capitalizar."), true);
    GenerarCuotas();
    BuildCbtePie();
    showTotales(QStringLiteral("#,##0.0000 %"));
}

void TdlgCliBoletaDeposito::showTotales(const QString& RateFormat)
{
    edEstimulo->setText(FormatCurr(QStringLiteral("$ #,##0.00"), GetTotalInteres()));
    edTotal->setText(FormatCurr(QStringLiteral("$ #,##0.00"), GetTotal()));
    edTasaNom->setText(FormatCurr(RateFormat, GetTNA()));
    // This box shows the number of periods, not an amount of money.
    edTotEstimulos->setText(QString::number(MDC().tbAyudasDet->Active() ? MDC().tbAyudasDet->RecordCount() : 0));
}

// Rebuilds the whole schedule from the capital, the days, the rate and the line's options, and the
// concept lines along with it. It replaces the earlier rows instead of amending them, so it can be
// run any number of times, and PostData does run it again. It checks nothing: callers validate the
// dates and the capital first.
void TdlgCliBoletaDeposito::GenerarCuotas()
{
    using namespace CliBoletaDepositoUnit;
    TMDC& mdc = MDC();
    TLineaCredito* line = linea();
    const Currency capital = GetCapital();
    const int decimals = GetCantDec();
    // The concepts are loaded before the schedule and recalculated after it, since their amounts
    // need the total interest, which is not known until the periods are built. Without a line the
    // periods are still generated, but no concepts.
    if (m_conceptos && line) {
        m_conceptos->LnCredID = line->LnCredID;
        m_conceptos->Capital = capital;
        m_conceptos->Decimales = decimals;
        m_conceptos->CalcImptos = false;
        m_conceptos->LoadConceptos();
    }
    keepEditing();
    fieldOf(*DataSet(), "IMP_DOCUMENTADO")->SetAsCurrency(capital);

    FixedTermTerms terms;
    terms.FecEmision = fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime();
    terms.Dias = edDias->value();
    terms.Capital = capital;
    terms.TasaPorc = TasaPorc;
    // Without a line both options are off.
    terms.CuotasIguales = line && line->CuotasIguales;
    terms.AplicaCompensatorio = line && line->AplicaCompensatorio;
    terms.PagaCompensatorio = PrcID == DepositPrc;
    terms.Decimales = decimals;
    const QList<FixedTermPeriod> periods = FixedTermSchedule(terms);

    TFBClientDataSet& plan = *mdc.tbAyudasDet;
    plan.DisableControls();
    // Restores the controls even if a row fails to post; otherwise the grid of periods would stay
    // frozen.
    const auto enable = qScopeGuard([&plan] { plan.EnableControls(); });
    plan.Close();
    plan.CreateDataSet();
    Currency interest;
    for (const FixedTermPeriod& period : periods) {
        plan.Append();
        fieldOf(plan, "NRO_CUOTA")->SetAsInteger(period.NroCuota);
        fieldOf(plan, "FEC_VENC")->SetAsDateTime(period.FecVenc);
        fieldOf(plan, "DIAS_MORA")->SetAsInteger(period.Dias);
        // A period pays interest only: capital and expenses are zero and the interest fills the
        // instalment, its total and its balance. GetTotalInteres can therefore sum TOT_CUOTA,
        // which would include capital if these fields carried any.
        for (const char* name : {"IMP_CAP", "IMP_CAP_REAL", "IMP_GASTO"})
            fieldOf(plan, name)->SetAsCurrency(Currency());
        for (const char* name : {"IMP_INT", "IMP_CUOTA", "TOT_CUOTA", "SALDO"})
            fieldOf(plan, name)->SetAsCurrency(period.Interes);
        plan.Post();
        interest += period.Interes;
    }
    plan.First();
    if (m_conceptos && line) {
        m_conceptos->Interes = interest;
        m_conceptos->Recalc(Currency::fromInt(-1), Currency::fromInt(-1), Currency::fromInt(-1));
    }
    keepEditing();
}

// Rebuilds the footer from the current capital and schedule, so it has to run after GenerarCuotas
// to show the new interest. The interest row appears only when there is some: 10,000.00 with no
// schedule gives just the net and the total.
void TdlgCliBoletaDeposito::BuildCbtePie()
{
    using namespace CliBoletaDepositoUnit;
    TFBClientDataSet& footer = *MDC().tbCbtePie;
    if (!footer.Active())
        return;
    EmptyRows(footer);
    addFooterRow(footer, -100, QStringLiteral("Neto Gravado"), GetCapital());
    if (GetTotalInteres() > Currency())
        addFooterRow(footer, 1, QStringLiteral("Total Intereses"), GetTotalInteres());
    addFooterRow(footer, 0, QStringLiteral("Total"), GetTotal());
    keepEditing();
}

// Drops the concept lines, the footer and the periods together, as all three come from the same
// calculation. It returns early while the voucher or the schedule is closed, which lets it be
// called during the opening of the dialog.
void TdlgCliBoletaDeposito::ClearCuotas()
{
    TMDC& mdc = MDC();
    if (!DataSet() || !DataSet()->Active() || !mdc.tbAyudasDet->Active())
        return;
    EmptyRows(*mdc.tbCbteDet);
    EmptyRows(*mdc.tbCbtePie);
    EmptyRows(*mdc.tbAyudasDet);
    keepEditing();
    edTotEstimulos->setText(QStringLiteral("0"));
}

// Blanks the figures and opens up the inputs for a new certificate; the rate can be chosen only
// once a line is.
void TdlgCliBoletaDeposito::ClearTotales()
{
    for (TTextEdit* box : {edTasaNom, edEstimulo, edTotal, edTotEstimulos, edPorcTasaNew})
        box->clear();
    cbTasasInt->setEnabled(lineaID() > 0);
    edFecVenc->setEnabled(true);
    edDias->setEnabled(true);
}

// ---- values -------------------------------------------------------------------------------

void TdlgCliBoletaDeposito::valInsert()
{
    using namespace CliBoletaDepositoUnit;
    // Mutual savings move between the member's accounts; any other value
    // comes through the clerk's cash account here.
    if (frmValores->GetValTipoID() != MutualSavingsValTipo && CtasService().GetCtaUsrPc(CashAccountType) <= 0) {
        Variant chosen;
        if (ExecuteWithResult<TdlgSelectCta>({PrcID, CashAccountType, true}, chosen) != mrOk)
            return;
    }
    frmValores->InsertValor();
}

void TdlgCliBoletaDeposito::valDelete()
{
    frmValores->DeleteValor();
    // With the last value gone there is no capital left to calculate on, and Calcular would only
    // complain, so the schedule is cleared instead.
    if (frmValores->IsEmpty())
        ClearCuotas();
    else
        Calcular();
}

// ---- OK -----------------------------------------------------------------------------------

void TdlgCliBoletaDeposito::completarCabecera()
{
    using namespace CliBoletaDepositoUnit;
    TFBClientDataSet& cbte = *DataSet();
    keepEditing();
    SetCbteImporte(GetCapital());
    fieldOf(cbte, "CUOTAS")->SetAsInteger(MDC().tbAyudasDet->Active() ? MDC().tbAyudasDet->RecordCount() : 0);
    fieldOf(cbte, "PORC_INTERES")->SetAsFloat(TasaPorc);
    fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(InForce);
    if (tasaID() > 0)
        fieldOf(cbte, "TASA_INT_ID")->SetAsInteger(tasaID());
    if (lineaID() > 0)
        fieldOf(cbte, "LN_CRED_ID")->SetAsInteger(lineaID());
}

// Builds the auxiliary vouchers for the interest periods out of the certificate, its concepts and
// their taxes. It reads the module's datasets, so header, schedule and concepts must be final by
// then. The vouchers are made out to the owner of the chosen account, or to the dialog's member
// when no account is chosen.
void TdlgCliBoletaDeposito::generarCbtes()
{
    using namespace CliBoletaDepositoUnit;
    TMDC& mdc = MDC();
    TCbteAux aux;
    aux.Cbte = mdc.tbCbte;
    aux.Conceptos = mdc.tbCbteDet;
    aux.Impuestos = mdc.tbCbteDetImpto;
    aux.EntID = frmCta && frmCta->CtaID() > 0 ? CtasService().GetCtaCliID(frmCta->CtaID()) : EntidadID;
    aux.CtaID = frmCta ? frmCta->CtaID() : 0;
    aux.NroCbte = GetCbteNro();
    aux.CDefCuotaID = InterestVoucherDefinition;
    aux.CbteRelClasifID = InstalmentSetRelation;
    aux.Decimales = GetCantDec();
    aux.AplicaConvenio = false;
    aux.ControlSumDet = true;
    aux.Execute();
}

void TdlgCliBoletaDeposito::PostData()
{
    using namespace CliBoletaDepositoUnit;
    // The checks come before anything is written, and the first that raises stops the save. The
    // order matters among them too: CheckLinea counts the periods, so the test for an empty
    // schedule goes before it.
    CheckCalculo();
    TMDC& mdc = MDC();
    if (mdc.tbAyudasDet->Active() && mdc.tbAyudasDet->IsEmpty())
        RaiseCliError(QStringLiteral("No se han generado los estímulos. Primero debe efectuar los cálculos."));
    CheckLinea();
    CheckMoneda();
    completarCabecera();
    // Savings used as a value are checked for the member at the certificate's emission date, and
    // this only when such a value is present.
    if (frmValores->HasValTipo(MutualSavingsValTipo))
        frmValores->CheckAhorroMutual(EntidadID, fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime());
    // Generated again so that what is saved matches the current capital, days and rate, whatever
    // was shown last. The total can be read only after this, hence IMPORTE and SALDO are set
    // below.
    GenerarCuotas();
    fieldOf(*DataSet(), "IMPORTE")->SetAsCurrency(GetTotal());
    fieldOf(*DataSet(), "SALDO")->SetAsCurrency(GetTotal());
    // Only the cash part of the values counts towards the limit: with 6,000 in cash and 4,000 in
    // other values, 6,000 is compared. The answer is kept in ImprimeDDJJ because the declaration
    // is printed after the save, in ApplyData.
    if (PrcID == DepositPrc && frmValores->HasValTipo(CashValTipo)) {
        const Currency cash = frmValores->GetTotalValTipo(CashValTipo);
        ImprimeDDJJ = cash > Currency() && frmCta
                      && ExceedsDepEfvoLimit(frmCta->CtaID(), fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime(), cash);
    }
    BuildCbtePie();
    // Comes after the totals are set, since the auxiliary vouchers are derived from the header,
    // and before the base's own PostData.
    generarCbtes();
    TdlgCustomCbteCli::PostData();
}

void TdlgCliBoletaDeposito::ApplyData(bool& Handled)
{
    using namespace CliBoletaDepositoUnit;
    TMDC& mdc = MDC();
    // Set before saving to tell the caller that the data is applied here.
    Handled = true;
    try {
        TCbteData data;
        // The slots of TCbteData are fixed by position: 0 takes the voucher's data, 1 the values
        // and 3 the auxiliary vouchers. Slot 2 is not filled by this dialog.
        data[0] = mdc.tbCbteDatos->DataWithRows();
        data[1] = mdc.tbFPValores->DataWithRows();
        data[3] = mdc.tbCbteAux->DataWithRows();
        mdc.SaveCbte({mdc.tbCbte}, data);
    } catch (...) {
        // A failed save puts the voucher back into editing and passes the error on, so the clerk
        // can correct it and press OK again without losing the entries.
        keepEditing();
        throw;
    }
    TdlgCustomCbteCli::ApplyData(Handled);
    // The id is read after the save. Without a valid one, or for another process, nothing is
    // printed.
    const int cbteID = CbteID();
    if (PrcID != DepositPrc || cbteID <= 0)
        return;
    try {
        // The cash declaration goes first, then the reports of the certificate; if the declaration
        // fails, the reports are not printed either.
        if (ImprimeDDJJ)
            MDR().PrintDDJJ(frmCta ? frmCta->CtaID() : 0, fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime());
        MDR().PrintCbteReports(cbteID, true);
    } catch (...) {
        // The certificate is saved: the clerk reads why it did not print and reprints it later.
        MsgError(ExceptionMessage(std::current_exception()));
    }
}

// The note is read afresh from the account on each click, and the link does nothing until an
// account is chosen.
void TdlgCliBoletaDeposito::verNota()
{
    if (!frmCta || frmCta->CtaID() <= 0)
        return;
    TCuentas account;
    account.LoadByID(frmCta->CtaID());
    ShowTextDialog(QStringLiteral("Nota de la cuenta"), account.Nota, account.Cuenta, 300, 350);
}

#include "moc_uCliBoletaDeposito.cpp"
