/*
 * Adds the client role to the person dialog: the client's own data and pages for agreements,
 * services, accounts, guarantees, properties, price lists, sale conditions and classifications.
 * The rows live in the shared MDP datasets, so the code here opens them for one client, keeps the
 * master row in edit and posts in a fixed order. m_cliMode steers much of it: 0 until a client is
 * loaded, 1 for a new client, 2 for an existing one. Category and state changes also write history
 * rows. Services and accounts pages lean on subsystems that may be absent, and the dialog then
 * offers less.
 */
#include "qntrcli/persons/uCustomCliente.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uClientNeighbourServices.h"
#include "qntrcli/core/uFrameSucursal.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uOrderCol.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RolePageActions.h"
#include "qntrcli/persons/uCliConvenio.h"
#include "qntrcli/persons/uCliCondVta.h"
#include "qntrcli/persons/uCliEstado.h"
#include "qntrcli/persons/uCliEstados.h"
#include "qntrcli/persons/uCliLstPrecio.h"
#include "qntrcli/persons/uCliProps.h"
#include "qntrcli/persons/uSelectCliClasif.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QAction>
#include <QFormLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace CustomClienteUnit {

// Given both to the accounts page and to the automatic current account, so the two must keep using
// the same value.
constexpr int ClientBzoID = 1;
constexpr int CurrentAccountType = 301;
// The client property that holds the withdrawal reason.
constexpr int MotivoBajaPropID = 2;

TField* field(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name));
}

// Null reads as -1, so callers can tell a missing key with one comparison: a null SUC_ID fails ">
// 0", and a null PLAN_ID passes "< 0".
int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* value = field(dataSet, name);
    return value->IsNull() ? -1 : value->AsInteger();
}

QString text(const TClientDataSet& dataSet, const char* name) { return field(dataSet, name)->AsString(); }

// Leaves a row that is already being edited or inserted as it is. It is called after steps that
// may have posted the client row.
void editing(TFBClientDataSet& dataSet)
{
    if (!dataSet.IsEditing())
        dataSet.Edit();
}

// The services' columns read as the clerk names them, not as the fields.
void captionServiceColumns(GridTableView& grid)
{
    // Built once and shared by later dialogs. A column without an entry, such as ImpFinal, keeps
    // the caption it had.
    static const QHash<QString, QString> captions{
        {u"ART_DSCR"_qs, u"Artículo"_qs},       {u"CbteDscr"_qs, u"Comprobante"_qs},
        {u"PERIODO_DSCR"_qs, u"Período"_qs},    {u"VENC_DIA_CUSTOM"_qs, u"Día venc."_qs},
        {u"RZ_SOC"_qs, u"Persona"_qs},          {u"FEC_INI"_qs, u"Desde"_qs},
        {u"FEC_FIN"_qs, u"Hasta"_qs},           {u"CONV_DSCR"_qs, u"Convenio"_qs},
        {u"NRO_SERVICIO"_qs, u"Nº Servicio"_qs}, {u"TEXTO"_qs, u"Texto"_qs}};
    TdlgCustomCliente::CaptionColumns(grid, captions);
}

} // namespace CustomClienteUnit

