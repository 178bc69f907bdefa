/*
 * Runs the dialog that advances money against a single cheque and saves the operation as a credit
 * voucher. Choosing a member reloads the agreements, an agreement reloads the credit lines, a line
 * reloads its rates, and Calcular then turns the cheque into net, service charge and expenses. The
 * rows live in datasets of the shared TMDC and TMDL modules, so BeforeShow reopens them and
 * AfterShow empties and closes them. PostData recalculates, checks, completes the header and
 * generates the plan and auxiliary vouchers before the base class posts; ApplyData saves and
 * prints.
 */
#include "qntrcli/credit/uCliAecPagoInt.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/AidDialogParts.h"
#include "qntrcli/credit/CreditFields.h"
#include "qntrcli/credit/CreditGrids.h"
#include "qntrcli/credit/uAyudaEconControls.h"
#include "qntrcli/credit/uCbteAux.h"
#include "qntrcli/credit/uCbteAuxView.h"
#include "qntrcli/credit/uCbteConceptos.h"
#include "qntrcli/credit/uCtaInfo.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/persons/uFramePersonal.h"
#include "qntrcli/treasury/uFPCheque.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QScopeGuard>

namespace CliAecPagoIntUnit {

using namespace BoundControls;
using CreditFields::ControlsOff;

// Written to CBTE_EST_ID by completarCabecera when the credit line has DiasPreAprob equal to 0.
constexpr int Approved = 8;
constexpr int ChequeInstalmentRelation = 2;
// The cheque enters the portfolio: a movement in, the value held.
constexpr int MovementIn = 1;
constexpr int ChequeHeld = 2;
constexpr int CashAccountType = 1;

// The name must be one the module knows, because the result is dereferenced at once.
TFBClientDataSet& list(const char* name) { return *RequireModule<TMDL>().List(QLatin1String(name)); }

// For fields the code relies on: callers use the result unchecked. integer() and amount() go
// through FindField instead and accept a missing field.
TField* fieldOf(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QLatin1String(name));
}

// A missing or null field reads as 0, so callers test keys with "> 0" and cannot tell null from a
// stored 0.
int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

// Null and missing both give a zero amount; where the difference matters the caller must test
// IsNull itself, as Calcular does for IMP_SOLICITADO.
Currency amount(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsCurrency() : Currency();
}

} // namespace CliAecPagoIntUnit

// Builds widgets and actions only. The voucher header is attached later, in FormCreate.
TdlgCliAecPagoInt::TdlgCliAecPagoInt(QWidget* owner)
    : TdlgCustomCbteCli(owner)
{
    createControls();
    createActions();
}

// Defined here, where TLineaCredito and TCbteConceptos are complete types, as the smart pointers
// m_linea and m_conceptos need in order to destroy them.
TdlgCliAecPagoInt::~TdlgCliAecPagoInt() = default;

