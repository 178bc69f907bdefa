/*
 * Shows the ledger of one bank account in a read-only browser. SetCuenta fixes the account and
 * fills the header labels; Consultar turns the typed dates and tick boxes into query conditions,
 * opens the rows and carries a balance through them from the figure before the period. Both rely
 * on CtaID, where 0 means that no account is chosen and makes Consultar ask for one first. Picking
 * another account closes the rows, so its movements appear only after the next query.
 */
#include "qntrcli/treasury/uBcoCtasMov.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/treasury/uBcoCbteSaldoInicial.h"
#include "qntrcli/treasury/uSelectCta.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QLabel>

namespace BcoCtasMovUnit {

// Goes both to the lookup of the starting account and to the account picker, so the two agree on
// the kind of account.
constexpr int Banks = 2;
// The movement states are compared with CTAMOV_EST_ID twice: for the style of a row and for the
// conditions of the query.
constexpr int Annulled = 0;
constexpr int PendingCrediting = 4;
constexpr int OpeningBalance = 68;

// "Buscar por :" and the date each searches.
const std::pair<const char*, const char*> SearchDates[] = {
    {"Fec. Banco", "CTASMOV.FEC_CD"},
    {"Fec. Contable", "FEC_CBL"},
    {"Fec. Imputación", "VW_CBTES.FEC_IMPUT"},
    {"Fec. Movimiento", "CTASMOV.FEC_MOV"},
};

// A date value of zero or less counts as not set, so an account without an end date reads
// "01/03/2020 hasta -", in whatever date format DateToStr uses.
QString dateOrDash(TDateTime date) { return date.value() > 0 ? DateToStr(date) : QStringLiteral("-"); }

void showAmount(TCurrencyEdit* edit, Currency value)
{
    // The part after the semicolon formats negative amounts, which keep their minus sign.
    edit->setText(FormatCurr(QStringLiteral("#,##0.00;-#,##0.00"), value));
}

} // namespace BcoCtasMovUnit

// The dataset, the actions and the two date edits are const pointers and so have to be made here;
// the other controls wait for FormCreate.
TwndBcoCtasMov::TwndBcoCtasMov(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCtasMovDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtasMovDet")))
    , dsCtasMovDet(CreateComponent<TDataSource>(QStringLiteral("dsCtasMovDet")))
    , acQryExec(CreateAction(QStringLiteral("acQryExec"), QStringLiteral("Consultar")))
    , acCtaSelect(CreateAction(QStringLiteral("acCtaSelect"), QStringLiteral("Cuenta")))
    , acCbteSaldoIni(CreateAction(QStringLiteral("acCbteSaldoIni"), QStringLiteral("Saldo Inicial")))
    , edFecIni(CreateComponent<TDateEdit>(QStringLiteral("edFecIni")))
    , edFecFin(CreateComponent<TDateEdit>(QStringLiteral("edFecFin")))
    , m_cuenta(std::make_unique<TCuentas>())
{
    using namespace BcoCtasMovUnit;
    tbCtasMovDet->SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
    tbCtasMovDet->SetProviderName(QStringLiteral("prCtasMovDet"));
    tbCtasMovDet->SetFetchOnDemand(false);
    tbCtasMovDet->Params().CreateParam(ftInteger, QStringLiteral("CTA_ID"), TParamType::Input);
    dsCtasMovDet->SetDataSet(tbCtasMovDet);
    grdBrowser()->SetDataSource(dsCtasMovDet);
    grdBrowser()->SetColumns(CaptionedColumns({{"FEC_CD", "Fec. Banco"}, {"FEC_MOV", "Fec. Mov."},
                                               {"CBTE_DSCR", "Comprobante"}, {"CBTE_NRO", "Número"},
                                               {"Concepto", "Concepto"}, {"ImpCredito", "Créditos"},
                                               {"ImpDebito", "Débitos"}, {"SALDO", "Saldo"},
                                               {"CTAMOV_ESTADO", "Estado"}, {"NOTA", "Nota"}}));
    // The column argument is ignored and the state is read from the row, so every cell of a
    // movement gets the same style.
    grdBrowser()->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        const int state = Row.FieldByName(QStringLiteral("CTAMOV_EST_ID"))->AsInteger();
        Style.bold = state == PendingCrediting;
        Style.strikeOut = state == Annulled;
    });
    acQryExec->SetShortCut(QKeySequence(Qt::Key_F9));
    acQryExec->SetOnExecute([this](TAction&) { Consultar(); });
    acCtaSelect->SetOnExecute([this](TAction&) { SelectCuenta(); });
    acCbteSaldoIni->SetOnExecute([](TAction&) { TdlgBcoCbteSaldoInicial::NewCbte<TdlgBcoCbteSaldoInicial>(OpeningBalance); });
    // A closed or empty list has no current row to show, so the action then does nothing.
    acView()->SetOnExecute([this](TAction&) {
        if (tbCtasMovDet->Active() && !tbCtasMovDet->IsEmpty())
            ShowCbteFromDataSet(*tbCtasMovDet);
    });
}