// Hands the base class the client row, the person-to-client link and the key that joins them.
// Controls bind to the shared MDP datasets, so what is typed lands in those rows. The page actions
// are not wired here but in FormCreate, after the base class has run its own.
TdlgCustomCliente::TdlgCustomCliente(QWidget* owner)
    : TdlgRolPersona(owner, PersonsModules::MDP().tbCliente, PersonsModules::MDP().tbCliPer, QStringLiteral("CLI_ID"))
    , dsCliente(BoundControls::SourceOf(*this, QStringLiteral("dsCliente"), PersonsModules::MDP().tbCliente))
    , dsCliNotas(BoundControls::SourceOf(*this, QStringLiteral("dsCliNotas"), PersonsModules::MDP().tbCliNotas))
    , acDelCliClasif(CreateAction(QStringLiteral("acDelCliClasif"), QStringLiteral("Eliminar")))
    , acUp(CreateAction(QStringLiteral("acUp"), QStringLiteral("Subir")))
    , acDown(CreateAction(QStringLiteral("acDown"), QStringLiteral("Bajar")))
    , acAssignConvPredet(CreateAction(QStringLiteral("acAssignConvPredet"), QStringLiteral("Asignar convenio")))
    , acLoadServPredet(CreateAction(QStringLiteral("acLoadServPredet"), QString()))
{
    using namespace BoundControls;
    TMDP& mdp = PersonsModules::MDP();
    TMDL& mdl = PersonsModules::MDL();

    tsCliDatos = CreateComponent<TTabSheet>(QStringLiteral("tsCliente"), pcDatos, QStringLiteral("Datos"));
    QFormLayout* right = nullptr;
    QFormLayout* form = TwoColumns(tsCliDatos, right);
    edNomFantasia = Bound<TDBTextEdit>(*this, QStringLiteral("edNomFantasia"), tsCliDatos, dsCliente, "NOM_FANTASIA");
    form->addRow(QStringLiteral("Nom. Fantasía :"), edNomFantasia);
    edPlanes = CreateComponent<TButtonEdit>(QStringLiteral("edPlanes"), tsCliDatos);
    edPlanes->SetReadOnly(true);
    // The added button gets index 1, next to the edit's own button 0. The click handlers and
    // newRecordDefaults depend on these indexes: 0 changes the category, 1 opens its history.
    edPlanes->AddButton(QStringLiteral("Historial"));
    edPlanes->OnButtonClick = [this](TButtonEdit&, int index) { PlanesButtonClick(index); };
    form->addRow(QStringLiteral("Categoría :"), edPlanes);
    edEstados = CreateComponent<TButtonEdit>(QStringLiteral("edEstados"), tsCliDatos);
    edEstados->SetReadOnly(true);
    edEstados->AddButton(QStringLiteral("Historial"));
    edEstados->OnButtonClick = [this](TButtonEdit&, int index) { EstadosButtonClick(index); };
    form->addRow(QStringLiteral("Estado :"), edEstados);
    edCodCli = Bound<TDBTextEdit>(*this, QStringLiteral("edCodCli"), tsCliDatos, dsCliente, "COD_CLI");
    form->addRow(QStringLiteral("Número :"), edCodCli);
    edFecAlta = Bound<TDBDateEdit>(*this, QStringLiteral("edFecAlta"), tsCliDatos, dsCliente, "FEC_ALTA");
    edFecAlta->SetReadOnly(true);
    form->addRow(QStringLiteral("Fec. Alta :"), edFecAlta);
    edFecBaja = Bound<TDBDateEdit>(*this, QStringLiteral("edFecBaja"), tsCliDatos, dsCliente, "FEC_BAJA");
    edFecBaja->SetReadOnly(true);
    form->addRow(QStringLiteral("Fec. Baja :"), edFecBaja);
    cbZona = BoundLookup(*this, QStringLiteral("cbZona"), tsCliDatos, dsCliente, "ZONA_ID",
                         SourceOf(*this, QStringLiteral("dsZonas"), mdl.List(QStringLiteral("tbZonas"))),
                         QStringLiteral("ZONA_ID"), QStringLiteral("ZONA"));
    form->addRow(QStringLiteral("Zona :"), cbZona);
    // Unbound, because the reason is stored as a row of tbCliProps and not in a client column:
    // loadMotivoBaja fills it and saveMotivoBaja writes it.
    edMotivoBaja = CreateComponent<TTextEdit>(QStringLiteral("edMotivoBaja"), tsCliDatos);
    form->addRow(QStringLiteral("Motivo Baja :"), edMotivoBaja);
    frmSuc = CreateComponent<TfrmSucursal>(QStringLiteral("frmSuc"), tsCliDatos);
    frmSuc->SetSelectMode(1);
    right->addRow(frmSuc);
    cbCanal = BoundLookup(*this, QStringLiteral("cbCanal"), tsCliDatos, dsCliente, "CANAL_ID",
                          SourceOf(*this, QStringLiteral("dsCanales"), mdl.List(QStringLiteral("tbCanales"))),
                          QStringLiteral("CANAL_ID"), QStringLiteral("DESCRIPCION"));
    right->addRow(QStringLiteral("Canal :"), cbCanal);
    meNota = Bound<TDBMemo>(*this, QStringLiteral("meNota"), tsCliDatos, dsCliNotas, "NOTA");
    right->addRow(QStringLiteral("Nota :"), meNota);

    tsCliConvenios = AddClientPage(QStringLiteral("tsCliConvenios"), QStringLiteral("Convenios"), mdp.tbCliConvenios,
                                   {"DEFECTO", "CONV_DSCR", "CATEG_NOMBRE", "FEC_ALTA", "FEC_BAJA"}, &grdConvenios);
    tsCliServicios = AddClientPage(QStringLiteral("tsCliServicios"), QStringLiteral("Servicios"), mdp.tbCliServicios,
                                   {"ART_DSCR", "CbteDscr", "PERIODO_DSCR", "SubTotal", "PORC_DTO", "ImpFinal",
                                    "VENC_DIA_CUSTOM", "RZ_SOC", "FEC_INI", "FEC_FIN", "CONV_DSCR", "NRO_SERVICIO",
                                    "TEXTO"},
                                   &grdServicios);
    CustomClienteUnit::captionServiceColumns(*grdServicios);
    auto* servicesBar = new QHBoxLayout;
    lbPlanServicios = new QLabel(tsCliServicios);
    chkOnlyCurrentServ = CreateComponent<TCheckBox>(QStringLiteral("chkOnlyCurrentServ"), tsCliServicios);
    chkOnlyCurrentServ->setText(QStringLiteral("Ver solo servicios vigentes"));
    // Checked before the signal is connected, so the filter does not run while the dialog is still
    // being built. BeforeShow applies it later for an existing client.
    chkOnlyCurrentServ->setChecked(true);
    connect(chkOnlyCurrentServ, &QCheckBox::toggled, this, [this] { applyServicesFilter(); });
    lbTotServicios = new QLabel(tsCliServicios);
    servicesBar->addWidget(lbPlanServicios);
    servicesBar->addWidget(chkOnlyCurrentServ);
    servicesBar->addStretch();
    servicesBar->addWidget(lbTotServicios);
    static_cast<QVBoxLayout*>(tsCliServicios->layout())->addLayout(servicesBar);

    tsCliCtas = CreateComponent<TTabSheet>(QStringLiteral("tsCliCtas"), pcDatos, QStringLiteral("Cuentas"));
    auto* accounts = new QVBoxLayout(tsCliCtas);
    // The result may be null when no treasury module provides the frame. Later uses of frmBzoCta
    // must therefore test it, and the page shows a note in its place.
    frmBzoCta = CreateBzoCtaFrame(tsCliCtas, QStringLiteral("frmBzoCta"));
    if (frmBzoCta) {
        frmBzoCta->SetBzoID(CustomClienteUnit::ClientBzoID);
        frmBzoCta->SetCtaTipoRaiz(3);
        frmBzoCta->SetPrintButton(true);
        accounts->addWidget(frmBzoCta);
    } else {
        lbCtasNote = new QLabel(QStringLiteral("Disponible con el módulo de tesorería."), tsCliCtas);
        accounts->addWidget(lbCtasNote);
    }
    // Accounts are read when their page is first shown rather than when the client is opened.
    connect(pcDatos, &QTabWidget::currentChanged, this, [this] {
        if (pcDatos->ActivePage() == tsCliCtas)
            showAccounts();
    });

    tsCliFzas = AddClientPage(QStringLiteral("tsCliFzas"), QStringLiteral("Garantías"), mdp.tbCli_Fzas,
                              {"NRO_FZA", "RZ_SOC", "FECHA_ALTA", "FECHA_BAJA", "IMPORTE"}, &grdFzas);
    tsCliProps = AddClientPage(QStringLiteral("tsCliProps"), QStringLiteral("Otros Datos"), mdp.tbCliProps,
                               {"PROP_NAME", "VALOR"}, &grdProps);
    tsCliLstPrecios = AddClientPage(QStringLiteral("tsCliLstPrecios"), QStringLiteral("Listas de Precios"),
                                    mdp.tbCliLstPrecios, {"NRO_ORDEN", "COD_LISTA", "DSCR_LISTA", "FEC_INI", "FEC_FIN"},
                                    &grdLstPrecios);
    tsCliCondVta = AddClientPage(QStringLiteral("tsCliCondVta"), QStringLiteral("Cond. Venta"), mdp.tbCli_CondVta,
                                 {"DEFECTO", "COND_VTA", "FORMA_PAGO"}, &grdCondVta);
    tsCliClasif = AddClientPage(QStringLiteral("tsCliClasif"), QStringLiteral("Clasificaciones"), mdp.tbCli_CliClasif,
                                {"CLI_CLASIF"}, &grdClasif);
}

TdlgCustomCliente::~TdlgCustomCliente() = default;

// Works on a list of the columns and sets it back as a whole. A field without an entry in Captions
// keeps its current caption.
void TdlgCustomCliente::CaptionColumns(GridTableView& Grid, const QHash<QString, QString>& Captions)
{
    QList<GridColumn> columns = Grid.Columns();
    for (GridColumn& column : columns)
        column.caption = Captions.value(column.fieldName, column.caption);
    Grid.SetColumns(columns);
}

