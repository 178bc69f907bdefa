/*
 * Desk for working through vouchers in trays, with a second page that queries treasury vouchers by
 * date. Picking a tray runs SetBandeja, which works out the states to show, and ReloadBandeja,
 * which turns them and the tray's filter into conditions on tbCbtes. Approving, rejecting and
 * paying start from the current row or from the rows marked "S" in SELEC. Batches of marked rows
 * travel to their dialogs through the shared dataset MDC().tbCbtesAEC, which is cleared again
 * afterwards. The state lists m_pending, m_approved and m_received decide both what a reload shows
 * and which actions are enabled.
 */
#include "qntrcli/credit/uCbtesAprobMng.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/credit/LoanRequestApproval.h"
#include "qntrcli/credit/uCliOrdenDePago.h"
#include "qntrcli/credit/uEmpCbteAprobacion.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QScopeGuard>

namespace CbtesAprobMngUnit {

constexpr int ClientObject = 1;
constexpr int ProviderObject = 2;
constexpr int ApprovalProcess = 50;
constexpr int CustomerOrderProcess = 51;
constexpr int ProviderOrderProcess = 52;
constexpr int StatesList = 10;
constexpr int PendingConfirmation = 2;
constexpr int PendingApproval = 7;
constexpr int Approved = 8;
constexpr int Rejected = 9;
constexpr int PendingPayment = 10;
constexpr int RequestDefinition = 110;
constexpr int AidType = 6;

enum class Filter { AidTypes, ProviderTypes, Requests };
// Whether the tray shows the SELEC column. WithApprovalVouchers shows it only while
// ParamSys().UsaCbteAprobacion is on.
enum class Selec { Shown, Hidden, WithApprovalVouchers };

struct TrayDef
{
    const char* group; // null: in no group
    const char* item;
    const char* heading;
    int businessObject;
    int state; // 0: a list of the process's states
    Filter filter;
    Selec selec;
    // The rows grouped by "Razón Social", each client's total at its foot.
    bool byRazonSocial = false;
};

// The position in this array is the tray number that SetBandeja receives and compares with
// AecAprobadas and ProvEntrada. TrayNames runs parallel to it. Inserting or moving an entry
// therefore means changing those too.
const TrayDef Trays[] = {
    {"Clientes", "Cbtes. Pend. de Aprobar", "[Clientes] - Comprobantes Pendientes de Aprobar", ClientObject, 0,
     Filter::AidTypes, Selec::Shown},
    {"Clientes", "Cbtes. Aprobados", "[Clientes] - Comprobantes Aprobados", ClientObject, 0, Filter::AidTypes,
     Selec::Shown, true},
    {"Clientes", "Cbtes. Pend. de Pagar", "[Clientes] - Comprobantes Pendientes de Pagar", ClientObject, PendingPayment,
     Filter::AidTypes, Selec::Hidden},
    {"Clientes", "Cbtes. Rechazados", "[Clientes] - Comprobantes Rechazados", ClientObject, Rejected, Filter::AidTypes,
     Selec::Hidden},
    {"Proveedores", "Cbtes. Recibidos", "[Proveedores] - Comprobantes Recibidos", ProviderObject, 0, Filter::AidTypes,
     Selec::Shown, true},
    {"Proveedores", "Cbtes. Pend. de Pagar", "[Proveedores] - Comprobantes Pendientes de Pagar", ProviderObject,
     PendingPayment, Filter::AidTypes, Selec::Hidden},
    {"Proveedores", "Cbtes. Pend. de Aprobar", "[Proveedores] - Comprobantes Pendientes de Aprobar", ProviderObject, 0,
     Filter::ProviderTypes, Selec::WithApprovalVouchers},
    {"Proveedores", "Cbtes. Rechazados", "[Proveedores] - Comprobantes Rechazados", ProviderObject, Rejected,
     Filter::ProviderTypes, Selec::Hidden},
    {"Solicitudes Online", "Cbtes. Pend. de Aprobar", "[Solicitudes Online] - Comprobantes Pendientes de Aprobar",
     ClientObject, 0, Filter::Requests, Selec::Shown},
    {nullptr, "Cbtes. Pend. de Confirmar",
     "[Solicitudes Online] - Comprobantes Pendientes de Confirmar (por el Socio)", ClientObject, PendingConfirmation,
     Filter::Requests, Selec::Hidden},
};

// Object names of the tray actions, in the order of Trays. The constructor's loop is bounded by
// Trays, so this array must have at least as many entries or it would be read past its end.
const char* const TrayNames[] = {"biAecConfeccionadas", "biAecAprobadas",       "biAecPendientesPago",
                                 "biAecRechazadas",     "biProvEntrada",        "biProvPendientesPago",
                                 "biProvPendientesAprob", "biProvCbtesRechazados", "biSolicPendientesAprob",
                                 "biSolicPendientesConf"};

// Providers' vouchers with a balance left; the others by their types.
void addVoucherFilter(TFBClientDataSet& Inbox, Filter Kind, bool Balance)
{
    // The first two kinds filter by voucher type; Requests filters by one voucher definition
    // instead, whatever its type.
    switch (Kind) {
    case Filter::AidTypes:
        Inbox.AddCondition(QStringLiteral("VW_CBTES.CBTETIPO_ID"), Variant::arrayOf({1, 6, 9, 21}), coInList, false);
        break;
    case Filter::ProviderTypes:
        Inbox.AddCondition(QStringLiteral("VW_CBTES.CBTETIPO_ID"), Variant::arrayOf({1, 7, 21}), coInList, false);
        break;
    case Filter::Requests:
        Inbox.AddCondition(QStringLiteral("VW_CBTES.CBTEDEF_ID"), RequestDefinition, coEqual, false);
        break;
    }
    // Leaves out vouchers with nothing left to pay: a SALDO of 0 fails the condition.
    if (Balance)
        Inbox.AddCondition(QStringLiteral("VW_CBTES.SALDO"), 0, coGreater, false);
}

int integer(const TClientDataSet& Row, const char* Name)
{
    // FindField gives null for a column the dataset lacks, so an absent column and a null value
    // both read as 0 and the caller needs no check.
    const TField* field = Row.FindField(QString::fromLatin1(Name));
    return !field || field->IsNull() ? 0 : field->AsInteger();
}

QString text(const TClientDataSet& Row, const char* Name)
{
    const TField* field = Row.FindField(QString::fromLatin1(Name));
    return field ? field->AsString() : QString();
}

} // namespace CbtesAprobMngUnit

