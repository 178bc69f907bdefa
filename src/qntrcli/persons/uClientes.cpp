/*
 * Lists the clients of one type in a grid and lets the user query, filter, edit and print them,
 * with extra pages for the current client's notes and documents. The constructor builds data sets,
 * columns, actions and navigation groups; FormCreate then fills in dates, reports and orders. A
 * date query or filter closes tbClientes, replaces its conditions and goes through reopenWithType,
 * which adds the type. The pages and the row actions share the current row of tbClientes, read
 * through CurrentCliID. The client dialogs work on data sets of the MDP module, which are closed
 * again after each use.
 */
#include "qntrcli/persons/uClientes.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uFrameOrderComboBox.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/ClientDocuments.h"
#include "qntrcli/persons/uCliNotas.h"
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
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QVBoxLayout>

namespace ClientesUnit {

// Gives the day/month/year text the date boxes are filled with, so 5 March 2024 becomes
// 05/03/2024. The capital MM matters, since Qt reads mm as minutes.
QString dateText(TDateTime date)
{
    return date.toQDate().toString(u"dd/MM/yyyy"_qs);
}

// The type that gets two more fields and its own column layout; the other types share the plain
// client layout.
constexpr int MemberType = 2;

// One field to declare in tbClientes. The size is the length of a string field and 0 for the other
// types; the name is a plain literal so that the table can be constexpr, and is converted when the
// field is added.
struct ListField
{
    const char* name;
    TFieldType type;
    int size;
};

// A row of the list as the server sends it; the age is the window's own.
constexpr ListField ListFields[] = {
    {"CLI_ID", ftInteger, 0},         {"COD_CLI", ftString, 15},         {"PER_ID", ftInteger, 0},
    {"RZ_SOC", ftString, 170},        {"APELLIDO", ftString, 50},        {"APELLIDO_MATERNO", ftString, 50},
    {"NOMBRES", ftString, 60},        {"NOM_FANTASIA", ftString, 110},   {"CUIT", ftString, 11},
    {"NRO_DOC", ftLargeint, 0},       {"FEC_NAC", ftDate, 0},            {"FEC_ALTA", ftDate, 0},
    {"FEC_BAJA", ftDate, 0},          {"ZONA", ftString, 30},            {"ABREV", ftString, 5},
    {"CATEGORIA", ftString, 30},      {"IVA_CLASIF", ftString, 30},      {"CONV_DSCR", ftString, 100},
    {"DOC_TIPO_ABREV", ftString, 3},  {"EST_CIVIL", ftString, 15},       {"LOC_ID", ftInteger, 0},
    {"LOCALIDAD", ftString, 70},      {"DEPARTAMENTO", ftString, 50},    {"PCIA_ID", ftSmallint, 0},
    {"PROVINCIA", ftString, 20},      {"DOMICILIO", ftString, 200},      {"NRO_TEL", ftString, 30},
    {"MAIL", ftString, 100},          {"IB_TIPO_ID", ftSmallint, 0},     {"IB_NRO", ftString, 20},
    {"PER_REL_COUNT", ftInteger, 0},  {"NRO_MATRICULA", ftString, 30},   {"CLI_EST_ABREV", ftString, 3},
    {"CLI_ESTADO", ftString, 30},     {"CLI_TIPO_ID", ftSmallint, 0},    {"SEXO_ID", ftSmallint, 0},
    {"SEXO", ftString, 30},           {"USR_ALTA", ftString, 50},        {"NRO_SUC", ftInteger, 0},
    {"SUCURSAL", ftString, 75},       {"SIT_LABORAL", ftString, 50},     {"CANAL", ftString, 50},
    {"IB_TIPO_DESCR", ftString, 45},  {"NRO_REGISTRO", ftString, 30},    {"PER_TIPO", ftString, 30},
    {"PLAN_ID", ftSmallint, 0},       {"CONV_CLI_ID", ftInteger, 0},     {"ZONA_ID", ftSmallint, 0},
    {"EST_CIVIL_ID", ftSmallint, 0},  {"PROF_ID", ftSmallint, 0},        {"USR_ALTA_ID", ftInteger, 0},
};

} // namespace ClientesUnit

