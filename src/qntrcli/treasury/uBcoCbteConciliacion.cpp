/*
 * Reconciles an account's movements with the bank's statement for a period and saves the result as
 * a voucher. BeforeShow prepares a new voucher or reloads a saved one, Consultar lists the
 * period's movements, and each tick passes through selecChange into the totals and the company's
 * balance. On saving, PostData checks everything, buildConciliaciones turns ticks into movement
 * states, and ApplyData sends voucher, movements and reconciliation rows together. The rows live
 * in the shared TMDC module; m_ticked records which movements the totals include, and m_loading
 * silences the tick hook while code changes rows.
 */
#include "qntrcli/treasury/uBcoCbteConciliacion.h"

#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uCbtePieDebCred.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QScopeGuard>

#include <initializer_list>

namespace BcoCbteConciliacionUnit {

// The first two are states of the voucher, the other four states of a movement. They meet in
// buildConciliaciones: ticks saved under voucher state 11 put their movements in state 5, under 12
// in state 6.
constexpr int Provisional = 11;
constexpr int Definitive = 12;
constexpr int AnnulledMovement = 0;
constexpr int PendingConfirmation = 4;
constexpr int ReconciledProvisionally = 5;
constexpr int ReconciledDefinitively = 6;

TField* fieldOf(TClientDataSet& rows, const char* name) { return rows.FieldByName(QString::fromLatin1(name)); }

void showAmount(TCurrencyEdit* edit, Currency value) { edit->setText(FormatCurr(QStringLiteral(",0.00"), value)); }

} // namespace BcoCbteConciliacionUnit

TdlgBcoCbteConciliacion::TdlgBcoCbteConciliacion(QWidget* owner)
    : TdlgBcoCbteCta(owner)
    , tbCbteEstados(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteEstados")))
{
    using namespace BcoCbteConciliacionUnit;
    using namespace BoundControls;
    TMDC& mdc = MDC();
    tbCbteEstados->SetRemoteServer(&TCustomDM::Find<TMDL>()->shcMDL());
    tbCbteEstados->SetProviderName(QStringLiteral("prCbteEstados"));
    tbCbteEstados->SetFetchOnDemand(false);
    dsCbteEstados = SourceOf(*this, QStringLiteral("dsCbteEstados"), tbCbteEstados);
    dsCtasMovConc = SourceOf(*this, QStringLiteral("dsCtasMovConc"), mdc.tbCtasMovConc);
    // The state and the bank's balance are bound to the voucher's own row, so what is typed there
    // goes straight into CBTE_EST_ID and IMP_DOCUMENTADO. The dates and the two company balances
    // are plain edits that this class fills and reads itself.
    TDataSource* dsCbte = SourceOf(*this, QStringLiteral("dsCbteConcil"), mdc.tbCbte);

    auto* panel = CreateComponent<QWidget>(QStringLiteral("pnlConciliacion"), ClientArea());
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* filters = new QFormLayout;
    edDesde = CreateComponent<TDateEdit>(QStringLiteral("edDesde"), panel);
    edHasta = CreateComponent<TDateEdit>(QStringLiteral("edHasta"), panel);
    filters->addRow(QStringLiteral("Desde :"), edDesde);
    // The period is listed from here: Enter on "Hasta" goes on to the button.
    btnConsultar = new TButton(panel);
    btnConsultar->setObjectName(QStringLiteral("btnConsultar"));
    auto* until = new QHBoxLayout;
    until->addWidget(edHasta, 1);
    until->addWidget(btnConsultar);
    filters->addRow(QStringLiteral("Hasta :"), until);
    cbEstado = BoundLookup(*this, QStringLiteral("cbEstado"), panel, dsCbte, "CBTE_EST_ID", dsCbteEstados,
                           QStringLiteral("CBTE_EST_ID"), QStringLiteral("CBTE_ESTADO"));
    filters->addRow(QStringLiteral("Estado :"), cbEstado);
    edSaldoBanco = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edSaldoBanco"), panel, dsCbte, "IMP_DOCUMENTADO");
    filters->addRow(QStringLiteral("Saldo Banco :"), edSaldoBanco);
    edSaldoAnterior = CreateComponent<TCurrencyEdit>(QStringLiteral("edSaldoAnterior"), panel);
    edSaldoEmpresa = CreateComponent<TCurrencyEdit>(QStringLiteral("edSaldoEmpresa"), panel);
    for (TCurrencyEdit* edit : {edSaldoAnterior, edSaldoEmpresa})
        edit->SetReadOnly(true);
    filters->addRow(QStringLiteral("Saldo anterior :"), edSaldoAnterior);
    filters->addRow(QStringLiteral("Saldo Empresa :"), edSaldoEmpresa);
    layout->addLayout(filters);
    tvCtasMovConc = CreateComponent<GridTableView>(QStringLiteral("tvCtasMovConc"), panel);
    tvCtasMovConc->SetDataSource(dsCtasMovConc);
    QList<GridColumn> columns{CaptionedColumn("SELEC", "", true, true), CaptionedColumn("FEC_CD", "Fec. Banco", true)};
    columns += CaptionedColumns({{"FEC_MOV", "Fec. Mov."}, {"DESCRIPCION", "Descripción"}, {"Concepto", "Concepto"},
                                 {"ImpCredito", "Créditos"}, {"ImpDebito", "Débitos"}, {"SALDO", "Saldo"},
                                 {"CTAMOV_ESTADO", "Estado"}});
    tvCtasMovConc->SetColumns(columns);
    // Pending confirmation: red, never reconciled.
    tvCtasMovConc->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        if (fieldOf(Row, "CTAMOV_EST_ID")->AsInteger() == PendingConfirmation)
            Style.textColor = QColor(Qt::red);
    });
    layout->addWidget(tvCtasMovConc, 1);
    lbNota = new TLabel(QStringLiteral("NOTA: los movimientos Pend. de Confirmar se muestran en rojo y no se pueden "
                                       "conciliar."),
                        panel);
    lbNota->setObjectName(QStringLiteral("lbNota"));
    layout->addWidget(lbNota);
    // Puts the panel second in the client area with stretch 3. The inherited client layout has to
    // be a QBoxLayout, as any other kind makes the cast null.
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(1, panel, 3);
    WireGridMouse(*tvCtasMovConc, [] { ShowCbteFromDataSet(*MDC().tbCtasMovConc); });

    acQryExec = CreateAction(QStringLiteral("acQryExec"), QStringLiteral("Consultar"));
    acQryExec->SetOnExecute([this](TAction&) { Consultar(); });
    // Without an account there is nothing to list, so the button stays off until the account frame
    // holds an id above zero.
    acQryExec->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmCta->CtaID() > 0); });
    btnConsultar->SetAction(acQryExec);
}

