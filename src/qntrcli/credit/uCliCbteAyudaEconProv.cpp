/*
 * Prices a loan financed through a provider's agreement and builds the vouchers it produces, for
 * the member and for the provider. Data runs from the agreement to its credit lines, then to the
 * rate or the provider's grid amount, then through the concepts, the instalment plan and the
 * footer, each step reading what the one before left in the shared data module's datasets.
 * ConvGrupoID and PorGrilla decide whether interest comes from a rate or from a fixed instalment
 * amount. Changing the member, the line or the issue date drops a computed plan. Saving recomputes
 * everything before the header and the vouchers are written.
 */
#include "qntrcli/credit/uCliCbteAyudaEconProv.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uConvenioFrameServices.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/AidDialogParts.h"
#include "qntrcli/credit/CreditFields.h"
#include "qntrcli/credit/CreditGrids.h"
#include "qntrcli/credit/uAyudaEconCalc.h"
#include "qntrcli/credit/uAyudaEconControls.h"
#include "qntrcli/credit/uAyudaProvCalc.h"
#include "qntrcli/credit/uCbteAux.h"
#include "qntrcli/credit/uCbteAuxView.h"
#include "qntrcli/credit/uCtaInfo.h"
#include "qntrcli/credit/uRefinanciacion.h"
#include "qntrcli/datamodules/LoanDefinitions.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uFramePersonal.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/KeyControl.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QScopeGuard>

namespace CliCbteAyudaEconProvUnit {

using namespace BoundControls;
using CreditFields::ControlsOff;

// Goes into CBTE_EST_ID in place of the usual state when the line has DiasPreAprob above zero.
constexpr int PendingApproval = 7;
constexpr int ProviderVoucherDefinition = 41;
constexpr int ProviderVoucherRelation = 5;
constexpr int CapitalClass = 1;
// InterestClass and VariableRateClass share the value 2 but belong to different fields: the first
// is compared with a concept's ART_CLASIF_ID, the second with the line's TasaClasifID. They can't
// be swapped or merged.
constexpr int InterestClass = 2;
constexpr int VariableRateClass = 2;

TFBClientDataSet& list(const char* name) { return *RequireModule<TMDL>().List(QLatin1String(name)); }

TField* fieldOf(const TClientDataSet& dataSet, const char* name) { return dataSet.FieldByName(QLatin1String(name)); }

// A field that is absent, or null, reads as 0, so callers can't tell "not set" from a real zero.
// That suits the tests here, which ask for values above zero.
int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

// Same rule as integer(): an absent or null field counts as zero, which lets sums and comparisons
// run on half-filled rows.
Currency amount(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsCurrency() : Currency();
}

} // namespace CliCbteAyudaEconProvUnit

// The controls come first because the guarantee actions are attached to pcAyuda and tsGarantias,
// which createControls makes.
TdlgCliCbteAyudaEconProv::TdlgCliCbteAyudaEconProv(QWidget* owner)
    : TdlgCustomCbteCli(owner)
{
    createControls();
    createActions();
}

TdlgCliCbteAyudaEconProv::~TdlgCliCbteAyudaEconProv() = default;

int TdlgCliCbteAyudaEconProv::NewCbte(int PrcID)
{
    return Execute<TdlgCliCbteAyudaEconProv>({int(dmInsert), 1, PrcID});
}