// Declares the fields in code, so columns and the age calculation can refer to them before the
// list is opened. It reads m_cliTipoID and therefore has to run in the constructor's body, after
// the members are initialised. A new field of the provider has to be added to ListFields to be
// declared here.
void TwndClientes::declareListFields()
{
    using namespace ClientesUnit;
    for (const ListField& declared : ListFields)
        tbClientes->AddField(QString::fromLatin1(declared.name), declared.type, declared.size);
    // These two fields exist for members only, which is why just the member column set in the
    // constructor names CLI_ADH_COUNT and OBRA_SOCIAL.
    if (m_cliTipoID == MemberType) {
        tbClientes->AddField(u"CLI_ADH_COUNT"_qs, ftInteger);
        tbClientes->AddField(u"OBRA_SOCIAL"_qs, ftString, 200);
    }
    // An internally calculated field is stored with the row in the client data set, unlike an
    // ordinary calculated one, which is worked out again as rows are fetched.
    tbClientes->AddField(u"Edad"_qs, ftSmallint, 0, fkInternalCalc)->SetDisplayLabel(u"Edad"_qs);
    tbClientes->OnCalcFields = [](TClientDataSet& row) {
        // The event also serves ordinary calculated fields in another state; the age is written
        // only while internal ones are being computed. It is reckoned at the session's work date,
        // not at the clock of the machine.
        if (row.State() == dsInternalCalc)
            SetAgeField(row, u"Edad"_qs, ::UserSession().GetWorkDate());
    };
}

// The plain browser is the general one with type 1, the prClientes provider and the reports of
// process 1. Derived browsers call the protected constructor with their own values.
TwndClientes::TwndClientes(QWidget* owner)
    : TwndClientes(owner, 1, QStringLiteral("prClientes"), QStringLiteral("Clientes"), 1)
{
}

