/*
 * Enters a loan that is already running: from the instalment count, the next one due, the
 * instalment amount and the first due date it rebuilds the remaining plan and saves it as a
 * voucher. Choosing a member opens the agreements and credit lines, and choosing either of those
 * can discard a plan already computed. Calcular loads the concepts, generates the instalments in
 * tbAyudasDet and fills the footer. PostData runs it again, completes the header and has TCbteAux
 * generate the vouchers that ApplyData saves. The datasets belong to shared modules, so BeforeShow
 * and AfterShow clear what an earlier use left there.
 */
#include "qntrcli/credit/uCliCbteMigracion.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/AidDialogParts.h"
#include "qntrcli/credit/CreditFields.h"
#include "qntrcli/credit/CreditGrids.h"
#include "qntrcli/credit/uAyudaEconCalc.h"
#include "qntrcli/credit/uAyudaEconControls.h"
#include "qntrcli/credit/uCbteAux.h"
#include "qntrcli/credit/uCbteAuxView.h"
#include "qntrcli/credit/uCbteConceptos.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/KeyControl.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QScopeGuard>

namespace CliCbteMigracionUnit {

using namespace BoundControls;
using CreditFields::ControlsOff;

// A migrated loan stands as granted: it needs no approval.
constexpr int Granted = 5;

TFBClientDataSet& list(const char* name) { return *RequireModule<TMDL>().List(QLatin1String(name)); }

TField* fieldOf(const TClientDataSet& dataSet, const char* name) { return dataSet.FieldByName(QLatin1String(name)); }

// Returns 0 both for a null and for a field the dataset lacks, so callers treat 0 as no key.
int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

Currency amount(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsCurrency() : Currency();
}

// A box's whole number; -1 when it does not read as one.
int boxNumber(const TTextEdit* box)
{
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace CliCbteMigracionUnit

// Builds the instalments from Proxima to Cuotas inclusive and spreads Conceptos evenly over them.
// With 12 instalments, the next one 4, 1000.00 each and 90.00 of concepts, 9 rows remain, numbered
// 4 to 12, each with a charge of 10.00 and a total of 1010.00.
QList<TCuotaMigrada> CuotasMigracion(int Cuotas, int Proxima, Currency Cuota, TDateTime PrimerVenc,
                                     Currency Conceptos)
{
    using namespace CliCbteMigracionUnit;
    QList<TCuotaMigrada> rows;
    const int remaining = Cuotas - Proxima + 1;
    // A next instalment beyond the last gives an empty plan; returning here also keeps the
    // division below from a zero divisor.
    if (remaining <= 0)
        return rows;
    const Currency charge = Conceptos / qint64(remaining);
    for (int k = Proxima; k <= Cuotas; ++k) {
        TCuotaMigrada row;
        // If the first date is 31 January, the second row falls on the last day of February and
        // the third on 31 March.
        row.NroCuota = k;
        // Always counted from the first date, so a 31st comes back after a short month.
        row.FecVenc = PrimerVenc.addMonths(k - Proxima);
        row.ImpCap = Cuota;
        row.ImpGasto = charge;
        row.TotCuota = Cuota + charge;
        rows.append(row);
    }
    return rows;
}

TdlgCliCbteMigracion::TdlgCliCbteMigracion(QWidget* owner)
    : TdlgCustomCbteCli(owner)
{
    createControls();
}

TdlgCliCbteMigracion::~TdlgCliCbteMigracion() = default;

void TdlgCliCbteMigracion::createControls()
{
    using namespace CliCbteMigracionUnit;
    TMDC& mdc = MDC();
    // Created without a dataset, because the boxes below need a source to bind to; FormCreate
    // attaches tbCbte to it later.
    m_dsCbte = SourceOf(*this, QStringLiteral("dsCbte"), nullptr);
    cbConvCli = AidDialogParts::ClientAgreements(*this, QStringLiteral("cbConvCli"), pnlCbteHeader);
    auto* header = qobject_cast<QGridLayout*>(pnlCbteHeader->layout());
    const int row = header->rowCount();
    header->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Convenio :"), cbConvCli), row, 0);
    header->addWidget(cbConvCli, row, 1);
    QObject::connect(cbConvCli, &QComboBox::activated, this, [this] { convenioCambiado(); });
    QObject::connect(edFecEmision, &QLineEdit::editingFinished, this, [this] { checkFecVenc(); });
    // The due dates of the plan are counted from this box, so a plan already computed is dropped
    // when the box is left. The warning colour is refreshed in either case.
    QObject::connect(edFecVencimiento, &QLineEdit::editingFinished, this, [this] {
        if (GetLinea() > 0 && hayCuotas())
            ResetCalculo();
        checkFecVenc();
    });

    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    pcMigracion = CreateComponent<TPageControl>(QStringLiteral("pcMigracion"), ClientArea());
    area->insertWidget(1, pcMigracion, 1);
    tsDatos = new TTabSheet(pcMigracion, QStringLiteral("Datos"));
    tsDatos->setObjectName(QStringLiteral("tsDatos"));
    auto* datos = new QGridLayout(tsDatos);
    edCuotas = Bound<TDBTextEdit>(*this, QStringLiteral("edCuotas"), tsDatos, m_dsCbte, "CUOTAS");
    edProxCuota = CreateComponent<TTextEdit>(QStringLiteral("edProxCuota"), tsDatos);
    edPCuota = CreateComponent<TTextEdit>(QStringLiteral("edPCuota"), tsDatos);
    edCuotaFinal = CreateComponent<TTextEdit>(QStringLiteral("edCuotaFinal"), tsDatos);
    edNroCbte = Bound<TDBTextEdit>(*this, QStringLiteral("edNroCbte"), tsDatos, m_dsCbte, "NRO_CBTE");
    edNroCbte->setToolTip(QStringLiteral("Nro. Solicitud original"));
    cbLineas = CreateComponent<TLookupComboBox>(QStringLiteral("cbLineas"), tsDatos);
    cbLineas->SetListSource(SourceOf(*this, QStringLiteral("dsConvLnCred"), &list("tbConvLnCred")));
    cbLineas->SetKeyFieldNames(QStringLiteral("LN_CRED_ID"));
    cbLineas->SetListFieldNames(QStringLiteral("LN_DESCRIPCION"));
    edImpSolicitado =
        Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImpSolicitado"), tsDatos, m_dsCbte, "IMP_SOLICITADO");
    edImpSolicitado->setToolTip(QStringLiteral("Importe Solicitado original"));
    edAPagarMes = CreateComponent<TTextEdit>(QStringLiteral("edAPagarMes"), tsDatos);
    edDeudaFuturo = CreateComponent<TTextEdit>(QStringLiteral("edDeudaFuturo"), tsDatos);
    edTotal = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edTotal"), tsDatos, m_dsCbte, "IMPORTE");
    // These four show results of the computation and are not typed into.
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{edCuotaFinal, edAPagarMes, edDeudaFuturo, edTotal})
        box->setReadOnly(true);
    const std::pair<const char*, QWidget*> boxes[] = {
        {"Cuotas :", edCuotas},         {"Próxima Cuota :", edProxCuota},    {"Importe de Cuotas :", edPCuota},
        {"Cuota Final :", edCuotaFinal}, {"Referencia :", edNroCbte},          {"Línea de Crédito :", cbLineas},
        {"Imp. Solicitado :", edImpSolicitado}, {"A pagar en el mes :", edAPagarMes},
        {"Deuda a Futuro :", edDeudaFuturo},     {"Total a Pagar :", edTotal}};
    // Two boxes go on each grid row, each with its label to the left: place 5 lands on row 2,
    // label in column 2 and box in column 3.
    int place = 0;
    for (const auto& [caption, box] : boxes) {
        datos->addWidget(BuddyLabel(tsDatos, QString::fromUtf8(caption), box), place / 2, (place % 2) * 2);
        datos->addWidget(box, place / 2, (place % 2) * 2 + 1);
        ++place;
    }
    tvCuotas = CreateComponent<GridTableView>(QStringLiteral("tvCuotas"), tsDatos);
    tvCuotas->SetDataSource(SourceOf(*this, QStringLiteral("dsAyudasDet"), mdc.tbAyudasDet));
    tvCuotas->SetColumns(AidPlanColumns());
    tvCuotas->SetFooterVisible(true);
    // Rounds up to the first free row, for an odd count of boxes too: the ten above fill rows 0 to
    // 4 and the plan goes on row 5, across all four columns.
    datos->addWidget(tvCuotas, (place + 1) / 2, 0, 1, 4);
    datos->setRowStretch((place + 1) / 2, 1);

    AidDialogParts::CreateConceptsPage(*this, *pcMigracion, QStringLiteral("tvConceptos"), tsConceptos, tvConceptos);
    SetTabCaptionNumbers(pcMigracion, 1);

    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(SourceOf(*this, QStringLiteral("dsCbtePie"), mdc.tbCbtePie));
    tvCbtePie->SetColumns(AidPieColumns());

    QObject::connect(cbLineas, &QComboBox::activated, this, [this] { lineaCambiada(); });
    // The typed count must reach the record first, because Cuotas() reads the CUOTAS field and not
    // the box.
    QObject::connect(edCuotas, &QLineEdit::returnPressed, this, [this] {
        edCuotas->DataBinding()->UpdateRecord();
        CuotasEnter();
    });
    // An empty box is parsed as zero, and the text is rewritten with the two-decimal rounding that
    // Cuota() also applies, so the screen shows the amount used.
    QObject::connect(edPCuota, &QLineEdit::editingFinished, this, [this] {
        const Currency typed = Currency::parse(edPCuota->text().trimmed().isEmpty() ? u"0"_qs : edPCuota->text());
        edPCuota->setText(RoundDecimals(2, typed).toString());
    });

    acCalcular = ShortcutAction(*this, QStringLiteral("acCalcular"), QStringLiteral("Calcular"), QKeySequence(Qt::Key_F5));
    acCalcular->SetOnExecute([this](TAction&) { Calcular(); });
    acCalcular->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(editing()); });
    acGenCuotas = CreateAction(QStringLiteral("acGenCuotas"), QStringLiteral(" Generar Cuotas"));
    acGenCuotas->SetHint(QStringLiteral("Ver cuotas tal como se guardarán (SysAdmin)"));
    acGenCuotas->SetOnExecute([this](TAction&) { GenerarCuotasView(); });
    acGenCuotas->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(hayCuotas()); });
    AddCommandButton(acGenCuotas);
}