TwndCbtesAprobMng::TwndCbtesAprobMng(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCbtes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtes")))
    , dsCbtes(CreateComponent<TDataSource>(QStringLiteral("dsCbtes")))
    , tbCbtesEmpresa(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesEmpresa")))
    , dsCbtesEmpresa(CreateComponent<TDataSource>(QStringLiteral("dsCbtesEmpresa")))
{
    using namespace CbtesAprobMngUnit;
    tbCbtes->SetRemoteServer(&RequireModule<TMDC>().shcMDC());
    tbCbtes->SetProviderName(QStringLiteral("prCbteAprobManager"));
    tbCbtes->SetFetchOnDemand(false);
    dsCbtes->SetDataSet(tbCbtes);
    grdBrowser()->SetDataSource(dsCbtes);
    QList<GridColumn> columns;
    const std::pair<const char*, const char*> shown[] = {
        {"SELEC", "Selec."},          {"RZ_SOC", "Razón Social"},         {"CbteDscr", "Comprobante"},
        {"FEC_EMISION", "Fec. Emisión"}, {"CBTE_ESTADO", "Estado"},       {"IMP_SOLICITADO", "Capital"},
        {"IMPORTE", "Total Financiado"}, {"SALDO", "Saldo"},              {"CUOTAS", "Cuotas"},
        {"LN_DESCRIPCION", "Línea"},   {"TASA_INT", "Tasa"},              {"CONV_CLI", "Convenio Cliente"},
        {"CONV_PROV", "Convenio Proveedor"}, {"USR_NAME", "Usuario"},
    };
    for (const auto& [field, caption] : shown) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        // SELEC is the one editable column, although FormCreate makes the browser read-only as a
        // whole.
        column.checkColumn = column.fieldName == u"SELEC";
        // The mark is the one cell a click changes, as Space does.
        column.editable = column.checkColumn;
        if (column.fieldName == u"IMPORTE")
            column.footerSummary = TcxSummaryKind::skSum;
        columns.append(column);
    }
    grdBrowser()->SetColumns(columns);
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(grdBrowser()->Columns(), Row, Style, false, true);
    });
    // Lets eventFilter see the Space key before the grid handles it.
    grdBrowser()->installEventFilter(this);
    // A mark clicked is kept at once and counted, as one toggled with Space;
    // after the grid has written it.
    dsCbtes->OnDataChange = [this](TDataSource&, TField* changed) {
        // A change that names no field, or a field other than SELEC, cannot alter the total and is
        // ignored.
        if (!changed || changed->FieldName() != u"SELEC")
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The queued call runs straight from Qt's event loop, which exceptions must not
                // cross, so they are handed to the handler here.
                try {
                    // With Space, ToggleSelec has already posted by the time this queued call
                    // runs. The row is then no longer editing and only the total is refreshed.
                    if (tbCbtes->IsEditing())
                        tbCbtes->Post();
                    showTotalSelec();
                } catch (...) {
                    HandleException(std::current_exception());
                }
            },
            Qt::QueuedConnection);
    };

    tbCbtesEmpresa->SetRemoteServer(&RequireModule<TMDQ>().shcMDQ());
    tbCbtesEmpresa->SetProviderName(QStringLiteral("prCbtesEmpresa"));
    tbCbtesEmpresa->SetFetchOnDemand(false);
    dsCbtesEmpresa->SetDataSet(tbCbtesEmpresa);
    tsTesoreria = new TTabSheet(pcData(), QStringLiteral("Tesorería"));
    tsTesoreria->setObjectName(QStringLiteral("tsTesoreria"));
    auto* treasury = new QVBoxLayout(tsTesoreria);
    auto* dates = new QHBoxLayout;
    edDesde = CreateComponent<TDateEdit>(QStringLiteral("edDesde"), tsTesoreria);
    edHasta = CreateComponent<TDateEdit>(QStringLiteral("edHasta"), tsTesoreria);
    dates->addWidget(new QLabel(QStringLiteral("Desde :"), tsTesoreria));
    dates->addWidget(edDesde);
    dates->addWidget(new QLabel(QStringLiteral("Hasta :"), tsTesoreria));
    dates->addWidget(edHasta);
    dates->addStretch(1);
    treasury->addLayout(dates);
    tvComprobantes = CreateComponent<GridTableView>(QStringLiteral("tvComprobantes"), tsTesoreria);
    tvComprobantes->SetDataSource(dsCbtesEmpresa);
    tvComprobantes->SetColumns(CaptionedColumns({{"FEC_EMISION", "Fec. Emisión"},
                                                 {"FEC_IMPUT", "Fec. Imput."},
                                                 {"CBTE_DSCR", "Comprobante"},
                                                 {"CBTE_CLASIF", "Clasificación"},
                                                 {"CBTE_PTOVTA", "Pto. Vta."},
                                                 {"CBTE_NRO", "Número"},
                                                 {"CBTE_LETRA", "Letra"},
                                                 {"CBTE_ESTADO", "Estado"},
                                                 {"RZ_SOC", "Entidad"},
                                                 {"IMPORTE", "Importe"},
                                                 {"SALDO", "Saldo"},
                                                 {"USR_NAME", "Usuario"}}));
    tvComprobantes->DataController()->SetCellStyle(
        [this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
            DrawCbteEstCell(tvComprobantes->Columns(), Row, Style, false, true);
        });
    treasury->addWidget(tvComprobantes, 1);
    WireGridMouse(*tvComprobantes, [this] {
        if (tbCbtesEmpresa->Active() && !tbCbtesEmpresa->IsEmpty())
            ShowCbteFromDataSet(*tbCbtesEmpresa);
    });

    for (int i = 0; i < int(std::size(Trays)); ++i) {
        // Each action captures its own index by value, and Bandejas keeps the order of Trays,
        // which the navigation bar below relies on.
        TAction* tray = CreateAction(QString::fromLatin1(TrayNames[i]), QString::fromUtf8(Trays[i].item));
        tray->SetOnExecute([this, i](TAction&) { SetBandeja(i); });
        Bandejas.append(tray);
    }
    acAprobar = CreateAction(QStringLiteral("acAprobar"), QStringLiteral("Aprobar"));
    acRechazar = CreateAction(QStringLiteral("acRechazar"), QStringLiteral("Rechazar"));
    acNewOPA = CreateAction(QStringLiteral("acNewOPA"), QStringLiteral("Orden de Pago"));
    acAnularCbte = CreateAction(QStringLiteral("acAnularCbte"), QStringLiteral("Anular Comprobante"));
    acPrintCbte = CreateAction(QStringLiteral("acPrintCbte"), QStringLiteral("Reimpresión"));
    acQuery = CreateAction(QStringLiteral("acQuery"), QStringLiteral("Consultar"));
    // The current row decides whether approving and rejecting are enabled, not the marks.
    // onInbox() is tested first, so rowState() is read only when there is a row.
    const auto pendingRow = [this] { return onInbox() && inList(m_pending, rowState()); };
    acAprobar->SetOnExecute([this](TAction&) { Aprobar(); });
    acAprobar->SetOnUpdate([pendingRow](TAction& Action) { Action.SetEnabled(pendingRow()); });
    acRechazar->SetOnExecute([this](TAction&) { Rechazar(); });
    acRechazar->SetOnUpdate([pendingRow](TAction& Action) { Action.SetEnabled(pendingRow()); });
    acNewOPA->SetOnExecute([this](TAction&) { NuevaOrdenPago(); });
    acNewOPA->SetOnUpdate([this](TAction& Action) {
        // m_approved and m_received hold just 0 until their tray has been opened for the first
        // time. After that they keep their lists, so a matching row in another tray enables the
        // action too.
        Action.SetEnabled(onInbox()
                          && ((m_bzoID == ClientObject && inList(m_approved, rowState()))
                              || (m_bzoID == ProviderObject && inList(m_received, rowState()))));
    });
    acAnularCbte->SetOnExecute([this](TAction&) { AnularCbte(); });
    acAnularCbte->SetOnUpdate([this](TAction& Action) {
        const bool annuls = ::UserSession().CanAnnul();
        // In the inbox a voucher can be annulled only in state 7; in the treasury list the state
        // is not looked at here. Both need the session's permission.
        Action.SetEnabled(annuls
                          && ((onInbox() && rowState() == PendingApproval)
                              || (onTesoreria() && !tbCbtesEmpresa->IsEmpty())));
    });
    acPrintCbte->SetOnExecute([this](TAction&) {
        // The visible page chooses the list: the treasury one when it is in front and has rows,
        // otherwise the inbox.
        TFBClientDataSet& list = onTesoreria() ? *tbCbtesEmpresa : *tbCbtes;
        if (list.Active() && !list.IsEmpty())
            MDR().PrintCbteReports(integer(list, "CBTE_ID"), false);
    });
    acPrintCbte->SetOnUpdate([this](TAction& Action) { Action.SetEnabled(onInbox() || onTesoreria()); });
    acQuery->SetOnExecute([this](TAction&) { ConsultarTesoreria(); });
    acView()->SetOnExecute([this](TAction&) {
        if (onInbox())
            ShowCbteFromDataSet(*tbCbtes);
    });

    QHash<QString, TNavBarGroup*> groups;
    for (int i = 0; i < int(std::size(Trays)); ++i) {
        const QString name = Trays[i].group ? QString::fromUtf8(Trays[i].group) : QString();
        // A group is created when its name first appears, so the bar follows the order of Trays.
        // The first four entries share one "Clientes" group, while the last, with a null group,
        // goes under an empty name.
        if (!groups.contains(name))
            groups.insert(name, nbNavBar()->AddGroup(name));
        groups.value(name)->AddLink(Bandejas[i]);
    }
    TNavBarGroup* acciones = nbNavBar()->AddGroup(QStringLiteral("Acciones"));
    InsertComponent(acciones, QStringLiteral("nbAcciones"));
    for (TAction* action : {acPrintCbte, acAnularCbte, acAprobar, acRechazar, acNewOPA})
        acciones->AddLink(action);
    TNavBarGroup* tesoreria = nbNavBar()->AddGroup(QStringLiteral("Tesorería"));
    tesoreria->AddLink(acQuery);
    m_listados = std::make_unique<LoanReportsNavGroup>(*this);
    m_listados->acPrint->SetOnExecute([this](TAction&) {
        // Reports work on the rows highlighted in the grid, not on the SELEC marks. With the inbox
        // closed they get an empty list.
        const Variant ids = tbCbtes->Active() ? LoanReportsNavGroup::VoucherIds(*tbCbtes, SelectedBookmarks())
                                              : Variant(VariantArray());
        m_listados->Preview(
            [&](int RepSysID, TVariables& Variables) { m_listados->ReportVariables(RepSysID, ids, Variables); });
    });
    // Needed for SelectedBookmarks() to give the reports more than one voucher.
    grdBrowser()->SetMultiSelect(true);

    lbBandeja = new QLabel(QStringLiteral(" Comprobantes"), pnlData());
    lbBandeja->setObjectName(QStringLiteral("lbBandeja"));
    lbTotalSelec = new QLabel(pnlData());
    lbTotalSelec->setObjectName(QStringLiteral("lbTotalSelec"));
    // The heading goes above the grid and the total below it, which needs a box layout. With
    // another kind of layout both labels exist but are not placed.
    if (auto* data = qobject_cast<QBoxLayout*>(pnlData()->layout())) {
        data->insertWidget(0, lbBandeja);
        data->addWidget(lbTotalSelec);
    }
}