// Builds everything that needs no server data; what depends on the server's date, the reports or
// the parameters waits for FormCreate. Type, caption and process are stored here because the later
// steps read them.
TwndClientes::TwndClientes(QWidget* owner, int CliTipoID, const QString& Provider, const QString& Caption,
                           int PrcID)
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
    , tbCliNotas(CreateComponent<TFBClientDataSet>(u"tbCliNotas"_qs))
    , dsCliNotas(CreateComponent<TDataSource>(u"dsCliNotas"_qs))
    , tsCliNotas(CreateComponent<TTabSheet>(u"tsCliNotas"_qs, pcData(), u"Notas"_qs))
    , acInsNota(CreateAction(u"acInsNota"_qs, u"Agregar"_qs))
    , acEditNota(CreateAction(u"acEditNota"_qs, u"Editar"_qs))
    , Documents(new ClientDocuments(*this,
                                    [this] {
                                        // The documents page asks for its owner through this
                                        // function whenever it needs one, so it follows the grid's
                                        // current row instead of keeping a copy. Without a current
                                        // client it gets a default Owner.
                                        if (CurrentCliID() < 1)
                                            return ClientDocuments::Owner();
                                        return ClientDocuments::Owner{
                                            CurrentCliID(), tbClientes->FieldByName(u"RZ_SOC"_qs)->AsString()};
                                    }))
    , tsCliDocs(CreateComponent<TTabSheet>(u"tsCliDocs"_qs, pcData(), u"Documentos"_qs))
    , tbReportes(CreateComponent<TFBClientDataSet>(u"tbReportes"_qs))
    , dsReportes(CreateComponent<TDataSource>(u"dsReportes"_qs))
    , edRepDesde(CreateComponent<TDateEdit>(u"edRepDesde"_qs))
    , edRepHasta(CreateComponent<TDateEdit>(u"edRepHasta"_qs))
    , cbReportes(CreateComponent<TLookupComboBox>(u"cbReportes"_qs))
    , frmOrder(CreateComponent<TfrmOrderComboBox>(u"frmOrder"_qs))
    , acPrint(CreateAction(u"acPrint"_qs, u"Vista Previa"_qs))
    , m_cliTipoID(CliTipoID)
    , m_caption(Caption)
    , m_prcID(PrcID)
{
    tbClientes->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbClientes->SetProviderName(Provider);
    dsClientes->SetDataSet(tbClientes);
    grdBrowser()->SetDataSource(dsClientes);
    // Has to come before the columns below, which refer to these fields by name.
    declareListFields();
    // The two calls divide the fields differently between the first and the second list. Edad and
    // FEC_NAC, for example, are in the first list for members and in the second for other clients.
    // A name used here must be declared in declareListFields.
    if (CliTipoID == ClientesUnit::MemberType)
        AddPersonColumns(*grdBrowser(),
                         {"COD_CLI", "RZ_SOC", "DOC_TIPO_ABREV", "NRO_DOC", "CUIT", "SEXO", "DOMICILIO", "LOCALIDAD",
                          "PROVINCIA", "NRO_TEL", "FEC_ALTA", "FEC_BAJA", "CLI_ESTADO", "ABREV", "CATEGORIA", "FEC_NAC",
                          "Edad", "SIT_LABORAL", "CONV_DSCR", "MAIL", "EST_CIVIL", "SUCURSAL", "USR_ALTA"},
                         {"CLI_ID", "PER_ID", "APELLIDO", "APELLIDO_MATERNO", "NOMBRES", "NOM_FANTASIA", "ZONA",
                          "IVA_CLASIF", "DEPARTAMENTO", "IB_NRO", "IB_TIPO_DESCR", "PER_REL_COUNT", "CLI_ADH_COUNT",
                          "NRO_MATRICULA", "NRO_REGISTRO", "CLI_EST_ABREV", "OBRA_SOCIAL", "PER_TIPO", "NRO_SUC",
                          "CANAL"});
    else
        AddPersonColumns(*grdBrowser(),
                         {"COD_CLI", "RZ_SOC", "CUIT", "NRO_DOC", "FEC_ALTA", "FEC_BAJA", "ABREV", "CLI_ESTADO",
                          "DOMICILIO", "LOCALIDAD", "PROVINCIA", "NRO_TEL"},
                         {"CLI_ID", "PER_ID", "APELLIDO", "APELLIDO_MATERNO", "NOMBRES", "NOM_FANTASIA", "FEC_NAC",
                          "Edad", "ZONA", "IVA_CLASIF", "CONV_DSCR", "DOC_TIPO_ABREV", "EST_CIVIL", "DEPARTAMENTO",
                          "MAIL", "IB_NRO", "IB_TIPO_DESCR", "PER_REL_COUNT", "NRO_MATRICULA", "NRO_REGISTRO",
                          "CLI_EST_ABREV", "SEXO", "CATEGORIA", "USR_ALTA", "PER_TIPO", "NRO_SUC", "SUCURSAL",
                          "SIT_LABORAL", "CANAL"});
    StrikeWithdrawnClients(*grdBrowser());
    // The handlers call virtual methods when the action runs, not now, so a derived browser's
    // InsertRecord and EditRecord are reached even though they are wired in the base constructor.
    acInsert()->SetOnExecute([this](TAction&) { InsertRecord(); });
    acEdit()->SetOnExecute([this](TAction&) { EditRecord(); });
    // Clients and members are withdrawn through their state, never deleted.
    acDelete()->SetEnabled(false);
    // Disabling once would not last if an update handler enabled the action again, so the handler
    // itself keeps it off. restRowActionsOffDataPage later wraps this handler and still calls it
    // on the data page.
    acDelete()->SetOnUpdate([](TAction& self) { self.SetEnabled(false); });
    acView()->SetOnExecute([](TAction&) {});
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acCustomSearch()->SetOnExecute([this](TAction&) { customSearch(); });
    // The order of these calls is the order in which the groups are added to the navigation bar:
    // notes, documents, query, listings, web user, synchronisation.
    addNotesPage();
    addDocumentsPage();
    addQueryControls();
    addListingControls();
    addWebUserAndSyncGroups();
    pcData()->tabBar()->show();
    // Connected last, when the pages and their data sets are complete. PageShown is virtual, so
    // derived browsers can extend what a page change does.
    connect(pcData(), &TPageControl::currentChanged, this, [this] { PageShown(); });
}