// Builds a page with one grid over Rows and returns the grid through Grid. Component names come
// from the page name without its "ts": "tsCliFzas" gives "grdCliFzas" and "dsCliFzas", so Name
// must start with a two-letter prefix. A DEFECTO column is drawn as a check box.
TTabSheet* TdlgCustomCliente::AddClientPage(const QString& Name, const QString& Caption, TFBClientDataSet* Rows,
                                            std::initializer_list<const char*> Columns, GridTableView** Grid)
{
    auto* page = CreateComponent<TTabSheet>(Name, pcDatos, Caption);
    auto* grid = CreateComponent<GridTableView>(QStringLiteral("grd") + Name.mid(2), page);
    grid->SetDataSource(BoundControls::SourceOf(*this, QStringLiteral("ds") + Name.mid(2), Rows));
    for (const char* name : Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(name);
        column.checkColumn = column.fieldName == QStringLiteral("DEFECTO");
        grid->AddColumn(column);
    }
    WireGridMouse(*grid);
    (new QVBoxLayout(page))->addWidget(grid);
    *Grid = grid;
    return page;
}

void TdlgCustomCliente::FormCreate()
{
    TdlgRolPersona::FormCreate();
    // Zero means no client has been loaded yet. BeforeShow reads it to recognise a client that the
    // caller opened without going through OpenRolData.
    m_cliMode = 0;
    m_orderCol = std::make_unique<TOrderCol>(PersonsModules::MDP().tbCliLstPrecios, QStringLiteral("NRO_ORDEN"));
    acAssignConvPredet->SetHint(QStringLiteral("Asignar convenio predeterminado a los conceptos vigentes"));
    acLoadServPredet->SetHint(QStringLiteral("Cargar servicios predeterminados según categoría"));
    acLoadServPredet->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_R));
    acLoadServPredet->SetOnUpdate([](TAction& action) { action.SetEnabled(false); });
    wirePageActions();
    // Runs on every page change, but it fills the trade name only while that is empty and the
    // client row is in edit, so text the clerk typed is kept.
    connect(pcDatos, &QTabWidget::currentChanged, this, [this] {
        TMDP& mdp = PersonsModules::MDP();
        TFBClientDataSet* client = mdp.tbCliente;
        // The trade name starts as the person's name.
        if (pcDatos->ActivePage() == tsCliDatos && client->IsEditing()
            && client->FieldByName(QStringLiteral("NOM_FANTASIA"))->AsString().isEmpty())
            client->FieldByName(QStringLiteral("NOM_FANTASIA"))
                ->SetAsString(mdp.tbPersona->FieldByName(QStringLiteral("RZ_SOC"))->AsString());
    });
    // A change in the person's percentages can alter the service rows, so they are touched first
    // and the total is worked out afterwards.
    OnPerPerChange = [this](QObject*) {
        PersonsModules::MDP().TouchCliServiciosAux();
        UpdateTotServicios();
    };
}

// The client type is the fifth parameter. With five values Params[4] is used; with four or fewer
// the type is 1, the ordinary client. Type 2 is the "afiliado" and selects other defaults
// throughout the dialog.
void TdlgCustomCliente::SetParams(const Variant& Params)
{
    TdlgRolPersona::SetParams(Params);
    m_cliTipoID = Params.array().size() > 4 ? Params[4].toInt() : 1;
}

// Gives each sub-record page its insert, edit and delete handlers; an empty handler means the page
// has no such operation of its own. The lambdas outlive this call: capturing mdp by reference
// binds to the data module itself, not to the local name, so the module must live as long as the
// dialog.
void TdlgCustomCliente::wirePageActions()
{
    TMDP& mdp = PersonsModules::MDP();
    IClientNeighbourServices* neighbours = ClientNeighbourServices();
    AddRolePageActions(*this, tsCliConvenios, mdp.tbCliConvenios,
                       {[this] { insertConvenio(); }, [this] { editConvenio(); }, [this] { deleteConvenio(); }});
    RolePageHandlers services{{}, {}, [this] { deleteServicio(); }};
    RolePageHandlers guarantees{{}, {}, [&mdp] { mdp.tbCli_Fzas->Delete(); }};
    // Without the neighbour services, service and guarantee rows can still be deleted, but their
    // insert and edit handlers stay empty.
    if (neighbours) {
        services.Insert = [this] {
            runNeighbour([](IClientNeighbourServices& n) {
                return n.RunCliServicio(dmInsert, PersonsModules::MDP().CliServiciosPacket());
            });
            UpdateTotServicios();
        };
        services.Edit = [this] {
            runNeighbour([](IClientNeighbourServices& n) {
                return n.RunCliServicio(dmEdit, PersonsModules::MDP().CliServiciosPacket());
            });
            UpdateTotServicios();
        };
        guarantees.Insert = [this] { runNeighbour([](IClientNeighbourServices& n) { return n.RunCliFzas(dmInsert); }); };
        guarantees.Edit = [this] { runNeighbour([](IClientNeighbourServices& n) { return n.RunCliFzas(dmEdit); }); };
    }
    AddRolePageActions(*this, tsCliServicios, mdp.tbCliServicios, services);
    if (frmBzoCta) {
        // The account number prefix and name are read at the click, so a new account takes the
        // client number and person name as they are then. Both must be set before InsertData.
        AddRolePageActions(*this, tsCliCtas, frmBzoCta->GetDataSet(),
                           {[this, &mdp] {
                                frmBzoCta->SetNroCtaPrefijo(mdp.tbCliente->FieldByName(QStringLiteral("COD_CLI"))->AsString());
                                frmBzoCta->SetCtaNombre(mdp.tbPersona->FieldByName(QStringLiteral("RZ_SOC"))->AsString());
                                frmBzoCta->InsertData();
                            },
                            [this] { frmBzoCta->EditData(); }, [this] { frmBzoCta->DeleteData(); }});
    }
    AddRolePageActions(*this, tsCliFzas, mdp.tbCli_Fzas, guarantees);
    AddRolePageActions(*this, tsCliProps, mdp.tbCliProps,
                       {[] { ExecuteInsert<TdlgCliProps>(false); }, [] { ExecuteEdit<TdlgCliProps>(false); },
                        [&mdp] { mdp.tbCliProps->Delete(); }});
    AddRolePageActions(*this, tsCliLstPrecios, mdp.tbCliLstPrecios,
                       {[] { ExecuteInsert<TdlgCliLstPrecio>(false); }, {}, [this] { acDelCliClasif->Execute(); }});
    AddRolePageActions(*this, tsCliCondVta, mdp.tbCli_CondVta,
                       {[] { ExecuteInsert<TdlgCliCondVta>(false); }, [] { ExecuteEdit<TdlgCliCondVta>(false); },
                        [&mdp] { DeleteDefectoRow(mdp.tbCli_CondVta, QString(), false); }});
    AddRolePageActions(*this, tsCliClasif, mdp.tbCli_CliClasif,
                       {[this] { insertClasif(); }, {}, [this] { acDelCliClasif->Execute(); }});

    // One delete action serves two pages, and the active page decides which row goes. Price lists
    // are renumbered afterwards because the deletion can leave a gap in NRO_ORDEN, the column that
    // Up and Down work with.
    acDelCliClasif->SetOnExecute([this, &mdp](TAction&) {
        if (pcDatos->ActivePage() == tsCliLstPrecios) {
            mdp.tbCliLstPrecios->Delete();
            m_orderCol->Renumber();
        } else if (pcDatos->ActivePage() == tsCliClasif) {
            mdp.tbCli_CliClasif->Delete();
        }
    });
    acDelCliClasif->SetOnUpdate([this, &mdp](TAction& action) {
        TFBClientDataSet* rows = pcDatos->ActivePage() == tsCliLstPrecios ? mdp.tbCliLstPrecios
                                 : pcDatos->ActivePage() == tsCliClasif   ? mdp.tbCli_CliClasif
                                                                          : nullptr;
        action.SetEnabled(rows && rows->Active() && !rows->IsEmpty());
    });
    // Moving a row needs a second one to change places with, so a single price list leaves both
    // actions disabled.
    const auto orderUpdate = [this, &mdp](TAction& action) {
        action.SetEnabled(pcDatos->ActivePage() == tsCliLstPrecios && mdp.tbCliLstPrecios->Active()
                          && mdp.tbCliLstPrecios->RecordCount() > 1);
    };
    acUp->SetOnUpdate(orderUpdate);
    acDown->SetOnUpdate(orderUpdate);
    acUp->SetOnExecute([this](TAction&) { m_orderCol->MoveUp(); });
    acDown->SetOnExecute([this](TAction&) { m_orderCol->MoveDown(); });
    acAssignConvPredet->SetOnUpdate([&mdp](TAction& action) {
        action.SetEnabled(mdp.tbCliServicios->Active() && !mdp.tbCliServicios->IsEmpty()
                          && mdp.tbCliConvenios->Active() && !mdp.tbCliConvenios->IsEmpty());
    });
    acAssignConvPredet->SetOnExecute([this](TAction&) { assignConvPredet(); });

    if (!neighbours) {
        // The category dialogs belong to the services subsystem: without it
        // the category stays the one a new record is given.
        edPlanes->setToolTip(ClientNeighbourServicesNote());
        for (int i = 0; i < edPlanes->ButtonCount(); ++i)
            edPlanes->Button(i)->setEnabled(false);
    }
}

