/*
 * Runs the dialog that grants a credit: the clerk picks member, agreement, line and rate, types
 * amount and instalments, and the code prices a plan and saves it. In normal mode line and rate
 * come from the combos; in request mode they come from voucher fields that abrirSolicitud copied
 * from the request. The steps pass little to each other and share the module datasets for voucher,
 * concepts, plan and footer. Calcular loads concepts, builds the plan, adds interest and then the
 * footer. PostData repeats that before it completes the header and generates the set of vouchers;
 * ApplyData saves and prints.
 */
#include "qntrcli/credit/uCliCbteAyudaEcon.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "common/ToolBox.h"
#include "common/VarToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/AidDialogParts.h"
#include "qntrcli/credit/CreditGrids.h"
#include "qntrcli/credit/uAyudaEconCalc.h"
#include "qntrcli/credit/uAyudaEconControls.h"
#include "qntrcli/credit/uCbteAux.h"
#include "qntrcli/credit/uCbteAuxView.h"
#include "qntrcli/credit/uCliAyudasEconDet.h"
#include "qntrcli/credit/uCtaInfo.h"
#include "qntrcli/credit/uRefinanciacion.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/persons/uFramePersonal.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/KeyControl.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>

namespace CliCbteAyudaEconUnit {

using namespace BoundControls;

constexpr quint8 opEqual = 1;
// Concept classes (ART_CLASIF_ID) that convenioCambiado keeps when it takes the agreement's
// article out of the concepts: a row of either class stays even if its article matches.
constexpr int CapitalClass = 1;
constexpr int TasaClass = 2;
constexpr int RequestRelation = 1;
// Used in two ways by completarCabecera: as the aid's own state when the line needs no approval,
// and, with PendingApproval, as an argument of the relation to the request.
constexpr int Approved = 8;
constexpr int PendingApproval = 7;
// An aid approving a request made on the web waits for the web's confirmation.
constexpr int WebPending = 2;
// TasaClasifID of the lines whose footer gets one more row, for the interest adjustment.
constexpr int VariableRateClass = 2;

// The result is dereferenced unchecked, so the name must be a list that TMDL holds. The datasets
// are shared through the module: conditions set on one stay until somebody clears them.
TFBClientDataSet& list(const char* name) { return *RequireModule<TMDL>().List(QLatin1String(name)); }

// The cast lets callers with a const dataset use the non-const FieldByName. The field returned is
// still writable, so constness here is only a convention. Meant for columns that must exist;
// integer and amount below tolerate a missing one.
TField* fieldOf(const TClientDataSet& dataSet, const char* name)
{
    return const_cast<TClientDataSet&>(dataSet).FieldByName(QLatin1String(name));
}

// A missing column reads as 0, which the callers' "> 0" tests take as "not set".
int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field ? field->AsInteger() : 0;
}

// A missing column and a null both read as zero, so a sum or comparison needs no null check of its
// own.
Currency amount(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsCurrency() : Currency();
}

} // namespace CliCbteAyudaEconUnit


TdlgCliCbteAyudaEcon::TdlgCliCbteAyudaEcon(QWidget* owner)
    : TdlgCustomCbteCli(owner)
{
    using namespace CliCbteAyudaEconUnit;
    // The order matters: createLiquidacion makes m_dsCbte, which createPages binds the amount
    // boxes to, and createPages makes pcAyuda and the guarantees page that createActions needs.
    createLiquidacion();
    createPages();
    createActions();
}

TdlgCliCbteAyudaEcon::~TdlgCliCbteAyudaEcon() = default;

// ---- creation ---------------------------------------------------------------------

void TdlgCliCbteAyudaEcon::createLiquidacion()
{
    using namespace CliCbteAyudaEconUnit;
    TMDC& mdc = MDC();
    // Has no dataset yet; FormCreate attaches the voucher table, and the boxes bound here follow
    // it from then on.
    m_dsCbte = SourceOf(*this, QStringLiteral("dsCbte"), nullptr);

    cbConvenios = AidDialogParts::ClientAgreements(*this, QStringLiteral("cbConvenios"), pnlCbteHeader);
    cbFondos = BoundLookup(*this, QStringLiteral("cbFondos"), pnlCbteHeader, m_dsCbte, "FONDO_CLASIF_ID",
                           SourceOf(*this, QStringLiteral("dsFondosClasif"), &list("tbFondosClasif")),
                           QStringLiteral("FONDO_CLASIF_ID"), QStringLiteral("DESCRIPCION"));
    cbCanales = BoundLookup(*this, QStringLiteral("cbCanales"), pnlCbteHeader, m_dsCbte, "CANAL_ID",
                            SourceOf(*this, QStringLiteral("dsCanales"), &list("tbCanales")),
                            QStringLiteral("CANAL_ID"), QStringLiteral("DESCRIPCION"));
    frmPersonal = CreateComponent<TfrmPersonal>(QStringLiteral("frmPersonal"), pnlCbteHeader);
    frmPersonal->lbPersonal()->setText(QStringLiteral("Vendedor :"));
    // Takes the member through a function, so it reads the one selected at the time of use and not
    // the one at creation.
    m_refinanciacion = new TRefinanciacion(*this, pnlCbteHeader, [this] { return EntidadID; });
    chkRefinanciacion = m_refinanciacion->chkRefinanciacion;
    edRecibo = m_refinanciacion->edRecibo;

    auto* grid = qobject_cast<QGridLayout*>(pnlCbteHeader->layout());
    // The dialog's own boxes go below whatever rows the base already laid out in the header.
    const int row = grid->rowCount();
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Convenio :"), cbConvenios), row, 0);
    grid->addWidget(cbConvenios, row, 1);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Destino :"), cbFondos), row, 2);
    grid->addWidget(cbFondos, row, 3);
    grid->addWidget(frmPersonal, row + 1, 0, 1, 2);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Canal :"), cbCanales), row + 1, 2);
    grid->addWidget(cbCanales, row + 1, 3);
    grid->addWidget(chkRefinanciacion, row + 2, 0);
    grid->addWidget(edRecibo, row + 2, 1);

    // QComboBox::activated fires on a user's choice and not when code changes the value. That is
    // why the code that selects an agreement or a line calls the matching handler itself.
    QObject::connect(cbConvenios, &QComboBox::activated, this, [this] { convenioCambiado(); });
    // Choosing a destination runs the agreement's handling again. In normal mode this reloads the
    // lines and may pick one afresh, which clears a plan already computed.
    QObject::connect(cbFondos, &QComboBox::activated, this, [this] { convenioCambiado(); });
    // After the base's own handler of the date.
    QObject::connect(edFecEmision, &QLineEdit::editingFinished, this, [this] { fecEmisionCambiada(); });
    Q_UNUSED(mdc);
}