// Builds the notes page without reading any notes; PageShown opens the list when the page is
// displayed.
void TwndClientes::addNotesPage()
{
    tbCliNotas->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbCliNotas->SetProviderName(u"prCliNotas"_qs);
    // The parameter is created once here, and LoadCliNotas looks it up by name and gives it the
    // client before each opening.
    tbCliNotas->Params().CreateParam(ftInteger, u"CLI_ID"_qs, TParamType::Input);
    dsCliNotas->SetDataSet(tbCliNotas);
    auto* layout = new QVBoxLayout(tsCliNotas);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lbNotasRzSoc = CreateComponent<QLabel>(u"lbNotasRzSoc"_qs, tsCliNotas);
    QFont bold = m_lbNotasRzSoc->font();
    bold.setBold(true);
    m_lbNotasRzSoc->setFont(bold);
    layout->addWidget(m_lbNotasRzSoc);
    m_tvCliNotas = CreateComponent<GridTableView>(u"tvCliNotas"_qs, tsCliNotas);
    m_tvCliNotas->SetDataSource(dsCliNotas);
    m_tvCliNotas->SetMultiSelect(true);
    // Each pair is a field of the notes list and its column heading; the columns appear in this
    // order.
    for (const auto& [name, caption] :
         {std::pair{u"FECHA", u"Fec. Alta"}, std::pair{u"NOTA", u"Nota"}, std::pair{u"PRIORIDAD", u"Clasificación"},
          std::pair{u"USR_NAME", u"Usuario"}, std::pair{u"FEC_NOTIF", u"Fec. Notif."},
          std::pair{u"FEC_BAJA", u"Fec. Baja"}}) {
        GridColumn column;
        column.fieldName = QString::fromUtf16(name);
        column.caption = QString::fromUtf16(caption);
        m_tvCliNotas->AddColumn(column);
    }
    WireGridMouse(*m_tvCliNotas);
    layout->addWidget(m_tvCliNotas);

    acInsNota->SetHint(u"Agregar una nueva nota"_qs);
    acInsNota->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acInsNota->SetOnExecute([this](TAction&) { insertNota(); });
    // Adding needs only a current client, so it also works from the data page, while editing below
    // needs the notes page in front and a note in its list.
    acInsNota->SetOnUpdate([this](TAction& self) { self.SetEnabled(CurrentCliID() > 0); });
    acEditNota->SetHint(u"Editar la nota seleccionada"_qs);
    acEditNota->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    acEditNota->SetOnExecute([this](TAction&) { editNota(); });
    acEditNota->SetOnUpdate([this](TAction& self) {
        self.SetEnabled(pcData()->ActivePage() == tsCliNotas && tbCliNotas->Active() && !tbCliNotas->IsEmpty());
    });
    TNavBarGroup* group = nbNavBar()->AddGroup(u"Notas"_qs);
    // Registering the group under a name lets FindComponent return it later, as FormCreate does
    // for two of the other groups.
    InsertComponent(group, u"nbNotas"_qs);
    group->AddLink(acInsNota);
    group->AddLink(acEditNota);
}

void TwndClientes::addDocumentsPage()
{
    auto* layout = new QVBoxLayout(tsCliDocs);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the panel to the page's layout also makes the page its Qt parent.
    layout->addWidget(Documents->Panel());
    TNavBarGroup* group = nbNavBar()->AddGroup(u"Documentos"_qs);
    InsertComponent(group, u"nbDocumentos"_qs);
    Documents->AddLinks(*group);
}