void TdlgCliCbteMigracion::FormCreate()
{
    using namespace CliCbteMigracionUnit;
    TdlgCustomCbteCli::FormCreate();
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    m_dsCbte->SetDataSet(mdc.tbCbte);
    // convenioAplicado receives the agreement's article and price through the second callback and
    // regenerates the plan with them.
    OnClienteChange = [this](TdlgCustomCbteCli&) { clienteCambiado(); };
    OnConvenio = [this](TdlgCustomCbteCli&, int ArtID, Currency Price) { convenioAplicado(ArtID, Price); };
    PlaceAidFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie);
    acGenCuotas->SetVisible(::UserSession().IsSysAdmin());
    // Enter in the instalments computes instead of moving on.
    KeyControl()->Exclude(edCuotas);
    SetFullWorkArea(true);
}

void TdlgCliCbteMigracion::InitForm()
{
    using namespace CliCbteMigracionUnit;
    TdlgCustomCbteCli::InitForm();
    // Built for the current PrcID on each opening and released in AfterShow. loadConceptos and
    // Calcular use it without a null test, so they may run only between the two.
    m_conceptos = std::make_unique<TCbteConceptos>(PrcID);
    m_conceptos->Conceptos = MDC().tbCbteDet;
    m_conceptos->Impuestos = MDC().tbCbteDetImpto;
}