void TwndCbtesAprobMng::FormCreate()
{
    using namespace CbtesAprobMngUnit;
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Bandejas de Gestión de Comprobantes"));
    SetReadOnly(true);
    SetHideSearch(true);
    SetHideDataGroup(true);
    SetAllowInsert(false);
    SetAllowEdit(false);
    SetAllowDelete(false);
    const QString today = DateToStr(::UserSession().GetWorkDate());
    edDesde->setText(today);
    edHasta->setText(today);
    m_listados->Open(::UserSession().GetWorkDate());
    // Placeholders until SetBandeja asks for the real lists. m_pending is loaded right away
    // because several trays share it and the approval actions test against it.
    m_approved = Variant(0);
    m_received = Variant(0);
    m_pending = GetCbteService().GetPrcFilterIds(ApprovalProcess, StatesList);
    m_bandeja = Ninguna;
    grdBrowser()->SetColumnVisible(grdBrowser()->ColumnByFieldName(QStringLiteral("SELEC")),
                                   ParamSys().UsaCbteAprobacion);
    showTotalSelec();
}

void TwndCbtesAprobMng::FormClose(TCloseAction& action)
{
    TSearchBrowser::FormClose(action);
    // Find can return null, in which case there is no shared dataset to clean. Otherwise its
    // conditions are dropped so that they do not reach the next user of tbCbtesAEC.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbtesAEC->ClearConditions();
        mdc->tbCbtesAEC->Close();
    }
    tbCbtes->Close();
    tbCbtesEmpresa->Close();
    m_listados->Close();
}

