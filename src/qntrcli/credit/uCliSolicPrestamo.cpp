/*
 * Runs the dialog in which a clerk enters a client's loan request, calculates its installment plan
 * and saves it. Choosing the client unlocks the inputs, choosing a credit line loads its rates,
 * limits and first due date, and CalcularSolicitud turns amount, installments and rate into the
 * plan and the request's totals. A change of client or line clears that plan, and PostData
 * calculates it again before ApplyData copies it to the request's own installment rows. The
 * figures live in the MDC datasets, while m_linea and m_fecPrimerVenc hold what was read from the
 * chosen line. m_calc exists only from InitForm to AfterShow.
 */
#include "qntrcli/credit/uCliSolicPrestamo.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/AidDialogParts.h"
#include "qntrcli/credit/CreditGrids.h"
#include "qntrcli/credit/uAyudaEconCalc.h"
#include "qntrcli/credit/uAyudaEconControls.h"
#include "qntrcli/datamodules/LoanDefinitions.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFramePersonal.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/KeyControl.h"
#include "vcl/MessageDialogs.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace CliSolicPrestamoUnit {

using namespace BoundControls;

// Comparison codes in the form AddCondition takes them; the queries for channels and credit lines
// below are built with these.
constexpr quint8 opEqual = 1;
constexpr quint8 opGreaterOrEqual = 5;
constexpr quint8 opLessOrEqual = 6;
const QString CrLf = QStringLiteral("\r\n");

TFBClientDataSet& list(const char* name) { return *RequireModule<TMDL>().List(QLatin1String(name)); }

// Gives a writable field even from a const dataset, which is why the constness is cast away. Use
// it for columns that must exist; integer() below is the tolerant reader.
TField* fieldOf(const TClientDataSet& dataSet, const char* name)
{
    return const_cast<TClientDataSet&>(dataSet).FieldByName(QLatin1String(name));
}

// A missing column and a null value both read as 0, so callers test for "> 0" and cannot tell an
// empty field from a real zero.
int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

} // namespace CliSolicPrestamoUnit

