#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/treasury/uCajero.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/treasury/CtaMovimientos.h"
#include "qntrcli/treasury/TransferFileGroup.h"
#include "qntrcli/treasury/uFrameValTiposSaldos.h"
#include "qntrcli/treasury/uValChqEdit.h"
#include "qntrcli/treasury/uValTrfEdit.h"
#include "qntrcli/treasury/uEmpCbteCajero.h"
#include "qntrcli/treasury/uSelectCta.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTabBar>

namespace CajeroUnit {

constexpr int CashierProcess = 49;
constexpr int StatesList = 10;
constexpr int PaymentOrderType = 7;
constexpr int CashAccounts = 1;
constexpr int BankAccounts = 2;
constexpr int ByCreation = 1;
constexpr int ReceivedCheque = 2;
constexpr int OwnCheque = 3;

void bindTo(TFBClientDataSet& DataSet, TDataSource& Source, TSharedConnection& Module, const QString& Provider)
{
    DataSet.SetRemoteServer(&Module);
    DataSet.SetProviderName(Provider);
    DataSet.SetFetchOnDemand(false);
    Source.SetDataSet(&DataSet);
}

int integer(const TClientDataSet& Row, const char* Name)
{
    const TField* field = Row.FindField(QString::fromLatin1(Name));
    return !field || field->IsNull() ? 0 : field->AsInteger();
}

GridTableView* tabGrid(TwndCajero& Window, TTabSheet& Tab, const char* Name, TDataSource* Source)
{
    auto* grid = Window.CreateComponent<GridTableView>(QString::fromLatin1(Name), &Tab);
    grid->SetDataSource(Source);
    auto* layout = qobject_cast<QBoxLayout*>(Tab.layout());
    if (!layout)
        layout = new QVBoxLayout(&Tab);
    layout->addWidget(grid, 1);
    return grid;
}

} // namespace CajeroUnit

