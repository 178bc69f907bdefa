/*
 * Runs the desk where loan requests are worked through trays: pending, overdue, approved, rejected
 * and annulled. The constructor wires one dataset to the grid, the navigation bar and the actions,
 * but queries nothing; FormCreate sets the default dates and chooses the first tray. Choosing a
 * tray goes through elegir, which stores it with SetBandejaSolic and then lets
 * ConsultarSolicitudes rebuild the dataset's conditions from m_bandeja and the date panel. The
 * approve, reject and annul actions work on the dataset's current row, so they need an open,
 * non-empty list. The stored tray also decides which of those actions are enabled.
 */
#include "qntrcli/credit/uCbtesSolicAprobMng.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/ToolBox.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCbtePrint.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/LoanRequestApproval.h"
#include "qntrcli/credit/uCliCbteAyudaEcon.h"
#include "qntrcli/credit/uCliSolicPrestamo.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QScopeGuard>

namespace CbtesSolicAprobMngUnit {

using DataModuleFields::FieldSpec;

// Comparison codes handed to AddCondition; opBetween takes its two limits as one array value.
constexpr quint8 opEqual = 1;
constexpr quint8 opLess = 4;
constexpr quint8 opGreaterOrEqual = 5;
constexpr quint8 opBetween = 11;
// Aprobar acts only on rows whose CBTEDEF_ID equals this definition.
constexpr int RequestDefinition = 110;
constexpr int LoanRequestProcess = 147;
constexpr int EconomicAidProcess = 5;
// Must stay equal to the first two entries of TrayStates, because Rechazar compares the row's
// state with it for both of those trays.
constexpr int PendingApproval = 7;

// The last three fields are fkInternalCalc: the OnCalcFields handler computes them on the client.
// A field read by name elsewhere in this unit has to be listed here.
const FieldSpec ListFields[] = {
    {"CBTE_ID", ftInteger},          {"CBTEDEF_ID", ftSmallint},      {"CBTETIPO_ID", ftSmallint},
    {"BZO_ID", ftSmallint},          {"ID", ftInteger},               {"CBTE_DSCR", ftString, 50},
    {"CBTE_CLASIF", ftString, 50},   {"FEC_EMISION", ftDate},         {"FEC_VENC", ftDate},
    {"CBTE_PTOVTA", ftSmallint},     {"CBTE_NRO", ftInteger},         {"CBTE_LETRA", ftString, 1},
    {"NRO_CBTE", ftString, 20},      {"CBTE_EST_ID", ftSmallint},     {"CBTE_ESTADO", ftString, 30},
    {"IMP_SOLICITADO", ftBCD},       {"IMP_DOCUMENTADO", ftBCD},      {"CUOTAS", ftSmallint},
    {"IMPORTE", ftBCD},              {"SALDO", ftBCD},                {"LN_CRED_ID", ftSmallint},
    {"PORC_INTERES", ftBCD},         {"CANAL_ID", ftInteger},         {"COD_BZO", ftString, 15},
    {"NRO_DOC", ftLargeint},         {"CUIT", ftString, 11},          {"RZ_SOC", ftString, 170},
    {"DOMICILIO", ftString, 200},    {"NRO_TEL", ftString, 50},       {"MAIL", ftString, 50},
    {"USR_NAME", ftString, 50},      {"TASA_INT", ftString, 50},      {"LN_DESCRIPCION", ftString, 75},
    {"LN_CBTEDEF_ID", ftSmallint},   {"SUCURSAL", ftString, 50},      {"CANAL", ftString, 50},
    {"TAL_ID", ftSmallint},          {"LOCALIDAD", ftString, 70},     {"SELEC", ftString, 1},
    {"VENDEDOR", ftString, 170},     {"MOTIVO_RECHAZO", ftString, 255}, {"FEC_CONFIRM", ftDate},
    {"FEC_ALTA", ftDateTime},
    {"CbteDscr", ftString, 120, fkInternalCalc},
    {"CuotaPromedio", ftBCD, 0, fkInternalCalc},
    {"IsCliGenerico", ftString, 1, fkInternalCalc},
};

// Grid columns in display order. The captions hold accented text and are decoded with fromUtf8,
// while the field names are plain Latin-1. CbteDscr and CuotaPromedio are computed fields.
const std::pair<const char*, const char*> Columns[] = {
    {"RZ_SOC", "Razón Social"},     {"CbteDscr", "Comprobante"},       {"CANAL", "Canal"},
    {"FEC_EMISION", "Fec. Emisión"}, {"FEC_VENC", "Fec. Venc."},       {"IMP_SOLICITADO", "Imp. Solicitado"},
    {"CUOTAS", "Cuotas"},           {"IMPORTE", "Importe"},            {"CuotaPromedio", "Cuota Promedio"},
    {"LN_DESCRIPCION", "Línea"},     {"TASA_INT", "Tasa de servicio"}, {"PORC_INTERES", "% Interés"},
    {"SUCURSAL", "Sucursal"},       {"DOMICILIO", "Domicilio"},        {"LOCALIDAD", "Localidad"},
    {"NRO_TEL", "Teléfono"},        {"VENDEDOR", "Vendedor"},          {"USR_NAME", "Usuario"},
    {"FEC_ALTA", "Fec. Alta"},
};

struct TrayDef
{
    const char* title;
    const char* hint;
    const char* heading;
};

// Indexed by tray number. The order has to match TrayStates, the action array in the constructor
// and the tray constants compared with m_bandeja; a new tray means changing them together.
const TrayDef Trays[] = {
    {"Pend. de Aprobar", "Solicitudes pendientes de aprobar vigentes", " Solicitudes Pendientes de Aprobar"},
    {"Vencidas", "Solicitudes pendientes de aprobar vencidas", " Solicitudes Vencidas"},
    {"Aprobadas", "Solicitudes aprobadas en el período seleccionado", " Solicitudes Aprobadas"},
    {"Rechazadas", "Solicitudes rechazadas en el período seleccionado", " Solicitudes Rechazadas"},
    {"Anuladas", "Solicitudes anuladas en el período seleccionado", " Solicitudes Anuladas"},
};

// CBTE_EST_ID wanted by each tray. The first two share state 7 and are told apart only by due date
// in ConsultarSolicitudes.
const int TrayStates[] = {7, 7, 8, 9, 0};

} // namespace CbtesSolicAprobMngUnit