bool TdlgCliCbteMigracion::editing() const { return VoucherEditing(DataSet()); }

void TdlgCliCbteMigracion::keepEditing() { KeepVoucherEditing(DataSet()); }

bool TdlgCliCbteMigracion::hayCuotas() const
{
    using namespace CliCbteMigracionUnit;
    const TFBClientDataSet& plan = *MDC().tbAyudasDet;
    return plan.Active() && !plan.IsEmpty();
}

int TdlgCliCbteMigracion::GetLinea() const { return ComboKey(cbLineas); }
// Text that is not a whole number gives -1, which Calcular refuses together with 0.
int TdlgCliCbteMigracion::Proxima() const { return CliCbteMigracionUnit::boxNumber(edProxCuota); }
int TdlgCliCbteMigracion::Cuotas() const
{
    using namespace CliCbteMigracionUnit;
    return DataSet() && DataSet()->Active() ? integer(*DataSet(), "CUOTAS") : 0;
}
Currency TdlgCliCbteMigracion::Cuota() const
{
    using namespace CliCbteMigracionUnit;
    return edPCuota->text().trimmed().isEmpty() ? Currency() : RoundDecimals(2, Currency::parse(edPCuota->text()));
}

// Keeps the last credit line loaded and builds a new one only when another key is chosen. Returns
// null when no line is chosen. The dialog owns the object, so the pointer is good only until the
// choice changes or m_linea is reset.
TLineaCredito* TdlgCliCbteMigracion::linea()
{
    using namespace CliCbteMigracionUnit;
    const int id = GetLinea();
    if (id <= 0)
        return nullptr;
    if (!m_linea || m_linea->LnCredID != id)
        m_linea = std::make_unique<TLineaCredito>(id);
    return m_linea.get();
}