bool TwndCbtesAprobMng::onInbox() const
{
    // Guards the inbox actions: the page must be in front and the dataset open with at least one
    // row, so callers may read the current record afterwards.
    return pcData()->currentWidget() == tsData() && tbCbtes->Active() && !tbCbtes->IsEmpty();
}

bool TwndCbtesAprobMng::onTesoreria() const
{
    return pcData()->currentWidget() == tsTesoreria && tbCbtesEmpresa->Active() && !tbCbtesEmpresa->IsEmpty();
}

int TwndCbtesAprobMng::rowState() const { return CbtesAprobMngUnit::integer(*tbCbtes, "CBTE_EST_ID"); }

bool TwndCbtesAprobMng::inList(const Variant& States, int State) const
{
    // Takes either form a state filter can have. An array matches when one of its elements equals
    // State, a single value when it equals it, and a null or empty one matches nothing.
    if (States.isArray()) {
        for (const Variant& state : States.array())
            if (state.toInt() == State)
                return true;
        return false;
    }
    return !States.isEmptyOrNull() && States.toInt() == State;
}

void TwndCbtesAprobMng::SetBandeja(int Bandeja)
{
    using namespace CbtesAprobMngUnit;
    // m_bandeja and m_bzoID must be set before ReloadBandeja, which reads both to build its
    // conditions.
    m_bandeja = Bandeja;
    const TrayDef& tray = Trays[Bandeja];
    m_bzoID = tray.businessObject;
    // A tray with a fixed state passes it as a single value, for example 9 for rejected vouchers.
    // A 0 is replaced below by a list.
    Variant states = tray.state;
    if (tray.state == 0) {
        // These two lists are asked for again each time the tray is opened and kept in members,
        // because enabling the payment order and reloading after it use them later.
        if (Bandeja == AecAprobadas)
            m_approved = states = GetCbteService().GetPrcFilterIds(CustomerOrderProcess, StatesList);
        else if (Bandeja == ProvEntrada)
            m_received = states = GetCbteService().GetPrcFilterIds(ProviderOrderProcess, StatesList);
        else
            states = m_pending;
    }
    const auto hourglass = NewCursorSnapshot();
    ReloadBandeja(states);
    lbBandeja->setText(QString::fromUtf8(tray.heading));
    const bool selec = tray.selec == Selec::Shown
                       || (tray.selec == Selec::WithApprovalVouchers && ParamSys().UsaCbteAprobacion);
    grdBrowser()->SetColumnVisible(grdBrowser()->ColumnByFieldName(QStringLiteral("SELEC")), selec);
    // Called for trays without grouping as well, to undo what a grouped tray left in the grid.
    groupByRazonSocial(tray.byRazonSocial);
    pcData()->setCurrentWidget(tsData());
}

