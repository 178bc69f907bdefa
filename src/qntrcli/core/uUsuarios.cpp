/*
 * Lists the users in a browser and opens the user dialogs on the current row through the user
 * administration services. The constructor joins the user and group datasets to one shared
 * connection, declares the fields and sets up the actions. FormCreate then loads the group names
 * into a map keyed by bit position. For each user row usuariosCalcFields turns the stored group
 * flags into a set, and UsuarioGruposText makes a text of at most 50 characters from that set and
 * the map, so the map must be filled before the rows are calculated.
 */
#include "qntrcli/core/uUsuarios.h"

#include "qntrcli/core/uAppToolsDataSets.h"
#include "vcl/Actions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/NavBar.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uUserAdminServices.h"
#include "qntrcli/core/uUsuarioChgPsw.h"

#include <QStringList>

#include <initializer_list>

namespace UsuariosUnit {

// sGrupos holds 50 characters; a list that had to leave names out keeps four
// of them for " (n)".
constexpr int GroupsTextSize = 50;
// 50 less the four characters of a one-digit count, as in " (3)".
constexpr int GroupsListedSize = 46;

// The connection the main data module hands to the modules' shared connections.
RemoteConnection* mainConnection()
{
    // The first TMD among the live data modules supplies the connection; when there is none the
    // result is null.
    for (TCustomDM* module : TCustomDM::DataModules()) {
        if (auto* main = qobject_cast<TMD*>(module))
            return main->SharedConnectionParent();
    }
    return nullptr;
}

// A withdrawal counts from its own moment on: one dated on the work date is already in force, a
// later one is not yet, and a null date means the user is active.
bool withdrawnBy(const TField& withdrawal, const TDateTime& workDate)
{
    return !withdrawal.IsNull() && withdrawal.AsDateTime() <= workDate;
}

} // namespace UsuariosUnit

// Names come out in ascending bit position, the order of the map's keys, joined by commas. A set
// bit without a name in the map is passed over and not counted as left out.
QString UsuarioGruposText(const TGroupSet& Grupos, const QMap<int, QString>& GroupNames)
{
    using namespace UsuariosUnit;
    QStringList listed;
    int listedLength = 0; // with the separators
    int omitted = 0;
    for (auto group = GroupNames.cbegin(); group != GroupNames.cend(); ++group) {
        if (!BitIsActive(Grupos, group.key()))
            continue;
        // The added one stands for the comma. With 40 characters listed, a name of 9 still fits
        // (40 + 9 + 1 = 50) and a name of 10 is left out.
        const QString& name = group.value();
        // A long name left out may leave room for a shorter one after it.
        if (listedLength + name.size() + 1 > GroupsTextSize) {
            ++omitted;
            continue;
        }
        listedLength += (listed.isEmpty() ? 0 : 1) + name.size();
        listed.append(name);
    }
    if (omitted == 0)
        return listed.join(QLatin1Char(','));
    // Names that fitted in 50 may have to go again to make room for the count. With names of 20,
    // 20 and 7 listed the length is 49; if a fourth was left out, the 7 and its comma go too,
    // leaving 41 and two omitted.
    while (listedLength > GroupsListedSize) {
        listedLength -= listed.takeLast().size() + (listed.isEmpty() ? 0 : 1);
        ++omitted;
    }
    // The loop has brought the length down to 46 or less, so this only pads. In the example above
    // 41 characters get five dots, and " (2)" fills the field to 50.
    const QString text = listed.join(QLatin1Char(',')).leftJustified(GroupsListedSize, QLatin1Char('.'));
    // Ten or more left out need one character more than the field holds.
    return QStringLiteral("%1 (%2)").arg(text).arg(omitted).left(GroupsTextSize);
}