void TdlgCliCbteMigracion::BeforeShow()
{
    using namespace CliCbteMigracionUnit;
    TMDC& mdc = MDC();
    pcMigracion->SetActivePage(tsDatos);
    if (frmCta)
        frmCta->setEnabled(true);
    // Agreement and credit line stay locked until a member is chosen; clienteCambiado unlocks
    // them.
    cbConvCli->setEnabled(false);
    cbLineas->SetEditValue(Variant());
    cbLineas->setEnabled(false);
    m_linea.reset();
    ReopenCbteNuevo(*mdc.tbCbte);
    TdlgCustomCbteCli::BeforeShow();
    // Plan and generated vouchers of an earlier use are closed here, so hayCuotas() is false until
    // the first computation.
    mdc.tbAyudasDet->Close();
    mdc.tbCbteAux->Close();
    list("tbCliConvenio").Close();
    list("tbConvLnCred").Close();
    TFBClientDataSet& cbte = *DataSet();
    fieldOf(cbte, "CBTEDEF_ID")->SetAsInteger(CbteDef->CbteDefID);
    // The first due date starts equal to the issue date, which checkFecVenc accepts without a
    // warning.
    if (const TField* emision = fieldOf(cbte, "FEC_EMISION"); !emision->IsNull())
        fieldOf(cbte, "FEC_VENC")->SetAsDateTime(emision->AsDateTime());
    // Starts at the first instalment, so unless changed the whole loan is still to be paid.
    edProxCuota->setText(QStringLiteral("1"));
    edPCuota->clear();
    edCuotaFinal->clear();
    edAPagarMes->clear();
    edDeudaFuturo->clear();
    cbConvCli->SetEditValue(Variant());
    // Both figures are members that outlive one use of the dialog; a left-over amount would enter
    // the next footer.
    m_cptosCuota = m_cptosFinanciados = Currency();
    memNota()->clear();
    checkFecVenc();
}

void TdlgCliCbteMigracion::AfterShow()
{
    using namespace CliCbteMigracionUnit;
    TMDC& mdc = MDC();
    m_linea.reset();
    for (TFBClientDataSet* rows : {mdc.tbAyudasDet, mdc.tbCbteAux}) {
        // Rows are removed only from an open dataset; closing then follows either way.
        if (rows->Active())
            EmptyRows(*rows);
        rows->Close();
    }
    mdc.tbCbteGtias->Close();
    mdc.tbCbte->Close();
    TFBClientDataSet& lines = list("tbConvLnCred");
    // The list is shared through the data module, so the conditions of this dialog's last query
    // are taken off before it is closed.
    lines.ClearConditions();
    lines.Close();
    TdlgCustomCbteCli::AfterShow();
    // Released after the base class has finished, as the counterpart of InitForm.
    m_conceptos.reset();
}

// ---- member, agreement, line --------------------------------------------------------------

void TdlgCliCbteMigracion::clienteCambiado()
{
    using namespace CliCbteMigracionUnit;
    cbConvCli->setEnabled(true);
    cbLineas->setEnabled(true);
    if (frmCta)
        frmCta->SetReadOnly(false);
    // A plan computed for the previous member must not stay beside the new one.
    ResetCalculo();
    TFBClientDataSet& agreements = ReloadClientAgreements(*cbConvCli, EntidadID);
    if (agreements.IsEmpty()) {
        openLineas(-1);
        TFBClientDataSet& lines = list("tbConvLnCred");
        // With no agreement and exactly one credit line there is nothing to choose, so it is
        // picked for the clerk; with several the box is left to them.
        if (editing() && lines.RecordCount() == 1) {
            lines.First();
            elegirLinea(integer(lines, "LN_CRED_ID"));
        }
        return;
    }
    // Opens the lines that go without an agreement first; if one of the member's own agreements is
    // then chosen, convenioCambiado opens them again for it.
    openLineas(-1);
    if (ChooseOwnAgreement(*cbConvCli, agreements, DataSet()))
        convenioCambiado();
}

