/*
 * Adds to the client list what is particular to members: a detail level of adherents or family
 * group, pages of risk matrices and profiles, and the consolidated position. A system parameter
 * read in FormCreate picks the detail level, and m_grpFliarMode then steers loading, searching and
 * expanding. The detail rows of all loaded members come in one query, so a search, a refresh or a
 * new packet must be followed by RefreshGrpFliar. The matrices and profiles are loaded only while
 * their page is on top. InsertAfiliado and EditAfiliado run the member dialog over the shared
 * tbCliente, which they close before and after.
 */
#include "qntrcli/persons/uAfiliados.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uUifServices.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uAfiliado.h"
#include "qntrcli/persons/uCliView.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/MessageDialogs.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QMenu>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace AfiliadosUnit {

// Process number handed to the base window for the members list.
constexpr int MembersProcess = 88;

// One column of a detail dataset, from which both the dataset's field and the grid's column are
// made.
struct DetailField
{
    const char* name;
    TFieldType type;
    // Length of a string field; 0 for the other types.
    int size;
    // Empty: a field the grid does not show.
    const char16_t* label;
};

// The rows of a detail level as its provider sends them, with the age the
// window computes; in the order of the grid's columns.
struct DetailLevel
{
    // FormCreate puts these three texts on the search, expand and collapse actions once the level
    // is chosen.
    const char16_t* searchCaption;
    const char16_t* expandHint;
    const char16_t* collapseHint;
    // The member's field the detail rows carry.
    const char16_t* keyField;
    // An initializer_list does not own its elements. They live as long as the constants below that
    // they initialise, so a copy of a level that outlives its source would point at dead data.
    std::initializer_list<DetailField> fields;
};

// Mode 1. The rows hang from the member by client key, CLI_ID.
const DetailLevel Adherents{u"Adherentes",
                            u"Expandir adherentes activos",
                            u"Contraer adherentes activos",
                            u"CLI_ID",
                            {{"CLI_ADH_ID", ftInteger, 0, u""},
                             {"CLI_ID", ftInteger, 0, u""},
                             {"PER_REL_ID", ftInteger, 0, u""},
                             {"CLI_ADHTIPO_ID", ftSmallint, 0, u""},
                             {"CLI_ADHTIPO", ftString, 30, u"Relación"},
                             {"RZ_SOC", ftString, 170, u"Razón Social"},
                             {"NRO_DOC", ftLargeint, 0, u"Nro. Doc."},
                             {"CUIT", ftString, 11, u"C.U.I.T."},
                             {"FEC_NAC", ftDate, 0, u"Fec. Nac."},
                             {"EDAD", ftSmallint, 0, u"Edad"},
                             {"FEC_INI", ftDate, 0, u"Fec. Alta"},
                             {"FEC_FIN", ftDate, 0, u"Fec. Baja"}}};

// Mode 2. The rows hang from the member by person key, PER_ID, since family ties are between
// persons and not clients.
const DetailLevel FamilyGroup{u"Grupo familiar",
                              u"Expandir grupos familiares activos",
                              u"Contraer grupos familiares activos",
                              u"PER_ID",
                              {{"PER_PER_ID", ftInteger, 0, u""},
                               {"PER_ID", ftInteger, 0, u""},
                               {"PER_REL_ID", ftInteger, 0, u""},
                               {"PER_RELTIPO_ID", ftSmallint, 0, u""},
                               {"PER_RELEST_ID", ftSmallint, 0, u""},
                               {"PER_RELACION", ftString, 30, u"Relación"},
                               {"RZ_SOC", ftString, 170, u"Razón Social"},
                               {"NRO_DOC", ftLargeint, 0, u"Nro. Doc."},
                               {"CUIT", ftString, 11, u"C.U.I.T."},
                               {"FEC_NAC", ftDate, 0, u"Fec. Nac."},
                               {"EDAD", ftSmallint, 0, u"Edad"},
                               {"FEC_ALTA", ftDate, 0, u"Fec. Alta"},
                               {"FEC_BAJA", ftDate, 0, u"Fec. Baja"},
                               {"COD_PER", ftString, 15, u"Código"}}};