// The voucher's id travels in position 3, where SetParams picks it up. BeforeShow and
// buildConciliaciones take an id of zero or less as a new voucher; they don't look at the mode
// given here.
int TdlgBcoCbteConciliacion::NewConciliacion(int PrcID, int CbteID)
{
    return Execute<TdlgBcoCbteConciliacion>({int(dmInsert), 0, PrcID, CbteID});
}

int TdlgBcoCbteConciliacion::EditConciliacion(int PrcID, int CbteID)
{
    return Execute<TdlgBcoCbteConciliacion>({int(dmEdit), 0, PrcID, CbteID});
}

void TdlgBcoCbteConciliacion::FormCreate()
{
    TdlgBcoCbteCta::FormCreate();
    FillWorkAreaWithRows();
    // From the voucher's date Tab and Enter go through the period, its state
    // and the bank's balance to the movements, before the footer below them.
    QWidget* previous = edFecEmision;
    for (QWidget* next : std::initializer_list<QWidget*>{edDesde, edHasta, btnConsultar, cbEstado, edSaldoBanco,
                                                         tvCtasMovConc}) {
        // A missing date edit only drops the first link of the chain; the rest is still joined in
        // order.
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
}

// The rows outlive the dialog in the data module: the tick hook must not.
void TdlgBcoCbteConciliacion::FormDestroy()
{
    TFBClientDataSet& rows = *MDC().tbCtasMovConc;
    // FindField returns null for an unknown field where FieldByName would raise, so closing a
    // dialog whose rows were never set up doesn't fail.
    if (TField* selected = rows.FindField(QStringLiteral("SELEC")))
        selected->OnChange = nullptr;
    TdlgBcoCbteCta::FormDestroy();
}

void TdlgBcoCbteConciliacion::SetParams(const Variant& Params)
{
    TdlgBcoCbteCta::SetParams(Params);
    // A missing parameter becomes -1, which the rest of the class reads as no saved voucher.
    PrcID = GetParam(Params, 2, -1).toInt();
    CbteIDEdit = GetParam(Params, 3, -1).toInt();
}

// Limits the state list to 11 and 12, the two values PostData accepts. The list also supplies the
// state's name for the question asked before saving.
void TdlgBcoCbteConciliacion::InitForm()
{
    tbCbteEstados->ClearConditions();
    tbCbteEstados->AddCondition(QStringLiteral("CBTE_EST_ID"),
                                Variant::arrayOf({BcoCbteConciliacionUnit::Provisional,
                                                  BcoCbteConciliacionUnit::Definitive}),
                                coInList, true);
    tbCbteEstados->Open();
    TdlgBcoCbteCta::InitForm();
}

// Drops the movements of an earlier dialog, opens the reconciliation rows of this voucher, and
// then splits: a new voucher gets a proposed period and waits for the user, a saved one gets its
// account and period locked and is listed at once.
void TdlgBcoCbteConciliacion::BeforeShow()
{
    using namespace BcoCbteConciliacionUnit;
    TMDC& mdc = MDC();
    mdc.tbCtasMovConc->Close();
    TFBClientDataSet& rows = *mdc.tbCbteBcoConcil;
    rows.Close();
    rows.ClearConditions();
    rows.AddCondition(QStringLiteral("CBTE_ID"), CbteIDEdit, coEqual, true);
    rows.Open();
    m_ticked.clear();
    TdlgBcoCbteCta::BeforeShow();
    TFBClientDataSet& cbte = *DataSet();
    const int state = fieldOf(cbte, "CBTE_EST_ID")->AsInteger();
    // A state already on the voucher is kept; zero means none chosen, and GetCbteEstId gives the
    // default.
    fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(state > 0 ? state : GetCbteEstId());
    SaldoAnterior = SaldoEmpresa = TotCredito = TotDebito = Currency();
    showAmount(edSaldoAnterior, Currency());
    if (CbteIDEdit <= 0) {
        const TDateTime work = ::UserSession().GetWorkDate();
        edDesde->clear();
        // Proposes the last day of the work date's month. With a work date of 15 February, the
        // first of the month plus one month is 1 March, and one day less is 28 or 29 February.
        edHasta->setText(DateToStr(TDateTime::encodeDate(work.year(), work.month(), 1).addMonths(1).addDays(-1)));
        fieldOf(cbte, "IMPORTE")->SetAsCurrency(Currency());
        showAmount(edSaldoEmpresa, Currency());
        return;
    }
    edCbteNroText->setText(fieldOf(cbte, "CBTE_NRO")->AsString());
    edCbteNroText->setEnabled(false);
    frmCta->SetCtaID(fieldOf(cbte, "CTA_ID")->AsInteger());
    frmCta->SetReadOnly(true);
    edDatos->setEnabled(false);
    const TDateTime from = fieldOf(cbte, "FEC_IMPUT")->AsDateTime();
    // A start of 1 January 1990 stands for a period with no lower limit, so the box is left blank
    // instead of showing that day.
    edDesde->setText(from == TDateTime::encodeDate(1990, 1, 1) ? QString() : DateToStr(from));
    edHasta->setText(DateToStr(fieldOf(cbte, "FEC_VENC")->AsDateTime()));
    edDesde->setEnabled(false);
    edHasta->setEnabled(false);
    // Comes last because Consultar reads the account and both dates from the controls filled
    // above.
    Consultar();
}

TDateTime TdlgBcoCbteConciliacion::desde() const
{
    return DateFromOrMin(TypedDate(*edDesde));
}

TDateTime TdlgBcoCbteConciliacion::hasta() const
{
    return DateToOrMax(TypedDate(*edHasta));
}

// Reads the period's movements again and rebuilds the balances and ticks from them. Ticks not yet
// saved are lost, since SELEC is set from each movement's stored state.
void TdlgBcoCbteConciliacion::Consultar()
{
    using namespace BcoCbteConciliacionUnit;
    const TDateTime from = desde();
    const TDateTime to = hasta();
    // Equal dates pass, giving a period of one day.
    if (from > to)
        RaiseCliError(QStringLiteral("El rango de fechas seleccionado no es válido."));
    const auto busy = NewCursorSnapshot();
    TMDC& mdc = MDC();
    TFBClientDataSet& rows = *mdc.tbCtasMovConc;
    // A second query finds the tick hook of the first still in place. Without this flag each SELEC
    // written below would run selecChange; the guard lowers it again even if the query raises.
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    rows.Close();
    rows.Params().ParamByName(QStringLiteral("CTA_ID")).SetValue(frmCta->CtaID());
    rows.ClearConditions();
    rows.AddCondition(QStringLiteral("CTASMOV.FEC_CD"), Variant::arrayOf({from, to}), coBetween, true);
    // By bank date, as the statement runs: the balance below follows them.
    rows.ClearOrderBy();
    rows.AddOrderBy(QStringLiteral("CTASMOV.FEC_CD"), false);
    // Movements already reconciled definitively are left out of the list, so they can't be ticked
    // a second time.
    rows.AddCondition(QStringLiteral("CTASMOV.CTAMOV_EST_ID"),
                      Variant::arrayOf({AnnulledMovement, ReconciledDefinitively, 7}), coNotInList, true);
    rows.Open();
    // Taken for the day before the period, so that movements of the first day count once, in the
    // running balance. A period from 10 March starts with the balance of 9 March.
    SaldoAnterior = CtasService().GetSaldoDisponible(frmCta->CtaID(), from.addDays(-1));
    showAmount(edSaldoAnterior, SaldoAnterior);
    // One pass: the running balance and the ticks of what this voucher reconciled.
    m_ticked.clear();
    Currency balance = SaldoAnterior;
    // Keeps the grid still while the cursor runs through all rows. The guard also puts the cursor
    // back on the first row, on success and on failure alike.
    rows.DisableControls();
    const auto enable = qScopeGuard([&rows] {
        rows.First();
        rows.EnableControls();
    });
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int state = fieldOf(rows, "CTAMOV_EST_ID")->AsInteger();
        rows.Edit();
        if (state == AnnulledMovement) {
            fieldOf(rows, "SALDO")->SetAsCurrency(Currency());
        } else {
            // With an opening balance of 1000.00, a credit of 200.00 shows 1200.00 on its row and
            // a debit of 50.00 on the next shows 1150.00. Every listed movement counts here,
            // ticked or not.
            balance += fieldOf(rows, "ImpCredito")->AsCurrency() - fieldOf(rows, "ImpDebito")->AsCurrency();
            fieldOf(rows, "SALDO")->SetAsCurrency(balance);
        }
        const bool ticked = state == ReconciledProvisionally;
        fieldOf(rows, "SELEC")->SetAsString(ticked ? QStringLiteral("S") : QStringLiteral("N"));
        rows.Post();
        if (ticked)
            m_ticked.insert(fieldOf(rows, "CTA_MOV_ID")->AsInteger());
    }
    // The totals cover ticked movements only and start from zero, which gives selecChange a
    // correct base to add to and subtract from.
    TotCredito = TotDebito = Currency();
    for (rows.First(); !rows.Eof(); rows.Next())
        if (m_ticked.contains(fieldOf(rows, "CTA_MOV_ID")->AsInteger())) {
            TotCredito += fieldOf(rows, "ImpCredito")->AsCurrency();
            TotDebito += fieldOf(rows, "ImpDebito")->AsCurrency();
        }
    fieldOf(rows, "SELEC")->OnChange = [this](TField& Sender) { selecChange(Sender); };
    CalcSaldoEmpresa();
}