void TwndCbtesAprobMng::groupByRazonSocial(bool Grouped)
{
    GridTableView& grid = *grdBrowser();
    const int name = grid.ColumnByFieldName(QStringLiteral("RZ_SOC"));
    // The name column is hidden while the rows are grouped by it, since it would repeat the same
    // value on each row of the group.
    grid.SetColumnVisible(name, !Grouped);
    grid.SetGroupFootersVisible(Grouped);
    grid.SetGroupSummary(grid.ColumnByFieldName(QStringLiteral("IMPORTE")),
                         Grouped ? TcxSummaryKind::skSum : TcxSummaryKind::skNone);
    grid.SetGroupFields(Grouped ? QStringList{QStringLiteral("RZ_SOC")} : QStringList());
}

void TwndCbtesAprobMng::ReloadBandeja(const Variant& States)
{
    using namespace CbtesAprobMngUnit;
    // A negative number means that no tray has been chosen yet, so there is nothing to reload.
    if (m_bandeja < 0)
        return;
    const TrayDef& tray = Trays[m_bandeja];
    // True for the provider trays of received vouchers and of those pending payment. The other two
    // provider trays use ProviderTypes and list vouchers whatever their balance.
    const bool balance = tray.businessObject == ProviderObject && tray.filter == Filter::AidTypes;
    tbCbtes->Close();
    // Conditions add up, so those of the previous tray must go before new ones are added.
    tbCbtes->ClearConditions();
    // A missing list becomes IN (-1), which keeps the state condition in force; leaving it out
    // would list vouchers in every state.
    if (States.isArray() || States.isEmptyOrNull()) {
        addVoucherFilter(*tbCbtes, tray.filter, balance);
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES.BZO_ID"), m_bzoID, coEqual, false);
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES.CBTE_EST_ID"),
                              States.isArray() ? States : Variant::arrayOf({-1}), coInList, false);
    } else {
        // For a single state, equality is enough. The rejected client tray ends up with BZO_ID =
        // 1, CBTE_EST_ID = 9 and a type among 1, 6, 9 and 21.
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES.BZO_ID"), m_bzoID, coEqual, false);
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES.CBTE_EST_ID"), States, coEqual, false);
        addVoucherFilter(*tbCbtes, tray.filter, balance);
    }
    tbCbtes->Reopen(true);
    // Has to follow Reopen: both the grid's check box and ToggleSelec write to this column.
    tbCbtes->FieldByName(QStringLiteral("SELEC"))->SetReadOnly(false);
    showTotalSelec();
}