// The level's fields on its dataset; EDAD is computed as each row arrives.
void declareFields(TFBClientDataSet& DataSet, const DetailLevel& Level)
{
    for (const DetailField& declared : Level.fields) {
        const QString name = QString::fromLatin1(declared.name);
        // EDAD does not come from the provider: it is an internally calculated field, kept with
        // the row and filled by the handler below.
        const bool age = name == QLatin1String("EDAD");
        TField* field = DataSet.AddField(name, declared.type, declared.size, age ? fkInternalCalc : fkData);
        if (*declared.label)
            field->SetDisplayLabel(QString::fromUtf16(declared.label));
    }
    DataSet.OnCalcFields = [](TClientDataSet& row) {
        // The handler acts only in the internal calculation state, in which such a field may be
        // written. The age is taken at the server's date.
        if (row.State() == dsInternalCalc)
            SetAgeField(row, QStringLiteral("EDAD"), MD().GetServerDate());
    };
    // Runs after the loop because the CUIT field must have been declared by then.
    DataModuleFields::showCuitWithDashes(DataSet);
}

// Fields with an empty label stay in the dataset for keys and lookups but get no column: Adherents
// declares 12 fields and shows 8, FamilyGroup declares 14 and shows 9.
QList<GridColumn> columnsOf(const DetailLevel& Level)
{
    QList<GridColumn> columns;
    for (const DetailField& declared : Level.fields) {
        if (!*declared.label)
            continue;
        GridColumn column;
        column.fieldName = QString::fromLatin1(declared.name);
        columns.append(column);
    }
    return columns;
}

} // namespace AfiliadosUnit