void TdlgCliAecPagoInt::createControls()
{
    using namespace CliAecPagoIntUnit;
    TMDC& mdc = MDC();
    // Created without a dataset so that the bound amount boxes below can refer to it; FormCreate
    // attaches tbCbte.
    m_dsCbte = SourceOf(*this, QStringLiteral("dsCbte"), nullptr);

    cbConvCli = AidDialogParts::ClientAgreements(*this, QStringLiteral("cbConvCli"), pnlCbteHeader);
    frmPersonal = CreateComponent<TfrmPersonal>(QStringLiteral("frmPersonal"), pnlCbteHeader);
    frmPersonal->lbPersonal()->setText(QStringLiteral("Vendedor :"));
    auto* header = qobject_cast<QGridLayout*>(pnlCbteHeader->layout());
    // rowCount gives the first row after the inherited ones: with 3 rows in use, the agreement
    // goes to row 3 and the seller to row 4.
    const int row = header->rowCount();
    header->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Convenio :"), cbConvCli), row, 0);
    header->addWidget(cbConvCli, row, 1);
    header->addWidget(frmPersonal, row + 1, 0, 1, 2);
    // Qt emits activated only for a choice made by the user, so code that sets the combo must call
    // the handler itself, as clienteCambiado and elegirLinea do.
    QObject::connect(cbConvCli, &QComboBox::activated, this, [this] { convenioCambiado(); });
    QObject::connect(edFecEmision, &QLineEdit::editingFinished, this, [this] { fecEmisionCambiada(); });

    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    pcAyuda = CreateComponent<TPageControl>(QStringLiteral("pcAyuda"), ClientArea());
    area->insertWidget(1, pcAyuda, 1);

    tsCheques = new TTabSheet(pcAyuda, QStringLiteral("Cheques"));
    tsCheques->setObjectName(QStringLiteral("tsCheques"));
    auto* cheques = new QGridLayout(tsCheques);
    tvCheques = CreateComponent<GridTableView>(QStringLiteral("tvCheques"), tsCheques);
    // The grid reads tbFPValores directly, so what the cheque dialog stores there appears without
    // being copied.
    tvCheques->SetDataSource(SourceOf(*this, QStringLiteral("dsFPValores"), mdc.tbFPValores));
    const TcxSummaryKind sum = TcxSummaryKind::skSum;
    tvCheques->SetColumns({FieldColumn("NRO_CHQ", QStringLiteral("Nro. Cheque"), true, TcxSummaryKind::skCount),
                           FieldColumn("IMPORTE", QStringLiteral("Importe"), true, sum),
                           FieldColumn("MONEDA", QStringLiteral("Moneda")),
                           FieldColumn("FEC_EMISION", QStringLiteral("Emisión")),
                           FieldColumn("FEC_CD", QStringLiteral("Cobro")),
                           FieldColumn("FECHA", QStringLiteral("Acreditación")),
                           FieldColumn("BANCO", QStringLiteral("Banco")),
                           FieldColumn("BCO_NRO_SUC", QStringLiteral("Sucursal")),
                           FieldColumn("BCO_NRO_CTA", QStringLiteral("Cuenta")), FieldColumn("CP", QStringLiteral("CP")),
                           FieldColumn("HS_CLERING", QStringLiteral("Hs. Clearing")),
                           FieldColumn("DIAS_ACRED", QStringLiteral("Días Acred.")),
                           FieldColumn("DIAS_CLEARING", QStringLiteral("Días Clearing")),
                           FieldColumn("COEF", QStringLiteral("Coef."))});
    tvCheques->SetFooterVisible(true);
    cheques->addWidget(tvCheques, 0, 0, 1, 6);
    cheques->setRowStretch(0, 1);

    cbLineas = CreateComponent<TLookupComboBox>(QStringLiteral("cbLineas"), tsCheques);
    cbLineas->SetListSource(SourceOf(*this, QStringLiteral("dsConvLnCred"), &list("tbConvLnCred")));
    cbLineas->SetKeyFieldNames(QStringLiteral("LN_CRED_ID"));
    cbLineas->SetListFieldNames(QStringLiteral("LN_DESCRIPCION"));
    cbTasasInt = CreateComponent<TLookupComboBox>(QStringLiteral("cbTasasInt"), tsCheques);
    cbTasasInt->SetListSource(SourceOf(*this, QStringLiteral("dsLineaTasasIntDet"), &list("tbLineaTasasIntDet")));
    cbTasasInt->SetKeyFieldNames(QStringLiteral("TASAS_INT_DET_ID"));
    cbTasasInt->SetListFieldNames(QStringLiteral("DESCRIPCION"));
    edTasaPorc = CreateComponent<TTextEdit>(QStringLiteral("edTasaPorc"), tsCheques);
    edPromDias = CreateComponent<TTextEdit>(QStringLiteral("edPromDias"), tsCheques);
    edTasaProm = CreateComponent<TTextEdit>(QStringLiteral("edTasaProm"), tsCheques);
    for (TTextEdit* box : {edTasaPorc, edPromDias, edTasaProm})
        box->SetReadOnly(true);
    edImpSolicitado =
        Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImpSolicitado"), tsCheques, m_dsCbte, "IMP_SOLICITADO");
    edImpDocumentado =
        Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImpDocumentado"), tsCheques, m_dsCbte, "IMP_DOCUMENTADO");
    // These boxes only display: Calcular writes the two fields in the header, and ResetCalculo
    // sets the requested amount back to zero.
    for (TDBCurrencyEdit* box : {edImpSolicitado, edImpDocumentado})
        box->SetReadOnly(true);
    cheques->addWidget(BuddyLabel(tsCheques, QStringLiteral("Línea :"), cbLineas), 1, 0);
    cheques->addWidget(cbLineas, 1, 1, 1, 3);
    cheques->addWidget(BuddyLabel(tsCheques, QStringLiteral("Tasa Servicio :"), cbTasasInt), 2, 0);
    cheques->addWidget(cbTasasInt, 2, 1, 1, 2);
    cheques->addWidget(edTasaPorc, 2, 3);
    cheques->addWidget(BuddyLabel(tsCheques, QStringLiteral("Prom. Días :"), edPromDias), 1, 4);
    cheques->addWidget(edPromDias, 1, 5);
    cheques->addWidget(BuddyLabel(tsCheques, QStringLiteral("Tasa Prom. :"), edTasaProm), 2, 4);
    cheques->addWidget(edTasaProm, 2, 5);
    cheques->addWidget(BuddyLabel(tsCheques, QStringLiteral("Solicitado :"), edImpSolicitado), 3, 0);
    cheques->addWidget(edImpSolicitado, 3, 1);
    cheques->addWidget(BuddyLabel(tsCheques, QStringLiteral("Documentado :"), edImpDocumentado), 3, 2);
    cheques->addWidget(edImpDocumentado, 3, 3);
    frmCtaInfo = CreateComponent<TfrmCtaInfo>(QStringLiteral("frmCtaInfo"), tsCheques);
    cheques->addWidget(frmCtaInfo, 0, 6, 4, 1);
    QObject::connect(cbLineas, &QComboBox::activated, this, [this] { lineaCambiada(); });
    // A new rate recalculates without ResetCalculo, so expenses already held in m_gastos are kept;
    // a new line, through lineaCambiada, discards them.
    QObject::connect(cbTasasInt, &QComboBox::activated, this, [this] {
        edTasaPorc->setText(TasaPorcText(list("tbLineaTasasIntDet"), GetTasaIntDetID()));
        if (editing())
            Calcular();
    });

    AidDialogParts::CreatePages(*this, *pcAyuda, QStringLiteral("tvCbteDet"), QStringLiteral("Detalle de Impuestos"),
                                ClientArea(), {tsConceptos, tvCbteDet, tsImpuestos, tsGarantias, tvGtias, tvCbtePie});
    // The position is looked up, so the totals stay right below the pages whatever is placed above
    // them.
    area->insertWidget(area->indexOf(pcAyuda) + 1, tvCbtePie);
}