Currency TwndCbtesAprobMng::GetTotalSelec() const
{
    using namespace CbtesAprobMngUnit;
    if (!tbCbtes->Active())
        return Currency();
    TClientDataSet rows;
    // Counts on a clone so that the clerk's current row does not move. The clone sees posted
    // records, which is why a mark is posted before the total is refreshed.
    rows.CloneCursor(tbCbtes, true);
    // Providers add up IMPORTE, the rest IMP_SOLICITADO. With client rows of 100.00 marked, null
    // marked and 50.00 unmarked, the total is 100.00.
    const QString amount = m_bzoID == ProviderObject ? QStringLiteral("IMPORTE") : QStringLiteral("IMP_SOLICITADO");
    Currency total;
    for (rows.First(); !rows.Eof(); rows.Next())
        if (text(rows, "SELEC") == u"S" && !rows.FieldByName(amount)->IsNull())
            total = total + rows.FieldByName(amount)->AsCurrency();
    return total;
}

void TwndCbtesAprobMng::showTotalSelec()
{
    lbTotalSelec->setText(QStringLiteral("Total Seleccionado : %1").arg(FormatCurr(QStringLiteral(",0.00"),
                                                                                    GetTotalSelec())));
}

void TwndCbtesAprobMng::ToggleSelec()
{
    using namespace CbtesAprobMngUnit;
    if (!tbCbtes->Active() || tbCbtes->IsEmpty())
        return;
    // Anything other than "S", null included, counts as unmarked, so the first toggle marks the
    // row.
    const bool marked = text(*tbCbtes, "SELEC") == u"S";
    tbCbtes->Edit();
    tbCbtes->FieldByName(QStringLiteral("SELEC"))->SetAsString(marked ? QStringLiteral("N") : QStringLiteral("S"));
    tbCbtes->Post();
    // Moves on so that pressing Space repeatedly marks consecutive rows.
    tbCbtes->Next();
    showTotalSelec();
}

bool TwndCbtesAprobMng::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdBrowser() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        ToggleSelec();
        // Consumes the key; otherwise the grid would also act on it after the toggle.
        return true;
    }
    return TSearchBrowser::eventFilter(watched, event);
}

// Collects the ids of marked rows, with a filter of 0 turned off. Take marked rows (entity 12,
// type 6, point 3), (15, 6, 4) and (12, 1, 5). A first call without filters sets FirstEntity to 12
// and returns three ids. A second one for entity 12 and type 6 returns only the first row's id and
// sets FirstPtoVta to 3.
QList<int> TwndCbtesAprobMng::markedIds(int* FirstEntity, int* FirstPtoVta, int OnlyEntity, int OnlyType) const
{
    using namespace CbtesAprobMngUnit;
    QList<int> ids;
    TClientDataSet rows;
    rows.CloneCursor(tbCbtes, true);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (text(rows, "SELEC") != u"S")
            continue;
        // Read before the filters, so it comes from the first marked row, and only if the caller
        // passed no entity of its own.
        if (FirstEntity && ids.isEmpty() && *FirstEntity <= 0)
            *FirstEntity = integer(rows, "ID");
        if (OnlyEntity > 0 && integer(rows, "ID") != OnlyEntity)
            continue;
        if (OnlyType > 0 && integer(rows, "CBTETIPO_ID") != OnlyType)
            continue;
        // Read after the filters, so it belongs to the first voucher that is really returned.
        if (FirstPtoVta && ids.isEmpty())
            *FirstPtoVta = integer(rows, "CBTE_PTOVTA");
        ids.append(integer(rows, "CBTE_ID"));
    }
    return ids;
}