// Asks for the services at each call and does nothing if there are none. The dialog's result is
// dropped, so callers refresh whatever they show, whether it was accepted or cancelled.
void TdlgCustomCliente::runNeighbour(const std::function<int(IClientNeighbourServices&)>& Run)
{
    if (IClientNeighbourServices* services = ClientNeighbourServices())
        Run(*services);
}

// ---------------------------------------------------------------- role record

void TdlgCustomCliente::OpenRolData(int& Count)
{
    using namespace CustomClienteUnit;
    TMDP& mdp = PersonsModules::MDP();
    // Kept once, so that reopening does not pile up endings such as " - Nuevo - Editar".
    if (m_baseCaption.isEmpty())
        m_baseCaption = Caption();
    const int perID = integer(*mdp.tbPersona, "PER_ID");
    // A person without a stored key cannot be a client yet, so a row is inserted at once and Count
    // keeps the caller's value. Otherwise the link is queried by person and client type, and the
    // outcome picks between editing the client found and inserting one.
    if (perID <= 0) {
        insertClientRow();
    } else {
        TFBClientDataSet* link = mdp.tbCliPer;
        link->Close();
        link->Params().ParamByName(QStringLiteral("PER_ID")).SetAsInteger(perID);
        link->Params().ParamByName(QStringLiteral("CLI_TIPO_ID")).SetAsInteger(m_cliTipoID);
        link->Open();
        Count = link->RecordCount();
        if (Count != 0)
            EditRolData();
        else
            insertClientRow();
    }
    SetCaption(m_baseCaption + (m_cliMode == 2 ? QStringLiteral(" - Editar") : QStringLiteral(" - Nuevo")));
    // Default services depend on the category, which newRecordDefaults has just set, so they can
    // be loaded only after the client row exists.
    if (m_cliMode == 1)
        mdp.LoadPlanServicios(integer(*mdp.tbCliente, "PLAN_ID"), false);
    // A stored branch wins. Without one, a new client starts with the user's default branch, while
    // an existing client is left without a choice until PostData asks for it.
    const int sucID = integer(*mdp.tbCliente, "SUC_ID");
    if (sucID > 0)
        frmSuc->SetSucId(sucID);
    else if (m_cliMode == 1) {
        frmSuc->SetUsrId(::UserSession().UsrID);
        frmSuc->SelectUserDefault();
    }
    OpenCanales(integer(*mdp.tbCliente, "CANAL_ID"));
    UpdateTotServicios();
}

// Looks for a client of the same type belonging to this person, and returns true straight away
// when there is none. Otherwise the clerk decides, seeing the number and name: code "120" and name
// "X" read "120 - X", and a blank code leaves just the name. The link dataset stays open on this
// person.
bool TdlgCustomCliente::ConfirmExistingRole(int PerID)
{
    using namespace CustomClienteUnit;
    TFBClientDataSet* link = PersonsModules::MDP().tbCliPer;
    link->Close();
    link->Params().ParamByName(QStringLiteral("PER_ID")).SetAsInteger(PerID);
    link->Params().ParamByName(QStringLiteral("CLI_TIPO_ID")).SetAsInteger(m_cliTipoID);
    link->Open();
    if (link->IsEmpty())
        return true;
    const QString role = m_cliTipoID == 2 ? QStringLiteral("afiliado") : QStringLiteral("cliente");
    const QString code = text(*link, "COD_CLI").trimmed();
    const QString name = code.isEmpty() ? text(*link, "RZ_SOC") : code + QStringLiteral(" - ") + text(*link, "RZ_SOC");
    return AskWarning(QStringLiteral("Ya existe el %1 %2 con ese documento: se abrirá para editarlo.\r\r\n"
                                     "¿Desea continuar?")
                          .arg(role, name)) == mrYes;
}