// The three cheque actions call their methods directly, while Insert, F2 and Shift+Delete look at
// the active page when they run to decide what they act on.
void TdlgCliAecPagoInt::createActions()
{
    using namespace CliAecPagoIntUnit;
    const auto onPage = [this](TTabSheet* page) { return pcAyuda->ActivePage() == page; };
    acInsChq = CreateAction(QStringLiteral("acInsChq"), QStringLiteral("Agregar cheque"));
    acInsChq->SetOnExecute([this](TAction&) { AgregarCheque(); });
    acEditChq = CreateAction(QStringLiteral("acEditChq"), QStringLiteral("Editar cheque"));
    acEditChq->SetOnExecute([this](TAction&) { EditarCheque(); });
    acDelChq = CreateAction(QStringLiteral("acDelChq"), QStringLiteral("Eliminar cheque"));
    acDelChq->SetOnExecute([this](TAction&) { EliminarCheque(); });

    acInsert = ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Agregar"), QKeySequence(Qt::Key_Insert));
    acInsert->SetOnExecute([this, onPage](TAction&) {
        if (onPage(tsCheques))
            AgregarCheque();
        else if (onPage(tsGarantias))
            AidDialogParts::InsertGuarantee(EntidadID);
    });
    // A guarantee is inserted for EntidadID, so there must be a member before anything can be
    // added.
    acInsert->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(EntidadID > 0); });
    acEdit = ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"), QKeySequence(Qt::Key_F2));
    acEdit->SetOnExecute([this, onPage](TAction&) {
        if (onPage(tsCheques))
            EditarCheque();
    });
    acDelete = ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Eliminar"),
                              QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acDelete->SetOnExecute([this, onPage](TAction&) {
        if (onPage(tsCheques)) {
            EliminarCheque();
        } else if (onPage(tsGarantias)) {
            TFBClientDataSet& guarantees = *MDC().tbCbteGtias;
            if (guarantees.Active() && !guarantees.IsEmpty())
                guarantees.Delete();
        }
    });
    // Concept lines come from the line: on their page only a line of its
    // own may be edited, never the capital, the rate or an every-instalment one.
    const auto editable = [this, onPage](TAction& Sender) {
        // Starts as false, so a page with no branch below, such as the taxes, leaves both actions
        // disabled.
        const TMDC& mdc = MDC();
        bool enabled = false;
        if (onPage(tsCheques))
            enabled = hasCheque();
        else if (onPage(tsGarantias))
            enabled = mdc.tbCbteGtias->Active() && !mdc.tbCbteGtias->IsEmpty();
        else if (onPage(tsConceptos) && mdc.tbCbteDet->Active() && !mdc.tbCbteDet->IsEmpty()) {
            const int kind = integer(*mdc.tbCbteDet, "ART_CLASIF_ID");
            // A row of kind 2 disables the actions and one of kind 5 enables them; a null kind
            // reads as 0 and counts as editable.
            enabled = kind != 1 && kind != 2 && kind != 16;
        }
        Sender.SetEnabled(enabled);
    };
    acEdit->SetOnUpdate(editable);
    acDelete->SetOnUpdate(editable);

    acCalcular = CreateAction(QStringLiteral("acCalcular"), QStringLiteral("Calcular"));
    // Calcular writes header fields, so the request is ignored unless the voucher is in edit mode.
    acCalcular->SetOnExecute([this](TAction&) {
        if (editing())
            Calcular();
    });
    acGenCuotas = CreateAction(QStringLiteral("acGenCuotas"), QStringLiteral("Generar Cuotas"));
    acGenCuotas->SetHint(QStringLiteral("Ver cuotas tal como se guardarán (SysAdmin)"));
    acGenCuotas->SetOnExecute([this](TAction&) { GenerarCuotasView(); });
    acGenCuotas->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(hasCheque()); });
    AddCommandButton(acGenCuotas);
}

// Attaches the shared header and detail datasets and subscribes to member and account changes.
// frmCta may be null, which is why it is tested before each use in this class.
void TdlgCliAecPagoInt::FormCreate()
{
    using namespace CliAecPagoIntUnit;
    TdlgCustomCbteCli::FormCreate();
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    m_dsCbte->SetDataSet(mdc.tbCbte);
    OnClienteChange = [this](TdlgCustomCbteCli&) { clienteCambiado(); };
    if (frmCta)
        frmCta->OnChange = [this](TfrmPicker&, bool) { cuentaCambiada(); };
    acGenCuotas->SetVisible(::UserSession().IsSysAdmin());
    SetFullWorkArea(true);
}

// m_conceptos lives from here until AfterShow, and Calcular dereferences it without a test.
// Clearing m_lastCliID means BeforeShow proposes a member again only if PostData has completed
// since this call.
void TdlgCliAecPagoInt::InitForm()
{
    using namespace CliAecPagoIntUnit;
    TdlgCustomCbteCli::InitForm();
    m_lastCliID = -1;
    m_conceptos = std::make_unique<TCbteConceptos>(PrcID);
    m_conceptos->Conceptos = MDC().tbCbteDet;
    m_conceptos->Impuestos = MDC().tbCbteDetImpto;
    frmCtaInfo->OpenData(PrcID);
}