// The detail datasets, actions and pages are all created here whatever the mode, because the mode
// is not known until FormCreate.
TwndAfiliados::TwndAfiliados(QWidget* owner)
    : TwndClientes(owner, 2, QStringLiteral("prAfiliados"), QStringLiteral("Afiliados"), AfiliadosUnit::MembersProcess)
    , acCliPosConsol(CreateAction(QStringLiteral("acCliPosConsol"), QStringLiteral("Posición consolidada")))
    , tbAfiAdherentes(CreateComponent<TFBClientDataSet>(u"tbAfiAdherentes"_qs))
    , dsAfiAdherentes(CreateComponent<TDataSource>(u"dsAfiAdherentes"_qs))
    , tbAfiGrpFliar(CreateComponent<TFBClientDataSet>(u"tbAfiGrpFliar"_qs))
    , dsAfiGrpFliar(CreateComponent<TDataSource>(u"dsAfiGrpFliar"_qs))
    , acFullExpand(CreateAction(u"acFullExpand"_qs, u"Expandir"_qs))
    , acFullCollapse(CreateAction(u"acFullCollapse"_qs, u"Contraer"_qs))
    , acSearchAdh(CreateAction(u"acSearchAdh"_qs, u"Grupo familiar"_qs))
    , acInsUifMatriz(CreateAction(QStringLiteral("acInsUifMatriz"), QStringLiteral("Agregar matriz")))
    , tbCliUifMatrices(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliUifMatrices")))
    , dsCliUifMatrices(CreateComponent<TDataSource>(QStringLiteral("dsCliUifMatrices")))
    , tsCliMatrices(CreateComponent<TTabSheet>(QStringLiteral("tsCliMatrices"), pcData(), QStringLiteral("Matrices")))
    , tbPersonasPerfiles(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPersonasPerfiles")))
    , dsPersonasPerfiles(CreateComponent<TDataSource>(QStringLiteral("dsPersonasPerfiles")))
    , tsCliPerfiles(CreateComponent<TTabSheet>(QStringLiteral("tsCliPerfiles"), pcData(), QStringLiteral("Perfiles")))
{
    acCliPosConsol->SetHint(QStringLiteral("Ver posición consolidada del socio seleccionado"));
    acCliPosConsol->SetOnExecute([this](TAction&) { showPosConsol(); });
    acCliPosConsol->SetOnUpdate(
        [this](TAction& self) { self.SetEnabled(IsDataPage() && tbClientes->Active() && !tbClientes->IsEmpty()); });
    // A double click on a member opens its consolidated position.
    acView()->SetOnExecute([this](TAction&) { showPosConsol(); });
    acInsUifMatriz->SetHint(QStringLiteral("Agregar un nueva matriz / perfil transaccional"));
    acInsUifMatriz->SetOnExecute([this](TAction&) {
        // Without a current member there is no client id to open the matrix dialog for.
        if (CurrentCliID() < 1)
            return;
        UifServices().ExecuteCliUifMatriz(CurrentCliID());
        // Only the visible page needs reloading; if another one is on top, PageShown loads the
        // matrices when the user comes back to them.
        if (pcData()->ActivePage() == tsCliMatrices)
            LoadMatrices();
    });
    acInsUifMatriz->SetOnUpdate([this](TAction& self) {
        self.SetEnabled(HasUifServices() && tbClientes->Active() && !tbClientes->IsEmpty());
    });
    addDetailLevel();
    addMatricesPage();
    addProfilesPage();
    SetStatementReports({64, 111});
}

// Prepares both detail datasets and their actions. Nothing is opened here: FormCreate attaches one
// of the two to the grid, and RefreshGrpFliar opens it.
void TwndAfiliados::addDetailLevel()
{
    using namespace AfiliadosUnit;
    tbAfiAdherentes->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbAfiAdherentes->SetProviderName(u"prAfiAdherentes"_qs);
    declareFields(*tbAfiAdherentes, Adherents);
    dsAfiAdherentes->SetDataSet(tbAfiAdherentes);
    tbAfiGrpFliar->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbAfiGrpFliar->SetProviderName(u"prAfiGrpFliar"_qs);
    declareFields(*tbAfiGrpFliar, FamilyGroup);
    dsAfiGrpFliar->SetDataSet(tbAfiGrpFliar);

    acFullExpand->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_E));
    acFullCollapse->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    for (TAction* action : {acFullExpand, acFullCollapse}) {
        // The comparison is stored as a bool for each action, since the loop variable is gone by
        // the time the handler runs.
        action->SetOnExecute([this, expand = action == acFullExpand](TAction&) { ExpandAll(expand); });
        action->SetOnUpdate([this](TAction& self) {
            self.SetEnabled(IsDataPage() && IsGrpFliarShown() && tbClientes->Active() && !tbClientes->IsEmpty());
        });
    }
    acSearchAdh->SetHint(u"Búsqueda por adherente"_qs);
    acSearchAdh->SetShortCut(QKeySequence(Qt::Key_F12));
    acSearchAdh->SetOnExecute([this](TAction&) { SearchAdh(); });
    // Paging and refreshing bring members whose detail must follow.
    for (TAction* action : {acNextPacket(), acRefresh()}) {
        // The handler set by the base class is kept and run first, so that the detail query sees
        // the members it has just brought. A later SetOnExecute on either action would drop the
        // detail refresh.
        action->SetOnExecute([this, own = action->OnExecute()](TAction& self) {
            if (own)
                own(self);
            RefreshGrpFliar();
        });
    }
}

// Mode 1 shows adherents and mode 2 the family group; any other value means no detail level.
bool TwndAfiliados::IsGrpFliarShown() const
{
    return m_grpFliarMode == 1 || m_grpFliarMode == 2;
}

// Collects the given key from every loaded member, for example 5, 8 and 9 for three rows, and
// returns null when the list is closed or empty. Repeated keys are not removed. The caller needs
// the null to tell an empty list from a usable one.
Variant TwndAfiliados::GetIDs(const QString& Field)
{
    VariantArray ids;
    if (tbClientes->Active()) {
        // Controls are off during the walk so that the grid and other listeners do not follow each
        // row; the guard turns them on again even if a read throws.
        tbClientes->DisableControls();
        const auto enableAtEnd = qScopeGuard([this] { tbClientes->EnableControls(); });
        const TBookmark current = tbClientes->GetBookmark();
        for (tbClientes->First(); !tbClientes->Eof(); tbClientes->Next())
            ids.append(tbClientes->FieldByName(Field)->AsInteger());
        // The user's row is restored afterwards, or the first one if the bookmark no longer holds.
        if (tbClientes->BookmarkValid(current))
            tbClientes->GotoBookmark(current);
        else
            tbClientes->First();
    }
    return ids.isEmpty() ? Variant::null() : Variant(ids);
}