// A ConvID of -1 asks for the lines without an agreement. The combo is refreshed afterwards,
// because its rows come from the list just reopened.
void TdlgCliCbteMigracion::openLineas(int ConvID)
{
    using namespace CliCbteMigracionUnit;
    OpenLineasConvenio(list("tbConvLnCred"), CbteDef->CbteDefID, ConvID, QString());
    cbLineas->RefreshList();
}

// Setting the combo from code does not send Qt's activated signal, so lineaCambiada is called by
// hand to carry the key into the voucher.
void TdlgCliCbteMigracion::elegirLinea(int LnCredID)
{
    using namespace CliCbteMigracionUnit;
    cbLineas->SetEditValue(LnCredID);
    lineaCambiada();
}

// Handles both the removal and the choice of an agreement. Without one, the old agreement's
// concept and key are taken out of the voucher and the general lines are offered. With one, its
// key is stored and its own lines are opened. In both cases a line may be picked at once through
// elegirLinea.
void TdlgCliCbteMigracion::convenioCambiado()
{
    using namespace CliCbteMigracionUnit;
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active())
        return;
    const int conv = ComboKey(cbConvCli);
    TFBClientDataSet& lines = list("tbConvLnCred");
    if (conv <= 0) {
        TFBClientDataSet& agreements = list("tbCliConvenio");
        TFBClientDataSet& concepts = *MDC().tbCbteDet;
        // The article of the agreement row the list stands on identifies the concept line to take
        // out; 0 means there is none to look for.
        const int article = agreements.Active() ? integer(agreements, "ART_ID") : 0;
        if (article > 0 && concepts.Locate(QStringLiteral("ART_ID"), article)) {
            const int kind = integer(concepts, "ART_CLASIF_ID");
            // Concepts of class 1 or 2 stay even when they carry the agreement's article.
            if (kind != 1 && kind != 2)
                concepts.Delete();
        }
        FConvArtID = 0;
        if (editing() && !fieldOf(*cbte, "CONV_CLI_ID")->IsNull())
            fieldOf(*cbte, "CONV_CLI_ID")->Clear();
        openLineas(-1);
        if (editing() && !lines.IsEmpty())
            elegirLinea(integer(lines, "LN_CRED_ID"));
        return;
    }
    if (editing())
        fieldOf(*cbte, "CONV_CLI_ID")->SetAsInteger(conv);
    SetConvCliId(conv);
    openLineas(conv);
    // The former line may not belong to this agreement, so the box is emptied before a new one is
    // looked for.
    cbLineas->SetEditValue(Variant());
    bool chosen = false;
    // A single line is taken as it is; among several, the one with DEFECTO set to S is. If none is
    // marked, the clerk has to choose.
    if (lines.RecordCount() == 1) {
        lines.First();
        chosen = true;
    } else {
        chosen = lines.Locate(QStringLiteral("DEFECTO"), QStringLiteral("S"));
    }
    if (chosen && editing())
        elegirLinea(integer(lines, "LN_CRED_ID"));
}

// Copies the chosen key into the voucher, or clears the field when nothing is chosen. An existing
// plan is then discarded, since its concepts were loaded for the previous line.
void TdlgCliCbteMigracion::lineaCambiada()
{
    using namespace CliCbteMigracionUnit;
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active())
        return;
    if (editing()) {
        if (GetLinea() > 0)
            fieldOf(*cbte, "LN_CRED_ID")->SetAsInteger(GetLinea());
        else
            fieldOf(*cbte, "LN_CRED_ID")->Clear();
    }
    if (hayCuotas())
        ResetCalculo();
}