// Bound controls are tied to m_dsCbte while it has no dataset yet; FormCreate points it at the
// voucher table. Handlers connected here may therefore read members that are filled in later, as
// they run only when the user acts.
void TdlgCliCbteAyudaEconProv::createControls()
{
    using namespace CliCbteAyudaEconProvUnit;
    TMDC& mdc = MDC();
    m_dsCbte = SourceOf(*this, QStringLiteral("dsCbte"), nullptr);
    frmConvProv = CreateConvenioFrame(pnlCbteHeader);
    frmConvProv->Widget()->setObjectName(QStringLiteral("frmConvProv"));
    frmConvProv->SetCaption(QStringLiteral("Convenio Proveedor :"));
    cbConvCli = AidDialogParts::ClientAgreements(*this, QStringLiteral("cbConvCli"), pnlCbteHeader);
    cbCanales = BoundLookup(*this, QStringLiteral("cbCanales"), pnlCbteHeader, m_dsCbte, "CANAL_ID",
                            SourceOf(*this, QStringLiteral("dsCanales"), &list("tbCanales")),
                            QStringLiteral("CANAL_ID"), QStringLiteral("DESCRIPCION"));
    frmPersonal = CreateComponent<TfrmPersonal>(QStringLiteral("frmPersonal"), pnlCbteHeader);
    frmPersonal->lbPersonal()->setText(QStringLiteral("Vendedor :"));
    auto* header = qobject_cast<QGridLayout*>(pnlCbteHeader->layout());
    // Rows are added below whatever the base class has already laid out in the header, so this
    // layout doesn't depend on how many rows that is.
    const int row = header->rowCount();
    header->addWidget(frmConvProv->Widget(), row, 0, 1, 4);
    header->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Convenio :"), cbConvCli), row + 1, 0);
    header->addWidget(cbConvCli, row + 1, 1);
    header->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Canal :"), cbCanales), row + 1, 2);
    header->addWidget(cbCanales, row + 1, 3);
    header->addWidget(frmPersonal, row + 2, 0, 1, 2);
    // The member is passed as a function and not as a value, so the refinancing part sees the
    // EntidadID in force at the time it asks.
    m_refinanciacion = new TRefinanciacion(*this, pnlCbteHeader, [this] { return EntidadID; });
    chkRefinanciacion = m_refinanciacion->chkRefinanciacion;
    edRecibo = m_refinanciacion->edRecibo;
    header->addWidget(chkRefinanciacion, row + 2, 2);
    header->addWidget(edRecibo, row + 2, 3);
    // QComboBox emits activated for a user's choice only. Code that sets a combo with SetEditValue
    // has to call the matching handler itself, as elegirLineaUnica does with lineaCambiada.
    QObject::connect(cbConvCli, &QComboBox::activated, this, [this] { convCliCambiado(); });
    QObject::connect(edFecEmision, &QLineEdit::editingFinished, this, [this] { fecEmisionCambiada(); });

    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    pcAyuda = CreateComponent<TPageControl>(QStringLiteral("pcAyuda"), ClientArea());
    area->insertWidget(1, pcAyuda, 1);
    tsLiquidacion = new TTabSheet(pcAyuda, QStringLiteral("Liquidación"));
    tsLiquidacion->setObjectName(QStringLiteral("tsLiquidacion"));
    auto* liquidacion = new QGridLayout(tsLiquidacion);
    cbLineas = CreateComponent<TLookupComboBox>(QStringLiteral("cbLineas"), tsLiquidacion);
    cbLineas->SetListSource(SourceOf(*this, QStringLiteral("dsConvLnCred"), &list("tbConvLnCred")));
    cbLineas->SetKeyFieldNames(QStringLiteral("LN_CRED_ID"));
    cbLineas->SetListFieldNames(QStringLiteral("LN_DESCRIPCION"));
    cbTasasInt = CreateComponent<TLookupComboBox>(QStringLiteral("cbTasasInt"), tsLiquidacion);
    cbTasasInt->SetListSource(SourceOf(*this, QStringLiteral("dsLineaTasasIntDet"), &list("tbLineaTasasIntDet")));
    cbTasasInt->SetKeyFieldNames(QStringLiteral("TASAS_INT_DET_ID"));
    cbTasasInt->SetListFieldNames(QStringLiteral("DESCRIPCION"));
    edTasaPorc = CreateComponent<TTextEdit>(QStringLiteral("edTasaPorc"), tsLiquidacion);
    edTasaPorc->SetReadOnly(true);
    edImporte = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), tsLiquidacion, m_dsCbte, "IMP_SOLICITADO");
    edCuotas = Bound<TDBTextEdit>(*this, QStringLiteral("edCuotas"), tsLiquidacion, m_dsCbte, "CUOTAS");
    edPCuota = CreateComponent<TTextEdit>(QStringLiteral("edPCuota"), tsLiquidacion);
    edCuotaFinal = CreateComponent<TTextEdit>(QStringLiteral("edCuotaFinal"), tsLiquidacion);
    edCuotaFinal->SetReadOnly(true);
    edImpDocumentado =
        Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImpDocumentado"), tsLiquidacion, m_dsCbte, "IMP_DOCUMENTADO");
    edImpDocumentado->SetReadOnly(true);
    auto* grilla = new QPushButton(QStringLiteral("Grilla"), tsLiquidacion);
    grilla->setObjectName(QStringLiteral("btnGrilla"));
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Línea de Crédito :"), cbLineas), 0, 0);
    liquidacion->addWidget(cbLineas, 0, 1, 1, 3);
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Tasa Serv. :"), cbTasasInt), 1, 0);
    liquidacion->addWidget(cbTasasInt, 1, 1, 1, 2);
    liquidacion->addWidget(edTasaPorc, 1, 3);
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Importe Solicitado :"), edImporte), 2, 0);
    liquidacion->addWidget(edImporte, 2, 1);
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Cantidad de Cuotas :"), edCuotas), 2, 2);
    liquidacion->addWidget(edCuotas, 2, 3);
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Importe de Cuotas :"), edPCuota), 3, 0);
    liquidacion->addWidget(edPCuota, 3, 1);
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Cuota Final :"), edCuotaFinal), 3, 2);
    liquidacion->addWidget(edCuotaFinal, 3, 3);
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Importe Documentado :"), edImpDocumentado), 4, 0);
    liquidacion->addWidget(edImpDocumentado, 4, 1);
    liquidacion->addWidget(grilla, 4, 3);
    tvCuotas = CreateComponent<GridTableView>(QStringLiteral("tvCuotas"), tsLiquidacion);
    tvCuotas->SetDataSource(SourceOf(*this, QStringLiteral("dsAyudasDet"), mdc.tbAyudasDet));
    tvCuotas->SetColumns(AidPlanColumns());
    tvCuotas->SetFooterVisible(true);
    liquidacion->addWidget(tvCuotas, 5, 0, 1, 4);
    liquidacion->setRowStretch(5, 1);
    frmCtaInfo = CreateComponent<TfrmCtaInfo>(QStringLiteral("frmCtaInfo"), tsLiquidacion);
    liquidacion->addWidget(frmCtaInfo, 0, 4, 6, 1);

    AidDialogParts::CreatePages(*this, *pcAyuda, QStringLiteral("tvConceptos"), QStringLiteral("Detalle de Impuestos"),
                                ClientArea(), {tsConceptos, tvConceptos, tsImpuestos, tsGarantias, tvGtias, tvCbtePie});

    // acGridView is created after this connection is made; the lambda looks it up at click time,
    // so the order does no harm.
    QObject::connect(grilla, &QPushButton::clicked, this, [this] { acGridView->Execute(); });
    QObject::connect(cbLineas, &QComboBox::activated, this, [this] { lineaCambiada(); });
    QObject::connect(cbTasasInt, &QComboBox::activated, this, [this] { tasaCambiada(); });
    // The text must reach the record first, because cuotas() and capital() read the voucher and
    // not the boxes. Enter computes here only when nothing more is needed: a rate prices the loan,
    // or a grid supplies the instalment amount. Otherwise the clerk still has to type that amount,
    // and Enter in edPCuota computes.
    QObject::connect(edCuotas, &QLineEdit::returnPressed, this, [this] {
        edCuotas->DataBinding()->UpdateRecord();
        colorearLimites();
        if (ConvGrupoID() == RateFinancing || (PorGrilla() && m_grillaID > 0))
            acCalcular->Execute();
    });
    // Covers leaving the box without Enter: the record and the limit colours follow, but nothing
    // is computed.
    QObject::connect(edCuotas, &QLineEdit::editingFinished, this, [this] {
        edCuotas->DataBinding()->UpdateRecord();
        colorearLimites();
    });
    // Enter on the capital looks the pair up in the grid, so the instalment amount shows before
    // the computation is asked for.
    QObject::connect(edImporte, &QLineEdit::returnPressed, this, [this] {
        edImporte->DataBinding()->UpdateRecord();
        colorearLimites();
        BuscarGrilla();
    });
    QObject::connect(edImporte, &QLineEdit::editingFinished, this, [this] {
        edImporte->DataBinding()->UpdateRecord();
        colorearLimites();
    });
    // This box isn't bound to a field; its text is the value ImporteCuota parses. Rounding it to
    // two decimals keeps the shown figure and the computed one equal, so 83.337 can't be priced
    // while 83.34 is displayed.
    QObject::connect(edPCuota, &QLineEdit::editingFinished, this, [this] {
        if (!edPCuota->text().trimmed().isEmpty())
            edPCuota->setText(RoundDecimals(2, Currency::parse(edPCuota->text().trimmed())).toString());
    });
    // Qt emits returnPressed before editingFinished, so the rounding is repeated here; without it
    // Calcular would use the unrounded text.
    QObject::connect(edPCuota, &QLineEdit::returnPressed, this, [this] {
        if (!edPCuota->text().trimmed().isEmpty())
            edPCuota->setText(RoundDecimals(2, Currency::parse(edPCuota->text().trimmed())).toString());
        if (PorGrilla())
            acCalcular->Execute();
    });
}

void TdlgCliCbteAyudaEconProv::createActions()
{
    using namespace CliCbteAyudaEconProvUnit;
    acCalcular = ShortcutAction(*this, QStringLiteral("acCalcular"), QStringLiteral("Calcular"), QKeySequence(Qt::Key_F5));
    acCalcular->SetOnExecute([this](TAction&) { Calcular(); });
    // Both values come from the voucher record, so the action stays disabled until capital and
    // instalments are above zero there.
    acCalcular->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(capital() > Currency() && cuotas() > 0); });
    acGenCuotas = CreateAction(QStringLiteral("acGenCuotas"), QStringLiteral(" Generar Cuotas"));
    acGenCuotas->SetHint(QStringLiteral("Ver cuotas tal como se guardarán (Superusuarios)"));
    acGenCuotas->SetOnExecute([this](TAction&) { GenerarCuotasView(); });
    acGenCuotas->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(hayPlan()); });
    AddCommandButton(acGenCuotas);
    acGridView = CreateAction(QStringLiteral("acGridView"), QStringLiteral("Grilla"));
    acGridView->SetHint(QStringLiteral("Ver detalle de la grilla activa del proveedor"));
    acGridView->SetOnExecute([this](TAction&) { verGrilla(); });
    // Needs a grid id as well as an agreement: an agreement priced by a typed amount or by a rate
    // has no grid to show.
    acGridView->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(!frmConvProv->IsEmpty() && m_grillaID > 0); });
    AidDialogParts::CreateGuaranteeActions(*this, *pcAyuda, tsGarantias, [this] { return EntidadID; }, acInsert,
                                           acDelete);
}

// Hooks the dialog to the data module's voucher tables and to the base class events. OnConvenio is
// how an agreement's charge reaches convenioAplicado, which then rebuilds the concepts, the plan
// and the footer.
void TdlgCliCbteAyudaEconProv::FormCreate()
{
    using namespace CliCbteAyudaEconProvUnit;
    TdlgCustomCbteCli::FormCreate();
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    m_dsCbte->SetDataSet(mdc.tbCbte);
    PlaceAidFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie);
    // The plan's instalments take the screen's height, as in the aid to a member.
    SetFullWorkArea(true);
    OnClienteChange = [this](TdlgCustomCbteCli&) { clienteCambiado(); };
    OnConvenio = [this](TdlgCustomCbteCli&, int ArtID, Currency Price) { convenioAplicado(ArtID, Price); };
    if (frmCta)
        frmCta->OnChange = [this](TfrmPicker&, bool) { cuentaCambiada(); };
    frmConvProv->SetFilter(Variant::arrayOf({2, 4, 5}), 2, ::UserSession().GetWorkDate());
    // Only a found agreement triggers the handler; clearing the frame or failing a search leaves
    // the current mode and lines as they are.
    frmConvProv->SetOnChange([this](bool Found) {
        if (Found)
            convProvCambiado();
    });
    m_grillaID = -1;
    m_cuotaCli = Currency();
    // The preview of the vouchers is offered to system administrators only, as the action's hint
    // says.
    acGenCuotas->SetVisible(::UserSession().IsSysAdmin());
    // Enter in these boxes computes instead of moving on.
    for (QWidget* box : std::initializer_list<QWidget*>{edCuotas, edImporte, edPCuota})
        KeyControl()->Exclude(box);
}