TdlgCliSolicPrestamo::TdlgCliSolicPrestamo(QWidget* owner)
    : TdlgCustomCbteCli(owner)
    , tbLineaCredito(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaCredito")))
{
    createControls();
}

// Defined here because deleting what m_calc and m_linea own needs their complete types.
TdlgCliSolicPrestamo::~TdlgCliSolicPrestamo() = default;

int TdlgCliSolicPrestamo::NewCbte(int PRC_ID)
{
    return TdlgCustomCbte::NewCbte<TdlgCliSolicPrestamo>(PRC_ID);
}

// Builds the controls and wires their events once per dialog. No voucher is open yet, so the
// handlers look up DataSet() when they fire instead of capturing it.
void TdlgCliSolicPrestamo::createControls()
{
    using namespace CliSolicPrestamoUnit;
    TMDC& mdc = MDC();
    // Created without a dataset so that the bound controls have a source to attach to; FormCreate
    // connects it to tbCbte.
    m_dsCbte = SourceOf(*this, QStringLiteral("dsCbte"), nullptr);
    tbLineaCredito->SetRemoteServer(&RequireModule<TMDL>().shcMDL());
    tbLineaCredito->SetProviderName(QStringLiteral("prLineaCredito"));

    frmPersonal = CreateComponent<TfrmPersonal>(QStringLiteral("frmPersonal"), pnlCbteHeader);
    frmPersonal->lbPersonal()->setText(QStringLiteral("Vendedor :"));
    cbCanales = BoundLookup(*this, QStringLiteral("cbCanales"), pnlCbteHeader, m_dsCbte, "CANAL_ID",
                            SourceOf(*this, QStringLiteral("dsCanales"), &list("tbCanales")),
                            QStringLiteral("CANAL_ID"), QStringLiteral("DESCRIPCION"));
    auto* header = qobject_cast<QGridLayout*>(pnlCbteHeader->layout());
    // Read before anything is added, so the seller and the channel land on a new row below those
    // the base class laid out.
    const int row = header->rowCount();
    header->addWidget(frmPersonal, row, 0, 1, 2);
    header->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Canal :"), cbCanales), row, 2);
    header->addWidget(cbCanales, row, 3);
    // The request has no sale condition of the clerk's.
    cbCondVta->setVisible(false);
    // The label is found by its place in the base's grid, row 3, column 0. If the base layout
    // moves that row, this position must move with it.
    if (QWidget* label = header->itemAtPosition(3, 0) ? header->itemAtPosition(3, 0)->widget() : nullptr)
        label->setVisible(false);

    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    pcSolic = CreateComponent<TPageControl>(QStringLiteral("pcSolic"), ClientArea());
    // Index 1 puts the pages after the first item of the client area, and stretch 1 lets them take
    // the spare height.
    area->insertWidget(1, pcSolic, 1);
    tsLiquidacion = new TTabSheet(pcSolic, QStringLiteral("Liquidación"));
    auto* grid = new QGridLayout(tsLiquidacion);
    cbLineas = CreateComponent<TLookupComboBox>(QStringLiteral("cbLineas"), tsLiquidacion);
    cbLineas->SetListSource(SourceOf(*this, QStringLiteral("dsLineaCredito"), tbLineaCredito));
    cbLineas->SetKeyFieldNames(QStringLiteral("LN_CRED_ID"));
    cbLineas->SetListFieldNames(QStringLiteral("LN_DESCRIPCION"));
    cbTasasInt = CreateComponent<TLookupComboBox>(QStringLiteral("cbTasasInt"), tsLiquidacion);
    cbTasasInt->SetListSource(SourceOf(*this, QStringLiteral("dsLineaTasasIntDet"), &list("tbLineaTasasIntDet")));
    cbTasasInt->SetKeyFieldNames(QStringLiteral("TASAS_INT_DET_ID"));
    cbTasasInt->SetListFieldNames(QStringLiteral("DESCRIPCION"));
    edTasaPorc = CreateComponent<TTextEdit>(QStringLiteral("edTasaPorc"), tsLiquidacion);
    edTasaPorc->SetReadOnly(true);
    // Shown only: Enter goes from the rate straight to the amount.
    edTasaPorc->setFocusPolicy(Qt::NoFocus);
    edImporte = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), tsLiquidacion, m_dsCbte, "IMP_SOLICITADO");
    edCuotas = Bound<TDBTextEdit>(*this, QStringLiteral("edCuotas"), tsLiquidacion, m_dsCbte, "CUOTAS");
    edImpDocumentado =
        Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImpDocumentado"), tsLiquidacion, m_dsCbte, "IMP_DOCUMENTADO");
    edImpDocumentado->SetReadOnly(true);
    edCuotaProm = CreateComponent<TTextEdit>(QStringLiteral("edCuotaProm"), tsLiquidacion);
    edCuotaProm->SetReadOnly(true);
    auto* calcular = new QPushButton(QStringLiteral("..."), tsLiquidacion);
    grid->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Línea de Crédito :"), cbLineas), 0, 0);
    grid->addWidget(cbLineas, 0, 1, 1, 3);
    grid->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Tasa Serv. :"), cbTasasInt), 1, 0);
    grid->addWidget(cbTasasInt, 1, 1, 1, 2);
    grid->addWidget(edTasaPorc, 1, 3);
    grid->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Importe Solicitado :"), edImporte), 2, 0);
    grid->addWidget(edImporte, 2, 1);
    grid->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Cant. Cuotas :"), edCuotas), 2, 2);
    auto* cuotas = new QHBoxLayout;
    cuotas->addWidget(edCuotas);
    cuotas->addWidget(calcular);
    grid->addLayout(cuotas, 2, 3);
    grid->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Importe Doc. :"), edImpDocumentado), 3, 0);
    grid->addWidget(edImpDocumentado, 3, 1);
    grid->addWidget(BuddyLabel(tsLiquidacion, QStringLiteral("Cuota Prom. :"), edCuotaProm), 3, 2);
    grid->addWidget(edCuotaProm, 3, 3);
    tvCuotas = CreateComponent<GridTableView>(QStringLiteral("tvCuotas"), tsLiquidacion);
    tvCuotas->SetDataSource(SourceOf(*this, QStringLiteral("dsAyudasDet"), mdc.tbAyudasDet));
    tvCuotas->SetColumns(AidPlanColumns());
    tvCuotas->SetFooterVisible(true);
    grid->addWidget(tvCuotas, 4, 0, 1, 4);
    grid->setRowStretch(4, 1);

    AidDialogParts::CreateConceptsPage(*this, *pcSolic, QStringLiteral("tvCbteDet"), tsConceptos, tvCbteDet);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(SourceOf(*this, QStringLiteral("dsCbtePie"), mdc.tbCbtePie));
    tvCbtePie->SetColumns(AidPieColumns());

    acCalcular = ShortcutAction(*this, QStringLiteral("acCalcular"), QStringLiteral("Calcular"), QKeySequence(Qt::Key_F5));
    acCalcular->SetOnExecute([this](TAction&) { CalcularSolicitud(); });
    QObject::connect(calcular, &QPushButton::clicked, this, [this] { acCalcular->Execute(); });
    // Enter in the installment count calculates at once. The typed text must go into CUOTAS first,
    // because the limit check and the calculation read the dataset and not the box.
    QObject::connect(edCuotas, &QLineEdit::returnPressed, this, [this] {
        edCuotas->DataBinding()->UpdateRecord();
        colorearLimites();
        acCalcular->Execute();
    });
    // Leaving either box stores its value and repaints the limits but does not calculate, so a
    // plan already on screen stays until it is recalculated or cleared.
    for (TTextEdit* box : {static_cast<TTextEdit*>(edImporte), static_cast<TTextEdit*>(edCuotas)})
        QObject::connect(box, &QLineEdit::editingFinished, this, [this, box] {
            box->DataBinding()->UpdateRecord();
            colorearLimites();
        });
    // Qt sends activated when the user picks an item, so the SetEditValue calls in BeforeShow do
    // not run these handlers.
    QObject::connect(cbLineas, &QComboBox::activated, this, [this] { lineaCambiada(); });
    QObject::connect(cbTasasInt, &QComboBox::activated, this, [this] { tasaCambiada(); });
    // After the base's own handler of the date.
    QObject::connect(edFecEmision, &QLineEdit::editingFinished, this, [this] { fecEmisionCambiada(); });
}