bool TdlgCliAecPagoInt::editing() const { return VoucherEditing(DataSet()); }

// Called after steps that work on other datasets or open the cheque dialog, so that the header
// writes that follow find the voucher in edit mode.
void TdlgCliAecPagoInt::keepEditing() { KeepVoucherEditing(DataSet()); }

// A closed dataset counts as having no cheque, so this can be asked at any time, even after
// AfterShow has closed the values.
bool TdlgCliAecPagoInt::hasCheque() const
{
    using namespace CliAecPagoIntUnit;
    const TFBClientDataSet& values = *MDC().tbFPValores;
    return values.Active() && !values.IsEmpty();
}

// The cheque is in a dataset of its own, so entering one has to count as a change even when the
// header has not been touched.
bool TdlgCliAecPagoInt::IsDataModified() { return TdlgCustomCbteCli::IsDataModified() || hasCheque(); }

// Returns null when no line is chosen, otherwise a cached object that is replaced when the id
// differs. With 7 loaded and m_lnCredID changed to 9, the next call loads 9 and destroys the
// object for 7, so don't keep the pointer across a change of line.
TLineaCredito* TdlgCliAecPagoInt::linea()
{
    using namespace CliAecPagoIntUnit;
    if (m_lnCredID <= 0)
        return nullptr;
    if (!m_linea || m_linea->LnCredID != m_lnCredID)
        m_linea = std::make_unique<TLineaCredito>(m_lnCredID);
    return m_linea.get();
}

int TdlgCliAecPagoInt::GetTasaIntDetID() const { return ComboKey(cbTasasInt); }

// Returns 0 when the rates are closed, nothing is chosen or the row is not found. Locate moves the
// current row of the shared rates list as a side effect.
double TdlgCliAecPagoInt::GetTasaPorc() const
{
    using namespace CliAecPagoIntUnit;
    TFBClientDataSet& rates = list("tbLineaTasasIntDet");
    const int row = GetTasaIntDetID();
    if (!rates.Active() || row <= 0 || !rates.Locate(QStringLiteral("TASAS_INT_DET_ID"), row))
        return 0;
    return fieldOf(rates, "PORC_TASA")->AsFloat();
}

// Prepares an empty voucher: closes what the previous one used, lets the base class set up the
// header, then clears combos, figures and account data. Member-dependent controls stay locked
// until clienteCambiado runs.
void TdlgCliAecPagoInt::BeforeShow()
{
    using namespace CliAecPagoIntUnit;
    TMDC& mdc = MDC();
    pcAyuda->SetActivePage(tsCheques);
    // Dropping the cached object makes linea() load the credit line again, even if the same id is
    // chosen for the next voucher.
    m_linea.reset();
    m_lnCredID = -1;
    if (frmCta)
        frmCta->SetReadOnly(true);
    frmPersonal->Clear();
    for (QWidget* box : std::initializer_list<QWidget*>{cbConvCli, cbLineas, cbTasasInt})
        box->setEnabled(false);
    // The header has to be open before the base BeforeShow and the field writes further down.
    ReopenCbteNuevo(*mdc.tbCbte);
    mdc.tbCbteGtias->Close();
    mdc.tbCbteAux->Close();
    mdc.tbAyudasDet->Close();
    // The cheque lives in the values, closed when the dialog was last hidden.
    if (!mdc.tbFPValores->Active())
        mdc.tbFPValores->Open();
    TdlgCustomCbteCli::BeforeShow();
    memNota()->clear();
    TFBClientDataSet& cbte = *DataSet();
    fieldOf(cbte, "CBTEDEF_ID")->SetAsInteger(CbteDef->CbteDefID);
    // Opened with -1, the value used here for "none", so that guarantees can be added before the
    // voucher has an id of its own.
    mdc.tbCbteGtias->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbteGtias->Open();
    list("tbCliConvenio").Close();
    cbConvCli->SetEditValue(Variant());
    ofrecerLineas(-1);
    cbLineas->SetEditValue(Variant());
    cbTasasInt->SetEditValue(Variant());
    edTasaPorc->clear();
    // The due date starts as the issue date; Calcular replaces it with the cheque's FECHA once
    // there is one.
    const TField* emision = fieldOf(cbte, "FEC_EMISION");
    if (!emision->IsNull())
        fieldOf(cbte, "FEC_VENC")->SetAsDateTime(emision->AsDateTime());
    // m_calc and m_gastos are cleared before showPromedios, otherwise the boxes would show the
    // averages of the previous voucher.
    m_calc = TAecPagoIntCalc();
    m_gastos = Currency();
    showPromedios();
    frmCtaInfo->Clear();
    // Kept last because setting the member can run clienteCambiado, which fills the same combos
    // and account panel that the lines above clear.
    if (m_lastCliID > 0)
        frmCliente->SetCliID(m_lastCliID);
}