// Opening with key -1 gives the dataset its columns without loading a client, and the row is then
// inserted into it. m_cliMode has to be 1 before the defaults run, because SetPlan passes it on
// when it asks for the client number.
void TdlgCustomCliente::insertClientRow()
{
    using namespace CustomClienteUnit;
    TMDP& mdp = PersonsModules::MDP();
    m_cliMode = 1;
    TFBClientDataSet* client = mdp.tbCliente;
    client->Close();
    client->Params().ParamByName(QStringLiteral("CLI_ID")).SetAsInteger(-1);
    client->Open();
    client->Insert();
    field(*client, "PER_ID")->SetValue(mdp.tbPersona->FieldByName(QStringLiteral("PER_ID"))->Value());
    field(*client, "CLI_TIPO_ID")->SetAsInteger(m_cliTipoID);
    newRecordDefaults();
}

// The category comes before the state and the names, since SetPlan writes the number, the start
// date and the category name into the client row. The note is opened last, against a row that
// already has its defaults.
void TdlgCustomCliente::newRecordDefaults()
{
    SetPlan(m_cliTipoID == 2 ? ParamSys().AfiPlanID : ParamSys().CliPlanID);
    SetEstado(ParamSys().CliEstIDBase);
    // A new record has one category and one state: no history to open yet.
    edPlanes->Button(1)->setVisible(false);
    edEstados->Button(1)->setVisible(false);
    showNames();
    insertNote();
}

// Loads the client that the current link row names and puts it in edit, so tbCliPer must be open
// and not empty. The note row needs the client's CLI_ID, hence it comes after the opening.
void TdlgCustomCliente::EditRolData()
{
    using namespace CustomClienteUnit;
    TMDP& mdp = PersonsModules::MDP();
    m_cliMode = 2;
    TFBClientDataSet* client = mdp.tbCliente;
    client->Close();
    client->Params().ParamByName(QStringLiteral("CLI_ID")).SetAsInteger(integer(*mdp.tbCliPer, "CLI_ID"));
    client->Open();
    client->Edit();
    insertNote();
    if (mdp.tbPersona->IsEditing()) {
        readPlanTalID();
        mdp.TouchCliServiciosAux();
    }
    loadMotivoBaja();
    showNames();
}

// Appends an empty note for the memo to write in, unless one is already being inserted. Because of
// that check, the failure paths can call it again without stacking blank rows.
void TdlgCustomCliente::insertNote()
{
    using namespace CustomClienteUnit;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* notes = mdp.tbCliNotas;
    if (notes->State() == dsInsert)
        return;
    notes->Append();
    field(*notes, "CLI_ID")->SetValue(mdp.tbCliente->FieldByName(QStringLiteral("CLI_ID"))->Value());
    // The note's date is the server's, whichever clock the clerk's machine keeps.
    field(*notes, "FECHA")->SetAsDateTime(MD().GetServerDate());
    // Appending a detail row can post its master, so the client is put back in edit for the bound
    // controls.
    if (mdp.tbCliente->Active())
        editing(*mdp.tbCliente);
}

// A note left blank or with spaces alone is cancelled, and one with text is posted. With no note
// in edit there is nothing to settle.
void TdlgCustomCliente::dropOrPostNote()
{
    TFBClientDataSet* notes = PersonsModules::MDP().tbCliNotas;
    if (!notes->IsEditing())
        return;
    if (notes->FieldByName(QStringLiteral("NOTA"))->AsString().trimmed().isEmpty())
        notes->Cancel();
    else
        notes->Post();
}

// Reads the number book of the client's category into m_planTalID. It is reset to -1 first, so a
// client without a category, or with one that is not found, does not keep the book of an earlier
// choice. The category list is opened for this one read and closed again.
void TdlgCustomCliente::readPlanTalID()
{
    using namespace CustomClienteUnit;
    TMDL& mdl = PersonsModules::MDL();
    m_planTalID = -1;
    const int planID = integer(*PersonsModules::MDP().tbCliente, "PLAN_ID");
    if (planID < 0)
        return;
    mdl.OpenPlanes(planID);
    TFBClientDataSet* plans = mdl.List(QStringLiteral("tbPlanes"));
    if (!plans->IsEmpty())
        m_planTalID = integer(*plans, "PLANTAL_ID");
    mdl.ClosePlanes();
}

// Category and state are shown in unbound edits, so this has to be called after each change to the
// client's NOM_PLAN or ESTADO.
void TdlgCustomCliente::showNames()
{
    using namespace CustomClienteUnit;
    TFBClientDataSet* client = PersonsModules::MDP().tbCliente;
    edPlanes->setText(text(*client, "NOM_PLAN"));
    lbPlanServicios->setText(text(*client, "NOM_PLAN"));
    edEstados->setText(text(*client, "ESTADO"));
}

// Gives the client a category: a history period starting on the work date, a number from the
// category's book, and copies of both in the client row. A negative or unknown PlanID writes no
// period and just recalculates the dates. Nothing happens unless the client is in edit.
void TdlgCustomCliente::SetPlan(int PlanID)
{
    using namespace CustomClienteUnit;
    TMDP& mdp = PersonsModules::MDP();
    TMDL& mdl = PersonsModules::MDL();
    TFBClientDataSet* client = mdp.tbCliente;
    if (!client->IsEditing())
        return;
    if (PlanID >= 0) {
        mdl.OpenPlanes(PlanID);
        TFBClientDataSet* plans = mdl.List(QStringLiteral("tbPlanes"));
        if (!plans->IsEmpty()) {
            const TDateTime workDate = ::UserSession().GetWorkDate();
            TFBClientDataSet* history = mdp.tbCliPlanes;
            history->Append();
            field(*history, "CLI_ID")->SetValue(client->FieldByName(QStringLiteral("CLI_ID"))->Value());
            field(*history, "PLAN_ID")->SetAsInteger(PlanID);
            field(*history, "FEC_INI")->SetAsDateTime(workDate);
            field(*history, "UPD_COD_CLI")->SetAsString(QStringLiteral("S"));
            const QString name = text(*plans, "NOMBRE");
            field(*history, "PLAN_NOMBRE")->SetAsString(name);
            // Must be set before the number is built, because the book it names is the one the
            // number is taken from.
            m_planTalID = integer(*plans, "PLANTAL_ID");
            // The number is the category book's prefix before the number the
            // server reserves in that book for the client type.
            const QString code = mdp.BuildCodCli(m_cliMode, m_planTalID, -1, text(*plans, "PREFIJO"));
            field(*history, "COD_CLI")->SetAsString(code);
            history->Post();
            // Adding the period posted the client row.
            if (!client->IsEditing())
                client->Edit();
            field(*client, "COD_CLI")->SetAsString(code);
            field(*client, "FEC_ALTA")->SetAsDateTime(workDate);
            field(*client, "PLAN_ID")->SetAsInteger(PlanID);
            field(*client, "NOM_PLAN")->SetAsString(name);
        }
        mdl.ClosePlanes();
    }
    // A detail row posts its new master: the record stays in edit.
    editing(*client);
    // Start and end dates are taken again from the category periods once the new one has been
    // posted, so the client row agrees with its history.
    mdp.SetCliFecAltaFromPlan();
    mdp.SetCliFecBajaFromPlan();
}