// The channel list is restricted before it is opened: BeforeShow opens it with these conditions.
// With UsaGrilla only active channels are listed, by description; otherwise the earlier conditions
// are just cleared.
void TdlgCliCbteAyudaEconProv::InitForm()
{
    using namespace CliCbteAyudaEconProvUnit;
    TFBClientDataSet& canales = list("tbCanales");
    canales.Close();
    canales.ClearConditions();
    canales.ClearOrderBy();
    if (UsaGrilla()) {
        canales.AddCondition(QStringLiteral("ACTIVO"), QStringLiteral("S"), 1, false);
        canales.AddOrderBy(QStringLiteral("CANALES.DESCRIPCION"), false);
    }
    TdlgCustomCbteCli::InitForm();
    // The calculator lives from here until AfterShow resets it. convenioAplicado tests it for null
    // because the base class can raise its event through a stored callback.
    m_calc = std::make_unique<TAyudaEconCalc>(PrcID);
    frmCtaInfo->OpenData(PrcID);
}

bool TdlgCliCbteAyudaEconProv::editing() const { return VoucherEditing(DataSet()); }

void TdlgCliCbteAyudaEconProv::keepEditing() { KeepVoucherEditing(DataSet()); }

// A plan exists when its table is open and has rows. The table is closed on entry, so both tests
// are needed before asking for the rows.
bool TdlgCliCbteAyudaEconProv::hayPlan() const
{
    const TFBClientDataSet& plan = *MDC().tbAyudasDet;
    return plan.Active() && !plan.IsEmpty();
}

// Gives 0 while no provider agreement is chosen, so callers can compare the group without first
// checking the frame.
int TdlgCliCbteAyudaEconProv::ConvGrupoID() const { return frmConvProv->IsEmpty() ? 0 : frmConvProv->Convenio().ConvGrupoID; }

// Reads the text on screen, whether typed or filled in by BuscarGrilla. An empty box is worth
// zero, which CalcularAyuda refuses when a grid is in use.
Currency TdlgCliCbteAyudaEconProv::ImporteCuota() const
{
    const QString typed = edPCuota->text().trimmed();
    return typed.isEmpty() ? Currency() : Currency::parse(typed);
}

// Zero while the voucher table is closed, which also keeps the Calcular action disabled then.
Currency TdlgCliCbteAyudaEconProv::capital() const
{
    using namespace CliCbteAyudaEconProvUnit;
    return DataSet() && DataSet()->Active() ? amount(*DataSet(), "IMP_SOLICITADO") : Currency();
}

int TdlgCliCbteAyudaEconProv::cuotas() const
{
    using namespace CliCbteAyudaEconProvUnit;
    return DataSet() && DataSet()->Active() ? integer(*DataSet(), "CUOTAS") : 0;
}

// Builds the credit line once and keeps it until another id is chosen. The issue date is copied in
// at creation only, so a later change of date must be passed on, as fecEmisionCambiada does. The
// result is null when no line is chosen; the dialog owns the object, and choosing another line
// destroys it, so don't keep the pointer.
TLineaCredito* TdlgCliCbteAyudaEconProv::linea()
{
    using namespace CliCbteAyudaEconProvUnit;
    if (m_lnCredID <= 0)
        return nullptr;
    if (!m_linea || m_linea->LnCredID != m_lnCredID) {
        m_linea = std::make_unique<TLineaCredito>(m_lnCredID);
        if (const TField* emision = fieldOf(*DataSet(), "FEC_EMISION"); !emision->IsNull())
            m_linea->Fecha = emision->AsDateTime();
    }
    return m_linea.get();
}

// Brings the dialog back to a blank voucher each time it is shown, since the members and the
// shared tables may still hold the previous loan. Line and grid ids go back to -1, meaning none.
// The inputs start disabled and are opened up by clienteCambiado and convProvCambiado.
void TdlgCliCbteAyudaEconProv::BeforeShow()
{
    using namespace CliCbteAyudaEconProvUnit;
    TMDC& mdc = MDC();
    pcAyuda->SetActivePage(tsLiquidacion);
    m_linea.reset();
    m_lnCredID = -1;
    m_grillaID = -1;
    m_cuotaCli = Currency();
    m_ownLines = false;
    m_convImporte = Currency();
    m_cptosCuota = m_cptosFinanciados = m_imptosCptosCuota = Currency();
    if (frmCta)
        frmCta->SetReadOnly(true);
    m_refinanciacion->Reset();
    cbConvCli->setEnabled(false);
    frmConvProv->Clear();
    cbLineas->SetEditValue(Variant());
    cbLineas->setEnabled(false);
    cbTasasInt->setEnabled(false);
    edPCuota->clear();
    edPCuota->setVisible(true);
    edPCuota->setEnabled(false);
    edCuotaFinal->clear();
    edCuotaFinal->setVisible(true);
    // The voucher table is reopened before the base class prepares it, and the field writes
    // further down need the open record.
    ReopenCbteNuevo(*mdc.tbCbte);
    TdlgCustomCbteCli::BeforeShow();
    memNota()->clear();
    TFBClientDataSet& cbte = *DataSet();
    fieldOf(cbte, "CBTEDEF_ID")->SetAsInteger(CbteDef->CbteDefID);
    mdc.tbAyudasDet->Close();
    mdc.tbCbteAux->Close();
    list("tbCliConvenio").Close();
    list("tbConvLnCred").Close();
    mdc.tbCbteGtias->Close();
    mdc.tbCbteGtias->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbteGtias->Open();
    // A provisional first due date, 30 days after issue: a voucher of 1 March falls due on 31
    // March. Choosing a line or changing the issue date replaces it with the date the line works
    // out.
    if (const TField* emision = fieldOf(cbte, "FEC_EMISION"); !emision->IsNull())
        fieldOf(cbte, "FEC_VENC")->SetAsDateTime(emision->AsDateTime().addDays(30));
    TFBClientDataSet& canales = list("tbCanales");
    if (!canales.Active())
        canales.Open();
    cbCanales->RefreshList();
    // Proposes a channel: the sole one listed, or else the one with id 1 if the list has it. With
    // several channels and no id 1 the field is left for the clerk.
    if (UsaGrilla()) {
        if (canales.RecordCount() == 1) {
            canales.First();
            fieldOf(cbte, "CANAL_ID")->SetAsInteger(integer(canales, "CANAL_ID"));
        } else if (canales.Locate(QStringLiteral("CANAL_ID"), 1)) {
            fieldOf(cbte, "CANAL_ID")->SetAsInteger(1);
        }
    }
    cbConvCli->SetEditValue(Variant());
    cbTasasInt->SetEditValue(Variant());
    edTasaPorc->clear();
    frmCtaInfo->Clear();
    frmPersonal->Clear();
    PaintOutOfLimits(edImporte, false);
    PaintOutOfLimits(edCuotas, false);
}

// Undoes what BeforeShow and the computation left in the shared tables. The conditions on lines
// and channels are removed as well as the rows, or the next user of those lists would inherit this
// dialog's filter. The calculator goes last, after the base class has finished.
void TdlgCliCbteAyudaEconProv::AfterShow()
{
    using namespace CliCbteAyudaEconProvUnit;
    TMDC& mdc = MDC();
    m_linea.reset();
    for (TFBClientDataSet* rows : {mdc.tbAyudasDet, mdc.tbCbteAux}) {
        if (rows->Active())
            EmptyRows(*rows);
        rows->Close();
    }
    if (TMDO* mdo = TCustomDM::Find<TMDO>(); mdo && mdo->tbConvGrillaDet->Active())
        mdo->CloseConvGrillaDet();
    mdc.tbCbte->Close();
    mdc.tbCbteGtias->Close();
    TFBClientDataSet& lines = list("tbConvLnCred");
    lines.ClearConditions();
    lines.Close();
    list("tbLineaTasasIntDet").Close();
    TFBClientDataSet& canales = list("tbCanales");
    canales.Close();
    canales.ClearConditions();
    canales.ClearOrderBy();
    frmCtaInfo->CloseData();
    TdlgCustomCbteCli::AfterShow();
    m_calc.reset();
}