void TdlgCliCbteAyudaEcon::createPages()
{
    using namespace CliCbteAyudaEconUnit;
    TMDC& mdc = MDC();
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    pcAyuda = CreateComponent<TPageControl>(QStringLiteral("pcAyuda"), ClientArea());
    area->insertWidget(1, pcAyuda, 1);

    tsLiquidacion = new TTabSheet(pcAyuda, QStringLiteral("Liquidación"));
    tsLiquidacion->setObjectName(QStringLiteral("tsLiquidacion"));
    auto* liquidacion = new QGridLayout(tsLiquidacion);

    // A stack of two pages without visible tabs: combos to choose from in normal mode, read-only
    // boxes in request mode. BeforeShow shows the first and abrirSolicitud switches to the second.
    pcLineas = CreateComponent<TPageControl>(QStringLiteral("pcLineas"), tsLiquidacion);
    tsLineaNormal = new TTabSheet(pcLineas, QString());
    tsLineaSolic = new TTabSheet(pcLineas, QString());
    pcLineas->tabBar()->hide();
    auto* normal = new QGridLayout(tsLineaNormal);
    cbLineas = CreateComponent<TLookupComboBox>(QStringLiteral("cbLineas"), tsLineaNormal);
    // The list stays closed until ofrecerLineas opens it for an agreement, or for none.
    cbLineas->SetListSource(SourceOf(*this, QStringLiteral("dsConvLnCred"), &list("tbConvLnCred")));
    cbLineas->SetKeyFieldNames(QStringLiteral("LN_CRED_ID"));
    cbLineas->SetListFieldNames(QStringLiteral("LN_DESCRIPCION"));
    cbTasasInt = CreateComponent<TLookupComboBox>(QStringLiteral("cbTasasInt"), tsLineaNormal);
    cbTasasInt->SetListSource(SourceOf(*this, QStringLiteral("dsLineaTasasIntDet"), &list("tbLineaTasasIntDet")));
    cbTasasInt->SetKeyFieldNames(QStringLiteral("TASAS_INT_DET_ID"));
    cbTasasInt->SetListFieldNames(QStringLiteral("DESCRIPCION"));
    edTasaPorc = CreateComponent<TTextEdit>(QStringLiteral("edTasaPorc"), tsLineaNormal);
    edTasaPorc->SetReadOnly(true);
    // Shown only: Enter goes from the rate straight to the amount.
    edTasaPorc->setFocusPolicy(Qt::NoFocus);
    normal->addWidget(BuddyLabel(tsLineaNormal, QStringLiteral("Línea de Crédito :"), cbLineas), 0, 0);
    normal->addWidget(cbLineas, 0, 1, 1, 2);
    normal->addWidget(BuddyLabel(tsLineaNormal, QStringLiteral("Tasa Serv. :"), cbTasasInt), 1, 0);
    normal->addWidget(cbTasasInt, 1, 1);
    normal->addWidget(edTasaPorc, 1, 2);
    // The rate's name is what the clerk chooses by; its percentage is a short figure.
    normal->setColumnStretch(1, 4);
    normal->setColumnStretch(2, 1);
    auto* solic = new QGridLayout(tsLineaSolic);
    edSolicLinea = CreateComponent<TTextEdit>(QStringLiteral("edSolicLinea"), tsLineaSolic);
    edSolicTasa = CreateComponent<TTextEdit>(QStringLiteral("edSolicTasa"), tsLineaSolic);
    edSolicPorc = CreateComponent<TTextEdit>(QStringLiteral("edSolicPorc"), tsLineaSolic);
    for (TTextEdit* box : {edSolicLinea, edSolicTasa, edSolicPorc})
        box->SetReadOnly(true);
    solic->addWidget(BuddyLabel(tsLineaSolic, QStringLiteral("Línea de Crédito :"), edSolicLinea), 0, 0);
    solic->addWidget(edSolicLinea, 0, 1, 1, 2);
    solic->addWidget(BuddyLabel(tsLineaSolic, QStringLiteral("Tasa Serv. :"), edSolicTasa), 1, 0);
    solic->addWidget(edSolicTasa, 1, 1);
    solic->addWidget(edSolicPorc, 1, 2);
    solic->setColumnStretch(1, 4);
    solic->setColumnStretch(2, 1);
    liquidacion->addWidget(pcLineas, 0, 0, 1, 4);

    edImporte = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), tsLiquidacion, m_dsCbte, "IMP_SOLICITADO");
    edCuotas = Bound<TDBTextEdit>(*this, QStringLiteral("edCuotas"), tsLiquidacion, m_dsCbte, "CUOTAS");
    edImpDocumentado =
        Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImpDocumentado"), tsLiquidacion, m_dsCbte, "IMP_DOCUMENTADO");
    edImpDocumentado->SetReadOnly(true);
    edCuotaProm = CreateComponent<TTextEdit>(QStringLiteral("edCuotaProm"), tsLiquidacion);
    edCuotaProm->SetReadOnly(true);
    auto* calcular = new QPushButton(QStringLiteral("..."), tsLiquidacion);
    calcular->setObjectName(QStringLiteral("btnCalcular"));
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Importe Solicitado :"), edImporte), 1, 0);
    liquidacion->addWidget(edImporte, 1, 1);
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Cant. Cuotas :"), edCuotas), 1, 2);
    auto* cuotas = new QHBoxLayout;
    cuotas->addWidget(edCuotas);
    cuotas->addWidget(calcular);
    liquidacion->addLayout(cuotas, 1, 3);
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Importe Doc. :"), edImpDocumentado), 2, 0);
    liquidacion->addWidget(edImpDocumentado, 2, 1);
    liquidacion->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Cuota Prom. :"), edCuotaProm), 2, 2);
    liquidacion->addWidget(edCuotaProm, 2, 3);

    tvCuotas = CreateComponent<GridTableView>(QStringLiteral("tvCuotas"), tsLiquidacion);
    tvCuotas->SetDataSource(SourceOf(*this, QStringLiteral("dsAyudasDet"), mdc.tbAyudasDet));
    tvCuotas->SetColumns(AidPlanColumns());
    tvCuotas->SetFooterVisible(true);
    liquidacion->addWidget(tvCuotas, 3, 0, 1, 4);
    liquidacion->setRowStretch(3, 1);
    frmCtaInfo = CreateComponent<TfrmCtaInfo>(QStringLiteral("frmCtaInfo"), tsLiquidacion);
    liquidacion->addWidget(frmCtaInfo, 0, 4, 4, 1);

    // acCalcular does not exist yet here; createActions makes it afterwards. The lambda reads the
    // member at the click, so the order does no harm.
    QObject::connect(calcular, &QPushButton::clicked, this, [this] { acCalcular->Execute(); });
    QObject::connect(edCuotas, &QLineEdit::returnPressed, this, [this] {
        // The typed number must reach CUOTAS first: the limits and Calcular read the voucher
        // field, not the box. Without this, typing 12 over 6 and pressing Enter would compute 6
        // instalments.
        edCuotas->DataBinding()->UpdateRecord();
        colorearLimites();
        acCalcular->Execute();
    });
    QObject::connect(edCuotas, &QLineEdit::editingFinished, this, [this] {
        edCuotas->DataBinding()->UpdateRecord();
        colorearLimites();
    });
    QObject::connect(edImporte, &QLineEdit::editingFinished, this, [this] {
        // GetCapital reads IMP_SOLICITADO from the voucher, so the typed amount is stored before
        // it is held against the line's limits.
        edImporte->DataBinding()->UpdateRecord();
        colorearLimites();
    });
    QObject::connect(cbLineas, &QComboBox::activated, this, [this] { lineaCambiada(); });
    QObject::connect(cbTasasInt, &QComboBox::activated, this, [this] { tasaCambiada(); });

    // Fills the page and grid members passed in braces. The cell style, the double click and the
    // footer below use them, so this call has to come first.
    AidDialogParts::CreatePages(*this, *pcAyuda, QStringLiteral("tvCbteDet"), QStringLiteral("Detalle de impuestos"),
                                ClientArea(), {tsConceptos, tvCbteDet, tsImpuestos, tsGarantias, tvGtias, tvCbtePie});
    // A concept that becomes a voucher of its own does not count in the aid.
    tvCbteDet->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        // FindField instead of FieldByName: a dataset without this column is drawn plainly and
        // raises no error.
        const TField* kept = Row.FindField(QStringLiteral("BORRAR_ITEM"));
        if (kept && kept->AsString() == u"S") {
            Style.bold = true;
            Style.textColor = QColor(Qt::gray);
        }
    });
    WireGridCellDoubleClick(*tvCbteDet, [this] { EditarConcepto(); });

    // The footer beside the note.
    edTotal = CreateComponent<TTextEdit>(QStringLiteral("edTotal"), ClientArea());
    edTotal->SetReadOnly(true);
    // Built here but not yet placed; FormCreate hands it to PlaceAidFooter, which needs the base's
    // own footer too.
    auto* pie = new QWidget(ClientArea());
    auto* pieLayout = new QGridLayout(pie);
    pieLayout->setContentsMargins(0, 0, 0, 0);
    pieLayout->addWidget(tvCbtePie, 0, 0, 1, 2);
    pieLayout->addWidget(BuddyLabel(pie, QStringLiteral("Total a Pagar :"), edTotal), 1, 0);
    pieLayout->addWidget(edTotal, 1, 1);
    pnlPie = pie;
}