// Keeps the totals in step with one tick, without going through the rows again. The cursor must be
// on the row whose SELEC changed, as the amounts and the id are read from there.
void TdlgBcoCbteConciliacion::selecChange(TField& Sender)
{
    using namespace BcoCbteConciliacionUnit;
    if (m_loading)
        return;
    TClientDataSet& rows = *MDC().tbCtasMovConc;
    const bool ticked = Sender.AsString() == QLatin1String("S");
    if (ticked && fieldOf(rows, "CTAMOV_EST_ID")->AsInteger() == PendingConfirmation) {
        // Writing "N" fires this same hook again, so the flag is raised around it. The totals need
        // no correction: a pending movement never entered them.
        m_loading = true;
        const auto done = qScopeGuard([this] { m_loading = false; });
        Sender.SetAsString(QStringLiteral("N"));
        return;
    }
    const qint64 movement = fieldOf(rows, "CTA_MOV_ID")->AsInteger();
    // The hook can fire without a real change. Comparing with m_ticked keeps an amount from being
    // added or taken off twice.
    if (ticked == m_ticked.contains(movement))
        return;
    const Currency credit = fieldOf(rows, "ImpCredito")->AsCurrency();
    const Currency debit = fieldOf(rows, "ImpDebito")->AsCurrency();
    if (ticked) {
        TotCredito += credit;
        TotDebito += debit;
        m_ticked.insert(movement);
    } else {
        TotCredito -= credit;
        TotDebito -= debit;
        m_ticked.remove(movement);
    }
    CalcSaldoEmpresa();
}