// Reloads the detail rows for all members now in the list with a single query. It returns at once
// when no level is shown, so callers need not check the mode.
void TwndAfiliados::RefreshGrpFliar()
{
    if (!IsGrpFliarShown())
        return;
    const auto busy = NewCursorSnapshot();
    const bool adherents = m_grpFliarMode == 1;
    TFBClientDataSet* detail = adherents ? tbAfiAdherentes : tbAfiGrpFliar;
    const Variant ids = GetIDs(adherents ? u"CLI_ID"_qs : u"PER_ID"_qs);
    // The family query names its table in the condition, while the key read from the member list
    // is plain PER_ID.
    const QString field = adherents ? u"CLI_ID"_qs : u"PER_PER.PER_ID"_qs;
    detail->DisableControls();
    const auto enableAtEnd = qScopeGuard([detail] { detail->EnableControls(); });
    // The old conditions must go before the new one is added, or the key lists of successive
    // refreshes would pile up.
    detail->Close();
    detail->ClearConditions();
    // With no members the query asks for a null key instead of sending an empty list, and the
    // dataset is still opened so that the grid has a detail source.
    if (ids.isNull())
        detail->AddCondition(field, Variant::null(), coIsNull, false);
    else
        detail->AddCondition(field, ids, coInList, false);
    detail->Open();
}

void TwndAfiliados::ExpandAll(bool Expand)
{
    grdBrowser()->ExpandAll(Expand);
}

// The base class goes first because the detail is keyed on the members the search has found.
void TwndAfiliados::AfterSearch()
{
    TwndClientes::AfterSearch();
    RefreshGrpFliar();
}

void TwndAfiliados::CustomizeSearchMenu(QMenu* Menu)
{
    TwndClientes::CustomizeSearchMenu(Menu);
    Menu->addSeparator();
    Menu->addAction(acSearchAdh);
}

// Finds members through a related person: the user picks the person, FindAfiByGrpFliar returns the
// members tied to it, and the list is reopened on them. Any mode other than 1 searches by family
// group, even when no detail level is shown.
void TwndAfiliados::SearchAdh()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectPersonas>({}, result) != mrOk)
        return;
    const int person = result[0].toInt();
    const QString name = result[1].toString();
    if (person <= 0)
        return;
    const bool adherents = m_grpFliarMode == 1;
    const Variant found = PersonsModules::MDP().FindAfiByGrpFliar(person, !adherents, true);
    // The list is still untouched at this point, so a search without a match leaves the user's
    // current members on screen.
    if (found.isEmptyOrNull()) {
        MsgInfo((adherents ? u"[%1] no es adherente de ningún afiliado actualmente."_qs
                           : u"[%1] no integra actualmente el grupo familiar de ningún afiliado."_qs)
                    .arg(name));
        return;
    }
    tbClientes->Close();
    tbClientes->ClearConditions();
    // An array holds client keys in mode 1 and person keys otherwise: 12 and 40 in mode 2 become a
    // list condition on CLIENTES.PER_ID. A single value is always matched as a client key.
    if (found.isArray())
        tbClientes->AddCondition(adherents ? u"CLIENTES.CLI_ID"_qs : u"CLIENTES.PER_ID"_qs, found, coInList, false);
    else
        tbClientes->AddCondition(u"CLIENTES.CLI_ID"_qs, found, coEqual, false);
    reopenWithType();
}