TwndCajero::TwndCajero(QWidget* owner)
    : TSearchBrowser(owner)
    , tbComprobantes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbComprobantes")))
    , dsComprobantes(CreateComponent<TDataSource>(QStringLiteral("dsComprobantes")))
    , tbCtasMov(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtasMov")))
    , dsCtasMov(CreateComponent<TDataSource>(QStringLiteral("dsCtasMov")))
    , tbCbtesCajero(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesCajero")))
    , dsCbtesCajero(CreateComponent<TDataSource>(QStringLiteral("dsCbtesCajero")))
    , tbCajeroTrfs(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCajeroTrfs")))
    , dsCajeroTrfs(CreateComponent<TDataSource>(QStringLiteral("dsCajeroTrfs")))
{
    using namespace CajeroUnit;
    TSharedConnection& mdc = RequireModule<TMDC>().shcMDC();
    TSharedConnection& mdq = RequireModule<TMDQ>().shcMDQ();
    bindTo(*tbComprobantes, *dsComprobantes, mdc, QStringLiteral("prVwCbtes"));
    tbComprobantes->Params().CreateParam(ftInteger, QStringLiteral("CBTE_EST_ID"), TParamType::Input);
    bindTo(*tbCtasMov, *dsCtasMov, mdq, QStringLiteral("prCtasMov"));
    tbCtasMov->Params().CreateParam(ftInteger, QStringLiteral("CTA_ID"), TParamType::Input);
    bindTo(*tbCbtesCajero, *dsCbtesCajero, mdq, QStringLiteral("prCbtesCajero"));
    for (const char* name : {"CBTEDEF_ID", "USR_ID"})
        tbCbtesCajero->Params().CreateParam(ftInteger, QString::fromLatin1(name), TParamType::Input);
    bindTo(*tbCajeroTrfs, *dsCajeroTrfs, mdq, QStringLiteral("prCajeroTrfs"));
    for (const char* name : {"CBTEDEF_ID", "VAL_TIPO_ID", "USR_ID", "P_FEC_FIELD", "P_INC_ANUL"})
        tbCajeroTrfs->Params().CreateParam(ftInteger, QString::fromLatin1(name), TParamType::Input);
    for (const char* name : {"FEC_INI", "FEC_FIN"})
        tbCajeroTrfs->Params().CreateParam(ftDate, QString::fromLatin1(name), TParamType::Input);

    grdBrowser()->SetDataSource(dsComprobantes);
    grdBrowser()->SetColumns(CaptionedColumns({{"CBTE_ID", "CID"},
                                               {"FEC_EMISION", "Fec. Emisión"},
                                               {"RZ_SOC", "Entidad"},
                                               {"CbteDscr", "Comprobante"},
                                               {"OBJ_NAME", "Objeto"},
                                               {"CBTE_ESTADO", "Estado"},
                                               {"IMPORTE", "Importe"},
                                               {"USR_NAME", "Usuario"}}));
    tsData()->SetCaption(QStringLiteral("Comprobantes para liquidar"));
    tsCtasMov = new TTabSheet(pcData(), QStringLiteral("Movimientos de cuenta"));
    tsCtasMov->setObjectName(QStringLiteral("tsCtasMov"));
    pcCtasMov = CreateComponent<TPageControl>(QStringLiteral("pcCtasMov"), tsCtasMov);
    (new QVBoxLayout(tsCtasMov))->addWidget(pcCtasMov);
    tsCtasMovData = new TTabSheet(pcCtasMov, QStringLiteral("Datos"));
    tsCtasMovData->setObjectName(QStringLiteral("tsCtasMovData"));
    tsCtasMovTotales = new TTabSheet(pcCtasMov, QStringLiteral("Totales"));
    tsCtasMovTotales->setObjectName(QStringLiteral("tsCtasMovTotales"));
    frmValTiposSaldos = new TfrmValTiposSaldos(tsCtasMovTotales);
    frmValTiposSaldos->setObjectName(QStringLiteral("frmValTiposSaldos"));
    (new QVBoxLayout(tsCtasMovTotales))->addWidget(frmValTiposSaldos);
    connect(pcCtasMov, &QTabWidget::currentChanged, this, [this] {
        if (pcCtasMov->currentWidget() == tsCtasMovTotales && m_ctaID > 0)
            ShowTotales();
    });
    auto* movements = new QVBoxLayout(tsCtasMovData);
    lbCta = new QLabel(tsCtasMovData);
    lbSaldoAnterior = new QLabel(tsCtasMovData);
    lbSaldoFinal = new QLabel(tsCtasMovData);
    movements->addWidget(lbCta);
    movements->addWidget(lbSaldoAnterior);
    tvCtasMov = tabGrid(*this, *tsCtasMovData, "tvCtasMov", dsCtasMov);
    tvCtasMov->SetColumns(CaptionedColumns({{"FEC_MOV", "Fec. Mov."},
                                            {"Concepto", "Concepto"},
                                            {"RZ_SOC", "Razón Social"},
                                            {"VAL_TIPO", "Tipo Valor"},
                                            {"CTAMOV_ESTADO", "Estado"},
                                            {"Ingresos", "Ingresos"},
                                            {"Egresos", "Egresos"},
                                            {"SALDO", "Saldo"}}));
    tvCtasMov->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCtaMovEstCell(tvCtasMov->Columns(), Row, Style);
    });
    movements->addWidget(lbSaldoFinal);
    tsCbtesCajero = new TTabSheet(pcData(), QStringLiteral("Comprobantes emitidos"));
    tsCbtesCajero->setObjectName(QStringLiteral("tsCbtesCajero"));
    auto* issued = new QVBoxLayout(tsCbtesCajero);
    lbUltimaConsulta = new QLabel(tsCbtesCajero);
    issued->addWidget(lbUltimaConsulta);
    tvCbtesCajero = tabGrid(*this, *tsCbtesCajero, "tvCbtesCajero", dsCbtesCajero);
    tvCbtesCajero->SetColumns(CaptionedColumns({{"FEC_EMISION", "Fec. Emisión"},
                                                {"CBTE_DSCR", "Comprobante"},
                                                {"CBTE_CLASIF", "Clasificación"},
                                                {"CBTE_PTOVTA", "Pto. Vta."},
                                                {"CBTE_NRO", "Número"},
                                                {"CBTE_LETRA", "Letra"},
                                                {"CBTE_ESTADO", "Estado"},
                                                {"RZ_SOC", "Entidad"},
                                                {"IMPORTE", "Importe"},
                                                {"FEC_ALTA", "Fec. Alta"},
                                                {"USR_NAME", "Usuario"}}));
    tsCajeroTrf = new TTabSheet(pcData(), QStringLiteral("Transferencias"));
    tsCajeroTrf->setObjectName(QStringLiteral("tsCajeroTrf"));
    tvCajeroTrfs = tabGrid(*this, *tsCajeroTrf, "tvCajeroTrfs", dsCajeroTrfs);
    tvCajeroTrfs->SetColumns(CaptionedColumns({{"FEC_EMISION", "Fec. Emisión"},
                                               {"CBTE_DSCR", "Comprobante"},
                                               {"CBTE_NRO", "Número"},
                                               {"OP_CBTE_DSCR", "Orden de Pago"},
                                               {"OP_CBTE_NRO", "Nro. Orden"},
                                               {"RZ_SOC", "Beneficiario"},
                                               {"CUIT", "CUIT"},
                                               {"VAL_IMPORTE", "Importe"},
                                               {"BCO_RZ_SOC", "Banco"},
                                               {"CBU_NRO", "CBU"},
                                               {"CBU_ALIAS", "Alias"},
                                               {"CONCEPTO", "Concepto"},
                                               {"EMAIL", "E-Mail"},
                                               {"FEC_EXPORT", "Fec. Exportación"},
                                               {"CbteCajeroStr", "Comprobante"},
                                               {"OrdenPagoStr", "Orden de Pago"}}));
    // The payable orders, the account, the issued vouchers and the transfers are each a tab.
    pcData()->tabBar()->show();
    for (GridTableView* grid : {tvCbtesCajero, tvCajeroTrfs})
        grid->DataController()->SetCellStyle([grid](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
            DrawCbteEstCell(grid->Columns(), Row, Style, false, true);
        });
    WireGridMouse(*tvCtasMov, [this] {
        if (listed(*tbCtasMov))
            ShowCbteFromDataSet(*tbCtasMov);
    });
    WireGridMouse(*tvCbtesCajero, [this] {
        if (listed(*tbCbtesCajero))
            ShowCbteFromDataSet(*tbCbtesCajero);
    });
    WireGridMouse(*tvCajeroTrfs, [this] {
        if (listed(*tbCajeroTrfs))
            ShowCbteFromDataSet(*tbCajeroTrfs);
    });
    acView()->SetOnExecute([this](TAction&) {
        if (listed(*tbComprobantes))
            ShowCbteFromDataSet(*tbComprobantes);
    });

    acCbteCajero = CreateAction(QStringLiteral("acCbteCajero"), QStringLiteral("Pagar"));
    acCbteAnular = CreateAction(QStringLiteral("acCbteAnular"), QStringLiteral("Anular Comprobante"));
    acPrint = CreateAction(QStringLiteral("acPrint"), QStringLiteral("Reimpresión"));
    acCtaSelect = CreateAction(QStringLiteral("acCtaSelect"), QStringLiteral("Cuenta"));
    acQryExec = CreateAction(QStringLiteral("acQryExec"), QStringLiteral("Consultar"));
    acConsultar = CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar"));
    acCbteCajero->SetOnExecute([this](TAction&) { Pagar(); });
    acCbteCajero->SetOnUpdate([this](TAction& Action) {
        Action.SetEnabled(pcData()->currentWidget() == tsData() && listed(*tbComprobantes));
    });
    const auto onMovements = [this] { return onMovementsData(); };
    acCbteAnular->SetOnExecute([this](TAction&) { AnularCbte(); });
    acCbteAnular->SetOnUpdate(
        [onMovements](TAction& Action) { Action.SetEnabled(::UserSession().CanAnnul() && onMovements()); });
    acPrint->SetOnExecute([this](TAction&) { MDR().PrintCbteReports(CajeroUnit::integer(*tbCtasMov, "CBTE_ID"), false); });
    acPrint->SetOnUpdate([onMovements](TAction& Action) { Action.SetEnabled(onMovements()); });
    acCtaSelect->SetOnExecute([this](TAction&) { SelectCuenta(); });
    acQryExec->SetOnExecute([this](TAction&) { ConsultarMovimientos(); });
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acExportable = CreateAction(QStringLiteral("acExportable"), QStringLiteral("Exportable"));
    acExportable->SetHint(QStringLiteral("Habilitar la exportación en las transferencias seleccionadas"));
    acEditTransf = CreateAction(QStringLiteral("acEditTransf"), QStringLiteral("Editar Transferencia"));
    acEditChq = CreateAction(QStringLiteral("acEditChq"), QStringLiteral("Editar Cheque"));
    acEditChq->SetShortCut(QKeySequence(Qt::Key_F2));
    const auto onTransfers = [this] { return pcData()->currentWidget() == tsCajeroTrf && listed(*tbCajeroTrfs); };
    acExportable->SetOnExecute([this](TAction&) { Exportable(); });
    acExportable->SetOnUpdate([onTransfers](TAction& Action) { Action.SetEnabled(onTransfers()); });
    acEditTransf->SetOnExecute([this](TAction&) { EditTransf(); });
    acEditTransf->SetOnUpdate([onTransfers](TAction& Action) { Action.SetEnabled(onTransfers()); });
    acEditChq->SetOnExecute([this](TAction&) { EditCheque(); });
    acEditChq->SetOnUpdate([this](TAction& Action) { Action.SetEnabled(CanEditCheque()); });

    TNavBarGroup* acciones = nbNavBar()->AddGroup(QStringLiteral("Acciones"));
    InsertComponent(acciones, QStringLiteral("nbAcciones"));
    acciones->AddLink(acCbteCajero);
    acciones->AddLink(acExportable);
    for (TAction* action : {acEditChq, acEditTransf, acCbteAnular, acPrint})
        nbData()->AddLink(action);
    TNavBarGroup* cuenta = nbNavBar()->AddGroup(QStringLiteral("Movimientos en Cuenta"));
    QFormLayout* movementDates = AddNavGroupFields(cuenta);
    edMovDesde = CreateComponent<TDateEdit>(QStringLiteral("edMovDesde"), cuenta);
    edMovHasta = CreateComponent<TDateEdit>(QStringLiteral("edMovHasta"), cuenta);
    movementDates->addRow(QStringLiteral("Desde :"), edMovDesde);
    movementDates->addRow(QStringLiteral("Hasta :"), edMovHasta);
    cuenta->AddLink(acCtaSelect);
    cuenta->AddLink(acQryExec);
    TNavBarGroup* consulta = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    QFormLayout* queryFields = AddNavGroupFields(consulta);
    edDesde = CreateComponent<TDateEdit>(QStringLiteral("edDesde"), consulta);
    edHasta = CreateComponent<TDateEdit>(QStringLiteral("edHasta"), consulta);
    rgBuscarPor = new QComboBox(consulta);
    rgBuscarPor->setObjectName(QStringLiteral("rgBuscarPor"));
    rgBuscarPor->addItems({QStringLiteral(" Fec. Emisión"), QStringLiteral(" Fec. Alta")});
    chkIncAnulados = CreateComponent<TCheckBox>(QStringLiteral("chkIncAnulados"), consulta);
    chkIncAnulados->setText(QStringLiteral(" Incluir Cbtes. Anulados"));
    chkSoloExportados = CreateComponent<TCheckBox>(QStringLiteral("chkSoloExportados"), consulta);
    chkSoloExportados->setText(QStringLiteral(" Solo Exportados"));
    queryFields->addRow(QStringLiteral("Desde :"), edDesde);
    queryFields->addRow(QStringLiteral("Hasta :"), edHasta);
    queryFields->addRow(QStringLiteral("Buscar por "), rgBuscarPor);
    queryFields->addRow(chkIncAnulados);
    queryFields->addRow(chkSoloExportados);
    consulta->AddLink(acConsultar);
    RunQueryOnEnter(*acConsultar, {edDesde, edHasta});
    Archivo = new TTransferFileGroup(*this);
    connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        chkIncAnulados->setEnabled(pcData()->currentWidget() != tsData());
        firstVisit();
    });
}