void TdlgCliAecPagoInt::AfterShow()
{
    using namespace CliAecPagoIntUnit;
    TMDC& mdc = MDC();
    m_linea.reset();
    // The rows are emptied before closing so that a cheque or plan from this operation is not met
    // again by the next one.
    for (TFBClientDataSet* rows : {mdc.tbFPValores, mdc.tbAyudasDet, mdc.tbCbteAux}) {
        if (rows->Active())
            EmptyRows(*rows);
        rows->Close();
    }
    mdc.tbCbte->Close();
    mdc.tbCbteGtias->Close();
    TFBClientDataSet& lines = list("tbConvLnCred");
    // The list is shared, so the conditions are removed to keep them from narrowing the lines for
    // its next user.
    lines.ClearConditions();
    lines.Close();
    list("tbLineaTasasIntDet").Close();
    frmCtaInfo->CloseData();
    TdlgCustomCbteCli::AfterShow();
    // From here until InitForm there are no concepts. Calcular returns before using them because
    // the closed values make hasCheque false.
    m_conceptos.reset();
}

// ---- member, agreement, line ----------------------------------------------------------

void TdlgCliAecPagoInt::clienteCambiado()
{
    using namespace CliAecPagoIntUnit;
    for (QWidget* box : std::initializer_list<QWidget*>{cbConvCli, cbLineas})
        box->setEnabled(true);
    if (frmCta)
        frmCta->SetReadOnly(false);
    TFBClientDataSet& agreements = ReloadClientAgreements(*cbConvCli, EntidadID);
    // When an agreement gets chosen in code the combo emits no activated signal, so its handler is
    // called by hand.
    if (ChooseOwnAgreement(*cbConvCli, agreements, DataSet()))
        convenioCambiado();
    cuentaCambiada();
}

// ConvID -1 asks for the lines offered without an agreement. The combo is refreshed because its
// list has just been reopened.
void TdlgCliAecPagoInt::ofrecerLineas(int ConvID)
{
    using namespace CliAecPagoIntUnit;
    OpenLineasConvenio(list("tbConvLnCred"), CbteDef->CbteDefID, ConvID, QStringLiteral("N"));
    cbLineas->RefreshList();
}

void TdlgCliAecPagoInt::convenioCambiado()
{
    using namespace CliAecPagoIntUnit;
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active())
        return;
    // The old line is forgotten first: it may not belong to the new agreement, and Calcular does
    // nothing while the id is not positive.
    m_lnCredID = -1;
    const int conv = ComboKey(cbConvCli);
    TFBClientDataSet& lines = list("tbConvLnCred");
    if (conv <= 0) {
        if (editing() && !fieldOf(*cbte, "CONV_CLI_ID")->IsNull())
            fieldOf(*cbte, "CONV_CLI_ID")->Clear();
        ofrecerLineas(-1);
        // Without an agreement, the row the reopened list stands on supplies the line.
        if (editing() && !lines.IsEmpty())
            elegirLinea(integer(lines, "LN_CRED_ID"));
        return;
    }
    if (editing())
        fieldOf(*cbte, "CONV_CLI_ID")->SetAsInteger(conv);
    SetConvCliId(conv);
    ofrecerLineas(conv);
    cbLineas->SetEditValue(Variant());
    if (lines.RecordCount() == 1) {
        lines.First();
        elegirLinea(integer(lines, "LN_CRED_ID"));
    } else if (lines.Locate(QStringLiteral("DEFECTO"), QStringLiteral("S")) && editing()) {
        // Locate has left the list on the marked row, so the id read here is that of the default
        // line.
        elegirLinea(integer(lines, "LN_CRED_ID"));
    }
}

// Setting the combo does not emit activated, so the change of line is carried out explicitly.
void TdlgCliAecPagoInt::elegirLinea(int LnCredID)
{
    using namespace CliAecPagoIntUnit;
    cbLineas->SetEditValue(LnCredID);
    lineaCambiada();
}

void TdlgCliAecPagoInt::lineaCambiada()
{
    using namespace CliAecPagoIntUnit;
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active())
        return;
    // Any key that is not positive becomes -1, so the rest of the class only needs to test for "<=
    // 0".
    m_lnCredID = ComboKey(cbLineas) > 0 ? ComboKey(cbLineas) : -1;
    TFBClientDataSet& rates = list("tbLineaTasasIntDet");
    OpenLineaTasas(rates, m_lnCredID);
    cbTasasInt->RefreshList();
    if (m_lnCredID <= 0) {
        cbTasasInt->SetEditValue(Variant());
        cbTasasInt->setEnabled(false);
        edTasaPorc->clear();
    } else if (editing()) {
        fieldOf(*cbte, "LN_CRED_ID")->SetAsInteger(m_lnCredID);
        cbTasasInt->setEnabled(true);
        edTasaPorc->setText(SelectTasaVigente(cbTasasInt, rates, m_lnCredID, fieldOf(*cbte, "FEC_EMISION")->AsDateTime()));
        // linea() cannot be null on this branch, since m_lnCredID is positive here.
        cbLineas->setToolTip(LineaHint(*linea()));
    }
    // The order matters: the cheque first takes the new line's minimum days, then ResetCalculo
    // drops the old expenses, then Calcular loads the new ones. Without the reset, a positive
    // m_gastos from the previous line would be kept.
    UpdateCheques();
    ResetCalculo();
    Calcular();
}

void TdlgCliAecPagoInt::cuentaCambiada()
{
    // Without an account picker the panel is asked to show account 0, the same value PostData
    // treats as no account.
    AidDialogParts::ShowAccountInfo(*frmCtaInfo, frmCta ? frmCta->CtaID() : 0, DataSet());
}