// Sets up the report list and its controls. PRC_ID is created here without a value; FormCreate
// fills it in and opens tbReportes.
void TwndClientes::addListingControls()
{
    tbReportes->SetRemoteServer(&MDR().shcMDR());
    tbReportes->SetProviderName(u"prReportes"_qs);
    tbReportes->Params().CreateParam(ftInteger, u"PRC_ID"_qs, TParamType::Input);
    dsReportes->SetDataSet(tbReportes);
    cbReportes->SetListSource(dsReportes);
    // The key is what EditValue returns, so print and FillListingVariables work with REP_SYS_ID
    // while the user sees REP_SYS.
    cbReportes->SetKeyFieldNames(u"REP_SYS_ID"_qs);
    cbReportes->SetListFieldNames(u"REP_SYS"_qs);
    acPrint->SetOnExecute([this](TAction&) { print(); });
    TNavBarGroup* group = nbNavBar()->AddGroup(u"Listados"_qs);
    InsertComponent(group, u"nbListados"_qs);
    QFormLayout* fields = AddNavGroupFields(group);
    fields->addRow(u"Desde :"_qs, edRepDesde);
    fields->addRow(u"Hasta :"_qs, edRepHasta);
    fields->addRow(cbReportes);
    fields->addRow(frmOrder);
    group->AddLink(acPrint);
}

bool TwndClientes::IsDataPage() const
{
    return pcData()->ActivePage() == tsData();
}

// Details are read only while their page is in front. Leaving a page closes its list, so moving to
// another row on the data page reads no notes or documents, and coming back loads those of the row
// that is current by then.
void TwndClientes::PageShown()
{
    // Notes need no check for a client here because LoadCliNotas handles an empty list itself;
    // documents are loaded only when there is one.
    if (pcData()->ActivePage() == tsCliNotas)
        LoadCliNotas();
    else
        tbCliNotas->Close();
    if (pcData()->ActivePage() == tsCliDocs && CurrentCliID() > 0)
        Documents->LoadDocumentos();
    else
        Documents->Close();
}

// Shows the current client's name and reads the notes afresh. With no current client the name is
// blanked and the list stays closed, so nothing of the previous client remains on the page.
void TwndClientes::LoadCliNotas()
{
    const int cliID = CurrentCliID();
    m_lbNotasRzSoc->setText(cliID > 0 ? tbClientes->FieldByName(u"RZ_SOC"_qs)->AsString() : QString());
    tbCliNotas->Close();
    if (cliID < 1)
        return;
    // Set while the data set is closed, so that the next opening uses the new client.
    tbCliNotas->Params().ParamByName(u"CLI_ID"_qs).SetAsInteger(cliID);
    tbCliNotas->Open();
}

// Adds a note to the current client. tbCliNota belongs to the module and may still be open from an
// earlier use, so it is closed before its parameter is changed.
void TwndClientes::insertNota()
{
    const int cliID = CurrentCliID();
    if (cliID < 1)
        return;
    TFBClientDataSet* note = PersonsModules::MDP().tbCliNota;
    note->Close();
    // Closes the shared data set on every way out, including an exception from the opening or the
    // dialog.
    const auto closeAtEnd = qScopeGuard([note] { note->Close(); });
    note->Params().ParamByName(u"CLI_NOTAS_ID"_qs).SetAsInteger(-1);
    note->Open();
    // The notes list is open only while its page is shown. When the note was added from another
    // page there is nothing to reload, and PageShown will read it later.
    if (InsertCliNota(cliID, false) == mrOk && tbCliNotas->Active())
        LoadCliNotas();
}

// Checks the list again although the action's update handler already does, since the update may
// lag behind the data. The notes are read again only after an OK.
void TwndClientes::editNota()
{
    if (!tbCliNotas->Active() || tbCliNotas->IsEmpty())
        return;
    const auto closeAtEnd = qScopeGuard([] { PersonsModules::MDP().tbCliNota->Close(); });
    if (EditCliNota(tbCliNotas->FieldByName(u"CLI_NOTAS_ID"_qs)->AsInteger()) == mrOk)
        LoadCliNotas();
}