TwndUsuarios::TwndUsuarios(QWidget* owner)
    : TSearchBrowser(owner)
    , tbUsuarios(CreateComponent<TFBClientDataSet>(QStringLiteral("tbUsuarios")))
    , dsUsuarios(CreateComponent<TDataSource>(QStringLiteral("dsUsuarios")))
    , tbGrupos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbGrupos")))
    , acPswChange(CreateAction(QStringLiteral("acPswChange"), QStringLiteral("Cambiar contraseña")))
    , acCloneUsr(CreateAction(QStringLiteral("acCloneUsr"), QStringLiteral("Clonar usuario")))
    , m_shcMDU(UsuariosUnit::mainConnection(), QStringLiteral("rdmMDU"))
{
    tbUsuarios->SetRemoteServer(&m_shcMDU);
    tbUsuarios->SetProviderName(QStringLiteral("prUsuarios"));
    tbGrupos->SetRemoteServer(&m_shcMDU);
    tbGrupos->SetProviderName(QStringLiteral("prGrupos"));
    // The fields are declared before the dataset is opened, since sGrupos is calculated on the
    // client and needs a declaration of its own.
    declareFields();
    tbUsuarios->OnCalcFields = [this](TClientDataSet& dataSet) { usuariosCalcFields(dataSet); };
    dsUsuarios->SetDataSet(tbUsuarios);
    grdBrowser()->SetDataSource(dsUsuarios);
    addColumns();
    grdBrowser()->DataController()->SetCellStyle([](TClientDataSet& dataSet, const GridColumn&, GridCellStyle& style) {
        // The column is ignored, so the whole row is struck out. The work date is read at each
        // call, so a changed date takes effect at the next drawing.
        if (UsuariosUnit::withdrawnBy(*dataSet.FieldByName(QStringLiteral("FEC_ANULADO")), ::UserSession().GetWorkDate()))
            style.strikeOut = true;
    });

    // A new user has no row in the list yet, so the whole search is run again; an edit re-reads
    // only the current row. Neither happens unless the dialog reports a save.
    acInsert()->SetOnExecute([this](TAction&) {
        if (UserAdminServices().InsertUser())
            acRefresh()->Execute();
    });
    acEdit()->SetOnExecute([this](TAction&) {
        if (UserAdminServices().EditUser(currentUsrID(), false))
            tbUsuarios->RefreshRecord();
    });
    acView()->SetOnExecute([this](TAction&) { UserAdminServices().ViewUser(currentUsrID()); });
    acPswChange->SetOnUpdate([this](TAction& action) { action.SetEnabled(DataSetHasRows()); });
    // The session's own password is changed knowing the old one; another
    // user's is reset by a user administrator in the user dialog.
    acPswChange->SetOnExecute([this](TAction&) {
        // The key is read once, so the comparison and the dialog that follows concern the same
        // user.
        const int user = currentUsrID();
        if (user == ::UserSession().UsrID)
            TdlgUsuarioChgPsw::ExecuteForUser(user);
        else if (UserAdminServices().EditUser(user, true))
            tbUsuarios->RefreshRecord();
    });
    acCloneUsr->SetHint(QStringLiteral("Copiar configuración del usuario seleccionado..."));
    acCloneUsr->SetOnUpdate(
        [this](TAction& action) { action.SetEnabled(DataSetHasRows() && ::UserSession().IsUserAdmin()); });
    acCloneUsr->SetOnExecute([this](TAction&) {
        UserAdminServices().CloneUser(currentUsrID(),
                                      tbUsuarios->FieldByName(QStringLiteral("USR_NAME"))->AsString());
    });
    m_nbOpciones = nbNavBar()->AddGroup(QStringLiteral("Opciones"));
    InsertComponent(m_nbOpciones, QStringLiteral("nbOpciones"));
    m_nbOpciones->AddLink(acPswChange);
    m_nbOpciones->AddLink(acCloneUsr);
}

int TwndUsuarios::currentUsrID() const
{
    return tbUsuarios->FieldByName(QStringLiteral("USR_ID"))->AsInteger();
}

// The size of sGrupos is the same constant that limits UsuarioGruposText, so the two must change
// together.
void TwndUsuarios::declareFields()
{
    DeclareLabelledFields(*tbUsuarios, {
        {"USR_ID", ftSmallint, 0, "Id."},
        {"USR_NAME", ftString, 50, "Usuario"},
        {"APELLIDO", ftString, 30, "Apellido"},
        {"NOMBRE", ftString, 40, "Nombre"},
        {"MAIL", ftString, 254, "E-Mail"},
        {"FEC_ANULADO", ftDateTime, 0, "Anulado"},
        {"ALERTS_ON_LOGIN", ftString, 1, "Alertas"},
        {"SESSION_TIMEOUT", ftInteger, 0, "Time Out"},
        {"GRUPOS", ftBlob, 0, ""},
        {"sGrupos", ftString, UsuariosUnit::GroupsTextSize, "Grupos", fkInternalCalc},
    });
}

void TwndUsuarios::addColumns()
{
    for (const char* fieldName : {"USR_ID", "USR_NAME", "APELLIDO", "NOMBRE", "MAIL", "FEC_ANULADO"}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(fieldName);
        grdBrowser()->AddColumn(column);
    }
}

void TwndUsuarios::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Usuarios"));
    // The list takes no changes: no user is deleted from here.
    SetAllowDelete(false);
    openGroups();
}

// Reads the groups into the map afresh; the earlier names are cleared first, so a group that is
// gone does not linger. Names are trimmed because padding would use up the 50 characters. Two rows
// with the same GRP_POS would leave only the later name.
void TwndUsuarios::openGroups()
{
    tbGrupos->Open();
    m_groupCount = tbGrupos->RecordCount();
    m_groupNames.clear();
    for (tbGrupos->First(); !tbGrupos->Eof(); tbGrupos->Next()) {
        m_groupNames.insert(tbGrupos->FieldByName(QStringLiteral("GRP_POS"))->AsInteger(),
                            tbGrupos->FieldByName(QStringLiteral("GRUPO"))->AsString().trimmed());
    }
}

void TwndUsuarios::FormClose(TCloseAction& action)
{
    TSearchBrowser::FormClose(action);
    tbGrupos->Close();
}

// Fills sGrupos only in the internal calculation pass, the one its field kind belongs to, and
// leaves the row alone in other states. Null flags count as no groups and give an empty text.
void TwndUsuarios::usuariosCalcFields(TClientDataSet& DataSet)
{
    if (DataSet.State() != dsInternalCalc)
        return;
    const TField* groups = DataSet.FieldByName(QStringLiteral("GRUPOS"));
    const TGroupSet set = groups->IsNull() ? TGroupSet{} : StrToFlags(groups->AsBytes());
    DataSet.FieldByName(QStringLiteral("sGrupos"))->SetAsString(UsuarioGruposText(set, m_groupNames));
}

#include "moc_uUsuarios.cpp"