void TdlgBcoCbteConciliacion::CalcSaldoEmpresa()
{
    // Only what is ticked moves this balance: 1000.00 before the period, 300.00 of ticked credits
    // and 120.00 of ticked debits give 1180.00.
    SaldoEmpresa = SaldoAnterior + TotCredito - TotDebito;
    BcoCbteConciliacionUnit::showAmount(edSaldoEmpresa, SaldoEmpresa);
    // The statement's viewpoint: the company's credits are the bank's debits.
    SetCbtePieDebCred(*MDC().tbCbtePie, TotCredito, TotDebito);
}

// Writes the ticks into two places: the movement's state, and a row in tbCbteBcoConcil that
// remembers the state and bank date the movement had before. That memory is what lets a later edit
// undo a tick.
void TdlgBcoCbteConciliacion::buildConciliaciones()
{
    using namespace BcoCbteConciliacionUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& rows = *mdc.tbCtasMovConc;
    TFBClientDataSet& reconciled = *mdc.tbCbteBcoConcil;
    // A new voucher's rows are built from nothing on every run, so a second attempt after a failed
    // save doesn't keep rows for ticks since removed.
    if (CbteIDEdit <= 0)
        reconciled.DeleteAll();
    const int state = fieldOf(*DataSet(), "CBTE_EST_ID")->AsInteger() == Definitive ? ReconciledDefinitively
                                                                                : ReconciledProvisionally;
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    rows.DisableControls();
    const auto enable = qScopeGuard([&rows] { rows.EnableControls(); });
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int movement = fieldOf(rows, "CTA_MOV_ID")->AsInteger();
        // OldValue is the state as it was read, even when an earlier run has already written 5 or
        // 6 into the field.
        const int loadedState = fieldOf(rows, "CTAMOV_EST_ID")->OldValue().toInt();
        rows.Edit();
        if (fieldOf(rows, "SELEC")->AsString() == QLatin1String("S")) {
            // A movement this voucher reconciled before keeps its existing row. A second row would
            // be a duplicate and would remember state 5 instead of the one before it.
            if (reconciled.IsEmpty() || !reconciled.Locate(QStringLiteral("CTA_MOV_ID"), movement)) {
                reconciled.Append();
                fieldOf(reconciled, "CBTE_ID")->SetAsInteger(CbteIDEdit);
                fieldOf(reconciled, "CTA_MOV_ID")->SetAsInteger(movement);
                // FEC_CD keeps the bank date as read, FEC_MOV_CONCIL the one now in the grid; they
                // differ when the date was changed in this dialog.
                fieldOf(reconciled, "FEC_CD")->SetValue(fieldOf(rows, "FEC_CD")->OldValue());
                fieldOf(reconciled, "FEC_MOV_CONCIL")->SetValue(fieldOf(rows, "FEC_CD")->Value());
                fieldOf(reconciled, "CTAMOV_EST_ID")->SetAsInteger(loadedState);
                reconciled.Post();
            }
            fieldOf(rows, "CTAMOV_EST_ID")->SetAsInteger(state);
        } else if (CbteIDEdit > 0 && loadedState == ReconciledProvisionally && !reconciled.IsEmpty()
                   && reconciled.Locate(QStringLiteral("CTA_MOV_ID"), movement)) {
            // The tick was taken off a movement that this voucher had reconciled provisionally, so
            // it returns to the state remembered in the row. That has to be read before the row is
            // deleted.
            fieldOf(rows, "CTAMOV_EST_ID")->SetValue(fieldOf(reconciled, "CTAMOV_EST_ID")->OldValue());
            reconciled.Delete();
        }
        rows.Post();
    }
}