void TdlgCliCbteAyudaEcon::createActions()
{
    using namespace CliCbteAyudaEconUnit;
    acCalcular = ShortcutAction(*this, QStringLiteral("acCalcular"), QStringLiteral("Calcular"), QKeySequence(Qt::Key_F5));
    acCalcular->SetOnExecute([this](TAction&) { Calcular(); });
    // Mirrors the amount and instalment conditions under which Calcular returns silently: 1000 in
    // 0 instalments leaves the action disabled. The rate is not tested here, so a missing one is
    // reported by Calcular's message.
    acCalcular->SetOnUpdate([this](TAction& Sender) {
        Sender.SetEnabled(GetCapital() > Currency() && DataSet() && DataSet()->Active()
                          && integer(*DataSet(), "CUOTAS") > 0);
    });
    acGenerarCuotas = CreateAction(QStringLiteral("acGenerarCuotas"), QStringLiteral("Generar Cuotas"));
    acGenerarCuotas->SetHint(QStringLiteral("Ver cuotas tal como se guardarán (Superusuarios)"));
    acGenerarCuotas->SetOnExecute([this](TAction&) { GenerarCuotas(); });
    // Needs a computed plan, because GenerarCuotas works from the concepts and plan as they stand
    // and does not compute them again.
    acGenerarCuotas->SetOnUpdate([](TAction& Sender) {
        const TFBClientDataSet& plan = *MDC().tbAyudasDet;
        Sender.SetEnabled(plan.Active() && !plan.IsEmpty());
    });
    AddCommandButton(acGenerarCuotas);
    AidDialogParts::CreateGuaranteeActions(*this, *pcAyuda, tsGarantias, [this] { return EntidadID; }, acInsert,
                                           acDelete);
    acEditar = CreateAction(QStringLiteral("acEditar"), QStringLiteral("Editar"));
    acEditar->SetOnExecute([this](TAction&) { EditarConcepto(); });
    acEditar->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(pcAyuda->ActivePage() != tsConceptos); });
}

void TdlgCliCbteAyudaEcon::FormCreate()
{
    using namespace CliCbteAyudaEconUnit;
    TdlgCustomCbteCli::FormCreate();
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    // From here on the boxes created on m_dsCbte show the voucher shared through TMDC.
    m_dsCbte->SetDataSet(mdc.tbCbte);
    PlaceAidFooter(*ClientArea(), *pcCbteFooter(), *pnlPie);
    OnClienteChange = [this](TdlgCustomCbteCli&) { clienteCambiado(); };
    // Runs when the base prices the agreement's article, which SetConvCliId sets off. The price
    // joins the plan as an extra charge, so the plan is built again here and not merely the
    // footer.
    OnConvenio = [this](TdlgCustomCbteCli&, int ArtID, Currency Price) {
        // Without an article the agreement charges nothing, and a price left from an earlier
        // agreement must not stay in the plan.
        m_convImporte = ArtID > 0 ? Price : Currency();
        // Without a line, capital and instalments there is no plan to price yet.
        if (!linea() || GetCapital() <= Currency() || integer(*DataSet(), "CUOTAS") <= 0)
            return;
        // Same order as in Calcular: interest is worked out on the plan just generated, and the
        // footer adds up both. GenerarPie also sets m_pieGenerado, which tells Calcular that the
        // footer is done.
        generarPlan();
        m_calc->AplicarInteres(GetCantDec());
        keepEditing();
        GenerarPie();
    };
    // frmCta may be null, so every use of it in this code is guarded.
    if (frmCta)
        frmCta->OnChange = [this](TfrmPicker&, bool) { cuentaCambiada(); };
    acGenerarCuotas->SetVisible(::UserSession().IsSysAdmin());
    // Enter in the instalments computes instead of moving on.
    KeyControl()->Exclude(edCuotas);
    // -1 stands for "no request" and "not from the web". SetParams and abrirSolicitud replace them
    // when there is one.
    m_solicID = -1;
    m_cbteWebID = -1;
    SetFullWorkArea(true);
}

void TdlgCliCbteAyudaEcon::SetParams(const Variant& Params)
{
    using namespace CliCbteAyudaEconUnit;
    TdlgCustomCbteCli::SetParams(Params);
    // The request's id travels as the fourth parameter (index 3). A missing, empty or null one
    // leaves the dialog in normal mode; InitForm and BeforeShow behave differently according to
    // it.
    const Variant request = GetParam(Params, 3, Variant());
    m_solicID = request.isEmptyOrNull() ? -1 : request.toInt();
}

void TdlgCliCbteAyudaEcon::InitForm()
{
    using namespace CliCbteAyudaEconUnit;
    TFBClientDataSet& fondos = list("tbFondosClasif");
    // The lists are shared, so conditions and order left by another user are dropped before this
    // dialog sets its own. BeforeShow opens them.
    fondos.Close();
    fondos.ClearConditions();
    fondos.ClearOrderBy();
    fondos.AddCondition(QStringLiteral("FONDOS_CLASIF.ACTIVO"), QStringLiteral("S"), opEqual, false);
    fondos.AddOrderBy(QStringLiteral("FONDOS_CLASIF.DESCRIPCION"), false);
    TFBClientDataSet& canales = list("tbCanales");
    canales.Close();
    canales.ClearConditions();
    canales.ClearOrderBy();
    // In request mode inactive channels stay in the list, so that the channel of a request can
    // still be shown after it was withdrawn.
    if (!ModoSolicitud())
        canales.AddCondition(QStringLiteral("ACTIVO"), QStringLiteral("S"), opEqual, false);
    canales.AddOrderBy(QStringLiteral("CANALES.DESCRIPCION"), false);
    TdlgCustomCbteCli::InitForm();
    // A new calculator for each opening, tied to the process; it keeps totals between steps, such
    // as CptosCuota and CptosFinanciados. AfterShow releases it.
    m_calc = std::make_unique<TAyudaEconCalc>(PrcID);
    frmCtaInfo->OpenData(PrcID);
    m_refinanciacion->Reset();
}

// ---- opening ---------------------------------------------------------------------

bool TdlgCliCbteAyudaEcon::editing() const { return VoucherEditing(DataSet()); }

// Called after the steps that work on the shared tables, so that the voucher is still open for the
// field writes that follow.
void TdlgCliCbteAyudaEcon::keepEditing() { KeepVoucherEditing(DataSet()); }