// Writes the state twice: as the current one in the client row, and as a history period that
// starts on the work date. An unknown id is still stored, but with an empty name; zero, a negative
// id or a client not in edit changes nothing. The final step returns the client to edit after the
// history row is posted.
void TdlgCustomCliente::SetEstado(int CliEstID)
{
    using namespace CustomClienteUnit;
    TMDP& mdp = PersonsModules::MDP();
    TMDL& mdl = PersonsModules::MDL();
    TFBClientDataSet* client = mdp.tbCliente;
    if (!client->IsEditing() || CliEstID <= 0)
        return;
    mdl.OpenCliEstados(CliEstID);
    TFBClientDataSet* states = mdl.List(QStringLiteral("tbCliEstados"));
    const QString name = states->IsEmpty() ? QString() : text(*states, "ESTADO");
    mdl.CloseCliEstados();
    field(*client, "CLI_EST_ID")->SetAsInteger(CliEstID);
    field(*client, "ESTADO")->SetAsString(name);
    TFBClientDataSet* history = mdp.tbCliEstados;
    history->Append();
    field(*history, "CLI_ID")->SetValue(client->FieldByName(QStringLiteral("CLI_ID"))->Value());
    field(*history, "CLI_EST_ID")->SetAsInteger(CliEstID);
    field(*history, "FEC_INI")->SetAsDateTime(::UserSession().GetWorkDate());
    field(*history, "ESTADO")->SetAsString(name);
    history->Post();
    editing(*client);
}

// The list is shared, so it is closed and its old conditions are cleared before new ones are set.
// With channel 9 no condition is added and the combo is disabled; with channel 3, or -1 for none,
// just the rows with ACTIVO = 'S' are listed and the combo can be used.
void TdlgCustomCliente::OpenCanales(int CanalID)
{
    TFBClientDataSet* channels = PersonsModules::MDL().List(QStringLiteral("tbCanales"));
    channels->Close();
    channels->ClearConditions();
    // Channels 9 and 10 are given by other processes: such a client keeps
    // its channel, and only those clients see the inactive channels.
    const bool fixed = CanalID == 9 || CanalID == 10;
    if (!fixed)
        channels->AddCondition(QStringLiteral("ACTIVO"), QStringLiteral("S"), coEqual, true);
    cbCanal->setEnabled(!fixed);
    channels->AddOrderBy(QStringLiteral("DESCRIPCION"), false);
    channels->Open();
    // The combo reads its rows again, since the list was reopened under it.
    cbCanal->RefreshList();
}

// ---------------------------------------------------------------- showing

void TdlgCustomCliente::BeforeShow()
{
    using namespace CustomClienteUnit;
    TdlgRolPersona::BeforeShow();
    TMDP& mdp = PersonsModules::MDP();
    if (m_cliMode == 0) {
        // Opened on a client the caller put in edit: the person dialog loads
        // the person only, so the client's own opening steps run here.
        m_cliMode = 2;
        if (mdp.tbCliente->Active() && mdp.tbCliente->IsEditing()) {
            if (m_baseCaption.isEmpty())
                m_baseCaption = Caption();
            SetCaption(m_baseCaption + QStringLiteral(" - Editar"));
            insertNote();
            loadMotivoBaja();
        }
    }
    // Serves both ways of opening an existing client, through OpenRolData or by a caller. The
    // channel list and number book are read again here because a caller that opened the client
    // itself ran neither step. A person that is not in edit skips the block.
    if (m_cliMode == 2 && mdp.tbPersona->IsEditing() && mdp.tbCliente->Active()) {
        OpenCanales(integer(*mdp.tbCliente, "CANAL_ID"));
        readPlanTalID();
        mdp.TouchCliServiciosAux();
        applyServicesFilter();
        showNames();
        const int sucID = integer(*mdp.tbCliente, "SUC_ID");
        if (sucID > 0)
            frmSuc->SetSucId(sucID);
    }
    // Whether the number may be typed is a system setting, held separately for affiliates (type 2)
    // and clients.
    edCodCli->setEnabled(m_cliTipoID == 2 ? ParamSys().CodAfiEdit : ParamSys().CodCliEdit);
}

void TdlgCustomCliente::AfterShow()
{
    TdlgRolPersona::AfterShow();
    // The combo has its rows by now, so the active-channels condition is taken off the shared list
    // and does not reach the next user of it.
    PersonsModules::MDL().List(QStringLiteral("tbCanales"))->ClearConditions();
}

// The check box turns the filter on or off; its expression stays the same. The total is refreshed
// in either case, even when the services are closed.
void TdlgCustomCliente::applyServicesFilter()
{
    TFBClientDataSet* services = PersonsModules::MDP().tbCliServicios;
    if (services->Active()) {
        services->SetFilter(QStringLiteral("Vigente = 'S'"));
        services->SetFiltered(chkOnlyCurrentServ->isChecked());
    }
    UpdateTotServicios();
}

// Sums ImpFinal under its own "Vigente = 'S'" condition, so services out of force do not count
// even when the check box lets them be seen. With closed or empty services the label shows the
// initial Currency value.
void TdlgCustomCliente::UpdateTotServicios()
{
    TFBClientDataSet* services = PersonsModules::MDP().tbCliServicios;
    Currency total;
    if (services->Active() && !services->IsEmpty())
        total = SumCurrencyField(services, QStringLiteral("ImpFinal"), QStringLiteral("Vigente = 'S'"), true);
    lbTotServicios->setText(QStringLiteral("Total servicios : %1").arg(FormatCurr(QStringLiteral("#,##0.00"), total)));
}

// ---------------------------------------------------------------- history buttons

void TdlgCustomCliente::PlanesButtonClick(int ButtonIndex)
{
    // Button 0 opens a single category period: for a new client it edits the one SetPlan added,
    // for an existing client it adds another. Button 1 opens the history.
    IClientNeighbourServices* services = ClientNeighbourServices();
    if (!services)
        return;
    const int result = ButtonIndex == 0
                           ? services->RunCliPlan(m_cliMode == 1 ? dmEdit : dmInsert, m_cliMode, m_planTalID, false)
                           : services->RunCliPlanes(m_cliMode, m_planTalID);
    if (result != mrOk)
        return;
    TMDP& mdp = PersonsModules::MDP();
    // The dialogs may have changed the client's category, so the number book and the names shown
    // are read again, and the dates are recalculated while the client is in edit.
    readPlanTalID();
    showNames();
    if (mdp.tbCliente->IsEditing()) {
        mdp.SetCliFecAltaFromPlan();
        mdp.SetCliFecBajaFromPlan();
        UpdateTotServicios();
    }
}