// Wraps the update handlers of the four actions that concern a grid row. Off the data page they
// are disabled; on it the handler each action had before decides. It must run after those handlers
// are set, and once only, since a second call would wrap the wrappers.
void TwndClientes::restRowActionsOffDataPage()
{
    for (TAction* action : {acEdit(), acDelete(), acView(), acRefresh()}) {
        // The former handler is copied into the lambda before SetOnUpdate replaces it; otherwise
        // the new handler could not pass control on to it.
        action->SetOnUpdate([this, own = action->OnUpdate()](TAction& self) {
            if (!IsDataPage())
                self.SetEnabled(false);
            else if (own)
                own(self);
        });
    }
}

// Fills the variables common to the listings first, and then, for the statement reports alone,
// checks the selection, adds the period and asks for confirmation. print runs the report only when
// this returns true.
bool TwndClientes::FillListingVariables(int RepSysID, TVariables& Variables)
{
    using namespace ClientesUnit;
    VariantArray selected;
    if (tbClientes->Active() && !tbClientes->IsEmpty()) {
        // Reading the selected rows moves the data set's cursor, so the current row is remembered
        // and restored after the loop. The notes, documents and edit actions all depend on that
        // row.
        const TBookmark current = tbClientes->GetBookmark();
        for (const TBookmark& row : grdBrowser()->SelectedBookmarks()) {
            tbClientes->GotoBookmark(row);
            selected.append(tbClientes->FieldByName(u"CLI_ID"_qs)->AsInteger());
        }
        tbClientes->GotoBookmark(current);
    }
    Variables.SetValue(u"FEC_DESDE"_qs, DateFromOrMin(TypedDate(edRepDesde->text())));
    Variables.SetValue(u"FEC_HASTA"_qs, DateToOrMax(TypedDate(edRepHasta->text())));
    Variables.SetValue(u"CLI_TIPO_ID"_qs, m_cliTipoID);
    Variables.SetValue(u"CONV_PER_ID"_qs, 0);
    Variables.SetValue(u"CONVENIO"_qs, QString());
    // No selection is passed as a null variant, not as an empty array.
    Variables.SetValue(u"CLIENTES"_qs, selected.isEmpty() ? Variant() : Variant(selected));
    Variables.SetValue(u"FIELD_ORDER"_qs, frmOrder->GetOrderField());
    // Reports outside the list are ready at this point. The list holds just 64 until a derived
    // browser replaces it through SetStatementReports.
    if (!m_statementReports.contains(RepSysID))
        return true;
    if (selected.isEmpty())
        return false;
    const TDateTime typed = TypedDate(edRepDesde->text());
    // A statement covers one whole month, that of the typed start date or, without one, that of
    // the server's date. The end date box plays no part in the period.
    const QDate period = (typed.value() > 0 ? typed : MD().GetServerDate()).toQDate();
    const QDate first(period.year(), period.month(), 1);
    const QString periodText = FormatDateTime(u"mmmm \"de\" yyyy"_qs, TDateTime::fromQDate(first));
    Variables.SetValue(u"FEC_INI_PER"_qs, TDateTime::fromQDate(first));
    // The last day is found by going to the first of the next month and one day back, which copes
    // with any month length. For 15/02/2024 the first day is 01/02/2024, a month later is
    // 01/03/2024, and the day before is 29/02/2024.
    Variables.SetValue(u"FEC_FIN_PER"_qs, TDateTime::fromQDate(first.addMonths(1).addDays(-1)));
    Variables.SetValue(u"PERIODO"_qs, periodText);
    Variables.SetValue(u"OPC_IMP_ID"_qs, 1);
    return AskConfirm(u"Se imprimirá el resumen de cuenta de %1 socio/s para el período: %2.\r\r\n¿Confirma?"_qs
                          .arg(selected.size())
                          .arg(periodText))
           == mrYes;
}