// Connects the controls made by the constructor to the shared voucher datasets and hooks the
// change of client. It runs after the base's FormCreate, which it extends.
void TdlgCliSolicPrestamo::FormCreate()
{
    TdlgCustomCbteCli::FormCreate();
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    m_dsCbte->SetDataSet(mdc.tbCbte);
    OnClienteChange = [this](TdlgCustomCbteCli&) { clienteCambiadoSolic(); };
    // Leaves Enter in this box to the returnPressed handler, which calculates the plan.
    KeyControl()->Exclude(edCuotas);
    SetFullWorkArea(true);
    PlaceAidFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie);
    // The header's due date is the request's own, not the loan's.
    for (QLabel* label : pnlCbteHeader->findChildren<QLabel*>())
        if (label->buddy() == edFecVencimiento)
            label->setText(QStringLiteral("Fec. Venc. Solic. :"));
}

// Prepares the lists and the calculator before a request is shown. The channel list is shared, so
// conditions left by another user of it are removed before the active channels are asked for.
void TdlgCliSolicPrestamo::InitForm()
{
    using namespace CliSolicPrestamoUnit;
    TFBClientDataSet& canales = list("tbCanales");
    canales.Close();
    canales.ClearConditions();
    canales.ClearOrderBy();
    canales.AddCondition(QStringLiteral("ACTIVO"), QStringLiteral("S"), opEqual, false);
    canales.AddOrderBy(QStringLiteral("CANALES.DESCRIPCION"), false);
    TdlgCustomCbteCli::InitForm();
    m_calc = std::make_unique<TAyudaEconCalc>(PrcID);
    // A request is made on the economic aid's lines.
    abrirLineasSolic(EconomicAidDefinition());
}

// The economic aid's lines in force today.
void TdlgCliSolicPrestamo::abrirLineasSolic(int CbteDefID)
{
    using namespace CliSolicPrestamoUnit;
    // The server's date decides which lines are offered, not the issue date typed in the voucher.
    // Both limits are inclusive: a line whose FEC_FIN equals today is still listed.
    const TDateTime today = MD().GetServerDate();
    tbLineaCredito->Close();
    tbLineaCredito->ClearConditions();
    tbLineaCredito->AddCondition(QStringLiteral("CBTEDEF_ID"), CbteDefID, opEqual, false);
    tbLineaCredito->AddCondition(QStringLiteral("FEC_INI"), Variant(today), opLessOrEqual, false);
    tbLineaCredito->AddCondition(QStringLiteral("FEC_FIN"), Variant(today), opGreaterOrEqual, false);
    tbLineaCredito->Open();
    cbLineas->RefreshList();
}