void TwndCajero::FormCreate()
{
    using namespace CajeroUnit;
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Cajero"));
    SetReadOnly(true);
    SetAllowInsert(false);
    SetAllowEdit(false);
    SetAllowDelete(false);
    SetTabCaptionNumbers(pcData(), 0);
    SetTabCaptionNumbers(pcCtasMov, 1);
    const QString today = DateToStr(::UserSession().GetWorkDate());
    for (TDateEdit* date : {edMovDesde, edMovHasta, edDesde, edHasta})
        date->setText(today);
    m_states = GetCbteService().GetPrcFilterIds(CashierProcess, StatesList);
    int account = CtasService().GetCtaUsrPc(CashAccounts);
    if (account < 0)
        account = CtasService().GetCtaUsrPc(BankAccounts);
    if (account > 0)
        SetCuenta(account, CtasService().GetCtaNroNombre(account));
    else
        SetCuenta(-1, QString());
    rgBuscarPor->setCurrentIndex(0);
    lbUltimaConsulta->setText(QStringLiteral("Última consulta : -  -"));
    chkIncAnulados->setEnabled(false);
    Archivo->Init();
    openComprobantes();
}

void TwndCajero::FormClose(TCloseAction& action)
{
    for (TFBClientDataSet* dataSet : {tbComprobantes, tbCtasMov, tbCbtesCajero, tbCajeroTrfs})
        dataSet->Close();
    frmValTiposSaldos->CloseData();
    Archivo->Close();
    TSearchBrowser::FormClose(action);
}