void TdlgCliCbteMigracion::checkFecVenc()
{
    using namespace CliCbteMigracionUnit;
    if (!DataSet() || !DataSet()->Active())
        return;
    const TField* emision = fieldOf(*DataSet(), "FEC_EMISION");
    const TField* venc = fieldOf(*DataSet(), "FEC_VENC");
    // A warning only: an old loan may well be overdue.
    const bool before = !emision->IsNull() && !venc->IsNull() && venc->AsDateTime() < emision->AsDateTime();
    // Issued on 10 March and first due on 5 March paints the box; equal dates do not. The same
    // call also removes the colour and the hint once the dates are in order.
    PaintOutOfLimits(edFecVencimiento, before);
    edFecVencimiento->setToolTip(before ? QStringLiteral("Advertencia: la fecha de primer vencimiento es menor que la "
                                                         "fecha de emisión.")
                                        : QString());
}

void TdlgCliCbteMigracion::CuotasEnter()
{
    using namespace CliCbteMigracionUnit;
    // Equality is allowed: instalment 12 of 12 leaves one to pay, while 13 of 12 is refused.
    // Unreadable text gives -1, passes here and is refused in Calcular.
    if (Proxima() > Cuotas())
        RaiseCliError(QStringLiteral("La próxima cuota no puede superar la cantidad de cuotas."));
    Calcular();
}

// ---- the computation ----------------------------------------------------------------------

void TdlgCliCbteMigracion::ResetCalculo()
{
    // Without a plan there is nothing to undo, so the voucher is not touched.
    if (!hayCuotas())
        return;
    ClearAidComputation(DataSet());
    for (TTextEdit* box : {edCuotaFinal, edAPagarMes, edDeudaFuturo})
        box->setText(AidAmountText(Currency()));
}

void TdlgCliCbteMigracion::loadConceptos()
{
    using namespace CliCbteMigracionUnit;
    TCbteConceptos& concepts = *m_conceptos;
    // The inputs have to be set before LoadConceptos and its results read after it. Interest is
    // zero and taxes are switched off, in line with the zeros generarCuotas writes to IMP_INT and
    // IMP_IMPTOS.
    concepts.LnCredID = GetLinea();
    concepts.Capital = Capital();
    concepts.Interes = Currency();
    concepts.Decimales = GetCantDec();
    concepts.CalcImptos = false;
    concepts.LoadConceptos();
    m_cptosFinanciados = concepts.CptosFinanciados;
    m_cptosCuota = concepts.CptosCuota;
    // The documented capital can be written only into a record in edit state, so that state is
    // renewed after the concepts are loaded.
    keepEditing();
    if (editing())
        fieldOf(*DataSet(), "IMP_DOCUMENTADO")->SetAsCurrency(concepts.CapitalDocumentado);
}

void TdlgCliCbteMigracion::generarCuotas()
{
    using namespace CliCbteMigracionUnit;
    // Relies on m_cptosCuota and m_cptosFinanciados, so loadConceptos must have run before. With
    // nothing left to pay it returns and leaves the old plan as it was.
    if (Restantes() <= 0 || !DataSet())
        return;
    TFBClientDataSet& plan = *MDC().tbAyudasDet;
    const QList<TCuotaMigrada> rows = CuotasMigracion(Cuotas(), Proxima(), Cuota(),
                                                      fieldOf(*DataSet(), "FEC_VENC")->AsDateTime(),
                                                      m_cptosCuota + m_cptosFinanciados);
    // Holds back the bound controls while the rows are written; it lasts until the method ends.
    const ControlsOff off(plan);
    TAyudaEconCalc::RecrearPlan();
    for (const TCuotaMigrada& row : rows) {
        plan.Append();
        fieldOf(plan, "NRO_CUOTA")->SetAsInteger(row.NroCuota);
        fieldOf(plan, "FEC_VENC")->SetAsDateTime(row.FecVenc);
        fieldOf(plan, "IMP_CAP")->SetAsCurrency(row.ImpCap);
        // With no interest, capital, real capital and instalment are the same amount. Only the
        // charge is added in TOT_CUOTA, and SALDO starts at that total because the whole
        // instalment is owed.
        fieldOf(plan, "IMP_CAP_REAL")->SetAsCurrency(row.ImpCap);
        fieldOf(plan, "IMP_INT")->SetAsCurrency(Currency());
        fieldOf(plan, "IMP_CUOTA")->SetAsCurrency(row.ImpCap);
        fieldOf(plan, "IMP_GASTO")->SetAsCurrency(row.ImpGasto);
        fieldOf(plan, "IMP_IMPTOS")->SetAsCurrency(Currency());
        fieldOf(plan, "TOT_CUOTA")->SetAsCurrency(row.TotCuota);
        fieldOf(plan, "SALDO")->SetAsCurrency(row.TotCuota);
        plan.Post();
    }
    plan.First();
}