bool TdlgCliSolicPrestamo::editing() const { return VoucherEditing(DataSet()); }

void TdlgCliSolicPrestamo::keepEditing() { KeepVoucherEditing(DataSet()); }

// Resets the dialog for a new request. What is done before the base's BeforeShow clears the
// controls and reopens the header; what follows it writes the defaults into the header's row.
void TdlgCliSolicPrestamo::BeforeShow()
{
    using namespace CliSolicPrestamoUnit;
    TMDC& mdc = MDC();
    pcSolic->SetActivePage(tsLiquidacion);
    if (frmCta)
        frmCta->SetReadOnly(true);
    // The next request of a run starts with no line, so with no rate of the last one.
    cbLineas->SetEditValue(Variant());
    cbTasasInt->SetEditValue(Variant());
    // The inputs stay locked until a client is chosen. clienteCambiadoSolic unlocks all but the
    // rate, which waits for a credit line.
    for (QWidget* box : std::initializer_list<QWidget*>{cbLineas, cbTasasInt, edImporte, edCuotas})
        box->setEnabled(false);
    frmPersonal->Clear();
    // The paint is more than decoration: fueraDeLimites reads it to refuse a request, so marks
    // left by the previous one must go.
    PaintOutOfLimits(edImporte, false);
    PaintOutOfLimits(edCuotas, false);
    m_linea.reset();
    {
        mdc.tbCbte->DisableControls();
        // The guard turns the controls back on even if closing or opening the header throws.
        const auto enable = qScopeGuard([&mdc] { mdc.tbCbte->EnableControls(); });
        mdc.tbCbte->Close();
        mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
        mdc.tbCbte->Open();
    }
    TdlgCustomCbteCli::BeforeShow();
    TFBClientDataSet& cbte = *DataSet();
    fieldOf(cbte, "CBTEDEF_ID")->SetAsInteger(CbteDef->CbteDefID);
    // With the plan closed, LimpiarCalculoSolic returns at once, so there is nothing to clear
    // until a plan has been opened.
    mdc.tbAyudasDet->Close();
    mdc.tbCbteCuota->Close();
    mdc.tbCbteCuota->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbteCuota->Open();
    // Until a line is chosen the request falls due on its issue date; vencimientoSolicitud then
    // adds the line's days.
    fieldOf(cbte, "FEC_VENC")->SetValue(fieldOf(cbte, "FEC_EMISION")->Value());
    TFBClientDataSet& canales = list("tbCanales");
    if (!canales.Active())
        canales.Open();
    cbCanales->RefreshList();
    // A lone channel is preselected whatever its key. With several, channel 1 is taken if it is
    // listed, and otherwise the field is left as it is for the clerk to choose.
    if (canales.RecordCount() == 1) {
        canales.First();
        fieldOf(cbte, "CANAL_ID")->SetAsInteger(integer(canales, "CANAL_ID"));
    } else if (canales.Locate(QStringLiteral("CANAL_ID"), 1)) {
        fieldOf(cbte, "CANAL_ID")->SetAsInteger(1);
    }
    edCuotaProm->clear();
    edTasaPorc->clear();
}

// Undoes what InitForm and BeforeShow opened. The datasets and the channel list's conditions are
// shared, so they are closed and cleared for their next user.
void TdlgCliSolicPrestamo::AfterShow()
{
    using namespace CliSolicPrestamoUnit;
    TMDC& mdc = MDC();
    m_linea.reset();
    mdc.tbAyudasDet->Close();
    mdc.tbCbte->Close();
    mdc.tbCbteCuota->Close();
    tbLineaCredito->Close();
    list("tbLineaTasasIntDet").Close();
    TFBClientDataSet& canales = list("tbCanales");
    canales.Close();
    canales.ClearConditions();
    canales.ClearOrderBy();
    TdlgCustomCbteCli::AfterShow();
    m_calc.reset();
}