void TdlgCliCbteAyudaEcon::BeforeShow()
{
    using namespace CliCbteAyudaEconUnit;
    TMDC& mdc = MDC();
    pcAyuda->SetActivePage(tsLiquidacion);
    pcLineas->SetActivePage(tsLineaNormal);
    if (frmCta)
        frmCta->SetReadOnly(true);
    // Locked until there is a member. clienteCambiado unlocks all of them but the rate, which
    // lineaCambiada unlocks once a line is chosen.
    for (QWidget* box : std::initializer_list<QWidget*>{cbConvenios, cbLineas, cbTasasInt, edImporte, edCuotas})
        box->setEnabled(false);
    PaintOutOfLimits(edImporte, false);
    PaintOutOfLimits(edCuotas, false);
    m_refinanciacion->Reset();
    // The cached line carries the issue date and agreement terms of the previous opening; linea()
    // would return it again for the same id.
    m_linea.reset();
    m_convImporte = Currency();

    ReopenCbteNuevo(*mdc.tbCbte);
    TdlgCustomCbteCli::BeforeShow();
    memNota()->clear();
    TFBClientDataSet& cbte = *DataSet();
    fieldOf(cbte, "CBTEDEF_ID")->SetAsInteger(CbteDef->CbteDefID);
    // A closed plan table means "nothing computed": LimpiarCalculo then returns at once, a changed
    // due date does not recompute, and acGenerarCuotas stays disabled.
    mdc.tbAyudasDet->Close();
    mdc.tbCbteAux->Close();
    list("tbCliConvenio").Close();
    list("tbConvLnCred").Close();
    mdc.tbCbteGtias->Close();
    // The new voucher has no id yet, so the guarantees open on -1, which leaves an empty but open
    // table to insert into.
    mdc.tbCbteGtias->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbteGtias->Open();
    const TField* emision = fieldOf(cbte, "FEC_EMISION");
    // A provisional first due date, 30 days on: issued on the 1st of a 31-day month, it falls on
    // the 31st. Choosing a line replaces it with the line's own date.
    if (!emision->IsNull())
        fieldOf(cbte, "FEC_VENC")->SetAsDateTime(emision->AsDateTime().addDays(30));

    TFBClientDataSet& fondos = list("tbFondosClasif");
    if (!fondos.Active())
        fondos.Open();
    cbFondos->RefreshList();
    // A single destination leaves nothing to choose, so it is filled in; with several the field is
    // left for the clerk.
    if (fondos.RecordCount() == 1) {
        fondos.First();
        fieldOf(cbte, "FONDO_CLASIF_ID")->SetAsInteger(integer(fondos, "FONDO_CLASIF_ID"));
    }
    TFBClientDataSet& canales = list("tbCanales");
    if (!canales.Active())
        canales.Open();
    cbCanales->RefreshList();
    cbCanales->setEnabled(true);
    // In normal mode a lone channel is taken, otherwise channel 1 if the list has it, otherwise
    // none. A request brings its own channel, so nothing is proposed for it.
    if (!ModoSolicitud()) {
        if (canales.RecordCount() == 1) {
            canales.First();
            fieldOf(cbte, "CANAL_ID")->SetAsInteger(integer(canales, "CANAL_ID"));
        } else if (canales.Locate(QStringLiteral("CANAL_ID"), 1)) {
            fieldOf(cbte, "CANAL_ID")->SetAsInteger(1);
        }
    }
    frmCtaInfo->Clear();
    frmPersonal->Clear();
    // These three combos and the text boxes below do not follow the voucher record, so reopening
    // it leaves the old choices in them unless they are cleared by hand.
    cbConvenios->SetEditValue(Variant());
    cbLineas->SetEditValue(Variant());
    cbTasasInt->SetEditValue(Variant());
    edTasaPorc->clear();
    edCuotaProm->clear();
    edTotal->clear();
    m_refinanciacion->Reset();
    // Takes back the locks that abrirSolicitud sets, in case the dialog served a request the last
    // time it was shown.
    edFecEmision->setEnabled(true);
    m_refinanciacion->SetEnabled(true);
    frmCliente->SetReadOnly(false);
    // Has to come last: it overwrites defaults set above, such as date and channel, and locks
    // boxes that were just enabled.
    if (ModoSolicitud())
        abrirSolicitud();
}

void TdlgCliCbteAyudaEcon::abrirSolicitud()
{
    using namespace CliCbteAyudaEconUnit;
    TMDO& mdo = RequireModule<TMDO>();
    mdo.OpenCbteSolic(m_solicID);
    // Closes the request on every way out, including the errors raised below. The reference to it
    // is good only inside this method, so what is needed later is copied to the voucher or to
    // members.
    const auto close = qScopeGuard([&mdo] { mdo.CloseCbteSolic(); });
    const TFBClientDataSet& request = *mdo.tbCbteSolic;
    if (!request.Active() || request.IsEmpty())
        RaiseCliError(QStringLiteral("No se encontró el comprobante de solicitud de préstamo."));
    TFBClientDataSet& cbte = *DataSet();
    pcLineas->SetActivePage(tsLineaSolic);
    // In request mode GetLinea, GetTasaIntID and GetTasaPorc read these voucher fields in place of
    // the combos, so they must be filled before anything is computed.
    fieldOf(cbte, "LN_CRED_ID")->SetAsInteger(integer(request, "LN_CRED_ID"));
    fieldOf(cbte, "TASA_INT_ID")->SetAsInteger(integer(request, "TASA_INT_ID"));
    const int member = integer(request, "ID");
    // A request under the CliGenID member leaves the member open for the clerk to choose; under
    // another one it is filled in and locked.
    if (member != ParamSys().CliGenID) {
        frmCliente->SetCliID(member);
        frmCliente->SetReadOnly(true);
    }
    const TField* web = request.FindField(QStringLiteral("CBTE_WEB_ID"));
    // A positive id makes completarCabecera leave the aid waiting for the web instead of in its
    // usual state.
    m_cbteWebID = web && !web->IsNull() ? web->AsInteger() : -1;
    if (integer(request, "CANAL_ID") > 0) {
        // Locked only when the request names a channel; otherwise the clerk still chooses one.
        fieldOf(cbte, "CANAL_ID")->SetAsInteger(integer(request, "CANAL_ID"));
        cbCanales->setEnabled(false);
    }
    if (integer(request, "PERSONAL_ID") > 0)
        frmPersonal->SetPersonalID(integer(request, "PERSONAL_ID"));
    // The aid is dated on the server's day, not the request's. It is written before linea() is
    // used below, because a line takes over the issue date when it is built.
    fieldOf(cbte, "FEC_EMISION")->SetAsDateTime(MD().GetServerDate());
    fieldOf(cbte, "IMP_SOLICITADO")->SetAsCurrency(amount(request, "IMP_SOLICITADO"));
    fieldOf(cbte, "CUOTAS")->SetAsInteger(integer(request, "CUOTAS"));
    // Copied as a variant and not as a number, so a null rate is not turned into a zero on the
    // way.
    fieldOf(cbte, "PORC_INTERES")->SetValue(fieldOf(request, "PORC_INTERES")->Value());
    // Relies on the request having a line: linea() returns null when LN_CRED_ID is not positive.
    fieldOf(cbte, "FEC_VENC")->SetAsDateTime(linea()->GetFecPrimerVenc());
    edSolicLinea->setText(fieldOf(request, "LN_DESCRIPCION")->AsString());
    edSolicLinea->setToolTip(lineaHint());
    edSolicTasa->setText(fieldOf(request, "TASA_INT")->AsString());
    edSolicPorc->setText(AidRateText(fieldOf(request, "PORC_INTERES")->AsFloat()));
    edFecEmision->setEnabled(false);
    m_refinanciacion->SetEnabled(false);
    Calcular();
}