// Follows the same pattern as the category: button 0 edits the first state of a new client or adds
// a state to an existing one, and the other button opens the history. The edit is unbound, so its
// text is copied from the client row after an accepted change.
void TdlgCustomCliente::EstadosButtonClick(int ButtonIndex)
{
    int result = mrCancel;
    if (ButtonIndex == 0)
        result = m_cliMode == 1 ? EditCliEstado(false) : InsertCliEstado(false);
    else
        result = ExecuteNoMode<TdlgCliEstados>();
    if (result == mrOk)
        edEstados->setText(PersonsModules::MDP().tbCliente->FieldByName(QStringLiteral("ESTADO"))->AsString());
}

// ---------------------------------------------------------------- sub-record pages

void TdlgCustomCliente::insertConvenio() { ExecuteInsert<TdlgCliConvenio>(false); }

void TdlgCustomCliente::editConvenio() { ExecuteEdit<TdlgCliConvenio>(false); }

// An agreement that a service of this client still uses is refused, as deleting it would leave the
// service naming an agreement the client no longer has. A null CONV_ID reads as -1 and skips the
// search.
void TdlgCustomCliente::deleteConvenio()
{
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* agreements = mdp.tbCliConvenios;
    const int convID = CustomClienteUnit::integer(*agreements, "CONV_ID");
    if (convID > 0 && LocateInClone(mdp.tbCliServicios, QStringLiteral("CONV_ID"), convID))
        RaiseCliError(QStringLiteral("El convenio que intenta borrar está relacionado al menos a un servicio."));
    DeleteDefectoRow(agreements, QStringLiteral("CONV_DSCR"), true);
}

// A service already used in a settlement is kept. The settlement check needs a key of 1 or more;
// other rows are deleted directly, and the total is then refreshed.
void TdlgCustomCliente::deleteServicio()
{
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* services = mdp.tbCliServicios;
    const int servID = CustomClienteUnit::integer(*services, "CLI_SERV_ID");
    if (servID >= 1 && mdp.IsCliServLiquidado(servID))
        RaiseCliError(QStringLiteral(
            "Este concepto no se puede borrar porque ha sido utilizado en al menos una liquidación de servicios."));
    services->Delete();
    UpdateTotServicios();
}

void TdlgCustomCliente::insertClasif()
{
    using namespace CustomClienteUnit;
    Variant chosen;
    // The selection must bring at least three values: the first is the classification's id and the
    // third its text. A cancelled or shorter answer adds nothing.
    if (ExecuteWithResult<TdlgSelectCliClasif>({}, chosen) != mrOk || !chosen.isArray() || chosen.array().size() < 3)
        return;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* rows = mdp.tbCli_CliClasif;
    const int clasifID = chosen[0].toInt();
    // Checked before appending, so a repeated choice is refused without leaving a half-filled row
    // behind.
    if (LocateInClone(rows, QStringLiteral("CLI_CLASIF_ID"), clasifID))
        RaiseCliErrorFmt(QStringLiteral("La clasificación [%s] ha sido asignada previamente"), {chosen[2]});
    rows->Append();
    field(*rows, "CLI_ID")->SetValue(mdp.tbCliente->FieldByName(QStringLiteral("CLI_ID"))->Value());
    field(*rows, "CLI_CLASIF_ID")->SetAsInteger(clasifID);
    field(*rows, "CLI_CLASIF")->SetValue(chosen[2]);
    rows->Post();
}

// Assigns the client's default agreement to the services in force that share the voucher of the
// current row. The row under the cursor therefore chooses the group, and without a voucher there
// is nothing to do.
void TdlgCustomCliente::assignConvPredet()
{
    using namespace CustomClienteUnit;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* services = mdp.tbCliServicios;
    const int cbteDefID = integer(*services, "CBTEDEF_ID");
    if (cbteDefID <= 0)
        return;
    TConvRec conv;
    mdp.GetCliConvDefault(conv);
    if (conv.CONV_ID <= 0) {
        MsgInfo(QStringLiteral("No se encontró un convenio predeterminado"));
        return;
    }
    const QString voucher = text(*services, "CbteDscr");
    if (integer(*services, "CONV_ID") == conv.CONV_ID) {
        MsgInfo(QStringLiteral("Los conceptos del comprobante [%1] ya han sido asignados al convenio [%2]")
                    .arg(voucher, conv.CONV_DSCR));
        return;
    }
    if (AskWarning(QStringLiteral("Los servicios vigentes del comprobante [%1]\r\r\nserán asignados al convenio "
                                  "[%2].\r\r\n¿Desea continuar?")
                       .arg(voucher, conv.CONV_DSCR))
        != mrYes)
        return;
    // The grid is frozen while the loop walks the rows. The guard unfreezes it on every way out,
    // including an exception from Edit or Post, and since it runs at the end of the method, the
    // bookmark has already been restored on the normal path.
    services->DisableControls();
    const auto enable = qScopeGuard([services] { services->EnableControls(); });
    const TBookmark mark = services->GetBookmark();
    for (services->First(); !services->Eof(); services->Next()) {
        // With voucher 5 and default agreement 7, a row in force with voucher 5 and agreement 3 is
        // changed. One with voucher 6, one out of force and one already on agreement 7 are
        // skipped, so no needless change is recorded.
        if (text(*services, "Vigente") != QStringLiteral("S") || integer(*services, "CBTEDEF_ID") != cbteDefID
            || integer(*services, "CONV_ID") == conv.CONV_ID)
            continue;
        services->Edit();
        field(*services, "CONV_ID")->SetAsInteger(conv.CONV_ID);
        if (TField* name = services->FindField(QStringLiteral("CONV_DSCR")))
            name->SetAsString(conv.CONV_DSCR);
        services->Post();
    }
    services->GotoBookmark(mark);
}

// ---------------------------------------------------------------- saving