TLineaCredito* TdlgCliSolicPrestamo::linea()
{
    const int id = GetLinea();
    if (id <= 0)
        return nullptr;
    if (!m_linea || m_linea->LnCredID != id) {
        m_linea = std::make_unique<TLineaCredito>(id);
        // The issue date is copied only when the line is loaded; later changes of date reach the
        // cached line through fecEmisionCambiada.
        const TField* emision = DataSet() ? DataSet()->FindField(QStringLiteral("FEC_EMISION")) : nullptr;
        if (emision && !emision->IsNull())
            m_linea->Fecha = emision->AsDateTime();
    }
    return m_linea.get();
}

// Reads the cached line without loading it, so linea() must have run first; with no cached line
// the hint is empty.
QString TdlgCliSolicPrestamo::lineaHint() const
{
    if (!m_linea)
        return QString();
    const TLineaCredito& line = *m_linea;
    const QString money = QStringLiteral("$ #,##0.00");
    return QStringLiteral("Línea: %1").arg(line.LnDescripcion) + CliSolicPrestamoUnit::CrLf
           + QStringLiteral("Vigencia: %1 al %2").arg(FormatDateTime(u"dd/mm/yyyy"_qs, line.FecIni),
                                                      FormatDateTime(u"dd/mm/yyyy"_qs, line.FecFin))
           + CliSolicPrestamoUnit::CrLf + QStringLiteral("Método de amortización: %1").arg(line.SisCalculo)
           + CliSolicPrestamoUnit::CrLf
           + QStringLiteral("Rango de cuotas: %1 a %2").arg(line.CuotaMin).arg(line.CuotaMax) + CliSolicPrestamoUnit::CrLf
           + QStringLiteral("Rango de capital: %1 a %2").arg(FormatCurr(money, line.CapMin), FormatCurr(money, line.CapMax));
}

int TdlgCliSolicPrestamo::GetLinea() const { return ComboKey(cbLineas); }

int TdlgCliSolicPrestamo::GetTasaIntDetID() const { return ComboKey(cbTasasInt); }

// The percentage of the chosen rate row, or 0 when no rate is chosen or found. Locate moves the
// cursor of the rates list.
double TdlgCliSolicPrestamo::GetTasaPorc() const
{
    using namespace CliSolicPrestamoUnit;
    TFBClientDataSet& rates = list("tbLineaTasasIntDet");
    const int row = GetTasaIntDetID();
    if (!rates.Active() || row <= 0 || !rates.Locate(QStringLiteral("TASAS_INT_DET_ID"), row))
        return 0;
    return fieldOf(rates, "PORC_TASA")->AsFloat();
}

// Zero stands for a closed dataset and an empty amount alike, so callers only need to test that
// the result is above zero.
Currency TdlgCliSolicPrestamo::GetCapital() const
{
    const TField* capital = DataSet() && DataSet()->Active() ? DataSet()->FindField(QStringLiteral("IMP_SOLICITADO"))
                                                             : nullptr;
    return capital && !capital->IsNull() ? capital->AsCurrency() : Currency();
}

// A new client starts the figures over: the inputs are unlocked, the plan is cleared and the
// amounts and installments go back to zero. The fields are written only while the voucher is being
// edited.
void TdlgCliSolicPrestamo::clienteCambiadoSolic()
{
    using namespace CliSolicPrestamoUnit;
    for (QWidget* box : std::initializer_list<QWidget*>{cbLineas, edImporte, edCuotas})
        box->setEnabled(true);
    LimpiarCalculoSolic();
    if (!editing())
        return;
    TFBClientDataSet& cbte = *DataSet();
    PaintOutOfLimits(edImporte, false);
    PaintOutOfLimits(edCuotas, false);
    // Only positive amounts are reset, so a field that is still null stays null instead of
    // becoming zero.
    for (const char* name : {"IMP_SOLICITADO", "IMP_DOCUMENTADO"})
        if (!fieldOf(cbte, name)->IsNull() && fieldOf(cbte, name)->AsCurrency() > Currency())
            fieldOf(cbte, name)->SetAsCurrency(Currency());
    if (integer(cbte, "CUOTAS") > 0)
        fieldOf(cbte, "CUOTAS")->SetAsInteger(0);
}