// Defined here because the header only forward declares TCuentas, and unique_ptr needs the
// complete type to delete it.
TwndBcoCtasMov::~TwndBcoCtasMov() = default;

void TwndBcoCtasMov::FormCreate()
{
    using namespace BcoCtasMovUnit;
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Movimientos de cuentas banco"));
    SetReadOnly(true);
    SetHideSearch(true);
    SetHideDataGroup(true);
    auto* header = new QWidget(this);
    auto* labels = new QFormLayout(header);
    lbCuenta = new QLabel(header);
    lbNroCta = new QLabel(header);
    lbEstado = new QLabel(header);
    lbTipo = new QLabel(header);
    lbVigencia = new QLabel(header);
    labels->addRow(lbCuenta);
    labels->addRow(QStringLiteral("Nro. Cuenta :"), lbNroCta);
    labels->addRow(QStringLiteral("Estado :"), lbEstado);
    labels->addRow(QStringLiteral("Tipo Cuenta :"), lbTipo);
    labels->addRow(QStringLiteral("Vigencia :"), lbVigencia);
    lbSaldoIni = new QLabel(QStringLiteral("Saldo anterior"), header);
    edSaldoIni = new TCurrencyEdit(header);
    edSaldoFin = new TCurrencyEdit(header);
    edSaldoPend = new TCurrencyEdit(header);
    for (TCurrencyEdit* edit : {edSaldoIni, edSaldoFin, edSaldoPend})
        edit->SetReadOnly(true);
    edSaldoIni->setObjectName(QStringLiteral("edSaldoIni"));
    edSaldoFin->setObjectName(QStringLiteral("edSaldoFin"));
    edSaldoPend->setObjectName(QStringLiteral("edSaldoPend"));
    labels->addRow(lbSaldoIni, edSaldoIni);
    labels->addRow(QStringLiteral("Saldo final :"), edSaldoFin);
    labels->addRow(QStringLiteral("Pend. acreditar :"), edSaldoPend);
    tsData()->layout()->addWidget(header);

    cbConsulta = new TComboBox(this);
    cbConsulta->setObjectName(QStringLiteral("cbConsulta"));
    // The items are added in the order of SearchDates, because Consultar uses the index of the
    // chosen item to find the field.
    for (const auto& [caption, field] : SearchDates)
        cbConsulta->addItem(QString::fromUtf8(caption));
    chkAnulados = new TCheckBox(this);
    chkAnulados->setText(QStringLiteral("Incluir Mov. Anulados"));
    chkPendientes = new TCheckBox(this);
    chkPendientes->setText(QStringLiteral("Incluir Mov. Pendientes"));
    // Ticked from the start, so a first query leaves out only the annulled movements.
    chkPendientes->setChecked(true);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Desde :"), edFecIni);
    fields->addRow(QStringLiteral("Hasta :"), edFecFin);
    fields->addRow(QStringLiteral("Buscar por :"), cbConsulta);
    fields->addRow(chkAnulados);
    fields->addRow(chkPendientes);
    query->AddLink(acQryExec);
    query->AddLink(acCtaSelect);
    TNavBarGroup* vouchers = nbNavBar()->AddGroup(QStringLiteral("Comprobantes"));
    vouchers->AddLink(acCbteSaldoIni);

    // The period starts as the month to date: a work date of 17 May gives 1 May to 17 May.
    const TDateTime work = ::UserSession().GetWorkDate();
    edFecIni->setText(DateToStr(TDateTime::encodeDate(work.year(), work.month(), 1)));
    edFecFin->setText(DateToStr(work));
    // Has to come after the labels are created, since SetCuenta writes to them. It does not run
    // the query.
    SetCuenta(CtasService().GetCtaUsrPc(Banks));
}