// Loads the given vouchers into the shared dataset for the dialog that follows. Callers make sure
// the list is not empty, and they clear the dataset through their own scope guard.
void TwndCbtesAprobMng::openMarked(const QList<int>& Ids)
{
    TFBClientDataSet& marked = *MDC().tbCbtesAEC;
    VariantArray ids;
    for (const int id : Ids)
        ids.append(id);
    marked.Close();
    marked.ClearConditions();
    marked.AddCondition(QStringLiteral("VW_CBTES.CBTE_ID"), Variant(ids), coInList, false);
    marked.Reopen(true);
    // The marks are the clerk's, never sent back.
    marked.FieldByName(QStringLiteral("SELEC"))->SetReadOnly(false);
    // The rows come fresh from the server, so the marks set in the inbox have to be set again
    // here.
    for (marked.First(); !marked.Eof(); marked.Next()) {
        marked.Edit();
        marked.FieldByName(QStringLiteral("SELEC"))->SetAsString(QStringLiteral("S"));
        marked.Post();
    }
    marked.First();
}

void TwndCbtesAprobMng::Aprobar()
{
    using namespace CbtesAprobMngUnit;
    if (!onInbox())
        return;
    // With this parameter on, approval works on the marked rows through a dialog; otherwise it
    // deals with the current row alone.
    if (ParamSys().UsaCbteAprobacion) {
        AprobarLote(true);
        return;
    }
    // The action is enabled for every state in m_pending, but approving a single voucher goes on
    // only from state 7.
    if (rowState() != PendingApproval)
        return;
    const QString dscr = text(*tbCbtes, "CbteDscr");
    bool approved = false;
    // Loan requests go through ApproveLoanRequest and are not asked about here; other vouchers are
    // confirmed first and then simply change state.
    if (integer(*tbCbtes, "CBTEDEF_ID") == RequestDefinition) {
        approved = ApproveLoanRequest(integer(*tbCbtes, "CBTE_ID"), dscr);
    } else {
        if (AskConfirm(QStringLiteral("¿ Aprueba el comprobante: %1 ?").arg(dscr)) != mrYes)
            return;
        approved = MDC().SetCbteEstado(integer(*tbCbtes, "CBTE_ID"), Approved);
    }
    // Reloads only after a success, so a refusal or failure leaves the list, its marks and the
    // current row as they were.
    if (approved)
        ReloadBandeja(m_pending);
}

void TwndCbtesAprobMng::Rechazar()
{
    using namespace CbtesAprobMngUnit;
    if (!onInbox())
        return;
    if (ParamSys().UsaCbteAprobacion) {
        AprobarLote(false);
        return;
    }
    // The state is tested first, so RechazarCbte is not even called for a voucher outside state 7.
    if (rowState() == PendingApproval && RechazarCbte(integer(*tbCbtes, "CBTE_ID"), text(*tbCbtes, "CbteDscr")))
        ReloadBandeja(m_pending);
}

void TwndCbtesAprobMng::AprobarLote(bool Approve)
{
    tbCbtes->DisableControls();
    TFBClientDataSet& marked = *MDC().tbCbtesAEC;
    // Runs on every way out, including the error for an empty selection and a cancelled dialog.
    // Without it the grid would stay disconnected and the shared dataset would keep its
    // conditions.
    const auto restore = qScopeGuard([&] {
        marked.ClearConditions();
        marked.Close();
        tbCbtes->EnableControls();
    });
    const QList<int> ids = markedIds(nullptr, nullptr, 0, 0);
    if (ids.isEmpty())
        RaiseCliError(QStringLiteral("Debe seleccionar al menos un comprobante !!"));
    openMarked(ids);
    // The reload happens with the controls still disabled; the guard connects the grid again
    // afterwards, when the new rows are in place.
    if (TdlgEmpCbteAprobacion::ExecuteEmpCbteAprobacion(CbtesAprobMngUnit::ApprovalProcess, m_bzoID, Approve) == mrOk)
        ReloadBandeja(m_pending);
}