void TdlgCustomCliente::PostData()
{
    using namespace CustomClienteUnit;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* client = mdp.tbCliente;
    try {
        // The person is posted first, so that PER_ID is there to copy into the client. That step
        // may leave the client row out of edit, which is why editing() follows it.
        TdlgCustomPersona::PostData();
        editing(*client);
        if (integer(*client, "PER_ID") < 0)
            field(*client, "PER_ID")->SetValue(mdp.tbPersona->FieldByName(QStringLiteral("PER_ID"))->Value());
        if (field(*client, "PLAN_ID")->IsNull())
            RaiseCliError(QStringLiteral("Debe seleccionar una categoría."));
        if (field(*client, "CANAL_ID")->IsNull())
            RaiseCliError(QStringLiteral("Debe seleccionar un canal."));
        // A typed number is required just for client types whose numbering is not automatic.
        if (!mdp.IsCodCliAuto(m_cliTipoID) && text(*client, "COD_CLI").trimmed().isEmpty())
            RaiseCliError(QStringLiteral("Debe ingresar el número."));
        if (frmSuc->SucId() <= 0)
            RaiseCliError(QStringLiteral("Debe ingresar una sucursal."));
        field(*client, "SUC_ID")->SetAsInteger(frmSuc->SucId());
        mdp.SyncPlanCodCli();
        // An empty note is the row every opening offers: it is not saved.
        dropOrPostNote();
        // The note has to be settled before this, as it is a pending row of the client being
        // posted. The current account and the withdrawal reason come afterwards because they take
        // their keys from the client row.
        client->Post();
        mdp.MarkCliPlanUpdCod(-1);
        if (m_cliMode == 1 && (m_cliTipoID == 2 ? ParamSys().AfiCtaCteAuto : ParamSys().CliCtaCteAuto))
            CreateCtaCte();
        saveMotivoBaja();
    } catch (...) {
        // The refusals above land here as well. The records return to edit and the memo gets an
        // open note row again, so the clerk can correct the data and retry; the error then goes on
        // to the caller.
        BackToEdit();
        if (!mdp.tbCliNotas->IsEditing())
            insertNote();
        throw;
    }
}

// PostData has already posted or cancelled the note by the time changes are applied. If applying
// fails the dialog stays usable, so the memo needs a new row to write in before the error is
// passed on.
void TdlgCustomCliente::ApplyData(bool& Handled)
{
    try {
        TdlgRolPersona::ApplyData(Handled);
    } catch (...) {
        if (!PersonsModules::MDP().tbCliNotas->IsEditing())
            insertNote();
        throw;
    }
}

// Uses the client number as the account's code, so it must run after SyncPlanCodCli and the
// posting of the client have settled COD_CLI.
void TdlgCustomCliente::CreateCtaCte()
{
    using namespace CustomClienteUnit;
    TFBClientDataSet* client = PersonsModules::MDP().tbCliente;
    CreateRolCurrentAccount(ClientBzoID, integer(*client, "CLI_ID"), CurrentAccountType, text(*client, "COD_CLI"));
}

// The accounts dataset is handed over only while it is open, so a client whose accounts were not
// touched adds nothing to the save.
TFBClientDataSets TdlgCustomCliente::ExtraApplyDataSets() const
{
    TFBClientDataSet* accounts = PersonsModules::MDP().tbCuenta;
    return accounts->Active() ? TFBClientDataSets{accounts} : TFBClientDataSets{};
}

// Accounts are outside what the base class compares, so pending changes in their dataset or in the
// accounts frame are asked for separately. Without this, closing could pass over them.
bool TdlgCustomCliente::IsDataModified()
{
    TFBClientDataSet* accounts = PersonsModules::MDP().tbCuenta;
    return TdlgRolPersona::IsDataModified() || (accounts->Active() && accounts->ChangeCount() > 0)
           || (frmBzoCta && frmBzoCta->IsDataModified());
}

// Loads the client's accounts once. Later visits find the rows active and leave them alone, which
// keeps unsaved account changes. The client key must be set before OpenData.
void TdlgCustomCliente::showAccounts()
{
    if (!frmBzoCta)
        return;
    TFBClientDataSet* rows = frmBzoCta->GetDataSet();
    if (rows && rows->Active())
        return;
    frmBzoCta->SetEntID(PersonsModules::MDP().tbCliente->FieldByName(QStringLiteral("CLI_ID"))->AsInteger());
    frmBzoCta->OpenData();
}

void TdlgCustomCliente::FormClose(TCloseAction& action)
{
    TdlgRolPersona::FormClose(action);
    // Closing the rows matters for the next client: showAccounts takes active rows as already
    // loaded and would otherwise show those of this one.
    if (frmBzoCta)
        frmBzoCta->CloseData();
}

// A client without a withdrawal date has no reason to show, so the box is emptied and the search
// skipped.
void TdlgCustomCliente::loadMotivoBaja()
{
    using namespace CustomClienteUnit;
    TMDP& mdp = PersonsModules::MDP();
    edMotivoBaja->clear();
    if (field(*mdp.tbCliente, "FEC_BAJA")->IsNull())
        return;
    // The search runs on a clone, which shares the rows but has its own cursor, so the properties
    // page does not jump to another row.
    TClientDataSet clone;
    clone.CloneCursor(mdp.tbCliProps, true);
    if (clone.Locate(QStringLiteral("BZOPROP_ID"), MotivoBajaPropID))
        edMotivoBaja->setText(text(clone, "VALOR"));
}

// Stores the reason as a client property, reusing the existing row so that a second save does not
// add another. Nothing is written unless there are both a withdrawal date and a reason.
void TdlgCustomCliente::saveMotivoBaja()
{
    using namespace CustomClienteUnit;
    TMDP& mdp = PersonsModules::MDP();
    const QString reason = edMotivoBaja->text().trimmed();
    if (edFecBaja->text().trimmed().isEmpty() || reason.isEmpty())
        return;
    TFBClientDataSet* props = mdp.tbCliProps;
    if (props->Locate(QStringLiteral("BZOPROP_ID"), MotivoBajaPropID)) {
        props->Edit();
    } else {
        props->Append();
        field(*props, "BZOPROP_ID")->SetAsInteger(MotivoBajaPropID);
    }
    field(*props, "ID")->SetValue(mdp.tbCliente->FieldByName(QStringLiteral("CLI_ID"))->Value());
    field(*props, "VALOR")->SetAsString(reason);
    props->Post();
}

// Loads a client and leaves it in edit, which is the state BeforeShow expects when the dialog was
// not opened through OpenRolData. PerID and CliTipoID are set only on success; when no client has
// this key, the result is false and both keep their earlier values.
bool OpenClienteForEdit(int CliID, int& PerID, int& CliTipoID)
{
    TFBClientDataSet* client = PersonsModules::MDP().tbCliente;
    client->Close();
    client->Params().ParamByName(QStringLiteral("CLI_ID")).SetAsInteger(CliID);
    client->Open();
    if (client->IsEmpty())
        return false;
    client->Edit();
    PerID = client->FieldByName(QStringLiteral("PER_ID"))->AsInteger();
    CliTipoID = client->FieldByName(QStringLiteral("CLI_TIPO_ID"))->AsInteger();
    return true;
}

#include "moc_uCustomCliente.cpp"
