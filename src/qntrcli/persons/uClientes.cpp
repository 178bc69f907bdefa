#include "qntrcli/persons/uClientes.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/ClientBrowserHooks.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uCliFiltro.h"
#include "qntrcli/persons/uCliente.h"
#include "qntrcli/persons/uSelectClientes.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QRadioButton>
#include <QScopeGuard>

namespace ClientesUnit {

TDateTime dateOr(const TDateEdit& edit, int year)
{
    TDateTime date;
    if (!TryStrToDate(edit.text().trimmed(), date) || date.value() <= 0)
        return TDateTime::encodeDate(year, 1, 1);
    return date;
}

} // namespace ClientesUnit

TwndClientes::TwndClientes(QWidget* owner) : TwndClientes(owner, 1, QStringLiteral("prClientes"), QStringLiteral("Clientes"))
{
}

TwndClientes::TwndClientes(QWidget* owner, int CliTipoID, const QString& Provider, const QString& Caption)
    : TSearchBrowser(owner)
    , tbClientes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbClientes")))
    , dsClientes(CreateComponent<TDataSource>(QStringLiteral("dsClientes")))
    , rbFecAlta(CreateComponent<QRadioButton>(QStringLiteral("rbFecAlta"), QStringLiteral(" Fecha de Alta")))
    , rbFecBaja(CreateComponent<QRadioButton>(QStringLiteral("rbFecBaja"), QStringLiteral(" Fecha de Baja")))
    , edFecIni(CreateComponent<TDateEdit>(QStringLiteral("edFecIni")))
    , edFecFin(CreateComponent<TDateEdit>(QStringLiteral("edFecFin")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acCrearUsuario(CreateAction(QStringLiteral("acCrearUsuario"), QStringLiteral("Crear Usuario")))
    , acSyncClientes(CreateAction(QStringLiteral("acSyncClientes"), QStringLiteral("Agendar sincronización")))
    , m_cliTipoID(CliTipoID)
    , m_caption(Caption)
{
    tbClientes->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbClientes->SetProviderName(Provider);
    dsClientes->SetDataSet(tbClientes);
    grdBrowser()->SetDataSource(dsClientes);
    AddPersonColumns(*grdBrowser(),
                     {"COD_CLI", "RZ_SOC", "CUIT", "NRO_DOC", "FEC_ALTA", "FEC_BAJA", "ABREV", "CLI_ESTADO",
                      "DOMICILIO", "LOCALIDAD", "PROVINCIA", "NRO_TEL"},
                     {"CLI_ID", "PER_ID", "APELLIDO", "APELLIDO_MATERNO", "NOMBRES", "NOM_FANTASIA", "FEC_NAC", "ZONA",
                      "IVA_CLASIF", "CONV_DSCR", "DOC_TIPO_ABREV", "EST_CIVIL", "DEPARTAMENTO", "MAIL", "IB_NRO",
                      "PER_REL_COUNT", "NRO_MATRICULA", "CLI_EST_ABREV", "SEXO", "CATEGORIA", "USR_ALTA",
                      "NRO_SUC", "SUCURSAL", "SIT_LABORAL", "CANAL"});
    StrikeWithdrawnClients(*grdBrowser());
    acInsert()->SetOnExecute([this](TAction&) { InsertRecord(); });
    acEdit()->SetOnExecute([this](TAction&) { EditRecord(); });
    // Clients and members are withdrawn through their state, never deleted.
    acDelete()->SetEnabled(false);
    acDelete()->SetOnUpdate([](TAction& self) { self.SetEnabled(false); });
    acView()->SetOnExecute([](TAction&) {});
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acCustomSearch()->SetOnExecute([this](TAction&) { customSearch(); });
    addQueryControls();
    addWebUserAndSyncGroups();
}

void TwndClientes::addWebUserAndSyncGroups()
{
    acCrearUsuario->SetOnExecute([this](TAction&) {
        ClientBrowserHooks::CreateWebUser(*tbClientes, m_cliTipoID == 2 ? 88 : 1,
                                          m_cliTipoID == 2 ? QStringLiteral("El afiliado ya tiene un usuario creado.")
                                                           : QStringLiteral("El cliente ya tiene un usuario creado."));
    });
    acCrearUsuario->SetOnUpdate(
        [this](TAction& self) { self.SetEnabled(tbClientes->Active() && !tbClientes->IsEmpty()); });
    acSyncClientes->SetHint(QStringLiteral("Agendar clientes a sincronizar"));
    acSyncClientes->SetOnExecute([this](TAction&) { ClientBrowserHooks::ScheduleSync(*grdBrowser()); });
    TNavBarGroup* web = nbNavBar()->AddGroup(QStringLiteral("Online Banking"));
    InsertComponent(web, QStringLiteral("nbOnlineBanking"));
    web->AddLink(acCrearUsuario);
    TNavBarGroup* sync = nbNavBar()->AddGroup(QStringLiteral("Sincronizador"));
    InsertComponent(sync, QStringLiteral("nbSincronizador"));
    sync->AddLink(acSyncClientes);
}

void TwndClientes::addQueryControls()
{
    TNavBarGroup* group = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(group, QStringLiteral("nbConsulta"));
    auto* query = new QWidget(nbNavBar());
    auto* fields = new QFormLayout(query);
    fields->addRow(QStringLiteral("Buscar por "), rbFecAlta);
    fields->addRow(QString(), rbFecBaja);
    fields->addRow(QStringLiteral("Desde :"), edFecIni);
    fields->addRow(QStringLiteral("Hasta :"), edFecFin);
    if (auto* bar = qobject_cast<QBoxLayout*>(nbNavBar()->layout()))
        bar->insertWidget(bar->indexOf(group) + 1, query);
    group->AddLink(acConsultar);
}

void TwndClientes::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(m_caption);
    rbFecAlta->setChecked(true);
    const QDate today = ::UserSession().GetWorkDate().toQDate();
    const QDate first(today.year(), today.month(), 1);
    edFecIni->setText(first.toString(QStringLiteral("dd/MM/yyyy")));
    edFecFin->setText(first.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    if (auto* web = qobject_cast<TNavBarGroup*>(FindComponent(QStringLiteral("nbOnlineBanking"))))
        web->setVisible(web->isVisibleTo(this) && PersonsModules::MDU().IsApiEnabled(1));
    if (auto* sync = qobject_cast<TNavBarGroup*>(FindComponent(QStringLiteral("nbSincronizador"))))
        sync->setVisible(sync->isVisibleTo(this) && ParamSys().SyncEnabled);
}

int TwndClientes::CurrentCliID() const
{
    if (!tbClientes->Active() || tbClientes->IsEmpty())
        return -1;
    return tbClientes->FieldByName(QStringLiteral("CLI_ID"))->AsInteger();
}

void TwndClientes::InsertRecord()
{
    TFBClientDataSet* client = PersonsModules::MDP().tbCliente;
    client->Close();
    const auto closeAtEnd = qScopeGuard([client] { client->Close(); });
    NewCliente<TdlgCliente>(m_cliTipoID);
}

void TwndClientes::EditRecord()
{
    const int cliID = CurrentCliID();
    if (cliID < 1)
        return;
    // The generic client is kept by the system administrators only.
    if (cliID == ParamSys().CliGenID && !::UserSession().IsSysAdmin())
        return;
    TFBClientDataSet* client = PersonsModules::MDP().tbCliente;
    client->Close();
    const auto closeAtEnd = qScopeGuard([client] { client->Close(); });
    if (EditCliente<TdlgCliente>(cliID) == mrOk)
        acRefresh()->Execute();
}

void TwndClientes::BeforeSearch()
{
    tbClientes->AddCondition(QStringLiteral("CLIENTES.CLI_TIPO_ID"), m_cliTipoID, coEqual, false);
}

void TwndClientes::reopenWithType()
{
    BeforeSearch();
    SetFetchAll(true);
    tbClientes->Open();
}

void TwndClientes::ApplyFilter(const FilterConditions& Conditions)
{
    tbClientes->Close();
    tbClientes->ClearConditions();
    for (const auto& [field, value] : Conditions)
        tbClientes->AddCondition(field, value, coEqual, true);
    reopenWithType();
}

void TwndClientes::customSearch()
{
    Variant result;
    if (ExecuteWithResult<TdlgCliFiltro>({}, result) != mrOk)
        return;
    FilterConditions conditions;
    for (const Variant& item : result.array())
        conditions.append({item[0].toString(), item[1]});
    ApplyFilter(conditions);
}

void TwndClientes::Consultar()
{
    using ClientesUnit::dateOr;
    const Variant range = Variant::arrayOf({dateOr(*edFecIni, 1990), dateOr(*edFecFin, 2050)});
    tbClientes->Close();
    tbClientes->ClearConditions();
    tbClientes->AddCondition(rbFecBaja->isChecked() ? QStringLiteral("CLIENTES.FEC_BAJA")
                                                    : QStringLiteral("CLIENTES.FEC_ALTA"),
                             range, coBetween, false);
    reopenWithType();
}

#include "moc_uClientes.cpp"