void TdlgCliCbteMigracion::Calcular()
{
    using namespace CliCbteMigracionUnit;
    // Only a next instalment below 1 raises. Other missing data just ends the computation, so F5
    // on a half-filled form does nothing, and PostData makes its own checks before it calls this.
    if (Proxima() <= 0)
        RaiseCliError(QStringLiteral("La próxima cuota debe ser mayor o igual a 1."));
    if (Capital() <= Currency() || Restantes() <= 0 || GetLinea() <= 0)
        return;
    // Order matters: the plan spreads the concept amounts that loadConceptos has just stored.
    loadConceptos();
    generarCuotas();
    m_conceptos->Interes = Currency();
    const Currency keep = Currency::fromInt(-1);
    m_conceptos->Recalc(keep, keep, keep);
    keepEditing();
    // With an agreement the footer is not built here: convenioAplicado, the callback for the
    // agreement's price, ends in buildPie itself.
    if (const int conv = ComboKey(cbConvCli); conv > 0)
        SetConvCliId(conv);
    else
        buildPie();
    const int remaining = Restantes();
    // The final instalment is the voucher's total spread over what remains, concepts included,
    // while the two boxes below use the bare instalment. For 9 instalments of 1000.00 and a total
    // of 9090.00 they read 1010.00, 1000.00 and 8000.00.
    edCuotaFinal->setText(AidAmountText(amount(*DataSet(), "IMPORTE") / qint64(remaining)));
    edAPagarMes->setText(AidAmountText(Cuota()));
    edDeudaFuturo->setText(AidAmountText(Cuota() * qint64(remaining - 1)));
}

void TdlgCliCbteMigracion::convenioAplicado(int ArtID, Currency Importe)
{
    using namespace CliCbteMigracionUnit;
    if (GetLinea() <= 0 || Capital() <= Currency() || Restantes() <= 0)
        return;
    // Loading sets m_cptosCuota afresh, so the agreement's price is added once however often this
    // runs. With 90.00 of concepts and a price of 45.00, 135.00 is spread, or 15.00 on each of 9
    // instalments. An ArtID of 0 adds nothing.
    loadConceptos();
    if (ArtID > 0)
        m_cptosCuota += Importe;
    generarCuotas();
    buildPie();
}

void TdlgCliCbteMigracion::buildPie()
{
    using namespace CliCbteMigracionUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& footer = *mdc.tbCbtePie;
    // Emptied first, because the two rows are appended and would otherwise pile up with each
    // computation.
    EmptyRows(footer);
    AddPieRow(footer, 0, QStringLiteral("Capital Documentado"), amount(*DataSet(), "IMP_DOCUMENTADO"));
    AddPieRow(footer, 1, QStringLiteral("Total Conceptos"), m_cptosFinanciados + m_cptosCuota);
    keepEditing();
    // The voucher's amount is the sum of the concept lines less the part SumBorrarItem returns:
    // 9100.00 less 10.00 stores 9090.00.
    const Currency total = mdc.tbCbteDet->SumField(QStringLiteral("IMPORTE"))
                           - SumBorrarItem(mdc.tbCbteDet, QStringLiteral("IMPORTE"));
    if (editing())
        fieldOf(*DataSet(), "IMPORTE")->SetAsCurrency(total);
}

// ---- OK -----------------------------------------------------------------------------------

void TdlgCliCbteMigracion::checkSolicitado()
{
    using namespace CliCbteMigracionUnit;
    // A null amount reads as zero and is refused by the first test.
    const Currency requested = amount(*DataSet(), "IMP_SOLICITADO");
    if (requested <= Currency())
        RaiseCliError(QStringLiteral("Debe ingresar el importe solicitado original."));
    // The capital still to pay may equal the amount first requested but not pass it: 9000.00
    // against 12000.00 goes through.
    if (requested < Capital())
        RaiseCliError(
            QStringLiteral("El importe total del comprobante no puede ser mayor al importe solicitado original."));
}