// Builds the matrices page over its own dataset, which stays closed until LoadMatrices gives it a
// member.
void TwndAfiliados::addMatricesPage()
{
    tbCliUifMatrices->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbCliUifMatrices->SetProviderName(QStringLiteral("prCliUifMatrices"));
    dsCliUifMatrices->SetDataSet(tbCliUifMatrices);
    auto* layout = new QVBoxLayout(tsCliMatrices);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tvMatrices = CreateComponent<GridTableView>(QStringLiteral("tvMatrices"), tsCliMatrices);
    m_tvMatrices->SetDataSource(dsCliUifMatrices);
    m_tvMatrices->SetMultiSelect(true);
    for (const char* field : {"MATRIZ_DESCRIPCION", "FECHA", "FEC_VENC", "PUNTAJE_TOT", "NIVEL_RIESGO", "NOTA", "VIGENTE"}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        m_tvMatrices->AddColumn(column);
    }
    // The level reads bold on the colour it names.
    m_tvMatrices->DataController()->SetCellStyle([this](TClientDataSet& row, const GridColumn& column,
                                                        GridCellStyle& style) {
        // COLOR is read from the row although it is not among the columns, so the provider has to
        // keep sending it. The other cells are left with their normal style.
        if (column.fieldName == QLatin1String("NIVEL_RIESGO"))
            DrawColorBackCell(m_tvMatrices->Columns(), row, style, QStringLiteral("COLOR"));
    });
    WireGridMouse(*m_tvMatrices, [this] {
        // The grid can be used while its dataset is closed or empty, when there is no row to take
        // the matrix id from.
        if (tbCliUifMatrices->Active() && !tbCliUifMatrices->IsEmpty())
            UifServices().ViewMatriz(tbCliUifMatrices->FieldByName(QStringLiteral("CLI_MATRIZ_ID"))->AsInteger());
    });
    layout->addWidget(m_tvMatrices);
}

// Built like the matrices page, but its rows belong to the person and open a profile.
void TwndAfiliados::addProfilesPage()
{
    tbPersonasPerfiles->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbPersonasPerfiles->SetProviderName(QStringLiteral("prPersonasPerfiles"));
    dsPersonasPerfiles->SetDataSet(tbPersonasPerfiles);
    auto* layout = new QVBoxLayout(tsCliPerfiles);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tvPerfiles = CreateComponent<GridTableView>(QStringLiteral("tvPerfiles"), tsCliPerfiles);
    m_tvPerfiles->SetDataSource(dsPersonasPerfiles);
    m_tvPerfiles->SetMultiSelect(true);
    for (const char* field : {"PER_PERFIL", "FECHA", "FEC_VENC", "MONTO_TOTAL", "USR_NAME", "VIGENTE"}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        m_tvPerfiles->AddColumn(column);
    }
    WireGridMouse(*m_tvPerfiles, [this] {
        if (tbPersonasPerfiles->Active() && !tbPersonasPerfiles->IsEmpty())
            UifServices().ViewPerfil(tbPersonasPerfiles->FieldByName(QStringLiteral("PERSONA_PERFIL_ID"))->AsInteger());
    });
    layout->addWidget(m_tvPerfiles);
}

// The mode is read once, so a change of the parameter takes effect only in a window created later.
// In modes without a detail level the search action keeps its family group caption, and the expand
// and collapse links are not added.
void TwndAfiliados::FormCreate()
{
    using namespace AfiliadosUnit;
    TwndClientes::FormCreate();
    m_grpFliarMode = ParamSys().AfiShowGrpFliar;
    if (IsGrpFliarShown()) {
        const bool adherents = m_grpFliarMode == 1;
        const DetailLevel& level = adherents ? Adherents : FamilyGroup;
        acSearchAdh->SetCaption(QString::fromUtf16(level.searchCaption));
        acFullExpand->SetHint(QString::fromUtf16(level.expandHint));
        acFullCollapse->SetHint(QString::fromUtf16(level.collapseHint));
        const QString key = QString::fromUtf16(level.keyField);
        // The key is passed twice because the member and its detail rows carry it under the same
        // name.
        grdBrowser()->SetDetailLevel(adherents ? dsAfiAdherentes : dsAfiGrpFliar, key, key, columnsOf(level));
        nbData()->AddLink(acFullExpand);
        nbData()->AddLink(acFullCollapse);
    }
    nbData()->AddLink(acCliPosConsol);
    nbData()->AddLink(acInsUifMatriz);
}