TwndCbtesSolicAprobMng::TwndCbtesSolicAprobMng(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCbtes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtes")))
    , dsCbtes(CreateComponent<TDataSource>(QStringLiteral("dsCbtes")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , acSolicPendAprobar(CreateAction(QStringLiteral("biSolicPendAprobar"), QStringLiteral("Pend. de Aprobar")))
    , acSolicVencidas(CreateAction(QStringLiteral("biSolicVencidas"), QStringLiteral("Vencidas")))
    , acSolicAprobadas(CreateAction(QStringLiteral("biSolicAprobadas"), QStringLiteral("Aprobadas")))
    , acSolicRechazadas(CreateAction(QStringLiteral("biSolicRechazadas"), QStringLiteral("Rechazadas")))
    , acSolicAnuladas(CreateAction(QStringLiteral("biSolicAnuladas"), QStringLiteral("Anuladas")))
    , acGenSolicitud(CreateAction(QStringLiteral("acGenSolicitud"), QStringLiteral("Nueva")))
    , acAprobar(CreateAction(QStringLiteral("acAprobar"), QStringLiteral("Aprobar")))
    , acRechazar(CreateAction(QStringLiteral("acRechazar"), QStringLiteral("Rechazar")))
    , acAnular(CreateAction(QStringLiteral("acAnular"), QStringLiteral("Anular")))
    , acPrintCbte(CreateAction(QStringLiteral("acPrintCbte"), QStringLiteral("Reimprimir")))
    , acQuery(CreateAction(QStringLiteral("acQuery"), QStringLiteral("Consultar")))
{
    using namespace CbtesSolicAprobMngUnit;
    tbCbtes->SetRemoteServer(&RequireModule<TMDQ>().shcMDQ());
    tbCbtes->SetProviderName(QStringLiteral("prSolicAprobManager"));
    // The fields must exist before the display formats below, which look them up by name.
    DataModuleFields::addFields(*tbCbtes, ListFields);
    tbCbtes->Params().CreateParam(ftSmallint, QStringLiteral("CBTEDEF_ID"), TParamType::Input);
    // Filled with the session's user just before each query.
    tbCbtes->Params().CreateParam(ftSmallint, QStringLiteral("USR_ID"), TParamType::Input);
    for (const char* amount : {"IMP_SOLICITADO", "IMPORTE", "CuotaPromedio"})
        tbCbtes->FieldByName(QString::fromLatin1(amount))->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    tbCbtes->FieldByName(QStringLiteral("PORC_INTERES"))->SetDisplayFormat(QStringLiteral("0.0000 %"));
    // Computes the three fkInternalCalc fields. They are written only in the dsInternalCalc state,
    // so a call in another state returns without touching the row.
    tbCbtes->OnCalcFields = [](TClientDataSet& Row) {
        if (Row.State() != dsInternalCalc)
            return;
        const auto text = [&Row](const char* name) { return DataModuleFields::text(Row, name); };
        // Gives texts such as "Solicitud 1-250-X". The four values go in through one arg() call,
        // which replaces the markers in a single pass, so a percent sign inside the description is
        // not taken for a marker.
        Row.FieldByName(QStringLiteral("CbteDscr"))
            ->SetAsString(QStringLiteral("%1 %2-%3-%4").arg(text("CBTE_DSCR"), text("CBTE_PTOVTA"), text("CBTE_NRO"),
                                                            text("CBTE_LETRA")));
        const TField* cuotas = Row.FieldByName(QStringLiteral("CUOTAS"));
        const TField* importe = Row.FieldByName(QStringLiteral("IMPORTE"));
        // Amount divided by instalments, to two decimals: 1000.00 in 3 instalments gives 333.33.
        // With no positive instalment count or a null amount the result is zero, which also avoids
        // dividing by zero.
        const Currency average = cuotas->AsInteger() > 0 && !importe->IsNull()
                                     ? RoundDecimals(2, importe->AsCurrency() / qint64(cuotas->AsInteger()))
                                     : Currency();
        Row.FieldByName(QStringLiteral("CuotaPromedio"))->SetAsCurrency(average);
        Row.FieldByName(QStringLiteral("IsCliGenerico"))
            ->SetAsString(Row.FieldByName(QStringLiteral("ID"))->AsInteger() == ParamSys().CliGenID
                              ? QStringLiteral("S")
                              : QStringLiteral("N"));
    };
    dsCbtes->SetDataSet(tbCbtes);
    grdBrowser()->SetDataSource(dsCbtes);
    for (const auto& [field, caption] : Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grdBrowser()->AddColumn(column);
    }
    // The server date is asked for on each styling call instead of being captured once, so a
    // window left open overnight does not keep the date it was opened with.
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCliCell(grdBrowser()->Columns(), Row, Style, MD().GetServerDate());
    });

    // Same order as Trays: the position in this array is the tray number that the handler passes
    // to elegir.
    TAction* trays[] = {acSolicPendAprobar, acSolicVencidas, acSolicAprobadas, acSolicRechazadas, acSolicAnuladas};
    for (int i = 0; i < 5; ++i) {
        trays[i]->SetHint(QString::fromUtf8(Trays[i].hint));
        // The index is captured by copy because the loop variable is gone by the time the action
        // runs.
        trays[i]->SetOnExecute([this, i](TAction&) { elegir(i); });
    }
    acGenSolicitud->SetHint(QStringLiteral("Dar de alta una nueva solicitud de préstamo"));
    acAprobar->SetHint(QStringLiteral("Aprobar la solicitud seleccionada"));
    acRechazar->SetHint(QStringLiteral("Rechazar la solicitud seleccionada"));
    acAnular->SetHint(QStringLiteral("Anular la solicitud seleccionada"));
    acPrintCbte->SetHint(QStringLiteral("Imprimir la solicitud seleccionada"));
    acQuery->SetHint(QStringLiteral("Consultar en el periodo seleccionado"));
    acGenSolicitud->SetOnExecute([this](TAction&) {
        TdlgCliSolicPrestamo::NewCbte(LoanRequestProcess);
        // A new request can only matter to the list on screen when the pending tray is showing, so
        // other trays are not queried again.
        if (m_bandeja == Pendientes)
            ConsultarSolicitudes();
    });
    acAprobar->SetOnExecute([this](TAction&) { Aprobar(); });
    // The tray rule lives in the update handlers: approving needs the pending tray, rejecting also
    // accepts overdue requests, and annulling accepts approved ones as well. The methods
    // themselves test the row, not the tray, so a new caller has to respect this rule too.
    acAprobar->SetOnUpdate([this](TAction& Action) { Action.SetEnabled(m_bandeja == Pendientes && hasRows()); });
    acRechazar->SetOnExecute([this](TAction&) { Rechazar(); });
    acRechazar->SetOnUpdate(
        [this](TAction& Action) { Action.SetEnabled((m_bandeja == Pendientes || m_bandeja == Vencidas) && hasRows()); });
    acAnular->SetOnExecute([this](TAction&) { Anular(); });
    acAnular->SetOnUpdate([this](TAction& Action) {
        Action.SetEnabled((m_bandeja == Pendientes || m_bandeja == Vencidas || m_bandeja == Aprobadas) && hasRows());
    });
    acPrintCbte->SetOnExecute([this](TAction&) {
        if (hasRows())
            PrintCbte(rowInt("CBTE_ID"), rowInt("TAL_ID"), rowInt("CBTEDEF_ID"));
    });
    acPrintCbte->SetOnUpdate([this](TAction& Action) { Action.SetEnabled(hasRows()); });
    acQuery->SetOnExecute([this](TAction&) { ConsultarSolicitudes(); });
    // The panel is created further down in this constructor, so this handler must not run before
    // construction ends.
    acQuery->SetOnUpdate([this](TAction& Action) { Action.SetEnabled(!pnlFechas->isHidden()); });
    acView()->SetOnExecute([this](TAction&) {
        if (hasRows())
            ShowCbteFromDataSet(*tbCbtes);
    });

    TNavBarGroup* solicitudes = nbNavBar()->AddGroup(QStringLiteral("Solicitudes"));
    InsertComponent(solicitudes, QStringLiteral("nbSolicitudes"));
    for (TAction* tray : trays)
        solicitudes->AddLink(tray);
    pnlFechas = new QWidget(nbNavBar());
    auto* fields = new QFormLayout(pnlFechas);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    // Places the dates directly below the tray group. If the group were not found, indexOf would
    // give -1 and the panel would go to position 0, the top of the bar.
    if (auto* bar = qobject_cast<QBoxLayout*>(nbNavBar()->layout()))
        bar->insertWidget(bar->indexOf(solicitudes) + 1, pnlFechas);
    solicitudes->AddLink(acQuery);
    TNavBarGroup* acciones = nbNavBar()->AddGroup(QStringLiteral("Acciones"));
    InsertComponent(acciones, QStringLiteral("nbAcciones"));
    for (TAction* action : {acGenSolicitud, acAprobar, acRechazar, acAnular, acPrintCbte})
        acciones->AddLink(action);
    lbBandeja = new QLabel(QStringLiteral(" Solicitudes de Préstamos"), pnlData());
    lbBandeja->setObjectName(QStringLiteral("lbBandeja"));
    if (auto* data = qobject_cast<QBoxLayout*>(pnlData()->layout()))
        data->insertWidget(0, lbBandeja);
}

void TwndCbtesSolicAprobMng::FormCreate()
{
    // Clears the tray so that the elegir call at the end is not taken for a repeated choice, which
    // would skip the first query.
    m_bandeja = Ninguna;
    pnlFechas->setVisible(false);
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Bandeja de gestión de solicitudes de préstamos"));
    SetReadOnly(true);
    SetHideSearch(true);
    SetHideDataGroup(true);
    SetAllowInsert(false);
    SetAllowEdit(false);
    SetAllowDelete(false);
    // The default period is the server's current month, not the workstation's. The end is
    // requested as day 31 through DayOfMonthOrLast because shorter months have no such day.
    const TDateTime today = MD().GetServerDate();
    int year = 0, month = 0, day = 0;
    today.decodeDate(year, month, day);
    edDesde->setText(DateToStr(TDateTime::encodeDate(year, month, 1)));
    edHasta->setText(DateToStr(DayOfMonthOrLast(year, month, 31)));
    // Comes last because it runs the first query, once the browser options and dates are in place.
    elegir(Pendientes);
}

// Drops the conditions along with the data. The tray number is left as it is; FormCreate resets
// it.
void TwndCbtesSolicAprobMng::FormClose(TCloseAction& action)
{
    TSearchBrowser::FormClose(action);
    tbCbtes->ClearConditions();
    tbCbtes->Close();
}

// Active is tested first, so IsEmpty is not asked of a closed dataset.
bool TwndCbtesSolicAprobMng::hasRows() const { return tbCbtes->Active() && !tbCbtes->IsEmpty(); }

// Reads the current row, so callers check hasRows first. A null comes back as 0 and cannot be told
// from a stored 0, which is also the state the annulled tray looks for.
int TwndCbtesSolicAprobMng::rowInt(const char* Name) const
{
    const TField* field = tbCbtes->FieldByName(QString::fromLatin1(Name));
    return field->IsNull() ? 0 : field->AsInteger();
}

// Choosing the tray already showing does nothing, not even a refresh; acQuery or a direct
// ConsultarSolicitudes call does that. The tray is stored before querying because the query reads
// both m_bandeja and the panel visibility set with it.
void TwndCbtesSolicAprobMng::elegir(int Bandeja)
{
    if (Bandeja == m_bandeja)
        return;
    SetBandejaSolic(Bandeja);
    const auto hourglass = NewCursorSnapshot();
    ConsultarSolicitudes();
}

// Changes the tray, heading and date panel without querying, so the rows stay those of the earlier
// tray until ConsultarSolicitudes runs. A negative number gives the general heading; any other
// must be a valid index of Trays.
void TwndCbtesSolicAprobMng::SetBandejaSolic(int Bandeja)
{
    using namespace CbtesSolicAprobMngUnit;
    if (Bandeja == m_bandeja)
        return;
    m_bandeja = Bandeja;
    // Relies on the order of the tray constants: Aprobadas and those after it are searched by
    // period. This is more than display, since ConsultarSolicitudes adds the date condition only
    // while the panel is shown.
    pnlFechas->setVisible(Bandeja >= Aprobadas);
    lbBandeja->setText(Bandeja >= 0 ? QString::fromUtf8(Trays[Bandeja].heading)
                                    : QStringLiteral(" Solicitudes de Préstamos"));
}

// Builds the query from nothing each time, since conditions left from the previous tray would
// narrow the new one. For the overdue tray on 10 May it asks for state 7 and a due date before 10
// May; for the approved tray, state 8 and an issue date within the chosen period. Without a tray
// it returns and leaves the dataset alone.
void TwndCbtesSolicAprobMng::ConsultarSolicitudes()
{
    using namespace CbtesSolicAprobMngUnit;
    if (m_bandeja < 0)
        return;
    tbCbtes->Close();
    tbCbtes->ClearConditions();
    tbCbtes->ClearOrderBy();
    tbCbtes->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(::UserSession().UsrID);
    tbCbtes->AddCondition(QStringLiteral("VW_CBTES.CBTE_EST_ID"), TrayStates[m_bandeja], opEqual, false);
    const TDateTime today = MD().GetServerDate();
    // The two comparisons complement each other, so a request due today is still pending and
    // becomes overdue tomorrow.
    if (m_bandeja == Pendientes)
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES.FEC_VENC"), Variant(today), opGreaterOrEqual, false);
    else if (m_bandeja == Vencidas)
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES.FEC_VENC"), Variant(today), opLess, false);
    // isHidden looks at the panel's own flag. isVisible would also be false while the window
    // itself is not yet shown, and the period would then be ignored.
    if (!pnlFechas->isHidden()) {
        const TDateTime from = DateFromOrMin(TypedDate(edDesde->text()));
        const TDateTime to = DateToOrMax(TypedDate(edHasta->text()));
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES.FEC_EMISION"), Variant::arrayOf({from, to}), opBetween, false);
        tbCbtes->AddOrderBy(QStringLiteral("VW_CBTES.CBTE_ID"), true);
    }
    tbCbtes->Reopen(true);
}

// Ignores rows of another voucher definition. The list is read again only when ApproveLoanRequest
// returns true; otherwise the rows and the current position stay as they were.
void TwndCbtesSolicAprobMng::Aprobar()
{
    using namespace CbtesSolicAprobMngUnit;
    if (!hasRows() || rowInt("CBTEDEF_ID") != RequestDefinition)
        return;
    if (ApproveLoanRequest(rowInt("CBTE_ID"), DataModuleFields::text(*tbCbtes, "CbteDscr")))
        ConsultarSolicitudes();
}

// Tests the row's state instead of the tray, which covers pending and overdue requests alike
// because both are in state 7.
void TwndCbtesSolicAprobMng::Rechazar()
{
    using namespace CbtesSolicAprobMngUnit;
    if (!hasRows() || rowInt("CBTE_EST_ID") != PendingApproval)
        return;
    if (RechazarCbte(rowInt("CBTE_ID"), DataModuleFields::text(*tbCbtes, "CbteDscr")))
        ConsultarSolicitudes();
}

// Unlike Aprobar and Rechazar, this does not call ConsultarSolicitudes afterwards; it hands the
// dataset itself to AnularCbte together with the question to ask.
void TwndCbtesSolicAprobMng::Anular()
{
    if (!hasRows())
        return;
    AnularCbte(rowInt("CBTE_ID"),
               QStringLiteral("¿ Anula el comprobante: %1 ?").arg(DataModuleFields::text(*tbCbtes, "CbteDscr")), *tbCbtes,
               true);
}

#include "moc_uCbtesSolicAprobMng.cpp"