// Does nothing until a report is chosen, and stops silently when FillListingVariables returns
// false.
void TwndClientes::print()
{
    const Variant chosen = cbReportes->EditValue();
    if (chosen.isEmptyOrNull())
        return;
    TVariables variables;
    if (FillListingVariables(chosen.toInt(), variables))
        MDR().RunSysReport(chosen.toInt(), variables);
}

void TwndClientes::addWebUserAndSyncGroups()
{
    acCrearUsuario->SetOnExecute([this](TAction&) {
        // Both the number and the message passed on depend on the type: type 2 has its own pair,
        // and the remaining types share the other.
        ClientBrowserHooks::CreateWebUser(*tbClientes, m_cliTipoID == 2 ? 88 : 1,
                                          m_cliTipoID == 2 ? QStringLiteral("El afiliado ya tiene un usuario creado.")
                                                           : QStringLiteral("El cliente ya tiene un usuario creado."));
    });
    // The hook receives the data set itself, so the action is enabled only with an open list that
    // has a row, and on the data page where that row is visible.
    acCrearUsuario->SetOnUpdate(
        [this](TAction& self) { self.SetEnabled(IsDataPage() && tbClientes->Active() && !tbClientes->IsEmpty()); });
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
    QFormLayout* fields = AddNavGroupFields(group);
    fields->addRow(QStringLiteral("Buscar por "), rbFecAlta);
    fields->addRow(QString(), rbFecBaja);
    fields->addRow(QStringLiteral("Desde :"), edFecIni);
    fields->addRow(QStringLiteral("Hasta :"), edFecFin);
    group->AddLink(acConsultar);
    RunQueryOnEnter(*acConsultar, {edFecIni, edFecFin});
}

// Completes the window with what needs the server, the session or the parameters. The base class
// runs first, and the update handlers are wrapped after it so that handlers set by then are kept.
void TwndClientes::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(m_caption);
    SetTabCaptionNumbers(pcData(), 0);
    restRowActionsOffDataPage();
    const TDateTime serverDate = MD().GetServerDate();
    edRepDesde->setText(ClientesUnit::dateText(serverDate));
    edRepHasta->setText(ClientesUnit::dateText(serverDate));
    tbReportes->Close();
    // The process chosen in the constructor limits the reports offered; it takes effect because
    // the list is opened afterwards.
    tbReportes->Params().ParamByName(u"PRC_ID"_qs).SetAsInteger(m_prcID);
    tbReportes->Open();
    // The second argument is the qualified column that GetOrderField hands to the report as
    // FIELD_ORDER, so it must match the aliases the reports' queries use.
    frmOrder->AddOrder(u"Razón Social"_qs, u"PER.RZ_SOC"_qs, 0, true);
    frmOrder->AddOrder(u"Nº Socio"_qs, u"CLI.COD_CLI"_qs, 0, false);
    frmOrder->AddOrder(u"Fec. Alta"_qs, u"CLI.FEC_ALTA"_qs, 0, false);
    frmOrder->AddOrder(u"Fec. Baja"_qs, u"CLI.FEC_BAJA"_qs, 0, false);
    frmOrder->AddOrder(u"Fec. Nacimiento"_qs, u"PER.FEC_NAC"_qs, 0, false);
    rbFecAlta->setChecked(true);
    // The query starts with the whole month of the work date: on 10/04/2024 the boxes show
    // 01/04/2024 and 30/04/2024. The listing dates above come from the server's date instead.
    const QDate today = ::UserSession().GetWorkDate().toQDate();
    const QDate first(today.year(), today.month(), 1);
    edFecIni->setText(first.toString(QStringLiteral("dd/MM/yyyy")));
    edFecFin->setText(first.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    // isVisibleTo tells whether the group would show once the window does, whereas isVisible is
    // false while the window is still hidden. Combining it with the setting means a group that was
    // already hidden stays hidden, and the server is not asked about it.
    if (auto* web = qobject_cast<TNavBarGroup*>(FindComponent(QStringLiteral("nbOnlineBanking"))))
        web->setVisible(web->isVisibleTo(this) && PersonsModules::MDU().IsApiEnabled(1));
    if (auto* sync = qobject_cast<TNavBarGroup*>(FindComponent(QStringLiteral("nbSincronizador"))))
        sync->setVisible(sync->isVisibleTo(this) && ParamSys().SyncEnabled);
}