void TdlgCliCbteMigracion::completarCabecera()
{
    using namespace CliCbteMigracionUnit;
    TFBClientDataSet& cbte = *DataSet();
    // Copies the amount computed last, so Calcular has to run before this; the balance starts at
    // the full total.
    fieldOf(cbte, "SALDO")->SetAsCurrency(amount(cbte, "IMPORTE"));
    fieldOf(cbte, "COND_VTA_ID")->SetAsInteger(GetCondVtaId());
    fieldOf(cbte, "PORC_INTERES")->SetAsFloat(0);
    SetLineaPunitorios(cbte, linea());
}

void TdlgCliCbteMigracion::generarCbtes()
{
    using namespace CliCbteMigracionUnit;
    TMDC& mdc = MDC();
    TCbteAux aux;
    aux.Cbte = mdc.tbCbte;
    aux.Conceptos = mdc.tbCbteDet;
    aux.Impuestos = mdc.tbCbteDetImpto;
    aux.EntID = EntidadID;
    // A dialog without an account frame passes 0; PostData refuses that case before it gets here.
    aux.CtaID = frmCta ? frmCta->CtaID() : 0;
    aux.NroCbte = GetCbteNro();
    aux.AplicaConvenio = false;
    aux.CptosFinanciados = m_cptosFinanciados;
    aux.CDefCuotaID = GetCDefCuotaId();
    aux.Decimales = GetCantDec();
    // The control of the detail sum is asked for only when there are concepts to spread.
    aux.ControlSumDet = m_cptosFinanciados + m_cptosCuota > Currency();
    aux.Execute();
    // The callers may still write to the header, as PostData does with the note, so the record is
    // put back into edit state.
    keepEditing();
}

void TdlgCliCbteMigracion::PostData()
{
    using namespace CliCbteMigracionUnit;
    if (GetLinea() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una línea de crédito para efectuar los cálculos."));
    // These checks come before Calcular, which would return without a word on the same gaps and
    // leave old figures to be saved.
    checkSolicitado();
    if (Capital() <= Currency() || Restantes() < 1)
        RaiseCliError(QStringLiteral("Faltan ingresar datos requeridos"));
    // The instalment range of the line is not checked: a migrated loan keeps
    // the count it was granted with.
    Calcular();
    // Must follow Calcular, since it copies the new IMPORTE into SALDO.
    completarCabecera();
    if (!frmCta || frmCta->CtaID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una cuenta."));
    TFBClientDataSet& cbte = *DataSet();
    fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(GetCbteEstId());
    // The state from GetCbteEstId holds unless the credit line has zero DiasPreAprob; only then is
    // it replaced by the granted state.
    if (const TLineaCredito* line = linea(); line && line->DiasPreAprob == 0)
        fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(Granted);
    generarCbtes();
    const QString nota = memNota()->toPlainText();
    // An empty note is stored as null and not as an empty text.
    if (nota.isEmpty())
        fieldOf(cbte, "NOTA")->Clear();
    else
        fieldOf(cbte, "NOTA")->SetAsString(nota);
    // Called last, once header, generated vouchers and note are complete.
    TdlgCustomCbteCli::PostData();
}

void TdlgCliCbteMigracion::GenerarCuotasView()
{
    using namespace CliCbteMigracionUnit;
    // Makes the same header and vouchers as PostData and shows them instead of posting. It does
    // not call Calcular, so it shows the plan as last computed, and it does write balance and
    // state into the record being edited.
    checkSolicitado();
    completarCabecera();
    fieldOf(*DataSet(), "CBTE_EST_ID")->SetAsInteger(GetCbteEstId());
    if (const TLineaCredito* line = linea(); line && line->DiasPreAprob == 0)
        fieldOf(*DataSet(), "CBTE_EST_ID")->SetAsInteger(Granted);
    generarCbtes();
    Execute<TdlgCbteAuxView>({});
}

void TdlgCliCbteMigracion::ApplyData(bool& Handled)
{
    using namespace CliCbteMigracionUnit;
    // Set before the base class is called, so that it finds the saving already taken over by
    // SaveCbteAyuda.
    Handled = true;
    SaveCbteAyuda();
    TdlgCustomCbteCli::ApplyData(Handled);
}

#include "moc_uCliCbteMigracion.cpp"