// ---- the provider agreement, the member, the line -------------------------------------

int TdlgCliCbteAyudaEconProv::lineasCbteDefID() const
{
    using namespace CliCbteAyudaEconProvUnit;
    return ConvGrupoID() == RateFinancing ? EconomicAidDefinition() : CbteDef->CbteDefID;
}

// The combo reads its entries from the table, so it must be refreshed after each reopening.
// Callers pass -1 as the agreement when the member has none.
void TdlgCliCbteAyudaEconProv::abrirLineas(int ConvID, int CbteDefID)
{
    OpenLineasConvenio(CliCbteAyudaEconProvUnit::list("tbConvLnCred"), CbteDefID, ConvID, LineasCustom());
    cbLineas->RefreshList();
}

// Takes the line without asking when there is no doubt: the only row, or else the one marked
// DEFECTO = S. Three lines with none marked leave the box blank for the clerk.
void TdlgCliCbteAyudaEconProv::elegirLineaUnica()
{
    using namespace CliCbteAyudaEconProvUnit;
    TFBClientDataSet& lines = list("tbConvLnCred");
    cbLineas->SetEditValue(Variant());
    bool chosen = false;
    if (lines.RecordCount() == 1) {
        lines.First();
        chosen = true;
    } else {
        chosen = lines.Locate(QStringLiteral("DEFECTO"), QStringLiteral("S"));
    }
    if (chosen) {
        cbLineas->SetEditValue(integer(lines, "LN_CRED_ID"));
        // Setting the combo in code doesn't fire its signal, so the rates, the due date and the
        // limits are brought up to date by this call.
        lineaCambiada();
    }
}

// Sets the pricing mode from the agreement chosen. With a grid the instalment amount is shown but
// locked, and BuscarGrilla fills it. Without a grid, PorGrilla lets the clerk type it. In the
// remaining groups the amount is hidden and the rate combo opens instead.
void TdlgCliCbteAyudaEconProv::convProvCambiado()
{
    using namespace CliCbteAyudaEconProvUnit;
    if (!DataSet() || !DataSet()->Active())
        return;
    m_grillaID = -1;
    m_cuotaCli = Currency();
    cbLineas->setEnabled(true);
    if (PorGrilla()) {
        if (UsaGrilla())
            m_grillaID = PersonsModules::MDO().GetConvGrillaID(frmConvProv->Convenio().ConvID);
        edPCuota->setVisible(true);
        edPCuota->setEnabled(true);
        cbTasasInt->setEnabled(false);
        edCuotaFinal->setVisible(true);
        // The grid's rows are opened now because BuscarGrilla does nothing while they are closed.
        if (m_grillaID > 0) {
            edPCuota->clear();
            edPCuota->setEnabled(false);
            PersonsModules::MDO().OpenConvGrillaDet(m_grillaID);
        }
    } else {
        edPCuota->setText(Currency().toString());
        edPCuota->setEnabled(false);
        edPCuota->setVisible(false);
        cbTasasInt->setEnabled(true);
        edCuotaFinal->clear();
        edCuotaFinal->setVisible(false);
    }
    if (!editing())
        return;
    fieldOf(*DataSet(), "CONV_PROV_ID")->SetAsInteger(frmConvProv->Convenio().ConvID);
    abrirLineas(frmConvProv->Convenio().ConvID, lineasCbteDefID());
    // Must be recorded before the fallback below reopens the list. It tells whether the provider's
    // agreement brought lines of its own; if it did, a later change of member or member agreement
    // leaves the list alone.
    m_ownLines = !list("tbConvLnCred").IsEmpty();
    if (!m_ownLines && ConvGrupoID() == RateFinancing && ComboKey(cbConvCli) > 0)
        abrirLineas(ComboKey(cbConvCli), lineasCbteDefID());
    elegirLineaUnica();
}

// A new member invalidates what was typed for the previous one: the refinancing, the plan, the
// amounts, the instalments and the agreement are all cleared before the new member's agreements
// are loaded. The account and the main inputs become available here.
void TdlgCliCbteAyudaEconProv::clienteCambiado()
{
    using namespace CliCbteAyudaEconProvUnit;
    for (QWidget* box : std::initializer_list<QWidget*>{cbConvCli, edImporte, edCuotas})
        box->setEnabled(true);
    if (frmCta)
        frmCta->SetReadOnly(false);
    m_refinanciacion->Reset();
    LimpiarCalculo();
    TFBClientDataSet& cbte = *DataSet();
    if (editing()) {
        PaintOutOfLimits(edImporte, false);
        PaintOutOfLimits(edCuotas, false);
        // Fields are written only when they hold something, so a voucher that is already blank
        // isn't touched.
        for (const char* name : {"IMP_SOLICITADO", "IMP_DOCUMENTADO"})
            if (amount(cbte, name) > Currency())
                fieldOf(cbte, name)->SetAsCurrency(Currency());
        if (integer(cbte, "CUOTAS") > 0)
            fieldOf(cbte, "CUOTAS")->SetAsInteger(0);
        if (!fieldOf(cbte, "CONV_CLI_ID")->IsNull())
            fieldOf(cbte, "CONV_CLI_ID")->Clear();
    }
    TFBClientDataSet& agreements = ReloadClientAgreements(*cbConvCli, EntidadID);
    const bool noOwnLines = ConvGrupoID() == RateFinancing && !m_ownLines;
    if (agreements.IsEmpty()) {
        // Rate financing without provider lines, and a member without agreements: the list falls
        // back to the economic aid lines with no agreement. It chooses by itself only if exactly
        // one exists; a default among several isn't taken here.
        if (noOwnLines) {
            abrirLineas(-1, EconomicAidDefinition());
            if (editing() && list("tbConvLnCred").RecordCount() == 1)
                elegirLineaUnica();
        }
        return;
    }
    if (ChooseOwnAgreement(*cbConvCli, agreements, DataSet()))
        convCliCambiado();
}

// Follows the choice of the member's agreement. Choosing none withdraws what the former agreement
// added; choosing one records it, lets the base class apply it, and may change both the lines on
// offer and the first due date.
void TdlgCliCbteAyudaEconProv::convCliCambiado()
{
    using namespace CliCbteAyudaEconProvUnit;
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active() || !list("tbCliConvenio").Active())
        return;
    // A plan computed under the former agreement no longer matches, so it goes before anything
    // else changes.
    if (hayPlan())
        LimpiarCalculo();
    const int conv = ComboKey(cbConvCli);
    const bool noOwnLines = ConvGrupoID() == RateFinancing && !m_ownLines;
    if (conv <= 0) {
        TFBClientDataSet& concepts = *MDC().tbCbteDet;
        // Removes the concept row the former agreement added. Capital and interest rows are kept
        // even if the article is the same, because the loan's own figures and the provider's
        // voucher lines are taken from them.
        if (FConvArtID > 0 && concepts.Locate(QStringLiteral("ART_ID"), FConvArtID)) {
            const int kind = integer(concepts, "ART_CLASIF_ID");
            if (kind != CapitalClass && kind != InterestClass)
                concepts.Delete();
        }
        FConvArtID = 0;
        m_convImporte = Currency();
        if (editing() && !fieldOf(*cbte, "CONV_CLI_ID")->IsNull())
            fieldOf(*cbte, "CONV_CLI_ID")->Clear();
        if (noOwnLines) {
            abrirLineas(-1, EconomicAidDefinition());
            if (editing() && !list("tbConvLnCred").IsEmpty()) {
                // Takes the current row of the reopened list, without asking that it be the only
                // one or the default, unlike elegirLineaUnica.
                cbLineas->SetEditValue(integer(list("tbConvLnCred"), "LN_CRED_ID"));
                lineaCambiada();
            }
        }
        return;
    }
    if (editing())
        fieldOf(*cbte, "CONV_CLI_ID")->SetAsInteger(conv);
    SetConvCliId(conv);
    if (noOwnLines) {
        abrirLineas(conv, EconomicAidDefinition());
        elegirLineaUnica();
    }
    TFBClientDataSet& agreements = list("tbCliConvenio");
    // The agreement's due rules go into the line first; only then does GetFecPrimerVenc give the
    // date that belongs to this agreement. With no line chosen yet this is skipped, and
    // lineaCambiada does the same work later.
    if (TLineaCredito* line = linea(); line && agreements.Locate(QStringLiteral("CONV_ID"), conv)) {
        ApplyAgreementDue(*line, agreements);
        if (editing())
            fieldOf(*cbte, "FEC_VENC")->SetAsDateTime(line->GetFecPrimerVenc());
    }
}