bool TwndCajero::listed(const TFBClientDataSet& DataSet) const { return DataSet.Active() && !DataSet.IsEmpty(); }

bool TwndCajero::onMovementsData() const
{
    return pcData()->currentWidget() == tsCtasMov && pcCtasMov->currentWidget() == tsCtasMovData
           && listed(*tbCtasMov);
}

void TwndCajero::SetCuenta(int ID, const QString& Caption)
{
    m_ctaID = ID;
    lbCta->setText(Caption);
}

// Payment orders of the user's books in a state the cashier pays: the search
// box narrows them, never widens the list to every voucher.
void TwndCajero::BeforeSearch() { addPayableConditions(); }

void TwndCajero::addPayableConditions()
{
    using namespace CajeroUnit;
    tbComprobantes->AddCondition(QStringLiteral("VW_CBTES.CBTE_EST_ID"),
                                 m_states.isArray() ? m_states : Variant::arrayOf({-1}), coInList, false);
    tbComprobantes->AddCondition(QStringLiteral("CBTETIPO_ID"), PaymentOrderType, coEqual, false);
    tbComprobantes->AddCondition(QStringLiteral("PC_USR_TAL.USR_ID"), ::UserSession().UsrID, coEqual, false);
}

// The payable orders within the conditions already on the list.
void TwndCajero::openComprobantes()
{
    tbComprobantes->Close();
    addPayableConditions();
    tbComprobantes->Reopen(true);
}