// Returns the chosen line, built once and kept until the id changes. A new issue date or agreement
// therefore has to be applied to the kept object, and m_linea reset to get the line's own terms
// back. The dialog owns it: don't hold the pointer over a change of line.
TLineaCredito* TdlgCliCbteAyudaEcon::linea()
{
    using namespace CliCbteAyudaEconUnit;
    const int id = GetLinea();
    if (id <= 0)
        return nullptr;
    if (!m_linea || m_linea->LnCredID != id) {
        m_linea = std::make_unique<TLineaCredito>(id);
        const TField* emision = DataSet() ? DataSet()->FindField(QStringLiteral("FEC_EMISION")) : nullptr;
        // Without an issue date the line keeps whatever date it was constructed with.
        if (emision && !emision->IsNull())
            m_linea->Fecha = emision->AsDateTime();
    }
    return m_linea.get();
}

QString TdlgCliCbteAyudaEcon::lineaHint() const { return m_linea ? LineaHint(*m_linea) : QString(); }

// ---- the member, agreement, line and rate ---------------------------------------------

void TdlgCliCbteAyudaEcon::clienteCambiado()
{
    using namespace CliCbteAyudaEconUnit;
    // In request mode line, amount and instalments are those of the request and stay locked. The
    // agreement is unlocked again below in both modes, since it depends on the member.
    for (QWidget* box : std::initializer_list<QWidget*>{cbConvenios, cbLineas, edImporte, edCuotas})
        box->setEnabled(!ModoSolicitud());
    cbConvenios->setEnabled(true);
    m_refinanciacion->Reset();
    if (frmCta)
        frmCta->SetReadOnly(false);
    // The plan belongs to the previous member, so it goes before the new one's agreements and
    // lines are loaded.
    LimpiarCalculo();
    TFBClientDataSet& cbte = *DataSet();
    if (editing()) {
        if (!ModoSolicitud()) {
            PaintOutOfLimits(edImporte, false);
            PaintOutOfLimits(edCuotas, false);
            // Only non-zero amounts are overwritten, so fields that are still null stay null.
            for (const char* name : {"IMP_SOLICITADO", "IMP_DOCUMENTADO"})
                if (amount(cbte, name) > Currency())
                    fieldOf(cbte, name)->SetAsCurrency(Currency());
            if (integer(cbte, "CUOTAS") > 0)
                fieldOf(cbte, "CUOTAS")->SetAsInteger(0);
        }
        if (!fieldOf(cbte, "CONV_CLI_ID")->IsNull())
            fieldOf(cbte, "CONV_CLI_ID")->Clear();
    }
    // Three cases follow. With no agreements the general lines are offered; with an agreement of
    // the member's own it is selected and brings its lines; with others only, the general lines
    // are offered and the clerk may pick an agreement.
    TFBClientDataSet& agreements = ReloadClientAgreements(*cbConvenios, EntidadID);
    if (agreements.IsEmpty()) {
        if (!ModoSolicitud()) {
            ofrecerLineas(0);
            TFBClientDataSet& lines = list("tbConvLnCred");
            // Only a single line is selected for the clerk. With two or more the combo stays empty
            // and so does the rate.
            if (lines.RecordCount() == 1 && editing()) {
                lines.First();
                cbLineas->SetEditValue(integer(lines, "LN_CRED_ID"));
                lineaCambiada();
            }
        }
    } else {
        if (const int own = OwnAgreement(); own > 0 && editing()) {
            fieldOf(cbte, "CONV_CLI_ID")->SetAsInteger(own);
            // Setting the value does not run the combo's handler, hence the explicit call after
            // it.
            cbConvenios->SetEditValue(own);
            convenioCambiado();
        } else if (!ModoSolicitud()) {
            ofrecerLineas(0);
        }
    }
    // The request's amount and instalments were kept above, so its plan can be computed again at
    // once for the new member.
    if (ModoSolicitud())
        Calcular();
}

// Reloads the offered lines; a ConvID of 0 asks for those outside an agreement. It selects
// nothing, so callers set the combo afterwards.
void TdlgCliCbteAyudaEcon::ofrecerLineas(int ConvID)
{
    using namespace CliCbteAyudaEconUnit;
    OpenLineasConvenio(list("tbConvLnCred"), CbteDef->CbteDefID, ConvID, QStringLiteral("N"));
    cbLineas->RefreshList();
}

void TdlgCliCbteAyudaEcon::convenioCambiado()
{
    using namespace CliCbteAyudaEconUnit;
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active() || !list("tbCliConvenio").Active())
        return;
    const int conv = ComboKey(cbConvenios);
    if (conv <= 0) {
        // Removes the concept the agreement had added. The row is looked up by article alone, so
        // its class is checked before deleting: the capital and rate rows must survive.
        if (FConvArtID > 0) {
            TFBClientDataSet& lines = *MDC().tbCbteDet;
            if (lines.Locate(QStringLiteral("ART_ID"), FConvArtID)) {
                const int kind = integer(lines, "ART_CLASIF_ID");
                if (kind != CapitalClass && kind != TasaClass)
                    lines.Delete();
            }
            FConvArtID = 0;
        }
        // Otherwise the next plan would still add the dropped agreement's price to the
        // instalments.
        m_convImporte = Currency();
        if (editing() && !fieldOf(*cbte, "CONV_CLI_ID")->IsNull())
            fieldOf(*cbte, "CONV_CLI_ID")->Clear();
        if (!ModoSolicitud()) {
            ofrecerLineas(0);
            TFBClientDataSet& lines = list("tbConvLnCred");
            // Unlike clienteCambiado, this takes the line on which the reloaded list stands,
            // however many there are.
            if (editing() && !lines.IsEmpty()) {
                cbLineas->SetEditValue(integer(lines, "LN_CRED_ID"));
                lineaCambiada();
            }
        } else if (GetLinea() > 0) {
            // The line's own first due date again.
            m_linea.reset();
            refrescarPrimerVenc();
        }
        return;
    }
    if (editing())
        fieldOf(*cbte, "CONV_CLI_ID")->SetAsInteger(conv);
    // Prices the agreement and raises OnConvenio, which stores the amount and, if line, capital
    // and instalments are there, rebuilds the plan.
    SetConvCliId(conv);
    if (!ModoSolicitud()) {
        ofrecerLineas(conv);
        // Emptied first, because the previous line may not be among those of this agreement. If
        // none is chosen below, the combo stays blank.
        cbLineas->SetEditValue(Variant());
        TFBClientDataSet& lines = list("tbConvLnCred");
        bool chosen = false;
        if (lines.RecordCount() == 1) {
            lines.First();
            chosen = true;
        } else {
            // Among several lines the one marked as default is taken; with none marked the clerk
            // has to choose.
            chosen = lines.Locate(QStringLiteral("DEFECTO"), QStringLiteral("S"));
        }
        if (chosen) {
            cbLineas->SetEditValue(integer(lines, "LN_CRED_ID"));
            lineaCambiada();
        }
    } else if (GetLinea() > 0) {
        // The line of a request is fixed, so the agreement can only change its due terms.
        aplicarConvenioLinea(conv);
        refrescarPrimerVenc();
    }
}

// Puts the agreement's due terms on the cached line, so GetFecPrimerVenc answers with them until
// the line is rebuilt. Does nothing without a line or when the agreement is not in the member's
// list. It moves that list's cursor.
void TdlgCliCbteAyudaEcon::aplicarConvenioLinea(int ConvID)
{
    using namespace CliCbteAyudaEconUnit;
    TLineaCredito* line = linea();
    TFBClientDataSet& agreements = list("tbCliConvenio");
    if (!line || !agreements.Active() || !agreements.Locate(QStringLiteral("CONV_ID"), ConvID))
        return;
    ApplyAgreementDue(*line, agreements);
}

// Writes the line's first due date to the voucher and recomputes only if there was a plan, so a
// half-filled form does not run into Calcular's errors.
void TdlgCliCbteAyudaEcon::refrescarPrimerVenc()
{
    using namespace CliCbteAyudaEconUnit;
    if (editing() && linea())
        fieldOf(*DataSet(), "FEC_VENC")->SetAsDateTime(linea()->GetFecPrimerVenc());
    const TFBClientDataSet& plan = *MDC().tbAyudasDet;
    if (plan.Active() && !plan.IsEmpty())
        Calcular();
}