// Due date = issue date + the line's DiasPreAprob. Issued on 10 March with 15 days, the request
// falls due on 25 March; with no line it falls due on 10 March.
void TdlgCliSolicPrestamo::vencimientoSolicitud()
{
    using namespace CliSolicPrestamoUnit;
    TFBClientDataSet& cbte = *DataSet();
    const TField* emision = fieldOf(cbte, "FEC_EMISION");
    if (emision->IsNull())
        return;
    const int days = m_linea ? m_linea->DiasPreAprob : 0;
    fieldOf(cbte, "FEC_VENC")->SetAsDateTime(emision->AsDateTime().addDays(days));
}

// Reloads the rates of the chosen line and, while editing, everything derived from it: the rate in
// force, the first due date, the hint, the limits and the request's due date. With no line chosen
// these choices are emptied and the rate is locked.
void TdlgCliSolicPrestamo::lineaCambiada()
{
    using namespace CliSolicPrestamoUnit;
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active())
        return;
    const int line = GetLinea();
    TFBClientDataSet& rates = list("tbLineaTasasIntDet");
    OpenLineaTasas(rates, line);
    cbTasasInt->RefreshList();
    if (editing()) {
        edTasaPorc->clear();
        if (line <= 0) {
            cbTasasInt->SetEditValue(Variant());
            cbTasasInt->setEnabled(false);
            fieldOf(*cbte, "LN_CRED_ID")->Clear();
            m_linea.reset();
        } else {
            fieldOf(*cbte, "LN_CRED_ID")->SetAsInteger(line);
            cbTasasInt->setEnabled(true);
            edTasaPorc->setText(
                SelectTasaVigente(cbTasasInt, rates, line, fieldOf(*cbte, "FEC_EMISION")->AsDateTime()));
            // This call also loads the new line into m_linea, which lineaHint and
            // vencimientoSolicitud read directly, so it must come before both.
            m_fecPrimerVenc = linea()->GetFecPrimerVenc();
            cbLineas->setToolTip(lineaHint());
            colorearLimites();
        }
        vencimientoSolicitud();
    }
    // Comes last and also when not editing, since a plan made with the former line no longer
    // applies.
    LimpiarCalculoSolic();
}

void TdlgCliSolicPrestamo::tasaCambiada()
{
    using namespace CliSolicPrestamoUnit;
    TFBClientDataSet& rates = list("tbLineaTasasIntDet");
    const int row = GetTasaIntDetID();
    edTasaPorc->setText(TasaPorcText(rates, row));
    // Recalculates only when amount, installments and rate are all present. Without the test on
    // the row, clearing the rate would raise the "select a rate" error of CalcularSolicitud.
    if (DataSet() && integer(*DataSet(), "CUOTAS") > 0 && GetCapital() > Currency() && row > 0)
        CalcularSolicitud();
}

// Passes a new issue date to the cached line, whose first due date depends on it, and moves the
// request's due date along.
void TdlgCliSolicPrestamo::fecEmisionCambiada()
{
    using namespace CliSolicPrestamoUnit;
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active() || !editing() || fieldOf(*cbte, "FEC_EMISION")->IsNull())
        return;
    if (m_linea && m_linea->LnCredID > 0) {
        m_linea->Fecha = fieldOf(*cbte, "FEC_EMISION")->AsDateTime();
        m_fecPrimerVenc = m_linea->GetFecPrimerVenc();
        // A plan already on screen has installments dated from the former first due date, so it is
        // cleared and must be calculated again.
        const TFBClientDataSet& plan = *MDC().tbAyudasDet;
        if (plan.Active() && !plan.IsEmpty())
            LimpiarCalculoSolic();
    }
    // Recomputed from the issue date each time, never from an earlier due date.
    vencimientoSolicitud();
}

// Marks the amount and the installments against the chosen line's limits. Without a line it
// returns and leaves the present marks alone.
void TdlgCliSolicPrestamo::colorearLimites()
{
    TLineaCredito* line = linea();
    if (!line || !DataSet() || !DataSet()->Active())
        return;
    ColorLineLimits(*line, edImporte, GetCapital(), edCuotas, CliSolicPrestamoUnit::integer(*DataSet(), "CUOTAS"));
}