// Returns -1 for a closed list as well as an empty one, so callers need only test for a positive
// id before using the row.
int TwndClientes::CurrentCliID() const
{
    if (!tbClientes->Active() || tbClientes->IsEmpty())
        return -1;
    return tbClientes->FieldByName(QStringLiteral("CLI_ID"))->AsInteger();
}

void TwndClientes::InsertRecord() { InsertClienteDlg(m_cliTipoID); }

void TwndClientes::EditRecord() { EditClienteDlg(*tbClientes); }

void InsertClienteDlg(int CliTipoID)
{
    // The dialog works on this shared data set, so it is closed first to drop what an earlier
    // dialog left, and the guard closes it afterwards even if the dialog throws.
    TFBClientDataSet* client = PersonsModules::MDP().tbCliente;
    client->Close();
    const auto closeAtEnd = qScopeGuard([client] { client->Close(); });
    NewCliente<TdlgCliente>(CliTipoID);
}

// Returns false without opening the dialog when there is no current row or the user may not edit
// the client. The id is taken from the list before the dialog starts.
bool EditClienteDlg(TFBClientDataSet& List)
{
    if (!List.Active() || List.IsEmpty())
        return false;
    const int cliID = List.FieldByName(QStringLiteral("CLI_ID"))->AsInteger();
    // The generic client is kept by the system administrators only.
    if (cliID == ParamSys().CliGenID && !::UserSession().IsSysAdmin())
        return false;
    TFBClientDataSet* client = PersonsModules::MDP().tbCliente;
    client->Close();
    const auto closeAtEnd = qScopeGuard([client] { client->Close(); });
    if (EditCliente<TdlgCliente>(cliID) != mrOk)
        return false;
    // Reached only after an OK, so a cancelled edit costs no second reading of the list.
    List.Refresh();
    return true;
}

// Adds the type to whatever conditions the list already has and clears none of them, which is how
// each opening stays within the browser's own clients.
void TwndClientes::BeforeSearch()
{
    tbClientes->AddCondition(QStringLiteral("CLIENTES.CLI_TIPO_ID"), m_cliTipoID, coEqual, false);
}

// Expects the list closed with the caller's conditions in place. The type and the fetch-all
// setting must come before the opening to affect it, and AfterSearch after it, when the rows are
// there.
void TwndClientes::reopenWithType()
{
    BeforeSearch();
    SetFetchAll(true);
    tbClientes->Open();
    AfterSearch();
}

// Clearing first means that filters do not add up from one call to the next. With no conditions at
// all, only the type restricts the list.
void TwndClientes::ApplyFilter(const FilterConditions& Conditions)
{
    tbClientes->Close();
    tbClientes->ClearConditions();
    for (const auto& [field, value] : Conditions)
        tbClientes->AddCondition(field, value, coEqual, true);
    reopenWithType();
}

// The dialog returns an array whose items each hold a field name at 0 and its value at 1.
// Cancelling leaves the present list and its conditions untouched.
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
    // The two limits travel as one array because coBetween takes both ends in a single value. With
    // 05/02/2024 typed and the end left empty, the range runs from that day to 2050-01-01.
    const Variant range = Variant::arrayOf(
        {DateFromOrMin(TypedDate(edFecIni->text())), DateToOrMax(TypedDate(edFecFin->text()))});
    tbClientes->Close();
    tbClientes->ClearConditions();
    // The start date is the fallback: the end date is searched only when its button is checked.
    tbClientes->AddCondition(rbFecBaja->isChecked() ? QStringLiteral("CLIENTES.FEC_BAJA")
                                                    : QStringLiteral("CLIENTES.FEC_ALTA"),
                             range, coBetween, false);
    reopenWithType();
}

#include "moc_uClientes.cpp"