void TdlgCliAecPagoInt::fecEmisionCambiada()
{
    using namespace CliAecPagoIntUnit;
    if (!DataSet() || !DataSet()->Active())
        return;
    // The cheque must carry the new issue date before Calcular adds up its fields.
    UpdateCheques();
    if (hasCheque() && editing())
        Calcular();
    cuentaCambiada();
}

// ---- the cheque -----------------------------------------------------------------------

void TdlgCliAecPagoInt::UpdateCheques()
{
    using namespace CliAecPagoIntUnit;
    TFBClientDataSet& values = *MDC().tbFPValores;
    if (!values.Active() || values.IsEmpty() || !DataSet() || !DataSet()->Active())
        return;
    // Copies the issue date and the line's minimum days into the cheque rows. A null date or an
    // absent line leaves the corresponding field as it was.
    const TField* emision = fieldOf(*DataSet(), "FEC_EMISION");
    const TLineaCredito* line = linea();
    const ControlsOff off(values);
    for (values.First(); !values.Eof(); values.Next()) {
        values.Edit();
        if (!emision->IsNull() && fieldOf(values, "FEC_CBTE")->AsDateTime() != emision->AsDateTime())
            fieldOf(values, "FEC_CBTE")->SetAsDateTime(emision->AsDateTime());
        if (line)
            fieldOf(values, "DIAS_MIN_VENC")->SetAsInteger(line->DiasMinVenc);
        values.Post();
    }
    // The loop ends past the last row. Calcular reads FECHA from the current row, so the cursor
    // has to return to the cheque.
    values.First();
}

// Opens the cheque dialog in the given mode with the movement, state, issue date and minimum days
// preset. Any result other than mrOk leaves the figures as they were.
void TdlgCliAecPagoInt::runCheque(int Mode)
{
    using namespace CliAecPagoIntUnit;
    const TLineaCredito* line = linea();
    auto dialog = CreateUnownedForm<TdlgFPCheque>();
    dialog->PresetCtamovOperID = MovementIn;
    dialog->PresetValEstID = ChequeHeld;
    dialog->SetFecCbte(fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime());
    dialog->PresetDiasMinVenc = line ? line->DiasMinVenc : 0;
    if (dialog->ShowWithParamsNoResult({Mode, 0, PrcID, CashAccountType, Currency()}) != mrOk)
        return;
    keepEditing();
    // Only an edit has old figures to discard: an insert starts with no cheque, and deleting the
    // last one has already reset them.
    if (Mode == int(dmEdit))
        ResetCalculo();
    Calcular();
}