void TwndCbtesAprobMng::NuevaOrdenPago()
{
    using namespace CbtesAprobMngUnit;
    tbCbtes->DisableControls();
    TMDC& mdc = MDC();
    const auto restore = qScopeGuard([&] {
        // All three datasets belong to the shared module, so they are emptied for whoever uses
        // them next, whether or not the order was saved.
        for (TFBClientDataSet* dataSet : {mdc.tbCbtesAEC, mdc.tbCbtesDetGrup, mdc.tbCbtesAecImputDet}) {
            dataSet->ClearConditions();
            dataSet->Close();
        }
        tbCbtes->EnableControls();
    });
    int entity = 0;
    if (m_bzoID == ProviderObject) {
        // For providers the marks serve to find the entity, taken from the first marked row. The
        // ids themselves are not passed to the dialog.
        if (markedIds(&entity, nullptr, 0, 0).isEmpty())
            RaiseCliError(QStringLiteral("Debe seleccionar al menos un comprobante !!"));
        // Purchases registers its payment order by name; this desk cannot reach it otherwise.
        const TWindowClass* order = FindWindowClass(QStringLiteral("TdlgProvOrdenDePago"));
        if (!order || !order->Create)
            RaiseCliError(QStringLiteral("La orden de pago a proveedores no está disponible."));
        TFormPtr<TCustomWinForm> dialog(order->Create(nullptr));
        if (dialog->ShowWithParamsNoResult({int(dmInsert), false, ProviderOrderProcess, m_bzoID, entity}) == mrOk)
            ReloadBandeja(m_received);
        return;
    }
    if (markedIds(&entity, nullptr, 0, 0).isEmpty())
        RaiseCliError(QStringLiteral("Debe seleccionar al menos un comprobante !!"));
    int ptoVta = -1;
    // Marked rows of another entity or of a type other than 6 are left aside without a message. An
    // error is raised only when none remain, and the point of sale comes from the first one kept.
    const QList<int> aids = markedIds(nullptr, &ptoVta, entity, AidType);
    if (aids.isEmpty())
        RaiseCliError(QStringLiteral("Debe seleccionar comprobantes de AEC."));
    openMarked(aids);
    if (TdlgCliOrdenDePago::NewCbte(CustomerOrderProcess, m_bzoID, entity, ptoVta) == mrOk)
        ReloadBandeja(m_approved);
}

// Annuls the current row of the page in front. The leading :: on the calls is needed because this
// method has the same name as the free function and would hide it.
void TwndCbtesAprobMng::AnularCbte()
{
    using namespace CbtesAprobMngUnit;
    if (onTesoreria()) {
        // The treasury text is put together from its parts: description "Recibo", point 3, number
        // 120 and letter "X" give " Recibo 3-120-X ".
        const QString dscr = QStringLiteral(" %1 %2-%3-%4 ")
                                 .arg(text(*tbCbtesEmpresa, "CBTE_DSCR"), text(*tbCbtesEmpresa, "CBTE_PTOVTA"),
                                      text(*tbCbtesEmpresa, "CBTE_NRO"), text(*tbCbtesEmpresa, "CBTE_LETRA"));
        ::AnularCbte(integer(*tbCbtesEmpresa, "CBTE_ID"), QStringLiteral("¿ Anula el comprobante: %1 ?").arg(dscr),
                     *tbCbtesEmpresa, true);
        return;
    }
    if (onInbox())
        ::AnularCbte(integer(*tbCbtes, "CBTE_ID"),
                     QStringLiteral("¿ Anula el comprobante: %1 ?").arg(text(*tbCbtes, "CbteDscr")), *tbCbtes, true);
}

void TwndCbtesAprobMng::ConsultarTesoreria()
{
    using namespace CbtesAprobMngUnit;
    // Both ends go through a helper, so that the between condition below gets two bounds.
    const TDateTime from = DateFromOrMin(TypedDate(edDesde->text()));
    const TDateTime to = DateToOrMax(TypedDate(edHasta->text()));
    tbCbtesEmpresa->Close();
    // Without this, the date range of the previous query would still apply together with the new
    // one.
    tbCbtesEmpresa->ClearConditions();
    tbCbtesEmpresa->AddCondition(QStringLiteral("CBTE.FEC_EMISION"), Variant::arrayOf({from, to}), coBetween, false);
    tbCbtesEmpresa->AddCondition(QStringLiteral("CBTEDEF.CBTETIPO_ID"), Variant::arrayOf({20, 7}), coInList, false);
    tbCbtesEmpresa->Reopen(true);
    // Brings the page forward once the query has succeeded; if it throws, the clerk stays on the
    // page in front.
    pcData()->setCurrentWidget(tsTesoreria);
}

#include "moc_uCbtesAprobMng.cpp"