void TwndCajero::Pagar()
{
    using namespace CajeroUnit;
    if (!listed(*tbComprobantes))
        return;
    TMDC& mdc = MDC();
    const int order = integer(*tbComprobantes, "CBTE_ID");
    const int businessObject = integer(*tbComprobantes, "BZO_ID");
    tbComprobantes->DisableControls();
    const auto restore = qScopeGuard([&] {
        mdc.tbVwCbtes->Close();
        mdc.tbCbtesDetGrup->Close();
        tbComprobantes->EnableControls();
    });
    mdc.tbVwCbtes->Close();
    mdc.tbVwCbtes->ClearConditions();
    mdc.tbVwCbtes->AddCondition(QStringLiteral("VW_CBTES.CBTE_ID"), order, coEqual, false);
    mdc.tbVwCbtes->AddCondition(QStringLiteral("PC_USR_TAL.USR_ID"), ::UserSession().UsrID, coEqual, false);
    mdc.tbVwCbtes->Open();
    mdc.tbCbtesDetGrup->Close();
    mdc.tbCbtesDetGrup->ClearConditions();
    mdc.tbCbtesDetGrup->AddCondition(QStringLiteral("CBTEDET.CBTE_ID"), order, coEqual, false);
    mdc.tbCbtesDetGrup->Open();
    if (mdc.tbVwCbtes->IsEmpty())
        return;
    if (TdlgEmpCbteCajero::NewCbte(CashierProcess, businessObject) == mrOk) {
        tbComprobantes->EnableControls();
        tbComprobantes->DisableControls();
        openComprobantes();
    }
}