void TwndBcoCtasMov::SetCuenta(int ID)
{
    using namespace BcoCtasMovUnit;
    CtaID = ID;
    m_cuenta->CheckPerm = false;
    if (ID > 0)
        m_cuenta->LoadByID(ID);
    // The account counts as chosen only if the object now carries the id asked for. With an ID of
    // 0 or less nothing is loaded and the labels are blanked, whatever account the object still
    // holds.
    const bool chosen = ID > 0 && m_cuenta->CtaID == ID;
    lbCuenta->setText(chosen ? m_cuenta->Cuenta : QString());
    lbNroCta->setText(chosen ? m_cuenta->NroCta : QString());
    lbEstado->setText(chosen ? m_cuenta->CtaEstado : QString());
    lbTipo->setText(chosen ? m_cuenta->CtaTipo : QString());
    lbVigencia->setText(chosen ? QStringLiteral("%1 hasta %2").arg(dateOrDash(m_cuenta->FecIni), dateOrDash(m_cuenta->FecFin))
                               : QStringLiteral("- hasta -"));
    // Forgetting an id that did not load makes Consultar open the picker instead of querying with
    // it.
    if (!chosen)
        CtaID = 0;
}

void TwndBcoCtasMov::SelectCuenta()
{
    Variant result;
    // The picker answers with an array whose first element is the account id. If the clerk
    // cancels, the account and the open rows stay as they were.
    if (ExecuteWithResult<TdlgSelectCta>({0, BcoCtasMovUnit::Banks, true, -1, true}, result) != mrOk
        || !result.isArray())
        return;
    SetCuenta(result[0].toInt());
    // The rows still belong to the former account and must not stand under the new header.
    tbCtasMovDet->Close();
}

void TwndBcoCtasMov::Consultar()
{
    using namespace BcoCtasMovUnit;
    if (CtaID <= 0)
        SelectCuenta();
    // Checked again because the picker may have been cancelled, or the account picked may not have
    // loaded.
    if (CtaID <= 0)
        return;
    const auto busy = NewCursorSnapshot();
    TFBClientDataSet& rows = *tbCtasMovDet;
    rows.Close();
    rows.Params().ParamByName(QStringLiteral("CTA_ID")).SetValue(CtaID);
    // Conditions pile up on the dataset, so those of the previous query are dropped before new
    // ones are added.
    rows.ClearConditions();
    const TDateTime typedFrom = TypedDate(*edFecIni);
    const TDateTime typedTo = TypedDate(*edFecFin);
    const TDateTime from = DateFromOrMin(typedFrom);
    const TDateTime to = DateToOrMax(typedTo);
    // With both dates empty there is no date condition at all. With only one typed, the other end
    // takes the bound from DateFromOrMin or DateToOrMax. An index of -1, a combo box without a
    // selection, falls back to the first entry, "Fec. Banco".
    if (typedFrom.value() > 0 || typedTo.value() > 0)
        rows.AddCondition(QString::fromLatin1(SearchDates[std::max(0, cbConsulta->currentIndex())].second),
                          Variant::arrayOf({from, to}), coBetween, true);
    if (!chkAnulados->isChecked())
        rows.AddCondition(QStringLiteral("CTASMOV.CTAMOV_EST_ID"), Annulled, coNotEqual, true);
    if (!chkPendientes->isChecked())
        rows.AddCondition(QStringLiteral("CTASMOV.CTAMOV_EST_ID"), PendingCrediting, coNotEqual, true);
    rows.Open();
    // The server sends the amounts as plain figures; the clerk reads money.
    for (const char* amount : {"ImpCredito", "ImpDebito", "SALDO"})
        rows.FieldByName(QString::fromLatin1(amount))->SetDisplayFormat(QStringLiteral("#,##0.00"));
    // Taken at the day before the period, so that movements of the first day are not counted
    // twice: from 1 May, the opening figure is that of 30 April.
    const Currency opening = CtasService().GetSaldoDisponible(CtaID, from.addDays(-1));
    // SALDO is the field CalcRunningBalance is given for its result, so it has to be writable
    // before the call.
    rows.FieldByName(QStringLiteral("SALDO"))->SetReadOnly(false);
    const Currency closing =
        CalcRunningBalance(&rows, QStringLiteral("ImpCredito"), QStringLiteral("ImpDebito"), opening, QStringLiteral("SALDO"));
    showAmount(edSaldoIni, opening);
    showAmount(edSaldoFin, closing);
    // Only a balance above zero is black; exactly zero is shown in red, like a negative one.
    edSaldoFin->setStyleSheet(closing > Currency() ? QStringLiteral("color: black;") : QStringLiteral("color: red;"));
    // A negative amount to credit is not shown.
    if (const Currency pending = CtasService().GetSaldoPendAcreditar(CtaID, to); pending >= Currency())
        showAmount(edSaldoPend, pending);
    lbSaldoIni->setText(typedFrom.value() > 0 ? QStringLiteral("Saldo al %1").arg(DateToStr(from.addDays(-1)))
                                              : QStringLiteral("Saldo anterior"));
}

#include "moc_uBcoCtasMov.cpp"