void TdlgCliCbteAyudaEcon::lineaCambiada()
{
    using namespace CliCbteAyudaEconUnit;
    TFBClientDataSet* cbte = DataSet();
    if (ModoSolicitud() || !cbte || !cbte->Active())
        return;
    const int line = ComboKey(cbLineas);
    TFBClientDataSet& rates = list("tbLineaTasasIntDet");
    OpenLineaTasas(rates, line);
    cbTasasInt->RefreshList();
    if (editing()) {
        // The rates were reloaded for another line, so the old rate and its percentage no longer
        // apply.
        cbTasasInt->SetEditValue(Variant());
        edTasaPorc->clear();
        if (line <= 0) {
            cbTasasInt->setEnabled(false);
            fieldOf(*cbte, "LN_CRED_ID")->Clear();
        } else {
            fieldOf(*cbte, "LN_CRED_ID")->SetAsInteger(line);
            cbTasasInt->setEnabled(true);
            // Selects the line's rate in force on the issue date and returns its percentage as
            // text.
            edTasaPorc->setText(
                SelectTasaVigente(cbTasasInt, rates, line, fieldOf(*cbte, "FEC_EMISION")->AsDateTime()));
            // The agreement's terms go on the line before the due date is read from it; the other
            // way round the voucher would keep the line's ordinary date.
            if (const int conv = ComboKey(cbConvenios); conv > 0)
                aplicarConvenioLinea(conv);
            fieldOf(*cbte, "FEC_VENC")->SetAsDateTime(linea()->GetFecPrimerVenc());
            cbLineas->setToolTip(lineaHint());
            colorearLimites();
        }
    }
    // A plan priced on the earlier line or rate must not stay on screen. PostData computes a new
    // one in any case.
    LimpiarCalculo();
}

void TdlgCliCbteAyudaEcon::tasaCambiada()
{
    using namespace CliCbteAyudaEconUnit;
    edTasaPorc->setText(TasaPorcText(list("tbLineaTasasIntDet"), GetTasaIntDetID()));
    // Recomputes only when amount, instalments and rate are all there; otherwise just the
    // percentage is shown.
    if (DataSet() && integer(*DataSet(), "CUOTAS") > 0 && GetCapital() > Currency() && GetTasaIntID() > 0)
        Calcular();
}

void TdlgCliCbteAyudaEcon::fecEmisionCambiada()
{
    using namespace CliCbteAyudaEconUnit;
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active())
        return;
    const TField* emision = fieldOf(*cbte, "FEC_EMISION");
    // Tests the cached m_linea and does not call linea(): with no line built there is nothing to
    // move, since one built later takes the new date by itself.
    if (!ModoSolicitud() && m_linea && editing() && !emision->IsNull()) {
        m_linea->Fecha = emision->AsDateTime();
        fieldOf(*cbte, "FEC_VENC")->SetAsDateTime(m_linea->GetFecPrimerVenc());
        const TFBClientDataSet& plan = *MDC().tbAyudasDet;
        // The plan is cleared here, not recomputed, so the clerk calculates again with the new
        // dates.
        if (plan.Active() && !plan.IsEmpty())
            LimpiarCalculo();
    }
    if (frmCta && frmCta->CtaID() > 0 && !emision->IsNull())
        cuentaCambiada();
}

void TdlgCliCbteAyudaEcon::cuentaCambiada()
{
    using namespace CliCbteAyudaEconUnit;
    // Cleared before the checks, so that without an account the panel is left blank and does not
    // show the previous one.
    frmCtaInfo->Clear();
    const int account = frmCta ? frmCta->CtaID() : 0;
    const TField* emision = DataSet() && DataSet()->Active() ? DataSet()->FindField(QStringLiteral("FEC_EMISION"))
                                                             : nullptr;
    if (account <= 0)
        return;
    // Account and date have to be in place before Refresh, which takes no arguments.
    frmCtaInfo->CtaID = account;
    if (emision && !emision->IsNull())
        frmCtaInfo->Fecha = emision->AsDateTime();
    frmCtaInfo->Refresh();
}

void TdlgCliCbteAyudaEcon::colorearLimites()
{
    using namespace CliCbteAyudaEconUnit;
    TLineaCredito* line = linea();
    if (!line || !DataSet() || !DataSet()->Active())
        return;
    ColorLineLimits(*line, edImporte, GetCapital(), edCuotas, integer(*DataSet(), "CUOTAS"));
}

// Reads the verdict back from the colour of the boxes and does not compare values itself. Call
// colorearLimites first, as PostData does, or the answer refers to older figures.
bool TdlgCliCbteAyudaEcon::FueraDeLimites() const
{
    using namespace CliCbteAyudaEconUnit;
    return PaintedOutOfLimits(edImporte) || PaintedOutOfLimits(edCuotas);
}

// ---- derived values ---------------------------------------------------------------------

int TdlgCliCbteAyudaEcon::GetLinea() const
{
    using namespace CliCbteAyudaEconUnit;
    // The combos are not used in request mode, so the line is the one stored in the voucher.
    // Returns 0 when there is none.
    if (ModoSolicitud())
        return DataSet() && DataSet()->Active() ? integer(*DataSet(), "LN_CRED_ID") : 0;
    return ComboKey(cbLineas);
}

int TdlgCliCbteAyudaEcon::GetTasaIntDetID() const
{
    using namespace CliCbteAyudaEconUnit;
    // A request has a rate but no row of the line's rate list, hence 0. Calcular therefore asks
    // for this id only in normal mode.
    return ModoSolicitud() ? 0 : ComboKey(cbTasasInt);
}

int TdlgCliCbteAyudaEcon::GetTasaIntID() const
{
    using namespace CliCbteAyudaEconUnit;
    if (ModoSolicitud())
        return DataSet() && DataSet()->Active() ? integer(*DataSet(), "TASA_INT_ID") : 0;
    TFBClientDataSet& rates = list("tbLineaTasasIntDet");
    // Translates the chosen row into the rate it belongs to: if row 12 has TASAS_INT_ID 3, the
    // result is 3. Locate moves the shared list's cursor.
    const int row = GetTasaIntDetID();
    return row > 0 && rates.Active() && rates.Locate(QStringLiteral("TASAS_INT_DET_ID"), row)
               ? integer(rates, "TASAS_INT_ID")
               : 0;
}

// The rate as a percentage, 0 when none is chosen. It comes from the voucher in request mode and
// otherwise from the chosen row, again moving the list's cursor.
double TdlgCliCbteAyudaEcon::GetTasaPorc() const
{
    using namespace CliCbteAyudaEconUnit;
    if (ModoSolicitud()) {
        const TField* rate = DataSet() ? DataSet()->FindField(QStringLiteral("PORC_INTERES")) : nullptr;
        return rate && !rate->IsNull() ? rate->AsFloat() : 0;
    }
    TFBClientDataSet& rates = list("tbLineaTasasIntDet");
    const int row = GetTasaIntDetID();
    if (!rates.Active() || row <= 0 || !rates.Locate(QStringLiteral("TASAS_INT_DET_ID"), row))
        return 0;
    return fieldOf(rates, "PORC_TASA")->AsFloat();
}

Currency TdlgCliCbteAyudaEcon::GetCapital() const
{
    using namespace CliCbteAyudaEconUnit;
    return DataSet() && DataSet()->Active() ? amount(*DataSet(), "IMP_SOLICITADO") : Currency();
}