void TwndCajero::showRange(TDateTime From, TDateTime To, const QString& Field)
{
    lbUltimaConsulta->setText(QStringLiteral("Última consulta : %1 %2 %3").arg(Field, DateToStr(From), DateToStr(To)));
}

void TwndCajero::Consultar()
{
    using namespace CajeroUnit;
    const TDateTime from = DateFromOrMin(TypedDate(*edDesde));
    const TDateTime to = DateToOrMax(TypedDate(*edHasta));
    const bool byCreation = rgBuscarPor->currentIndex() == 1;
    const auto busy = NewCursorSnapshot();
    QWidget* tab = pcData()->currentWidget();
    if (tab == tsData()) {
        tbComprobantes->Close();
        tbComprobantes->ClearConditions();
        if (byCreation)
            tbComprobantes->AddCondition(QStringLiteral("FEC_ALTA"), Variant::arrayOf({from, to.addDays(1)}), coBetween,
                                         false);
        else
            tbComprobantes->AddCondition(QStringLiteral("FEC_EMISION"), Variant::arrayOf({from, to}), coBetween, false);
        openComprobantes();
    } else if (tab == tsCbtesCajero) {
        showRange(from, to, rgBuscarPor->currentText());
        tbCbtesCajero->Close();
        tbCbtesCajero->ClearConditions();
        if (byCreation)
            tbCbtesCajero->AddCondition(QStringLiteral("FEC_ALTA"), Variant::arrayOf({from, to.addDays(1)}), coBetween,
                                        false);
        else
            tbCbtesCajero->AddCondition(QStringLiteral("FEC_EMISION"), Variant::arrayOf({from, to}), coBetween, false);
        if (!chkIncAnulados->isChecked())
            tbCbtesCajero->AddCondition(QStringLiteral("CBTE_EST_ID"), 0, coGreater, false);
        tbCbtesCajero->Params().ParamByName(QStringLiteral("USR_ID")).SetValue(::UserSession().UsrID);
        tbCbtesCajero->Open();
    } else if (tab == tsCajeroTrf) {
        showRange(from, to, rgBuscarPor->currentText());
        tbCajeroTrfs->Close();
        tbCajeroTrfs->ClearConditions();
        TParams& params = tbCajeroTrfs->Params();
        params.ParamByName(QStringLiteral("P_FEC_FIELD")).SetValue(byCreation ? ByCreation : 0);
        params.ParamByName(QStringLiteral("FEC_INI")).SetValue(from);
        params.ParamByName(QStringLiteral("FEC_FIN")).SetValue(byCreation ? to.addDays(1) : to);
        params.ParamByName(QStringLiteral("P_INC_ANUL")).SetValue(chkIncAnulados->isChecked() ? 1 : 0);
        params.ParamByName(QStringLiteral("USR_ID")).SetValue(::UserSession().UsrID);
        if (chkSoloExportados->isChecked())
            tbCajeroTrfs->AddCondition(QStringLiteral("FEC_EXPORT"), Variant::null(), coIsNotNull, false);
        tbCajeroTrfs->Open();
    }
}

// The first visit of the issued vouchers and of the transfers loads what
// was made today.
void TwndCajero::firstVisit()
{
    using namespace CajeroUnit;
    QWidget* tab = pcData()->currentWidget();
    if ((tab != tsCbtesCajero || tbCbtesCajero->Active()) && (tab != tsCajeroTrf || tbCajeroTrfs->Active()))
        return;
    const TDateTime today = MD().GetServerDate();
    const QString saved = edDesde->text();
    const QString savedTo = edHasta->text();
    const int savedField = rgBuscarPor->currentIndex();
    const bool savedAnnulled = chkIncAnulados->isChecked();
    const auto restore = qScopeGuard([&] {
        edDesde->setText(saved);
        edHasta->setText(savedTo);
        rgBuscarPor->setCurrentIndex(savedField);
        chkIncAnulados->setChecked(savedAnnulled);
    });
    edDesde->setText(DateToStr(today));
    edHasta->setText(DateToStr(today));
    rgBuscarPor->setCurrentIndex(ByCreation);
    chkIncAnulados->setChecked(false);
    Consultar();
}