// Reports the marks left by the last colorearLimites, not the current values, so repaint before
// asking.
bool TdlgCliSolicPrestamo::fueraDeLimites() const
{
    return PaintedOutOfLimits(edImporte) || PaintedOutOfLimits(edCuotas);
}

void TdlgCliSolicPrestamo::LimpiarCalculoSolic()
{
    if (!DataSet() || !DataSet()->Active() || !MDC().tbAyudasDet->Active())
        return;
    ClearAidComputation(DataSet());
    edCuotaProm->setText(AidAmountText(Currency()));
}

// Calculates the concepts, the installment plan and the totals from what is entered. A due date
// before the issue date or a missing rate raises an error; a missing amount, installment count or
// line just returns, leaving the present figures. Equal dates are accepted.
void TdlgCliSolicPrestamo::CalcularSolicitud()
{
    using namespace CliSolicPrestamoUnit;
    TFBClientDataSet& cbte = *DataSet();
    const TField* emision = fieldOf(cbte, "FEC_EMISION");
    const TField* venc = fieldOf(cbte, "FEC_VENC");
    if (!emision->IsNull() && !venc->IsNull() && emision->AsDateTime() > venc->AsDateTime())
        RaiseCliError(QStringLiteral(
            "La fecha de vencimiento de la solicitud no puede ser menor que la fecha de emisión del comprobante"));
    if (GetTasaIntDetID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una tasa de servicio para efectuar los cálculos."));
    const int cuotas = integer(cbte, "CUOTAS");
    if (GetCapital() <= Currency() || cuotas <= 0 || GetLinea() <= 0)
        return;
    const int decimals = GetCantDec();
    // The concepts of this line and capital must be loaded first: CapitalDocumentado below
    // receives nothing but the capital.
    m_calc->CargarConceptos(GetLinea(), GetCapital(), decimals);
    keepEditing();
    fieldOf(cbte, "IMP_DOCUMENTADO")->SetAsCurrency(m_calc->CapitalDocumentado(GetCapital()));
    TAyudaEconPlan plan;
    plan.FecEmision = emision->AsDateTime();
    // Kept up to date by lineaCambiada and fecEmisionCambiada; it is not worked out again here.
    plan.FecPrimerVenc = m_fecPrimerVenc;
    plan.Capital = GetCapital();
    plan.Cuotas = cuotas;
    plan.PorcTasa = GetTasaPorc();
    plan.Decimales = decimals;
    m_calc->GenerarCuotas(*linea(), plan);
    // Interest comes after the installments are generated and before the detail lines are added
    // up, so IMPORTE and the footer total take it in.
    m_calc->AplicarInteres(decimals);
    keepEditing();
    fieldOf(cbte, "IMPORTE")->SetAsCurrency(MDC().tbCbteDet->SumField(QStringLiteral("IMPORTE")));
    MDC().UpdateCbtePieTotal();
    keepEditing();
    edCuotaProm->setText(AidAmountText(TAyudaEconCalc::CuotaPromedio(cuotas)));
}

// Refuses an incomplete or out-of-range request, then fills in the header fields the clerk does
// not type. The base's PostData goes last so that it receives the finished row.
void TdlgCliSolicPrestamo::PostData()
{
    using namespace CliSolicPrestamoUnit;
    TFBClientDataSet& cbte = *DataSet();
    if (GetLinea() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una línea de crédito para efectuar los cálculos."));
    if (GetCapital() <= Currency() || integer(cbte, "CUOTAS") < 1)
        RaiseCliError(QStringLiteral("Debe ingresar datos requeridos "));
    // Repainted here because fueraDeLimites trusts the marks, which may predate the values now in
    // the fields.
    colorearLimites();
    if (fueraDeLimites())
        RaiseCliError(QStringLiteral("Los datos ingresados están fuera de los parámetros de la línea."));
    // Calculated again even if the clerk already did so, since the amount or the installments may
    // have changed afterwards. A missing rate stops the save here.
    CalcularSolicitud();
    fieldOf(cbte, "SALDO")->SetAsCurrency(Currency());
    fieldOf(cbte, "COND_VTA_ID")->SetAsInteger(GetCondVtaId());
    TFBClientDataSet& rates = list("tbLineaTasasIntDet");
    // The list is searched by the key of the chosen row, TASAS_INT_DET_ID, but the header stores
    // that row's TASAS_INT_ID, a different key.
    if (rates.Active() && rates.Locate(QStringLiteral("TASAS_INT_DET_ID"), GetTasaIntDetID())
        && integer(rates, "TASAS_INT_ID") > 0)
        fieldOf(cbte, "TASA_INT_ID")->SetAsInteger(integer(rates, "TASAS_INT_ID"));
    fieldOf(cbte, "PORC_INTERES")->SetAsFloat(GetTasaPorc());
    if (frmPersonal->PersonalID() > 0)
        fieldOf(cbte, "PERSONAL_ID")->SetAsInteger(frmPersonal->PersonalID());
    fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(GetCbteEstId());
    TdlgCustomCbteCli::PostData();
}

// Replaces the request's installment rows with one row per installment of the calculated plan.
void TdlgCliSolicPrestamo::copiarCuotasSolic()
{
    using namespace CliSolicPrestamoUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& rows = *mdc.tbCbteCuota;
    // Emptied first, so a second attempt after a failed save does not add the installments twice.
    EmptyRows(rows);
    const Variant request = fieldOf(*mdc.tbCbte, "CBTE_ID")->Value();
    TClientDataSet plan;
    // The clone shares the plan's rows but has its own cursor, so walking it does not move the one
    // the grid shows.
    plan.CloneCursor(mdc.tbAyudasDet, true);
    for (plan.First(); !plan.Eof(); plan.Next()) {
        rows.Append();
        fieldOf(rows, "CBTE_ID")->SetValue(request);
        fieldOf(rows, "NRO_CUOTA")->SetValue(fieldOf(plan, "NRO_CUOTA")->Value());
        fieldOf(rows, "FEC_VENC")->SetValue(fieldOf(plan, "FEC_VENC")->Value());
        // The names cross over here: CAPITAL takes IMP_CAP_REAL, while the plan's IMP_CAP goes to
        // CAPITAL_DOC.
        fieldOf(rows, "CAPITAL")->SetValue(fieldOf(plan, "IMP_CAP_REAL")->Value());
        fieldOf(rows, "CAPITAL_DOC")->SetValue(fieldOf(plan, "IMP_CAP")->Value());
        fieldOf(rows, "IMP_TASA")->SetValue(fieldOf(plan, "IMP_INT")->Value());
        fieldOf(rows, "IMP_GASTOS")->SetValue(fieldOf(plan, "IMP_GASTO")->Value());
        fieldOf(rows, "IMP_IMPTOS")->SetValue(fieldOf(plan, "IMP_IMPTOS")->Value());
        rows.Post();
    }
}

// Saves the header with its installments, then prints. A failed save is thrown on to the caller,
// whereas a failed print is only shown, because the request is already stored.
void TdlgCliSolicPrestamo::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    Handled = true;
    try {
        copiarCuotasSolic();
        // Must precede the packing of the data, which takes the rows of tbCbteVenc as they stand
        // at that moment.
        mdc.BuildCbteVenc(*mdc.tbCbte);
        TCbteData data;
        data[0] = mdc.tbCbteDatos->DataWithRows();
        data[8] = mdc.tbCbteVenc->DataWithRows();
        mdc.SaveCbte({mdc.tbCbte, mdc.tbCbteCuota}, data);
    } catch (...) {
        // Puts the header back in edit mode after a failed save so the clerk can correct it and
        // try again; the error itself still goes up.
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
    TdlgCustomCbteCli::ApplyData(Handled);
    // Without a voucher number there is nothing to print.
    if (CbteID() <= 0)
        return;
    try {
        MDR().PrintCbteReports(CbteID(), true);
    } catch (...) {
        // The request is saved: the clerk reads why it did not print and reprints it later.
        MsgError(ExceptionMessage(std::current_exception()));
    }
}

// Locks the header and the pages so nothing can be changed during the save; AfterSave unlocks
// them.
void TdlgCliSolicPrestamo::BeforeSave()
{
    pnlCbteHeader->setEnabled(false);
    pcSolic->setEnabled(false);
}

void TdlgCliSolicPrestamo::AfterSave()
{
    TdlgCustomCbteCli::AfterSave();
    pnlCbteHeader->setEnabled(true);
    pcSolic->setEnabled(true);
}

#include "moc_uCliSolicPrestamo.cpp"