Currency TdlgCliCbteAyudaEcon::GetCapitalDocumentado() const
{
    using namespace CliCbteAyudaEconUnit;
    // There is no calculator before InitForm or after AfterShow; the plain capital is returned
    // then.
    return m_calc ? m_calc->CapitalDocumentado(GetCapital()) : GetCapital();
}

double TdlgCliCbteAyudaEcon::GetCoefCapital() const
{
    using namespace CliCbteAyudaEconUnit;
    return TAyudaEconCalc::CoefCapital(GetCapitalDocumentado(), GetCapital());
}

Currency TdlgCliCbteAyudaEcon::GetInteres() const
{
    using namespace CliCbteAyudaEconUnit;
    // No plan is passed in: the figure comes from the one already generated, so this has a meaning
    // only after generarPlan and AplicarInteres.
    return TAyudaEconCalc::InteresPlan(GetCantDec());
}

Currency TdlgCliCbteAyudaEcon::GetCuotaPromedio() const
{
    using namespace CliCbteAyudaEconUnit;
    return DataSet() && DataSet()->Active() ? TAyudaEconCalc::CuotaPromedio(integer(*DataSet(), "CUOTAS"))
                                            : Currency();
}

// ---- the computation ---------------------------------------------------------------------

void TdlgCliCbteAyudaEcon::LimpiarCalculo()
{
    // With the plan table closed nothing has been computed yet, so there is nothing to clear.
    if (!DataSet() || !DataSet()->Active() || !MDC().tbAyudasDet->Active())
        return;
    ClearAidComputation(DataSet());
    edCuotaProm->setText(AidAmountText(Currency()));
    edTotal->clear();
}