// Loads the line's rates and selects the one in force at the issue date, then derives the first
// due date, the hint and the limit colours. Any plan is dropped at the end, since it was priced
// with the former line.
void TdlgCliCbteAyudaEconProv::lineaCambiada()
{
    using namespace CliCbteAyudaEconProvUnit;
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active())
        return;
    // Turns an empty choice into -1, the value the rest of the dialog treats as no line.
    m_lnCredID = ComboKey(cbLineas) > 0 ? ComboKey(cbLineas) : -1;
    TFBClientDataSet& rates = list("tbLineaTasasIntDet");
    OpenLineaTasas(rates, m_lnCredID);
    cbTasasInt->RefreshList();
    if (m_lnCredID <= 0) {
        cbTasasInt->setEnabled(false);
        cbTasasInt->SetEditValue(Variant());
        edTasaPorc->clear();
    } else if (editing()) {
        fieldOf(*cbte, "LN_CRED_ID")->SetAsInteger(m_lnCredID);
        // The clerk may change the rate only under rate financing; elsewhere interest comes from
        // the instalment amount, so a different rate would have no effect.
        cbTasasInt->setEnabled(ConvGrupoID() == RateFinancing);
        edTasaPorc->setText(SelectTasaVigente(cbTasasInt, rates, m_lnCredID, fieldOf(*cbte, "FEC_EMISION")->AsDateTime()));
        TLineaCredito* line = linea();
        TFBClientDataSet& agreements = list("tbCliConvenio");
        if (const int conv = ComboKey(cbConvCli);
            conv > 0 && agreements.Active() && agreements.Locate(QStringLiteral("CONV_ID"), conv)) {
            // Has to come before GetFecPrimerVenc below, or the date written would ignore the
            // member's agreement.
            ApplyAgreementDue(*line, agreements);
        }
        fieldOf(*cbte, "FEC_VENC")->SetAsDateTime(line->GetFecPrimerVenc());
        cbLineas->setToolTip(LineaHint(*line));
        colorearLimites();
    }
    LimpiarCalculo();
}

// Recomputes at once when capital and instalments are already in place, so the plan on screen
// doesn't go on showing the former rate.
void TdlgCliCbteAyudaEconProv::tasaCambiada()
{
    using namespace CliCbteAyudaEconProvUnit;
    TFBClientDataSet& rates = list("tbLineaTasasIntDet");
    const int row = ComboKey(cbTasasInt);
    edTasaPorc->setText(TasaPorcText(rates, row));
    if (cuotas() > 0 && capital() > Currency() && row > 0)
        Calcular();
}

void TdlgCliCbteAyudaEconProv::fecEmisionCambiada()
{
    using namespace CliCbteAyudaEconProvUnit;
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active())
        return;
    const TField* emision = fieldOf(*cbte, "FEC_EMISION");
    // Works on the line already cached, whose date was fixed when it was built. The new date must
    // be set before the due date is asked for; a plan built on the old dates is then dropped.
    if (m_linea && m_lnCredID > 0 && editing() && !emision->IsNull()) {
        m_linea->Fecha = emision->AsDateTime();
        fieldOf(*cbte, "FEC_VENC")->SetAsDateTime(m_linea->GetFecPrimerVenc());
        if (hayPlan())
            LimpiarCalculo();
    }
    cuentaCambiada();
}

void TdlgCliCbteAyudaEconProv::cuentaCambiada()
{
    AidDialogParts::ShowAccountInfo(*frmCtaInfo, frmCta ? frmCta->CtaID() : 0, DataSet());
}

// Paints the capital and instalment boxes when they fall outside the line's limits. checkCabecera
// later reads that paint, so this is part of the validation and not mere decoration.
void TdlgCliCbteAyudaEconProv::colorearLimites()
{
    if (TLineaCredito* line = linea(); line && DataSet() && DataSet()->Active())
        ColorLineLimits(*line, edImporte, capital(), edCuotas, cuotas());
}

// ---- the computation ----------------------------------------------------------------------

void TdlgCliCbteAyudaEconProv::LimpiarCalculo()
{
    // With no open plan table nothing has been computed, so there is nothing to clear.
    if (!DataSet() || !DataSet()->Active() || !MDC().tbAyudasDet->Active())
        return;
    ClearAidComputation(DataSet());
}

// Fills the provider's instalment amount and keeps the member's in m_cuotaCli; ComisionGrilla
// turns the two into the commission. When a condition fails, the current amounts are left as they
// are.
void TdlgCliCbteAyudaEconProv::BuscarGrilla()
{
    using namespace CliCbteAyudaEconProvUnit;
    TMDO* mdo = TCustomDM::Find<TMDO>();
    if (!UsaGrilla() || capital() < Currency() || cuotas() <= 0 || m_grillaID <= 0 || !mdo
        || !mdo->tbConvGrillaDet->Active())
        return;
    TFBClientDataSet& grid = *mdo->tbConvGrillaDet;
    // The provider finances only the pairs its grid lists, exactly.
    if (grid.Locate(QStringLiteral("CAPITAL;CUOTAS"), Variant::arrayOf({capital(), cuotas()}))) {
        edPCuota->setText(amount(grid, "IMP_CUOTA_PROV").toString());
        m_cuotaCli = amount(grid, "IMP_CUOTA_CLI");
    } else {
        // An unlisted pair is set to zero on purpose: with a grid of 1000 in 12 instalments,
        // asking for 1000 in 10 gives zero, and CalcularAyuda then refuses it with a message.
        edPCuota->setText(Currency().toString());
        m_cuotaCli = Currency();
    }
}

void TdlgCliCbteAyudaEconProv::Calcular()
{
    // Capital or instalments may have changed since the last lookup, so the grid amount is fetched
    // again before it is used.
    if (PorGrilla() && m_grillaID > 0)
        BuscarGrilla();
    CalcularAyuda();
}