// The checks all come before buildConciliaciones, so a refused save leaves the movements' states
// as they were.
void TdlgBcoCbteConciliacion::PostData()
{
    using namespace BcoCbteConciliacionUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *DataSet();
    TFBClientDataSet& rows = *mdc.tbCtasMovConc;
    if (!cbte.IsEditing())
        cbte.Edit();
    const int state = fieldOf(cbte, "CBTE_EST_ID")->AsInteger();
    if (state != Provisional && state != Definitive)
        RaiseCliError(QStringLiteral("Primero debe seleccionar un Estado."));
    if (!rows.Active() || rows.IsEmpty())
        RaiseCliError(QStringLiteral("No puede guardar el comprobante. No existen movimientos en el período "
                                     "seleccionado."));
    // Any answer other than yes ends in Abort, which stops the save without an error message.
    if (tbCbteEstados->Locate(QStringLiteral("CBTE_EST_ID"), state)
        && AskConfirm(QStringLiteral("El Comprobante de Conciliación se guardará como: %1. ¿Desea continuar?")
                          .arg(tbCbteEstados->FieldByName(QStringLiteral("CBTE_ESTADO"))->AsString()))
               != mrYes)
        Abort();
    CtaID = frmCta->CtaID();
    fieldOf(cbte, "CTA_ID")->SetAsInteger(CtaID);
    // The voucher has no period fields of its own here: FEC_IMPUT carries the start and FEC_VENC,
    // set at the end, the last day. BeforeShow reads both back from there.
    fieldOf(cbte, "FEC_IMPUT")->SetAsDateTime(desde());
    if (!GetCbteService().CheckConciliacionRango(CbteIDEdit, CtaID, desde(), hasta()))
        RaiseCliError(QStringLiteral("El rango de fechas se superpone con otro Comprobante de Conciliación.\r\r\n"
                                     "Modifique el rango y efectúe nuevamente la consulta."));
    // A definitive voucher closes its period, so no unticked movement may keep a bank date inside
    // it. For 1 to 31 March, an unticked movement of 31 March stops the save, while one redated to
    // 2 April lets it through.
    if (state == Definitive) {
        const auto keep = rows.GetBookmark();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const TDateTime bankDay = fieldOf(rows, "FEC_CD")->AsDateTime();
            if (fieldOf(rows, "SELEC")->AsString() != QLatin1String("S") && bankDay >= desde() && bankDay <= hasta()) {
                // Returns to the row the user was on before raising, as the loop has moved the
                // cursor.
                rows.GotoBookmark(keep);
                RaiseCliError(QStringLiteral("Existen movimientos sin conciliar en el período.\r\r\nPara poder guardar "
                                             "el comprobante como Definitivo, debe efectuar las conciliaciones\r\r\no "
                                             "bien pasar los movimientos a un período sin conciliar."));
            }
        }
        rows.GotoBookmark(keep);
    }
    // Stores the balance before the period and the company's closing balance. On reopening,
    // Consultar works both out again from the movements instead of reading these fields.
    fieldOf(cbte, "IMP_SOLICITADO")->SetAsCurrency(SaldoAnterior);
    fieldOf(cbte, "IMPORTE")->SetAsCurrency(SaldoEmpresa);
    buildConciliaciones();
    CalcSaldoEmpresa();
    TdlgBcoCbteCta::PostData();
    // The period's end: a reconciliation is dated after the period it closes,
    // which the voucher engine would take for a due date before the issue.
    cbte.Edit();
    fieldOf(cbte, "FEC_VENC")->SetAsDateTime(hasta());
    cbte.Post();
}

// Handled is set because this class does the saving itself, and the base class is called only
// after that has succeeded. The three data sets go in a single SaveCbte call, as the states in the
// movements and the reconciliation rows depend on each other.
void TdlgBcoCbteConciliacion::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    Handled = true;
    try {
        TCbteData data;
        data[0] = mdc.tbCbteDatos->DataWithRows();
        mdc.SaveCbte({mdc.tbCbte, mdc.tbCtasMovConc, mdc.tbCbteBcoConcil}, data);
    } catch (...) {
        // After a failed save the voucher goes back into edit mode, so the user can correct it and
        // try again; the error itself still goes on to the caller.
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
    TdlgBcoCbteCta::ApplyData(Handled);
}

void TdlgBcoCbteConciliacion::AfterShow()
{
    TdlgBcoCbteCta::AfterShow();
    // Looks the module up with Find and tests for null, so nothing is closed if it no longer
    // exists. The voucher's own data set is left to others; only the sets this dialog opened are
    // closed here.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCtasMovConc->Close();
        mdc->tbCbteBcoConcil->Close();
    }
    tbCbteEstados->Close();
}

#include "moc_uBcoCbteConciliacion.cpp"