// Loads the page that has come to the front and closes the dataset of the other, so hidden pages
// hold no rows of an earlier member and each return to a page reads fresh data.
void TwndAfiliados::PageShown()
{
    TwndClientes::PageShown();
    if (pcData()->ActivePage() == tsCliMatrices)
        LoadMatrices();
    else
        tbCliUifMatrices->Close();
    if (pcData()->ActivePage() == tsCliPerfiles)
        LoadPerfiles();
    else
        tbPersonasPerfiles->Close();
}

// Leaves the dataset closed when there is no current member; otherwise it opens it on that
// member's CLI_ID. Conditions and order are cleared first so that nothing from the previous member
// remains.
void TwndAfiliados::LoadMatrices()
{
    tbCliUifMatrices->Close();
    tbCliUifMatrices->ClearConditions();
    tbCliUifMatrices->ClearOrderBy();
    if (!tbClientes->Active() || tbClientes->IsEmpty())
        return;
    tbCliUifMatrices->AddCondition(QStringLiteral("CLI_UIF_MATRIZ.CLI_ID"),
                                   tbClientes->FieldByName(QStringLiteral("CLI_ID"))->AsInteger(), coEqual, false);
    tbCliUifMatrices->Open();
}

// Same steps as LoadMatrices, but filtered by PER_ID: profiles belong to the person, matrices to
// the client.
void TwndAfiliados::LoadPerfiles()
{
    tbPersonasPerfiles->Close();
    tbPersonasPerfiles->ClearConditions();
    tbPersonasPerfiles->ClearOrderBy();
    if (!tbClientes->Active() || tbClientes->IsEmpty())
        return;
    tbPersonasPerfiles->AddCondition(QStringLiteral("PERSONAS_PERFILES.PER_ID"),
                                     tbClientes->FieldByName(QStringLiteral("PER_ID"))->AsInteger(), coEqual, false);
    tbPersonasPerfiles->Open();
}

// Shared by the action and the double click on a member; the second has no enabled check of its
// own here, so the test for a current row is repeated.
void TwndAfiliados::showPosConsol()
{
    if (!tbClientes->Active() || tbClientes->IsEmpty())
        return;
    ShowCliView(tbClientes->FieldByName(QStringLiteral("CLI_ID"))->AsInteger(), MD().GetServerDate());
}

void TwndAfiliados::InsertRecord() { InsertAfiliado(); }

void TwndAfiliados::EditRecord()
{
    if (CurrentCliID() >= 1)
        EditAfiliado(*tbClientes);
}

// The 2 is the member client type. The shared client dataset is closed first to drop whatever was
// open, and the guard closes it on each way out, exceptions included. No list is refreshed here.
void InsertAfiliado()
{
    TFBClientDataSet* client = PersonsModules::MDP().tbCliente;
    client->Close();
    const auto closeAtEnd = qScopeGuard([client] { client->Close(); });
    NewCliente<TdlgAfiliado>(2);
}

// Returns true only when the dialog was accepted, in which case List has been reopened to show the
// changes. List needs a current row and must not be tbCliente itself, which is closed before
// CLI_ID is read from List.
bool EditAfiliado(TFBClientDataSet& List)
{
    TFBClientDataSet* client = PersonsModules::MDP().tbCliente;
    client->Close();
    const auto closeAtEnd = qScopeGuard([client] { client->Close(); });
    if (EditCliente<TdlgAfiliado>(List.FieldByName(QStringLiteral("CLI_ID"))->AsInteger()) != mrOk)
        return false;
    // Reopening keeps the conditions already set on List, so the same search is run again.
    List.Close();
    List.Open();
    return true;
}

#include "moc_uAfiliados.cpp"