void TdlgCliAecPagoInt::AgregarCheque()
{
    using namespace CliAecPagoIntUnit;
    // The plan depends on this limit: generarCbtes writes the whole net into each row, so two
    // cheques with a net of 9000 would record 18000 of capital.
    if (hasCheque()) {
        MsgWarning(QStringLiteral("Solo se puede registrar un cheque por operación."));
        return;
    }
    // The line comes before the cheque because it supplies the minimum days and Calcular does
    // nothing without it.
    if (m_lnCredID <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una línea de crédito para efectuar los cálculos."));
    runCheque(int(dmInsert));
}

void TdlgCliAecPagoInt::EditarCheque()
{
    using namespace CliAecPagoIntUnit;
    if (hasCheque())
        runCheque(int(dmEdit));
}

void TdlgCliAecPagoInt::EliminarCheque()
{
    using namespace CliAecPagoIntUnit;
    TFBClientDataSet& values = *MDC().tbFPValores;
    if (!hasCheque())
        return;
    values.Delete();
    keepEditing();
    // With no cheque left Calcular returns at once, so it is this reset that clears the requested
    // amount and the concept rows.
    if (!hasCheque())
        ResetCalculo();
    Calcular();
}

// ---- the computation --------------------------------------------------------------------

void TdlgCliAecPagoInt::ResetCalculo()
{
    using namespace CliAecPagoIntUnit;
    TMDC& mdc = MDC();
    if (editing())
        fieldOf(*DataSet(), "IMP_SOLICITADO")->SetAsCurrency(Currency());
    m_calc.CargoServicio = Currency();
    // Zero also acts as a signal: Calcular takes the expenses from the concepts again only when
    // m_gastos is not positive.
    m_gastos = Currency();
    EmptyRows(*mdc.tbCbteDet);
    keepEditing();
}

// Loads the line's concepts with capital and interest at zero, because neither is known yet: the
// net depends on the expenses and tax percentages that this load provides. Calcular fills both in
// afterwards and calls Recalc.
void TdlgCliAecPagoInt::loadConceptos()
{
    using namespace CliAecPagoIntUnit;
    TCbteConceptos& concepts = *m_conceptos;
    concepts.LnCredID = m_lnCredID;
    concepts.Capital = Currency();
    concepts.Interes = Currency();
    concepts.Decimales = GetCantDec();
    concepts.LoadConceptos();
    keepEditing();
}

// Does nothing until there is a cheque, a line and an open header. It loads the concepts, feeds
// the cheque totals, rate, expenses and taxes into m_calc, writes the results to the header, and
// then recalculates the concepts with the resulting net and service charge. The footer comes last,
// as it shows both sets of figures.
void TdlgCliAecPagoInt::Calcular()
{
    using namespace CliAecPagoIntUnit;
    TMDC& mdc = MDC();
    if (!hasCheque() || m_lnCredID <= 0 || !DataSet() || !DataSet()->Active())
        return;
    TFBClientDataSet& cbte = *DataSet();
    TFBClientDataSet& values = *mdc.tbFPValores;
    loadConceptos();
    m_calc.Total = values.SumField(QStringLiteral("IMPORTE"));
    m_calc.TotalCoef = values.SumField(QStringLiteral("COEF"));
    m_calc.PorcTasa = GetTasaPorc();
    m_calc.Decimales = GetCantDec();
    // The first run takes the amount from the concepts, say 150, and later runs keep that 150
    // until ResetCalculo sets it back to zero.
    if (m_gastos <= Currency())
        m_gastos = m_conceptos->CptosCuota;
    m_calc.Gastos = m_gastos;
    m_calc.ImptosGastos = m_conceptos->ImptosCptosCuota;
    m_calc.PorcImptosInteres = m_conceptos->PorcImptosInteres;
    // All the inputs above must be set by now; Neto and CargoServicio are read from m_calc
    // afterwards.
    m_calc.Calcular();
    keepEditing();
    // The null test is needed because amount() reads null as zero: a net of 0 would otherwise look
    // already stored and the field would stay null.
    if (amount(cbte, "IMP_SOLICITADO") != m_calc.Neto || fieldOf(cbte, "IMP_SOLICITADO")->IsNull())
        fieldOf(cbte, "IMP_SOLICITADO")->SetAsCurrency(m_calc.Neto);
    fieldOf(cbte, "FEC_VENC")->SetAsDateTime(fieldOf(values, "FECHA")->AsDateTime());
    // Net plus expenses, without the service charge: a net of 9000 with expenses of 150 gives
    // 9150.
    fieldOf(cbte, "IMP_DOCUMENTADO")->SetAsCurrency(m_calc.Neto + m_calc.Gastos);
    // Replaces the zeros given by loadConceptos, so that Recalc works from the real capital and
    // interest.
    m_conceptos->Capital = m_calc.Neto;
    m_conceptos->Interes = m_calc.CargoServicio;
    const Currency keep = Currency::fromInt(-1);
    m_conceptos->Recalc(keep, keep, keep);
    keepEditing();
    buildPie();
}

// Rebuilds the totals from nothing on each run, so repeated calculations don't add rows. The net
// is numbered 200, well above rows 0 to 2, which leaves the numbers in between free.
void TdlgCliAecPagoInt::buildPie()
{
    using namespace CliAecPagoIntUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& footer = *mdc.tbCbtePie;
    EmptyRows(footer);
    AddPieRow(footer, 0, QStringLiteral("Total cheques"), m_calc.Total);
    AddPieRow(footer, 1, QStringLiteral("Tasa servicio"), m_calc.CargoServicio);
    AddPieRow(footer, 2, QStringLiteral("Gastos admin."), m_calc.Gastos);
    AddImptosPie(*mdc.tbCbteDet, *mdc.tbCbteDetImpto, footer, true, m_calc.Decimales);
    AddPieRow(footer, 200, QStringLiteral("Neto acreditar"), m_calc.Neto);
    keepEditing();
    showPromedios();
    // The voucher is worth the full cheque amount, not the net paid out; completarCabecera stores
    // the same total in IMPORTE and SALDO.
    SetCbteImporte(m_calc.Total);
}

void TdlgCliAecPagoInt::showPromedios()
{
    using namespace CliAecPagoIntUnit;
    edPromDias->setText(m_calc.PromDias.toString());
    edTasaProm->setText(m_calc.TasaProm.toString());
}

// ---- OK --------------------------------------------------------------------------------

void TdlgCliAecPagoInt::completarCabecera()
{
    using namespace CliAecPagoIntUnit;
    TFBClientDataSet& cbte = *DataSet();
    TFBClientDataSet& rates = list("tbLineaTasasIntDet");
    // The combo holds the key of a rate detail row, while the header stores TASAS_INT_ID, so the
    // row must be located to read it.
    if (GetTasaIntDetID() > 0 && rates.Locate(QStringLiteral("TASAS_INT_DET_ID"), GetTasaIntDetID()))
        fieldOf(cbte, "TASA_INT_ID")->SetAsInteger(integer(rates, "TASAS_INT_ID"));
    fieldOf(cbte, "PORC_INTERES")->SetAsFloat(GetTasaPorc());
    fieldOf(cbte, "IMPORTE")->SetAsCurrency(m_calc.Total);
    // The balance starts equal to the full amount of the voucher.
    fieldOf(cbte, "SALDO")->SetAsCurrency(m_calc.Total);
    TLineaCredito* line = linea();
    SetLineaPunitorios(cbte, line);
    if (frmPersonal->PersonalID() > 0)
        fieldOf(cbte, "PERSONAL_ID")->SetAsInteger(frmPersonal->PersonalID());
    // The usual state is written first and replaced by Approved only for a line with DiasPreAprob
    // of 0. With 5 days, or with no line, the usual state stays.
    fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(GetCbteEstId());
    if (line && line->DiasPreAprob == 0)
        fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(Approved);
}

// Builds the instalment plan in tbAyudasDet with one row per cheque, then has TCbteAux generate
// the auxiliary vouchers. m_calc and the header must already be up to date, so callers run
// Calcular and completarCabecera first.
void TdlgCliAecPagoInt::generarCbtes()
{
    using namespace CliAecPagoIntUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *DataSet();
    TFBClientDataSet& values = *mdc.tbFPValores;
    TFBClientDataSet& plan = *mdc.tbAyudasDet;
    // Recreating the dataset discards any earlier plan, so previewing the instalments and then
    // accepting does not duplicate them.
    plan.Close();
    plan.CreateDataSet();
    {
        const ControlsOff off(values);
        int number = 0;
        for (values.First(); !values.Eof(); values.Next()) {
            plan.Append();
            // Incremented before use, so numbering starts at 1 and the final value is also the
            // count stored in CUOTAS.
            fieldOf(plan, "NRO_CUOTA")->SetAsInteger(++number);
            fieldOf(plan, "FEC_VENC")->SetValue(fieldOf(values, "FECHA")->Value());
            fieldOf(plan, "IMP_CAP")->SetAsCurrency(m_calc.Neto);
            fieldOf(plan, "IMP_CAP_REAL")->SetAsCurrency(m_calc.Neto);
            fieldOf(plan, "IMP_INT")->SetAsCurrency(m_calc.CargoServicio);
            fieldOf(plan, "IMP_GASTO")->SetAsCurrency(m_calc.Gastos);
            fieldOf(plan, "IMP_IMPTOS")->SetAsCurrency(Currency());
            // The instalment total is the cheque's own amount, not a sum of the parts written
            // above.
            fieldOf(plan, "TOT_CUOTA")->SetAsCurrency(amount(values, "IMPORTE"));
            // The issue date and the rate are looked up with FindField and filled in only if the
            // plan has those fields.
            if (TField* issued = plan.FindField(QStringLiteral("FEC_EMISION")))
                issued->SetValue(fieldOf(cbte, "FEC_EMISION")->Value());
            if (TField* rate = plan.FindField(QStringLiteral("PORC_INTERES")))
                rate->SetAsFloat(m_calc.PorcTasa);
            plan.Post();
        }
        // Puts the cursor back on the cheque, because a later Calcular reads FECHA from the
        // current row.
        values.First();
        fieldOf(cbte, "CUOTAS")->SetAsInteger(number);
    }
    TCbteAux aux;
    aux.Cbte = mdc.tbCbte;
    aux.Conceptos = mdc.tbCbteDet;
    aux.Impuestos = mdc.tbCbteDetImpto;
    aux.EntID = EntidadID;
    aux.IvaClasifEmisor = GetSistemaIvaClasif();
    aux.IvaClasifReceptor = FCliIvaClasifID;
    aux.NroCbte = GetCbteNro();
    aux.CtaID = frmCta ? frmCta->CtaID() : 0;
    aux.AplicaConvenio = false;
    aux.CbteRelClasifID = ChequeInstalmentRelation;
    aux.CDefCuotaID = GetCDefCuotaId();
    aux.Decimales = m_calc.Decimales;
    aux.ControlSumDet = true;
    aux.CptosFinanciados = Currency();
    aux.Execute();
    keepEditing();
}

// Recalculates first so that the checks see current figures, and makes every check before
// completarCabecera writes the state and amounts. The base class posts only after the header, plan
// and note are complete.
void TdlgCliAecPagoInt::PostData()
{
    using namespace CliAecPagoIntUnit;
    Calcular();
    if (!frmCta || frmCta->CtaID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una cuenta."));
    if (m_lnCredID <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una línea de crédito para efectuar los cálculos."));
    if (GetTasaIntDetID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una tasa de interés para efectuar los cálculos."));
    // Charges that eat the whole cheque would leave the member owing what
    // was advanced to them.
    if (!hasCheque() || m_calc.Neto <= Currency())
        RaiseCliError(QStringLiteral("El neto a acreditar debe ser mayor que 0."));
    completarCabecera();
    generarCbtes();
    // The memo is copied by hand here, and an empty note is stored as null rather than as an empty
    // text.
    const QString nota = memNota()->toPlainText();
    if (nota.isEmpty())
        fieldOf(*DataSet(), "NOTA")->Clear();
    else
        fieldOf(*DataSet(), "NOTA")->SetAsString(nota);
    TdlgCustomCbteCli::PostData();
    // Reached only when posting raised no error; BeforeShow then proposes the same member for the
    // next voucher.
    m_lastCliID = EntidadID;
}

// Follows the same three steps as PostData, so the view shows the instalments as they would be
// generated, but opens a dialog instead of posting.
void TdlgCliAecPagoInt::GenerarCuotasView()
{
    using namespace CliAecPagoIntUnit;
    Calcular();
    completarCabecera();
    generarCbtes();
    Execute<TdlgCbteAuxView>({});
}

// Marks the request as handled before passing the flag on to the base class. Printing comes last
// because it looks the voucher up by the id it has once saved.
void TdlgCliAecPagoInt::ApplyData(bool& Handled)
{
    using namespace CliAecPagoIntUnit;
    Handled = true;
    SaveCbteAyuda();
    TdlgCustomCbteCli::ApplyData(Handled);
    PrintSavedCbte(CbteID());
}


#include "moc_uCliAecPagoInt.cpp"