// Runs the whole computation in a fixed order: concepts, commission, plan, interest, footer.
// Incomplete input returns quietly, while input that is complete but contradictory raises a
// message.
void TdlgCliCbteAyudaEconProv::CalcularAyuda()
{
    using namespace CliCbteAyudaEconProvUnit;
    if (capital() <= Currency() || cuotas() <= 0 || frmConvProv->Convenio().EntID <= 0 || frmConvProv->IsEmpty()
        || m_lnCredID < 0)
        return;
    TFBClientDataSet& cbte = *DataSet();
    const TField* emision = fieldOf(cbte, "FEC_EMISION");
    const TField* venc = fieldOf(cbte, "FEC_VENC");
    if (!emision->IsNull() && !venc->IsNull() && emision->AsDateTime() > venc->AsDateTime())
        RaiseCliError(QStringLiteral(
            "La fecha de primer vencimiento debe ser mayor o igual a la fecha de emisión del comprobante."));
    if (ComboKey(cbLineas) <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una línea de crédito para efectuar los cálculos."));
    // Only rate financing needs a rate; in the other groups the instalment amount carries the
    // interest.
    if (ConvGrupoID() == RateFinancing && ComboKey(cbTasasInt) <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una tasa de servicio para efectuar los cálculos."));
    if (PorGrilla() && m_grillaID > 0 && ImporteCuota() <= Currency())
        RaiseCliError(QStringLiteral("Este convenio no está habilitado para el importe y cantidad de cuotas ingresados."));
    // Warns when the instalments don't even repay the capital. For 1000 in 12 the minimum is about
    // 83.33, so typing 80 brings the message and the computation goes on.
    if (PorGrilla() && ImporteCuota() < capital() / qint64(cuotas()))
        MsgInfo(QStringLiteral("El importe de cuotas ingresado no se tendrá en cuenta para efectuar los cálculos."));
    cargarConceptos();
    // With a grid the commission takes the place of the charges just loaded. The sums must be
    // replaced before generarPlan, which spreads them over the instalments.
    if (PorGrilla() && m_grillaID > 0) {
        m_cptosFinanciados = m_cptosCuota = Currency();
        const Currency commission = ComisionGrilla(m_cuotaCli, ImporteCuota(), cuotas());
        m_cptosCuota = commission;
        distribuirComision(commission);
    }
    // Placed between the concepts and the plan, so a change made here to the dialog's sums still
    // reaches the instalments.
    AfterConceptos();
    generarPlan();
    // Runs after generarPlan because the interest is taken from the finished plan.
    m_calc->AplicarInteres(GetCantDec());
    keepEditing();
    // With an agreement, the base class applies it and the footer is built in convenioAplicado,
    // after the agreement's charge has been added. Without one, the footer is built here.
    if (const int conv = ComboKey(cbConvCli); conv > 0)
        SetConvCliId(conv);
    else
        armarPie();
    mostrarCuotaFinal();
}

// Loads the line's concepts for the current capital and keeps their sums. It overwrites the sums
// of an earlier run, so anything added to them, such as an agreement's charge, has to be added
// again afterwards.
void TdlgCliCbteAyudaEconProv::cargarConceptos()
{
    using namespace CliCbteAyudaEconProvUnit;
    TCbteConceptos& concepts = m_calc->Conceptos;
    concepts.LnCredID = m_lnCredID;
    concepts.Decimales = GetCantDec();
    concepts.Capital = capital();
    if (PorGrilla()) {
        // Interest is what the instalments bring above the capital: 12 of 100 on 1000 give 200.
        // Instalments of 80 would give -40, which is held at zero. Taxes are left out of the
        // concepts in this mode.
        concepts.Interes = qMax(Currency(), ImporteCuota() * qint64(cuotas()) - capital());
        concepts.CalcImptos = false;
    } else {
        // Under a rate the interest is read from the plan in place at this moment; after the plan
        // is rebuilt, AplicarInteres brings the concepts into line.
        concepts.Interes = TAyudaEconCalc::InteresPlan(GetCantDec());
        concepts.CalcImptos = true;
    }
    concepts.LoadConceptos();
    // The sums are kept twice on purpose. The calculator's copies stay as loaded, while the
    // dialog's may later receive the commission or the agreement's charge; generarPlan uses the
    // difference between the two.
    m_calc->CptosFinanciados = m_cptosFinanciados = concepts.CptosFinanciados;
    m_calc->CptosCuota = m_cptosCuota = concepts.CptosCuota;
    m_calc->ImptosCptosCuota = m_imptosCptosCuota = concepts.ImptosCptosCuota;
    m_calc->PorcImptosInteres = m_porcImptosInteres = concepts.PorcImptosInteres;
    keepEditing();
    if (editing())
        fieldOf(*DataSet(), "IMP_DOCUMENTADO")->SetAsCurrency(concepts.CapitalDocumentado);
}

// Puts the whole commission on the first concept that is neither capital nor interest and sets the
// other such concepts to zero. With 120 and three charges the rows become 120, 0 and 0, so the
// rows still add up to the commission.
void TdlgCliCbteAyudaEconProv::distribuirComision(Currency Comision)
{
    using namespace CliCbteAyudaEconProvUnit;
    TFBClientDataSet& concepts = *MDC().tbCbteDet;
    bool first = true;
    {
        const ControlsOff off(concepts);
        for (concepts.First(); !concepts.Eof(); concepts.Next()) {
            const int kind = integer(concepts, "ART_CLASIF_ID");
            if (kind == CapitalClass || kind == InterestClass)
                continue;
            const Currency neto = first ? Comision : Currency();
            first = false;
            concepts.Edit();
            // Net, final, amount and balance all get the same figure, so the row carries no tax or
            // discount of its own.
            for (const char* name : {"PR_NETO", "PR_NETO_DR", "PR_FINAL", "PR_FINAL_DR", "IMPORTE", "SALDO"})
                fieldOf(concepts, name)->SetAsCurrency(neto);
            concepts.Post();
        }
    }
    keepEditing();
    // The flag is still set only if no charge row was found. A commission above zero would then
    // have no row to hold it, so the computation stops; a zero commission may pass.
    if (first && Comision > Currency())
        RaiseCliError(QStringLiteral("La línea debe tener al menos un gasto configurado."));
}

// Two ways to the same table: under rate financing the calculator builds the rows from the rate,
// and in the other groups the rows are worked out from the fixed instalment amount.
void TdlgCliCbteAyudaEconProv::generarPlan()
{
    using namespace CliCbteAyudaEconProvUnit;
    if (cuotas() <= 0)
        return;
    TFBClientDataSet& cbte = *DataSet();
    if (ConvGrupoID() == RateFinancing) {
        TAyudaEconPlan plan;
        plan.FecEmision = fieldOf(cbte, "FEC_EMISION")->AsDateTime();
        plan.FecPrimerVenc = fieldOf(cbte, "FEC_VENC")->AsDateTime();
        plan.Capital = capital();
        plan.Cuotas = cuotas();
        TFBClientDataSet& rates = list("tbLineaTasasIntDet");
        // Locating the rate also places the table on the chosen row. With no rate found the plan
        // is built at 0 percent.
        plan.PorcTasa = ComboKey(cbTasasInt) > 0 && rates.Locate(QStringLiteral("TASAS_INT_DET_ID"), ComboKey(cbTasasInt))
                            ? fieldOf(rates, "PORC_TASA")->AsFloat()
                            : 0;
        plan.Decimales = GetCantDec();
        // Hands over only what was added after the concepts were loaded. If they came to 50 and
        // the agreement added 10, this is 10, because the calculator already holds the 50.
        plan.CptosCuotaExtra = m_cptosCuota - m_calc->CptosCuota;
        m_calc->GenerarCuotas(*linea(), plan);
        return;
    }
    TFBClientDataSet& rows = *MDC().tbAyudasDet;
    const Currency interest = ImporteCuota() * qint64(cuotas()) - capital();
    // All charges go into the instalments in this mode, the financed ones included, hence the sum
    // of both.
    const QList<TCuotaProv> plan = CuotasProveedor(cuotas(), fieldOf(cbte, "FEC_VENC")->AsDateTime(), capital(),
                                                   interest, m_cptosCuota + m_cptosFinanciados);
    // The table is rebuilt from scratch, so rows of an earlier computation can't remain beside the
    // new ones.
    TAyudaEconCalc::RecrearPlan();
    const ControlsOff off(rows);
    for (const TCuotaProv& row : plan) {
        rows.Append();
        fieldOf(rows, "NRO_CUOTA")->SetAsInteger(row.NroCuota);
        fieldOf(rows, "FEC_VENC")->SetAsDateTime(row.FecVenc);
        fieldOf(rows, "IMP_CAP")->SetAsCurrency(row.ImpCap);
        fieldOf(rows, "IMP_CAP_REAL")->SetAsCurrency(row.ImpCap);
        fieldOf(rows, "IMP_INT")->SetAsCurrency(row.ImpInt);
        fieldOf(rows, "IMP_CUOTA")->SetAsCurrency(row.ImpCap + row.ImpInt);
        fieldOf(rows, "IMP_GASTO")->SetAsCurrency(row.ImpGasto);
        // Concept taxes aren't computed in this mode, so the instalment has none to show.
        fieldOf(rows, "IMP_IMPTOS")->SetAsCurrency(Currency());
        fieldOf(rows, "TOT_CUOTA")->SetAsCurrency(row.TotCuota);
        // Nothing has been paid yet, so the balance starts at the instalment's full total.
        fieldOf(rows, "SALDO")->SetAsCurrency(row.TotCuota);
        rows.Post();
    }
    rows.First();
}

// Reached through the base class event when an agreement has been applied. The concepts are
// reloaded first, which resets m_cptosCuota; with charges of 50 and an agreement of 10 the result
// is 60 however often this runs, not 70 the second time.
void TdlgCliCbteAyudaEconProv::convenioAplicado(int ArtID, Currency Importe)
{
    if (m_lnCredID <= 0 || capital() <= Currency() || cuotas() <= 0 || !m_calc)
        return;
    cargarConceptos();
    // No article means the agreement adds no charge, so an amount left from a former one is
    // cleared.
    m_convImporte = ArtID > 0 ? Importe : Currency();
    m_cptosCuota += m_convImporte;
    generarPlan();
    armarPie();
}

// Rebuilds the footer from nothing and then sets the voucher's total. It reads the plan and the
// concepts, so both must be up to date; completarCabecera and mostrarCuotaFinal in turn depend on
// the total written here.
void TdlgCliCbteAyudaEconProv::armarPie()
{
    using namespace CliCbteAyudaEconProvUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& footer = *mdc.tbCbtePie;
    EmptyRows(footer);
    const Currency interest = TAyudaEconCalc::InteresPlan(GetCantDec());
    AddPieRow(footer, 0, QStringLiteral("Capital Documentado"), amount(*DataSet(), "IMP_DOCUMENTADO"));
    AddPieRow(footer, 1, QStringLiteral("Total Intereses"), interest);
    // Filled in by hand because this row's base and amount differ. With 60 charged in the
    // instalments and 40 financed, the base is 60 and the amount 100.
    footer.Append();
    fieldOf(footer, "NRO_ORDEN")->SetAsInteger(2);
    fieldOf(footer, "TEXTO")->SetAsString(QStringLiteral("Total Conceptos"));
    fieldOf(footer, "PORC")->SetAsCurrency(Currency());
    fieldOf(footer, "MONTO_IMPTO")->SetAsCurrency(Currency());
    fieldOf(footer, "BASE_IMPONIBLE")->SetAsCurrency(m_cptosCuota);
    fieldOf(footer, "IMPORTE")->SetAsCurrency(m_cptosCuota + m_cptosFinanciados);
    footer.Post();
    if (linea() && linea()->TasaClasifID == VariableRateClass)
        AddPieRow(footer, 3, QStringLiteral("Total Ajuste Intereses"), Currency());
    AddImptosPie(*mdc.tbCbteDet, *mdc.tbCbteDetImpto, footer, true, GetCantDec());
    keepEditing();
    // The total comes from the concept rows and not from the footer, less the part SumBorrarItem
    // reports for rows that aren't to count.
    const Currency total = mdc.tbCbteDet->SumField(QStringLiteral("IMPORTE"))
                           - SumBorrarItem(mdc.tbCbteDet, QStringLiteral("IMPORTE"));
    if (editing())
        fieldOf(*DataSet(), "IMPORTE")->SetAsCurrency(total);
}

// Divides the voucher's total by the instalments, so 1200 in 12 shows 100. It is an average, not
// the last row of the plan, and must run after armarPie has set IMPORTE.
void TdlgCliCbteAyudaEconProv::mostrarCuotaFinal()
{
    using namespace CliCbteAyudaEconProvUnit;
    if (cuotas() <= 0)
        return;
    edCuotaFinal->setText((amount(*DataSet(), "IMPORTE") / qint64(cuotas())).toString());
}

// ---- OK -----------------------------------------------------------------------------------

void TdlgCliCbteAyudaEconProv::checkCabecera(const QString& Faltan)
{
    using namespace CliCbteAyudaEconProvUnit;
    // The checks go in the order the clerk fills the form, and each one stops the save with its
    // own message.
    if (frmConvProv->IsEmpty())
        RaiseCliError(QStringLiteral("Debe seleccionar un convenio proveedor"));
    if (m_lnCredID <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una línea de crédito para efectuar los cálculos."));
    if (capital() <= Currency() || cuotas() < 1)
        RaiseCliError(Faltan);
    // Repaints first because the test below looks at the boxes' paint and not at the values; stale
    // colours would give a wrong answer.
    colorearLimites();
    if (PaintedOutOfLimits(edImporte) || PaintedOutOfLimits(edCuotas))
        RaiseCliError(QStringLiteral("Los datos ingresados están fuera de los parámetros de la línea."));
    // This parameter asks for two things at once, at least one guarantee and a note that isn't
    // blank.
    if (ParamSys().AEC_GteNotaRequired) {
        const TFBClientDataSet& guarantees = *MDC().tbCbteGtias;
        if (!guarantees.Active() || guarantees.IsEmpty())
            RaiseCliError(QStringLiteral("Debe ingresar al menos una garantía."));
        if (memNota()->toPlainText().trimmed().isEmpty())
            RaiseCliError(QStringLiteral("Debe completar el campo Nota."));
    }
}

// Fills in the header fields that the provider vouchers later copy, such as rate, line and state,
// so it has to run before generarCbtes. The balance is taken from IMPORTE, which the computation
// must already have set.
void TdlgCliCbteAyudaEconProv::completarCabecera()
{
    using namespace CliCbteAyudaEconProvUnit;
    TFBClientDataSet& cbte = *DataSet();
    fieldOf(cbte, "SALDO")->SetAsCurrency(amount(cbte, "IMPORTE"));
    fieldOf(cbte, "COND_VTA_ID")->SetAsInteger(GetCondVtaId());
    TFBClientDataSet& rates = list("tbLineaTasasIntDet");
    // Outside rate financing a rate selected in the combo doesn't count: the voucher is stored
    // with no rate id and 0 percent.
    const int row = ConvGrupoID() == RateFinancing ? ComboKey(cbTasasInt) : 0;
    if (row > 0 && rates.Locate(QStringLiteral("TASAS_INT_DET_ID"), row)) {
        fieldOf(cbte, "TASA_INT_ID")->SetAsInteger(integer(rates, "TASAS_INT_ID"));
        fieldOf(cbte, "PORC_INTERES")->SetAsFloat(fieldOf(rates, "PORC_TASA")->AsFloat());
    } else {
        fieldOf(cbte, "TASA_INT_ID")->Clear();
        fieldOf(cbte, "PORC_INTERES")->SetAsFloat(0);
    }
    fieldOf(cbte, "LN_CRED_ID")->SetAsInteger(m_lnCredID);
    SetLineaPunitorios(cbte, linea());
    if (frmPersonal->PersonalID() > 0)
        fieldOf(cbte, "PERSONAL_ID")->SetAsInteger(frmPersonal->PersonalID());
    fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(GetCbteEstId());
    // Comes after the normal state has been written, so a line that asks for approval days
    // overrides it.
    if (linea() && linea()->DiasPreAprob > 0)
        fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(PendingApproval);
}

// Needs an account above zero, then lets the refinancing part relate its receipt to the loan for
// the capital granted.
void TdlgCliCbteAyudaEconProv::checkCuentaYRecibo()
{
    if (!frmCta || frmCta->CtaID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una cuenta."));
    m_refinanciacion->Relacionar(*MDC().tbCbteCbte, capital());
}

void TdlgCliCbteAyudaEconProv::RunCbteAux(TCbteAux& Aux) { Aux.Execute(); }

// Hands the voucher, its concepts and taxes to TCbteAux, which calls back for the provider's part.
// The callbacks use this dialog's members and run inside RunCbteAux, while the local object still
// exists.
void TdlgCliCbteAyudaEconProv::generarCbtes()
{
    using namespace CliCbteAyudaEconProvUnit;
    TMDC& mdc = MDC();
    TCbteAux aux;
    aux.Cbte = mdc.tbCbte;
    aux.Conceptos = mdc.tbCbteDet;
    aux.Impuestos = mdc.tbCbteDetImpto;
    aux.EntID = EntidadID;
    aux.CtaID = frmCta ? frmCta->CtaID() : 0;
    aux.NroCbte = GetCbteNro();
    aux.CDefCuotaID = GetCDefCuotaId();
    aux.Decimales = GetCantDec();
    aux.TasasIntDetID = ConvGrupoID() == RateFinancing ? ComboKey(cbTasasInt) : 0;
    aux.AplicaConvenio = true;
    aux.ControlSumDet = true;
    // Sets when the provider is paid. By instalment amount, one provider voucher accompanies each
    // instalment; under a rate, all of them are built at the end from the agreement's own payment
    // terms.
    if (PorGrilla()) {
        aux.OnCbteCuota = [this] { generarCbteProveedorCuota(); };
        aux.CptosFinanciados = Currency();
    } else {
        aux.OnEnd = [this] { generarCbtesProveedor(); };
        aux.CptosFinanciados = m_cptosFinanciados;
    }
    RunCbteAux(aux);
    keepEditing();
}

// Adds the header of one voucher owed to the provider. Entity and account are those of the
// provider's agreement, while rate, line, agreements and state are copied from the member's
// voucher, which must be complete by then.
void TdlgCliCbteAyudaEconProv::addCbteProveedor(int Nro, TDateTime FecVenc, Currency Importe)
{
    using namespace CliCbteAyudaEconProvUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *mdc.tbCbte;
    TClientDataSet& header = *mdc.tbCbteAux;
    header.Append();
    fieldOf(header, "CBTEDEF_ID")->SetAsInteger(ProviderVoucherDefinition);
    fieldOf(header, "ENT_ID")->SetAsInteger(frmConvProv->Convenio().EntID);
    fieldOf(header, "CBTE_NRO")->SetAsInteger(Nro);
    fieldOf(header, "PC_USR_TAL_ID")->SetAsInteger(0);
    fieldOf(header, "FEC_EMISION")->SetValue(fieldOf(cbte, "FEC_EMISION")->Value());
    fieldOf(header, "FEC_IMPUT")->SetValue(fieldOf(cbte, "FEC_EMISION")->Value());
    fieldOf(header, "FEC_VENC")->SetAsDateTime(FecVenc);
    for (const char* name : {"TASA_INT_ID", "PORC_INTERES", "PUNIT_TASA_ID", "PUNIT_TASA_PORC", "LN_CRED_ID",
                             "CONV_CLI_ID", "CONV_PROV_ID", "NRO_CBTE", "CBTE_EST_ID"})
        fieldOf(header, name)->SetValue(fieldOf(cbte, name)->Value());
    // Channel and seller are passed on only when the dialog works with grids.
    if (UsaGrilla())
        for (const char* name : {"CANAL_ID", "PERSONAL_ID"})
            fieldOf(header, name)->SetValue(fieldOf(cbte, name)->Value());
    fieldOf(header, "IMPORTE")->SetAsCurrency(Importe);
    fieldOf(header, "SALDO")->SetAsCurrency(Importe);
    fieldOf(header, "CTA_ID")->SetAsInteger(frmConvProv->Convenio().CtaID);
    fieldOf(header, "CBTEREL_CLASIF_ID")->SetAsInteger(ProviderVoucherRelation);
    // Posted before any line is added, because addLineaProveedor links its rows to the current
    // header.
    header.Post();
}

// Adds a line for capital or interest, taking the article from the loan's first concept of that
// class. If the loan has no such concept, no line is added and no error is raised.
void TdlgCliCbteAyudaEconProv::addLineaProveedor(int ArtClasifID, Currency Importe)
{
    using namespace CliCbteAyudaEconProvUnit;
    TMDC& mdc = MDC();
    TClientDataSet& concepts = *mdc.tbCbteDet;
    if (!concepts.Locate(QStringLiteral("ART_CLASIF_ID"), ArtClasifID))
        return;
    TClientDataSet& lines = *mdc.tbCbteAuxDet;
    lines.Append();
    CreditFields::linkToMaster(lines, u"CBTE_ID");
    for (const char* name : {"ART_ID", "COD_ART", "DESCRIPCION", "ART_CLASIF_ID", "CANT"})
        fieldOf(lines, name)->SetValue(fieldOf(concepts, name)->Value());
    // Net, final and amount are equal: the provider's line carries no tax or discount.
    for (const char* name : {"PR_NETO", "PR_FINAL", "IMPORTE"})
        fieldOf(lines, name)->SetAsCurrency(Importe);
    lines.Post();
}

// Under a rate the provider receives the capital alone, split by the agreement's number of
// payments and days, so each voucher has a single capital line and no interest.
void TdlgCliCbteAyudaEconProv::generarCbtesProveedor()
{
    using namespace CliCbteAyudaEconProvUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *mdc.tbCbte;
    const QList<TCbteProveedor> payments =
        CbtesProveedorTasa(frmConvProv->Convenio().Cuotas, frmConvProv->Convenio().Dias, cuotas(), fieldOf(cbte, "FEC_EMISION")->AsDateTime(),
                           fieldOf(cbte, "FEC_VENC")->AsDateTime(), capital());
    for (const TCbteProveedor& payment : payments) {
        addCbteProveedor(payment.Nro, payment.FecVenc, payment.Importe);
        addLineaProveedor(CapitalClass, payment.Importe);
        AddCbteAuxTotal(payment.Importe);
    }
    // Folds the pending changes into the data, so the rows added so far stop counting as changes
    // in the log.
    mdc.tbCbteAux->MergeChangeLog();
}

// Builds the provider voucher for the plan row the table is standing on, so the caller must have
// the cursor on the right instalment.
void TdlgCliCbteAyudaEconProv::generarCbteProveedorCuota()
{
    using namespace CliCbteAyudaEconProvUnit;
    TMDC& mdc = MDC();
    TClientDataSet& plan = *mdc.tbAyudasDet;
    // The provider is paid DiasVenc days after the member's due date: an instalment of 10 May with
    // 5 days gives 15 May. The amount passed is provisional.
    addCbteProveedor(integer(plan, "NRO_CUOTA"),
                     fieldOf(plan, "FEC_VENC")->AsDateTime().addDays(frmConvProv->Convenio().DiasVenc), amount(plan, "TOT_CUOTA"));
    addLineaProveedor(CapitalClass, amount(plan, "IMP_CAP"));
    addLineaProveedor(InterestClass, amount(plan, "IMP_INT"));
    // The final amount is the sum of the lines actually added, which leaves the charges out:
    // capital 80 and interest 20 give 100. Summing also keeps header and lines equal when a class
    // had no concept and its line was skipped.
    Currency total;
    TClientDataSet& lines = *mdc.tbCbteAuxDet;
    for (lines.First(); !lines.Eof(); lines.Next())
        total += amount(lines, "IMPORTE");
    AddCbteAuxTotal(total);
    TClientDataSet& header = *mdc.tbCbteAux;
    header.Edit();
    fieldOf(header, "IMPORTE")->SetAsCurrency(total);
    fieldOf(header, "SALDO")->SetAsCurrency(total);
    header.Post();
}

// The order matters: validate, recompute so the saved figures match the current inputs, complete
// the header, check the account, and only then build the vouchers that copy it. The base class
// posts last, when the record is complete.
void TdlgCliCbteAyudaEconProv::PostData()
{
    using namespace CliCbteAyudaEconProvUnit;
    checkCabecera(QStringLiteral("Faltan ingresar datos requeridos."));
    CalcularAyuda();
    completarCabecera();
    checkCuentaYRecibo();
    generarCbtes();
    const QString nota = memNota()->toPlainText();
    // An empty note is stored as null and not as an empty text.
    if (nota.isEmpty())
        fieldOf(*DataSet(), "NOTA")->Clear();
    else
        fieldOf(*DataSet(), "NOTA")->SetAsString(nota);
    TdlgCustomCbteCli::PostData();
}

// Builds the same vouchers as the save and shows them without saving. It checks the plan but not
// the account or the line's limits, so a preview can be seen before those are settled.
void TdlgCliCbteAyudaEconProv::GenerarCuotasView()
{
    completarCabecera();
    CheckPlan();
    generarCbtes();
    Execute<TdlgCbteAuxView>({});
}

void TdlgCliCbteAyudaEconProv::ApplyData(bool& Handled)
{
    using namespace CliCbteAyudaEconProvUnit;
    // Tells the caller that the saving is done here. Printing comes last, after the save, because
    // it needs the voucher's id.
    Handled = true;
    SaveCbteAyuda();
    TdlgCustomCbteCli::ApplyData(Handled);
    PrintSavedCbte(CbteID());
}

void TdlgCliCbteAyudaEconProv::verGrilla() { ShowConvGrilla(m_grillaID, frmConvProv->Convenio().ConvID); }


#include "moc_uCliCbteAyudaEconProv.cpp"