void TwndCajero::SelectCuenta()
{
    using namespace CajeroUnit;
    pcData()->setCurrentWidget(tsCtasMov);
    pcCtasMov->setCurrentWidget(tsCtasMovData);
    Variant result;
    if (ExecuteWithResult<TdlgSelectCta>({-1, CashAccounts, true, -1, true}, result) != mrOk || !result.isArray())
        return;
    SetCuenta(result[0].toInt(), result.count() > 2 ? result[2].toString() : QString());
    tbCtasMov->Close();
}

void TwndCajero::ConsultarMovimientos()
{
    if (m_ctaID <= 0)
        SelectCuenta();
    if (m_ctaID <= 0)
        return;
    const auto busy = NewCursorSnapshot();
    Currency opening;
    const Currency closing =
        QueryCtaMovimientos(*tbCtasMov, m_ctaID, QStringLiteral("CTASMOV.FEC_MOV"), DateFromOrMin(TypedDate(*edMovDesde)),
                            DateToOrMax(TypedDate(*edMovHasta)), opening);
    lbSaldoAnterior->setText(QStringLiteral("Saldo anterior: %1").arg(FormatCurr(QStringLiteral(",0.00"), opening)));
    lbSaldoFinal->setText(QStringLiteral("Saldo final: %1").arg(FormatCurr(QStringLiteral(",0.00"), closing)));
    pcData()->setCurrentWidget(tsCtasMov);
    pcCtasMov->setCurrentWidget(tsCtasMovData);
}

void TwndCajero::ShowTotales()
{
    frmValTiposSaldos->CloseData();
    if (m_ctaID <= 0)
        return;
    const auto busy = NewCursorSnapshot();
    frmValTiposSaldos->OpenData(m_ctaID, DateFromOrMin(TypedDate(*edMovDesde)), DateToOrMax(TypedDate(*edMovHasta)));
}

void TwndCajero::Exportable()
{
    if (SetSelectedTransfersExportable(tvCajeroTrfs))
        tbCajeroTrfs->Reopen(true);
}

void TwndCajero::EditTransf()
{
    if (!listed(*tbCajeroTrfs))
        return;
    const int value = CajeroUnit::integer(*tbCajeroTrfs, "VAL_ID");
    if (value <= 0 || TdlgValTrfEdit::EditTransf(value) != mrOk)
        return;
    // The list's parameters choose its rows: read again, back on the transfer.
    tbCajeroTrfs->Reopen(true);
    tbCajeroTrfs->Locate(QStringLiteral("VAL_ID"), value);
}

bool TwndCajero::CanEditCheque() const
{
    return onMovementsData() && IsValEstChqEditable(CajeroUnit::integer(*tbCtasMov, "VAL_EST_ID"));
}

void TwndCajero::EditCheque()
{
    using namespace CajeroUnit;
    if (!CanEditCheque())
        return;
    const int kind = integer(*tbCtasMov, "VAL_TIPO_ID");
    if (kind == ReceivedCheque || kind == OwnCheque)
        TdlgValChqEdit::EditCheque(integer(*tbCtasMov, "VAL_ID"), kind);
}

void TwndCajero::AnularCbte()
{
    using namespace CajeroUnit;
    if (!listed(*tbCtasMov))
        return;
    // Only the cashier's own payments are annulled from here, whatever a
    // database numbers their definitions.
    if (GetCbteService().GetCbteDefPrcId(integer(*tbCtasMov, "CBTEDEF_ID")) != CashierProcess)
        RaiseCliError(QStringLiteral("No se puede anular este tipo de comprobante."));
    ::AnularCbte(integer(*tbCtasMov, "CBTE_ID"),
                 QStringLiteral("¿ Anula el comprobante: %1 ?").arg(tbCtasMov->FieldByName(QStringLiteral("Concepto"))
                                                                        ->AsString()),
                 *tbCtasMov, true);
}

#include "moc_uCajero.cpp"