void TdlgCliCbteAyudaEcon::Calcular()
{
    using namespace CliCbteAyudaEconUnit;
    TFBClientDataSet& cbte = *DataSet();
    const TField* emision = fieldOf(cbte, "FEC_EMISION");
    const TField* venc = fieldOf(cbte, "FEC_VENC");
    // Equal dates pass, and so does a missing one; only a due date earlier than the issue date is
    // refused.
    if (!emision->IsNull() && !venc->IsNull() && emision->AsDateTime() > venc->AsDateTime())
        RaiseCliError(
            QStringLiteral("La fecha de 1er. vencimiento no puede ser menor que la fecha de emisión del comprobante"));
    // A missing rate is an error, while a missing amount, instalment count or line just ends the
    // calculation below without a message.
    if (!ModoSolicitud() && GetTasaIntDetID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una tasa de servicio para efectuar los cálculos."));
    if (GetCapital() <= Currency() || integer(cbte, "CUOTAS") <= 0 || GetLinea() <= 0)
        return;
    // The order counts: the concepts decide the documented capital, the plan is built next, and
    // interest is applied to the finished plan.
    cargarConceptos();
    generarPlan();
    m_calc->AplicarInteres(GetCantDec());
    keepEditing();
    // The agreement's own line is priced on the concepts just loaded; its
    // event builds the footer.
    m_pieGenerado = false;
    // With an agreement the plan may be generated twice: first with the price known so far, then
    // by the OnConvenio handler with the price found on the new concepts.
    if (const int conv = ComboKey(cbConvenios); conv > 0)
        SetConvCliId(conv);
    // Covers the case without an agreement and the one in which the handler did not get as far as
    // the footer.
    if (!m_pieGenerado)
        GenerarPie();
    mostrarCuotaPromedio();
}

void TdlgCliCbteAyudaEcon::cargarConceptos()
{
    using namespace CliCbteAyudaEconUnit;
    const int decimals = GetCantDec();
    m_calc->CargarConceptos(GetLinea(), GetCapital(), decimals);
    keepEditing();
    // Depends on the concepts loaded just above, so it cannot be written earlier.
    if (editing())
        fieldOf(*DataSet(), "IMP_DOCUMENTADO")->SetAsCurrency(m_calc->CapitalDocumentado(GetCapital()));
}

// Gathers the plan's inputs from the voucher and the chosen rate. A line is required, as linea()
// is dereferenced: both callers make sure of it first.
void TdlgCliCbteAyudaEcon::generarPlan()
{
    using namespace CliCbteAyudaEconUnit;
    TFBClientDataSet& cbte = *DataSet();
    TAyudaEconPlan plan;
    plan.FecEmision = fieldOf(cbte, "FEC_EMISION")->AsDateTime();
    plan.FecPrimerVenc = fieldOf(cbte, "FEC_VENC")->AsDateTime();
    plan.Capital = GetCapital();
    plan.Cuotas = integer(cbte, "CUOTAS");
    plan.PorcTasa = GetTasaPorc();
    plan.Decimales = GetCantDec();
    // The agreement's price, zero without one. It is kept apart from the calculator's own
    // concepts, and GenerarPie adds the two together.
    plan.CptosCuotaExtra = m_convImporte;
    m_calc->GenerarCuotas(*linea(), plan);
}

void TdlgCliCbteAyudaEcon::mostrarCuotaPromedio()
{
    using namespace CliCbteAyudaEconUnit;
    edCuotaProm->setText(AidAmountText(GetCuotaPromedio()));
}

void TdlgCliCbteAyudaEcon::GenerarPie()
{
    using namespace CliCbteAyudaEconUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& footer = *mdc.tbCbtePie;
    // Emptied first, so building the footer twice does not repeat its rows.
    EmptyRows(footer);
    m_pieGenerado = true;
    AddPieRow(footer, 0, QStringLiteral("Capital Documentado"), GetCapitalDocumentado());
    AddPieRow(footer, 1, QStringLiteral("Total Intereses"), GetInteres());
    // The agreement's charge is counted with the concepts: 50 of concepts and an agreement of 20
    // show as 70.
    AddPieRow(footer, 2, QStringLiteral("Total Conceptos"), m_calc->CptosCuota + m_convImporte);
    // A new aid has no adjustment yet, so the row starts at zero.
    if (linea() && linea()->TasaClasifID == VariableRateClass)
        AddPieRow(footer, 3, QStringLiteral("Total Ajuste Intereses"), Currency());
    AddImptosPie(*mdc.tbCbteDet, *mdc.tbCbteDetImpto, footer, true, GetCantDec());
    keepEditing();
    // Concepts marked BORRAR_ITEM become vouchers of their own and are taken out. Rows of 1000,
    // 200 and 50, with the 50 marked, give 1250 - 50 = 1200, both in IMPORTE and on screen.
    const Currency total = mdc.tbCbteDet->SumField(QStringLiteral("IMPORTE"))
                           - SumBorrarItem(mdc.tbCbteDet, QStringLiteral("IMPORTE"));
    if (editing())
        fieldOf(*DataSet(), "IMPORTE")->SetAsCurrency(total);
    edTotal->setText(AidAmountText(total));
}

// ---- OK ---------------------------------------------------------------------------------------

void TdlgCliCbteAyudaEcon::completarCabecera(bool Validar)
{
    using namespace CliCbteAyudaEconUnit;
    // Validar is true on saving: an account is then required and the relations to the receipt and
    // the request are written. The preview passes false and leaves the relations alone.
    TFBClientDataSet& cbte = *DataSet();
    // Nothing is paid yet, so the balance equals the total. GenerarPie must have written IMPORTE
    // before this.
    fieldOf(cbte, "SALDO")->SetAsCurrency(amount(cbte, "IMPORTE"));
    fieldOf(cbte, "COND_VTA_ID")->SetAsInteger(GetCondVtaId());
    // In request mode both rate fields were copied from the request and are left as they are.
    if (!ModoSolicitud()) {
        if (GetTasaIntID() > 0)
            fieldOf(cbte, "TASA_INT_ID")->SetAsInteger(GetTasaIntID());
        fieldOf(cbte, "PORC_INTERES")->SetAsFloat(GetTasaPorc());
    }
    TLineaCredito* line = linea();
    SetLineaPunitorios(cbte, line);
    if (Validar && (!frmCta || frmCta->CtaID() <= 0))
        RaiseCliError(QStringLiteral("Debe seleccionar una cuenta."));
    if (frmPersonal->PersonalID() > 0)
        fieldOf(cbte, "PERSONAL_ID")->SetAsInteger(frmPersonal->PersonalID());
    if (Validar)
        m_refinanciacion->Relacionar(*MDC().tbCbteCbte, GetCapital());
    // The state the definition gives, unless the line needs no approval.
    fieldOf(cbte, "CBTE_EST_ID")->Clear();
    fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(GetCbteEstId());
    // The state is settled by overwriting: first the definition's, then Approved for a line with
    // no approval days, and last the web's pending state, which wins over both.
    if (line && line->DiasPreAprob == 0)
        fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(Approved);
    if (ModoSolicitud()) {
        if (Validar)
            AddCbteRelacion(*MDC().tbCbteCbte, m_solicID, Approved, PendingApproval, RequestRelation, QStringLiteral("N"));
        if (m_cbteWebID > 0)
            fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(WebPending);
    }
}

// Generates the set of vouchers for the aid from the header, concepts and taxes in the shared
// tables. The header must be complete, so completarCabecera is called first, and the financed
// concepts are those of the calculator's last run.
void TdlgCliCbteAyudaEcon::generarConjunto()
{
    using namespace CliCbteAyudaEconUnit;
    TMDC& mdc = MDC();
    TCbteAux aux;
    aux.Cbte = mdc.tbCbte;
    aux.Conceptos = mdc.tbCbteDet;
    aux.Impuestos = mdc.tbCbteDetImpto;
    aux.EntID = EntidadID;
    aux.CtaID = frmCta ? frmCta->CtaID() : 0;
    aux.NroCbte = GetCbteNro();
    aux.AplicaConvenio = true;
    aux.CptosFinanciados = m_calc->CptosFinanciados;
    aux.CDefCuotaID = GetCDefCuotaId();
    aux.Decimales = GetCantDec();
    aux.ControlSumDet = true;
    // 0 for a request, which has no row in the rate list.
    aux.TasasIntDetID = GetTasaIntDetID();
    aux.Execute();
}

void TdlgCliCbteAyudaEcon::PostData()
{
    using namespace CliCbteAyudaEconUnit;
    TFBClientDataSet& cbte = *DataSet();
    if (GetLinea() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una línea de crédito para efectuar los cálculos."));
    if (GetCapital() <= Currency() || integer(cbte, "CUOTAS") < 1)
        RaiseCliError(QStringLiteral("Debe ingresar datos requeridos "));
    // Repainted now because FueraDeLimites only reads the colours, and the line or the figures may
    // have changed since they were last painted.
    colorearLimites();
    if (FueraDeLimites())
        RaiseCliError(QStringLiteral("Los datos ingresados están fuera de los parámetros de la línea."));
    // When the setting asks for it, both a guarantee and a note are needed; a note of blanks alone
    // counts as empty.
    if (ParamSys().AEC_GteNotaRequired) {
        const TFBClientDataSet& guarantees = *MDC().tbCbteGtias;
        if (!guarantees.Active() || guarantees.IsEmpty())
            RaiseCliError(QStringLiteral("Debe ingresar al menos una garantía."));
        if (memNota()->toPlainText().trimmed().isEmpty())
            RaiseCliError(QStringLiteral("Debe completar el campo Nota."));
    }
    // Computed again in any case, so that what is saved matches the current fields even if the
    // clerk changed one after the last calculation.
    Calcular();
    completarCabecera(true);
    generarConjunto();
    const QString nota = memNota()->toPlainText();
    // An empty note is stored as null and not as an empty string.
    if (nota.isEmpty())
        fieldOf(cbte, "NOTA")->Clear();
    else
        fieldOf(cbte, "NOTA")->SetAsString(nota);
    // Comes last, when every field of the voucher has been written.
    TdlgCustomCbteCli::PostData();
}

void TdlgCliCbteAyudaEcon::GenerarCuotas()
{
    using namespace CliCbteAyudaEconUnit;
    // Prepares header and vouchers just as saving does, but without the checks and relations, and
    // then only shows the result.
    completarCabecera(false);
    generarConjunto();
    Execute<TdlgCbteAuxView>({});
}

void TdlgCliCbteAyudaEcon::ApplyData(bool& Handled)
{
    using namespace CliCbteAyudaEconUnit;
    // Set before the base is called, so that it finds the saving already taken care of by
    // SaveCbteAyuda.
    Handled = true;
    SaveCbteAyuda();
    TdlgCustomCbteCli::ApplyData(Handled);
    // Only after the save, because printing needs the voucher's id.
    imprimir();
}

void TdlgCliCbteAyudaEcon::imprimir()
{
    using namespace CliCbteAyudaEconUnit;
    const int cbteID = CbteID();
    if (cbteID <= 0)
        return;
    // No error may leave this block: the caller would take an aid that is already stored for one
    // that failed.
    try {
        MDR().PrintCbteReports(cbteID, true);
    } catch (...) {
        // The aid is saved: the clerk reads why it did not print and reprints it later.
        MsgError(ExceptionMessage(std::current_exception()));
    }
}

void TdlgCliCbteAyudaEcon::BeforeSave()
{
    using namespace CliCbteAyudaEconUnit;
    // Keeps the figures from being changed while they are being saved; AfterSave unlocks both
    // panels.
    pnlCbteHeader->setEnabled(false);
    pcAyuda->setEnabled(false);
}

void TdlgCliCbteAyudaEcon::AfterSave()
{
    TdlgCustomCbteCli::AfterSave();
    using namespace CliCbteAyudaEconUnit;
    pnlCbteHeader->setEnabled(true);
    pcAyuda->setEnabled(true);
}

void TdlgCliCbteAyudaEcon::AfterShow()
{
    using namespace CliCbteAyudaEconUnit;
    TMDC& mdc = MDC();
    // Dropped so that the next opening builds its line with the new voucher's date.
    m_linea.reset();
    mdc.tbAyudasDet->Close();
    mdc.tbCbteAux->Close();
    mdc.tbCbte->Close();
    mdc.tbCbteGtias->Close();
    TFBClientDataSet& lines = list("tbConvLnCred");
    // The lists outlive the dialog, so its conditions are removed along with the data; otherwise
    // the next user would inherit the filters.
    lines.ClearConditions();
    lines.Close();
    list("tbLineaTasasIntDet").Close();
    for (const char* name : {"tbFondosClasif", "tbCanales"}) {
        TFBClientDataSet& catalog = list(name);
        catalog.Close();
        catalog.ClearConditions();
        catalog.ClearOrderBy();
    }
    frmCtaInfo->CloseData();
    TdlgCustomCbteCli::AfterShow();
    // Released last; from here on GetCapitalDocumentado falls back to the plain capital.
    m_calc.reset();
}

// ---- concepts and guarantees --------------------------------------------------------

void TdlgCliCbteAyudaEcon::EditarConcepto()
{
    // The dialog edits the row on which the concepts table stands, and the voucher is put back in
    // edit state afterwards.
    TdlgCliAyudasEconDet::EditLinea(*MDC().tbCbteDet, GetLinea());
    keepEditing();
}

void TdlgCliCbteAyudaEcon::InsertGarantia()
{
    AidDialogParts::InsertGuarantee(EntidadID);
}

#include "moc_uCliCbteAyudaEcon.cpp"
