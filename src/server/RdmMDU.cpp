#include "server/RdmMDU.h"

#include "server/core/SecretParameters.h"

#include "common/Currency.h"
#include "server/Database.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/PasswordHash.h"
#include "server/ProviderColumns.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/CoreSchema.h"
#include "server/UsersSchema.h"
#include "server/core/AlertProviders.h"
#include "server/core/CashLimits.h"
#include "server/core/UserAdminRules.h"
#include "server/core/UserAssignmentProviders.h"
#include "server/core/UserAssignmentsSchema.h"
#include "server/core/UserClone.h"
#include "server/core/WebUsers.h"
#include "server/persons/PersonMenuProviders.h"
#include "common/qnBitsMngr.h"

#include <QDate>
#include <QSqlQuery>

#include <memory>
#include <optional>

namespace RdmMDUDetail {

// A new row takes the table's default where the client sent nothing.
void fillDefault(ApplyRow& row, const QString& field, const Variant& value)
{
    if (row.kind == ApplyKind::Insert && row.values.value(field).isEmptyOrNull())
        row.values.insert(field, value);
}

std::shared_ptr<ProviderDecl> menuProvider()
{
    // The main window reads the rows by parent, top level first, and a
    // provider's rows come in the order of its key columns.
    return ProviderBuilder(u"prMenu", Tables::Menu())
        .take({u"PARENT_ID", u"MENU_ID", u"CAPTION", u"ACTION_NAME", u"ENABLED", u"VISIBLE", u"SHORTCUT", u"HINT",
               u"IMG_IDX", u"BZOPER"})
        .keys({u"PARENT_ID", u"MENU_ID"})
        .beforeUpdateRecord([](ApplyRow& row) {
            for (const QString& flag : {u"ENABLED"_qs, u"VISIBLE"_qs, u"BZOPER"_qs})
                fillDefault(row, flag, u"S"_qs);
            fillDefault(row, u"IMG_IDX"_qs, -1);
        })
        .build();
}

ProviderBuilder permissionColumns(QStringView name, QStringView alias)
{
    ProviderBuilder permissions(name, Tables::BzoPerm(), alias);
    permissions.take({u"BZO_PERM_ID", u"BZO_ID", u"ID", u"USR_GRUPO", u"PERMISO"});
    return permissions;
}

std::shared_ptr<ProviderDecl> menuPermissionsProvider()
{
    return permissionColumns(u"prBzoPermMenu", {}).where(u"BZO_ID = %1"_qs.arg(MenuBzoId)).build();
}

std::shared_ptr<ProviderDecl> permissionProvider()
{
    // A menu entry is described by its caption, and in full under its parent's; the
    // keyboard letters' "&" belong to the menu, not to a description.
    return permissionColumns(u"prBzoPermiso", u"p")
        .take({u"OBJ_NAME"})
        .join(u"LEFT JOIN MENU m ON p.BZO_ID = %1 AND m.MENU_ID = p.ID "
              "LEFT JOIN MENU pm ON pm.MENU_ID = m.PARENT_ID AND pm.MENU_ID <> m.MENU_ID"_qs.arg(MenuBzoId))
        .computed(u"Descripcion", u"COALESCE(REPLACE(m.CAPTION, '&', ''), p.OBJ_NAME)", ftString, 100)
        .computed(u"DescripcionFull",
                  u"COALESCE(REPLACE(pm.CAPTION, '&', '') || ' > ', '') || COALESCE(REPLACE(m.CAPTION, '&', ''), p.OBJ_NAME)",
                  ftString, 150)
        .where(u"p.BZO_PERM_ID = :BZO_PERM_ID")
        .param(u"BZO_PERM_ID")
        .build();
}

// The menu as the permissions window shows it: every entry (separators are
// no entries) with its permission row, when it has one.
std::shared_ptr<ProviderDecl> menuPermissionTreeProvider()
{
    return ProviderBuilder(u"prBzoMenuPerms", Tables::Menu(), u"m")
        .show(Tables::BzoPerm(), u"p", {u"BZO_PERM_ID"})
        .computed(u"ID", u"m.MENU_ID", ftInteger)
        .show(Tables::BzoPerm(), u"p", {u"USR_GRUPO", u"PERMISO", u"OBJ_NAME"})
        .take({u"PARENT_ID", u"CAPTION", u"ENABLED", u"VISIBLE"})
        .join(u"LEFT JOIN BZO_PERM p ON p.BZO_ID = %1 AND p.ID = m.MENU_ID"_qs.arg(MenuBzoId))
        .where(u"m.CAPTION <> '-'")
        .keys({u"ID"})
        .readOnly()
        .build();
}

// A user as the record dialog and the users list read it, without the password.
const ProviderBuilder::Names UserColumns{u"APELLIDO", u"NOMBRE", u"MAIL", u"FEC_ANULADO", u"ALERTS_ON_LOGIN",
                                        u"SESSION_TIMEOUT", u"GRUPOS"};

std::shared_ptr<ProviderDecl> userProvider()
{
    ProviderBuilder user(u"prUsuario", Tables::Usuarios());
    user.take({u"USR_ID", u"USR_NAME"})
        .describedBy(u"USR_NAME")
        // Passwords change only through the password calls.
        .clientOnly(u"PSW", u"'%1'"_qs.arg(RdmMDU::PasswordPlaceholder()), ftString, 32)
        .take(UserColumns)
        .label(u"USR_NAME", u"Usuario")
        .label(u"PSW", u"Password")
        .where(u"USR_ID = :USR_ID")
        .param(u"USR_ID")
        .beforeUpdateRecord([](ApplyRow& row) {
            UserAdminRules::GuardSysAdminGroupChange(row);
            if (row.kind == ApplyKind::Delete)
                return;
            // A new user's typed password is kept only as its hash; an existing
            // user's changes through the password calls.
            const QString typed = row.values.value(u"PSW"_qs).toString();
            if (row.kind == ApplyKind::Insert && !typed.isEmpty() && typed != RdmMDU::PasswordPlaceholder())
                row.serverColumns.insert(u"PSW"_qs, PasswordHash::hash(typed));
            fillDefault(row, u"ALERTS_ON_LOGIN"_qs, u"N"_qs);
            fillDefault(row, u"SESSION_TIMEOUT"_qs, 0);
            const QString name = row.values.value(u"USR_NAME"_qs).toString().trimmed();
            // A blank name could never be typed at the login.
            if (name.isEmpty())
                throw Exception(u"El campo \"Usuario\" es obligatorio."_qs);
            const int id = row.values.value(u"USR_ID"_qs).toInt();
            // Logins match names ignoring case, so the clerk hears of a clash by name.
            if (row.database
                    .scalar(u"SELECT COUNT(*) FROM USUARIOS WHERE UPPER(USR_NAME) = UPPER(?) AND USR_ID <> ?"_qs,
                            {name, id})
                    .toInt()
                > 0)
                throw Exception(u"Ya existe el usuario \"%1\"."_qs.arg(name));
        });
    AddUserAssignmentDetails(user);
    return user.build();
}

// The users browser's list: users are written only through prUsuario and
// the password calls, so the list takes no changes.
std::shared_ptr<ProviderDecl> usersListProvider()
{
    return ProviderBuilder(u"prUsuarios", Tables::Usuarios())
        .take({u"USR_ID", u"USR_NAME"})
        .take(UserColumns)
        .searchable(u"USR_NAME", u"Usuario")
        .searchable(u"APELLIDO", u"Apellido")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> userGroupsProvider()
{
    return ProviderBuilder(u"prUsrPrm", Tables::Usuarios())
        .take({u"USR_ID", u"GRUPOS"})
        .where(u"USR_ID = :USR_ID")
        .param(u"USR_ID")
        .beforeUpdateRecord(UserAdminRules::GuardSysAdminGroupChange)
        .build();
}

// An object has rules when it has permission rows: kept on the object for
// the windows that list forms, recomputed whenever rules are saved.
void markObjectsWithRules(ApplyCompanions& companions)
{
    companions.database.exec(u"UPDATE FORM_OBJECTS SET TIENE_PERMISO = CASE WHEN EXISTS (SELECT 1 FROM "
                             "FORM_OBJECTS_PERM p WHERE p.FRM_OBJ_ID = FORM_OBJECTS.FRM_OBJ_ID) THEN 'S' ELSE 'N' END"_qs);
}

std::shared_ptr<ProviderDecl> objectPermissionsProvider(QStringView name)
{
    return ProviderBuilder(name, Tables::FormObjectsPerm())
        .take({u"FRM_OBJ_PERM_ID", u"FRM_OBJ_ID", u"GRUPO", u"NIVEL_VISIBILIDAD"})
        .beforeUpdateRecord([](ApplyRow& row) {
            if (row.kind == ApplyKind::Delete)
                return;
            const int level = row.values.value(u"NIVEL_VISIBILIDAD"_qs).toInt();
            if (level != 1 && level != 2)
                throw Exception(u"El nivel de visibilidad debe ser 1 (Private) o 2 (Protected)."_qs);
        })
        .build();
}

std::shared_ptr<ProviderDecl> formProvider()
{
    auto objects = ProviderBuilder(u"qrFormObjects", Tables::FormObjects())
                       .take({u"FRM_OBJ_ID", u"FRM_ID", u"FRM_OBJ_NAME", u"FRM_OBJ_CLASS_TYPE", u"FRM_OBJ_DSCR",
                              u"TIENE_PERMISO", u"FRM_OBJ_CAPTION", u"USR_GRP_REQUIRED"})
                       .beforeUpdateRecord([](ApplyRow& row) { fillDefault(row, u"TIENE_PERMISO"_qs, u"N"_qs); })
                       .detail(u"qrFormObjectsPerm", objectPermissionsProvider(u"qrFormObjectsPerm"),
                               {u"FRM_OBJ_ID"}, {u"FRM_OBJ_ID"})
                       .build();
    return ProviderBuilder(u"prForm", Tables::Forms())
        .take({u"FRM_ID", u"FRM_NAME", u"FRM_DESCRIPCION", u"FRM_HELP", u"FRM_HELP_URL"})
        .where(u"FRM_ID = :FRM_ID")
        .param(u"FRM_ID")
        .detail(u"qrFormObjects", objects, {u"FRM_ID"}, {u"FRM_ID"})
        .afterApply(markObjectsWithRules)
        .build();
}

// The objects of one form as a window reads them to apply their rules.
std::shared_ptr<ProviderDecl> formObjectsProvider()
{
    return ProviderBuilder(u"prFrmObjs", Tables::FormObjects())
        .take({u"FRM_OBJ_ID", u"FRM_ID", u"FRM_OBJ_NAME", u"FRM_OBJ_DSCR", u"FRM_OBJ_CAPTION", u"USR_GRP_REQUIRED"})
        .detail(u"qrFrmObjsPerm", objectPermissionsProvider(u"qrFrmObjsPerm"), {u"FRM_OBJ_ID"}, {u"FRM_OBJ_ID"})
        .afterApply(markObjectsWithRules)
        .build();
}

std::shared_ptr<ProviderDecl> groupsProvider()
{
    return ProviderBuilder(u"prGrupos", Tables::UsrGrupos())
        .take({u"USR_GRP_ID", u"GRP_POS", u"GRUPO"})
        // The dialogs' own tick column: every reading starts unticked.
        .clientOnly(u"SELEC", u"'N'", ftString, 1)
        .beforeUpdateRecord([](ApplyRow& row) {
            if (row.kind == ApplyKind::Delete)
                return;
            const int position = row.values.value(u"GRP_POS"_qs).toInt();
            if (position < 1 || position > 256)
                throw Exception(u"La posición del grupo debe estar entre 1 y 256."_qs);
            if (row.database
                    .scalar(u"SELECT COUNT(*) FROM USR_GRUPOS WHERE GRP_POS = ? AND USR_GRP_ID <> ?"_qs,
                            {position, row.values.value(u"USR_GRP_ID"_qs).toInt()})
                    .toInt()
                > 0)
                throw Exception(u"Ya existe un grupo en la posición %1."_qs.arg(position));
        })
        .build();
}

// System parameters are the server's own: the client edits their values
// only, and those holding a secret only for those who read them.
std::shared_ptr<ProviderDecl> systemParameterProvider()
{
    std::shared_ptr<ProviderDecl> provider =
        ProviderBuilder(u"prParamSys", Tables::ParamSys())
            .take({u"PARAM_ID", u"PARAM", u"VALOR", u"FEC_HORA", u"NOTA"})
            .required({u"PARAM_ID"})
            .unwritten({u"PARAM"})
            .where(u"PARAM_ID = :PARAM_ID")
            .param(u"PARAM_ID")
            .beforeUpdateRecord([](ApplyRow& row) {
                if (row.kind != ApplyKind::Modify)
                    throw Exception(u"Los parámetros de sistema no se crean ni se eliminan desde el programa."_qs);
                SecretParameters::RequireWriter(row.database, row.userId(), row.oldValues.value(u"PARAM"_qs).toString());
                row.values.insert(u"FEC_HORA"_qs, TDateTime::now());
            })
            .build();
    SecretParameters::WithholdValues(*provider);
    return provider;
}

// A parameter answers one value a day: two of its periods sharing even a
// single day are refused.
void refuseOverlappingPeriods(ApplyCompanions& companions)
{
    const RecordStore& store = companions.delta.levels[0].store;
    const int column = store.indexOf(u"PARAM_ID");
    if (column < 0)
        return;
    for (int row = 0; row < store.rowCount(); ++row) {
        const Variant id = store.value(RecordStore::RowId(row), column);
        if (id.isEmptyOrNull() || !id.isNumeric())
            continue;
        const int overlaps = companions.database
                                 .scalar(u"SELECT COUNT(*) FROM PARAM_DET a JOIN PARAM_DET b "
                                         "ON b.PARAM_ID = a.PARAM_ID AND b.PARAM_DET_ID > a.PARAM_DET_ID "
                                         "WHERE a.PARAM_ID = ? AND a.FEC_INI <= b.FEC_FIN AND b.FEC_INI <= a.FEC_FIN"_qs,
                                         {id.toInt64()})
                                 .toInt();
        if (overlaps > 0)
            throw Exception(u"El rango de fechas se superpone con otro."_qs);
    }
}

std::shared_ptr<ProviderDecl> parameterProvider()
{
    auto values = ProviderBuilder(u"qrParamDet", Tables::ParamDet())
                      .take({u"PARAM_DET_ID", u"PARAM_ID", u"FEC_INI", u"FEC_FIN", u"VALOR"})
                      .beforeUpdateRecord([](ApplyRow& row) {
                          if (row.kind == ApplyKind::Delete)
                              return;
                          const Variant from = row.values.value(u"FEC_INI"_qs);
                          const Variant until = row.values.value(u"FEC_FIN"_qs);
                          if (from.type() == VarType::DateTime && until.type() == VarType::DateTime
                              && until.toDateTime().datePart() < from.toDateTime().datePart())
                              throw Exception(u"La fecha hasta no puede ser anterior a la fecha desde."_qs);
                      })
                      .build();
    // The server looks parameters up by name and reads them by type: both stay as created.
    return ProviderBuilder(u"prParam", Tables::Param(), u"p")
        .take({u"PARAM_ID", u"PARAM_NAME", u"PARAM_DSCR", u"PARAM_CLASIF_ID"})
        .join(u"JOIN PARAM_CLASIF c ON c.PARAM_CLASIF_ID = p.PARAM_CLASIF_ID")
        .show(Tables::ParamClasif(), u"c", {u"PARAM_CLASIF"})
        .take({u"PARAM_TYPE", u"DEF_VALUE", u"SQL_LOOKUP", u"ENABLED", u"NOTA"})
        .required({u"PARAM_ID"})
        .unwritten({u"PARAM_NAME", u"PARAM_TYPE"})
        .where(u"p.PARAM_ID = :PARAM_ID")
        .param(u"PARAM_ID")
        .detail(u"qrParamDet", values, {u"PARAM_ID"}, {u"PARAM_ID"})
        .beforeUpdateRecord([](ApplyRow& row) {
            if (row.kind != ApplyKind::Modify)
                throw Exception(u"Los parámetros no se crean ni se eliminan desde el programa."_qs);
            UserAdminRules::GuardStoredLookupText(row);
        })
        // Checked once every dated value is written: the rows of one save may
        // move two periods at once.
        .afterApply(refuseOverlappingPeriods)
        .build();
}

// The parameter browsers' lists: rows are written through prParamSys and
// prParam only.
std::shared_ptr<ProviderDecl> systemParametersListProvider()
{
    std::shared_ptr<ProviderDecl> provider = ProviderBuilder(u"prParamsSys", Tables::ParamSys())
                                                 .take({u"PARAM_ID", u"PARAM", u"VALOR", u"FEC_HORA", u"NOTA"})
                                                 .label(u"PARAM_ID", u"Id.")
                                                 .label(u"PARAM", u"Parámetro")
                                                 .label(u"VALOR", u"Valor")
                                                 .label(u"FEC_HORA", u"Fecha/hora")
                                                 .label(u"NOTA", u"Nota")
                                                 .searchable(u"PARAM", u"Parámetro")
                                                 .readOnly()
                                                 .build();
    SecretParameters::WithholdValues(*provider);
    return provider;
}

std::shared_ptr<ProviderDecl> parametersListProvider()
{
    return ProviderBuilder(u"prParams", Tables::Param(), u"p")
        .take({u"PARAM_ID", u"PARAM_NAME", u"PARAM_DSCR", u"PARAM_CLASIF_ID"})
        .join(u"JOIN PARAM_CLASIF c ON c.PARAM_CLASIF_ID = p.PARAM_CLASIF_ID")
        .show(Tables::ParamClasif(), u"c", {u"PARAM_CLASIF"})
        .take({u"PARAM_TYPE", u"DEF_VALUE", u"ENABLED", u"NOTA"})
        .label(u"PARAM_ID", u"Id.")
        .label(u"PARAM_NAME", u"Nombre")
        .label(u"PARAM_DSCR", u"Descripción")
        .label(u"PARAM_CLASIF", u"Clasificación")
        .label(u"PARAM_TYPE", u"Tipo")
        .label(u"DEF_VALUE", u"Valor por defecto")
        .label(u"ENABLED", u"Habilitado")
        .label(u"NOTA", u"Nota")
        .searchable(u"PARAM_NAME", u"Nombre")
        .searchable(u"PARAM_DSCR", u"Descripción")
        .readOnly()
        .build();
}

// A form key names a window's class: the trimmed form name, never empty.
QString formKey(const Variant& argument)
{
    const QString key = argument.toString().trimmed();
    if (key.isEmpty())
        throw Exception(u"Falta el nombre del formulario."_qs);
    return key;
}

// A dated value in the type its parameter declares; the stored text when it
// does not read as that type.
Variant typedValue(const QString& type, const QString& text)
{
    if (type == u"Integer"_qs || type == u"Lookup"_qs) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        return ok ? Variant(value) : Variant(text);
    }
    if (type == u"Currency"_qs) {
        Currency value;
        if (Currency::tryParse(QStringView(text).trimmed(), value))
            return value;
        if (Currency::tryParse(QStringView(text).trimmed(), value, u',', u'.'))
            return value;
        return text;
    }
    if (type == u"Date"_qs) {
        const QDate date = QDate::fromString(text.trimmed(), u"dd/MM/yyyy"_qs);
        if (date.isValid())
            return TDateTime::fromQDate(date);
        const QDate iso = QDate::fromString(text.trimmed(), Qt::ISODate);
        return iso.isValid() ? Variant(TDateTime::fromQDate(iso)) : Variant(text);
    }
    if (type == u"Boolean"_qs)
        return text.trimmed() == u"S"_qs;
    return text;
}

void storePassword(Database& database, int userId, const QString& password)
{
    if (password.isEmpty())
        throw Exception(u"La contraseña nueva no puede estar vacía."_qs);
    const QString hash = PasswordHash::hash(password);
    database.writeTransaction(
        [&] { database.exec(u"UPDATE USUARIOS SET PSW = ? WHERE USR_ID = ?"_qs, {hash, userId}); });
}

} // namespace RdmMDUDetail

RdmMDU::RdmMDU() : ServerModule(u"rdmMDU"_qs)
{
    declareProviders();
    declareCalls();
}

QString RdmMDU::PasswordPlaceholder()
{
    return u"********"_qs;
}

void RdmMDU::declareProviders()
{
    using namespace RdmMDUDetail;
    const QList<QPair<std::shared_ptr<ProviderDecl>, QList<int>>> providers{
        {menuProvider(), AdministratorGroups},
        {userProvider(), AdministratorGroups},
        {usersListProvider(), AdministratorGroups},
        // Form permissions decide what every user sees: a system administrator's.
        {formProvider(), {SysAdminGroup}},
        {groupsProvider(), AdministratorGroups},
        {formObjectsProvider(), {SysAdminGroup}},
        // Only a system administrator edits the system parameters.
        {systemParameterProvider(), {SysAdminGroup}},
        {userGroupsProvider(), AdministratorGroups},
        {parameterProvider(), AdministratorGroups},
        {systemParametersListProvider(), {}},
        {parametersListProvider(), {}},
        {UserImageProvider(), AdministratorGroups},
    };
    for (const auto& [provider, groups] : providers)
        addProvider(provider, groups);
    // Menu permissions are written by whoever the menu lets open their window.
    addMenuActionProvider(permissionProvider(), u"acBzoEditPermiso"_qs);
    addMenuActionProvider(menuPermissionsProvider(), u"acBzoEditPermiso"_qs);
    addProvider(menuPermissionTreeProvider());
    for (const auto& provider : PersonMenuUserProviders())
        addProvider(provider);
    addProvider(UserAlertsProvider());
}

void RdmMDU::declareCalls()
{
    const QString sid = u"SID"_qs;
    addCall({1, u"GetFrmID"_qs, {sid, u"FormName"_qs}, CallSession::FirstArgument, -1, GetFrmID});
    addCall({2, u"CanUsrViewTab"_qs, {sid, u"UsrID"_qs, u"FormName"_qs, u"TabName"_qs}, CallSession::FirstArgument, -1,
             CanUsrViewTab});
    addCall({4, u"CloneUsr"_qs,
             {sid, u"UsrID"_qs, u"UsrName"_qs, u"Psw"_qs, u"Apellido"_qs, u"Nombre"_qs, u"Mail"_qs, u"Opciones"_qs},
             CallSession::FirstArgument, -1, CloneUser});
    addCall({5, u"GetParamValue"_qs, {sid, u"ParamName"_qs}, CallSession::FirstArgument, -1, GetParamValue});
    addCall({6, u"CreateApiUsr"_qs,
             {sid, u"PrcID"_qs, u"UsrName"_qs, u"Psw"_qs, u"NroDoc"_qs, u"RzSoc"_qs, u"ApiID"_qs, u"CliID"_qs,
              u"NroTel"_qs, u"Mail"_qs},
             CallSession::FirstArgument, -1, WebUsers::CreateApiUsr});
    addCall({7, u"IsApiEnabled"_qs, {sid, u"ApiID"_qs}, CallSession::FirstArgument, -1, WebUsers::IsApiEnabled});
    addCall({8, u"ExistsApiUsr"_qs, {sid, u"ApiID"_qs, u"Kind"_qs, u"CliID"_qs}, CallSession::FirstArgument, -1,
             WebUsers::ExistsApiUsr});
    addCall({9, u"GetLookupData"_qs, {sid, u"SqlLookup"_qs}, CallSession::FirstArgument, -1,
             [](CallContext& context) -> Variant {
                 return UserAdminRules::LookupRowsOfStoredText(context.database, context.arguments[1].toString());
             }});
    addCall({10, u"IsLimiteActivo"_qs, {sid, u"Name"_qs}, CallSession::FirstArgument, -1, CashLimits::IsLimiteActivo});
    addCall({11, u"GetLimiteValor"_qs, {sid, u"Name"_qs, u"Fecha"_qs}, CallSession::FirstArgument, -1,
             CashLimits::GetLimiteValor});
    addCall({12, u"GetLimiteAcumDia"_qs, {sid, u"Name"_qs, u"PrcID"_qs, u"CtaID"_qs, u"Fecha"_qs, u"Importe"_qs},
             CallSession::FirstArgument, -1, CashLimits::GetLimiteAcumDia});
    // Not numbers of the original interface: the first free ones after its calls.
    addCall({13, u"ChangeUsrPsw"_qs, {sid, u"OldPassword"_qs, u"NewPassword"_qs}, CallSession::FirstArgument, -1,
             ChangeUsrPsw});
    addCall({14, u"ResetUsrPsw"_qs, {sid, u"UsrID"_qs, u"NewPassword"_qs}, CallSession::FirstArgument, -1, ResetUsrPsw});
    addCall({15, u"GetClonePassword"_qs, {sid}, CallSession::FirstArgument, -1, GetClonePassword});
    declareCallRights({{4, WriteRight::groupsCheckedByCall({UserAdminGroup})},
                       {6, WriteRight::inGroups(AdministratorGroups)},
                       {13, WriteRight::ownSession()},
                       {14, WriteRight::groupsCheckedByCall({UserAdminGroup})}});
}

// Unregistered forms answer -1 and stay unregistered: the administrator's
// permission editor creates the row when it first saves rules for the form,
// so opening a window never writes.
Variant RdmMDU::GetFrmID(CallContext& context)
{
    const QString key = RdmMDUDetail::formKey(context.arguments[1]);
    const QVariant id = context.database.scalar(u"SELECT FRM_ID FROM FORMS WHERE FRM_NAME = ?"_qs, {key});
    return id.isValid() && !id.isNull() ? id.toInt() : -1;
}

// A tab is hidden from a user only by a "Private" rule of one of the user's
// groups; the user id argument is not trusted over the session's.
Variant RdmMDU::CanUsrViewTab(CallContext& context)
{
    const QString form = RdmMDUDetail::formKey(context.arguments[2]);
    const QString tab = context.arguments[3].toString().trimmed();
    const TGroupSet userGroups = StrToFlags(context.user->groups);
    bool visible = true;
    context.database.select(u"SELECT p.GRUPO, p.NIVEL_VISIBILIDAD FROM FORMS f "
                            "JOIN FORM_OBJECTS o ON o.FRM_ID = f.FRM_ID "
                            "JOIN FORM_OBJECTS_PERM p ON p.FRM_OBJ_ID = o.FRM_OBJ_ID "
                            "WHERE f.FRM_NAME = ? AND o.FRM_OBJ_NAME = ?"_qs,
                            {form, tab}, [&](const QSqlQuery& row) {
                                if (row.value(1).toInt() == 1
                                    && FlagsIntersect(StrToFlags(row.value(0).toByteArray()), userGroups))
                                    visible = false;
                            });
    return visible;
}

// The value in force today, else the default; Null for a disabled parameter
// or one with neither.
Variant RdmMDU::GetParamValue(CallContext& context)
{
    const QString name = context.arguments[1].toString().trimmed();
    struct Parameter
    {
        int id = 0;
        QString type;
        QVariant defaultValue;
        bool enabled = false;
    };
    std::optional<Parameter> found;
    context.database.select(u"SELECT PARAM_ID, PARAM_TYPE, DEF_VALUE, ENABLED FROM PARAM WHERE PARAM_NAME = ?"_qs,
                            {name}, [&](const QSqlQuery& row) {
                                found = Parameter{row.value(0).toInt(), row.value(1).toString().trimmed(),
                                                  row.value(2), row.value(3).toString() == u"S"_qs};
                            });
    if (!found)
        throw Exception(u"No existe el parámetro \"%1\"."_qs.arg(name));
    if (!found->enabled)
        return Variant::null();
    const QString today = SqlDialect::dateText(TDateTime::today());
    QVariant value = context.database.scalar(u"SELECT VALOR FROM PARAM_DET WHERE PARAM_ID = ? AND FEC_INI <= ? "
                                             "AND FEC_FIN >= ? ORDER BY FEC_INI DESC, PARAM_DET_ID DESC"_qs,
                                             {found->id, today, today});
    if (!value.isValid() || value.isNull())
        value = found->defaultValue;
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return Variant::null();
    return RdmMDUDetail::typedValue(found->type, value.toString());
}

// Changes the password of the session's own user, never another's.
Variant RdmMDU::ChangeUsrPsw(CallContext& context)
{
    const QString oldPassword = context.arguments[1].toString();
    const QString newPassword = context.arguments[2].toString();
    const QVariant stored = context.database.scalar(u"SELECT PSW FROM USUARIOS WHERE USR_ID = ?"_qs,
                                                    {context.user->userId});
    if (!stored.isValid() || !PasswordHash::verify(stored.toString(), oldPassword))
        throw Exception(u"La contraseña anterior no coincide."_qs);
    RdmMDUDetail::storePassword(context.database, context.user->userId, newPassword);
    return true;
}

// The password the clone dialog proposes for a new user: a system
// parameter, offered to user administrators only.
Variant RdmMDU::GetClonePassword(CallContext& context)
{
    if (!context.user->inGroup(UserAdminGroup))
        throw Exception(u"Solo un administrador de usuarios puede clonar usuarios."_qs);
    const QVariant value =
        context.database.scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = ?"_qs, {ClonePasswordParameter()});
    return value.isValid() && !value.isNull() ? Variant(value.toString()) : Variant(QString());
}

// A user administrator sets another user's password (a new user gets his
// first one so); only a system administrator sets one of a system
// administrator's.
Variant RdmMDU::ResetUsrPsw(CallContext& context)
{
    using namespace RdmMDUDetail;
    if (!context.user->inGroup(UserAdminGroup))
        throw Exception(u"Solo un administrador de usuarios puede resetear contraseñas."_qs);
    const int userId = context.arguments[1].toInt();
    const QVariant groups = context.database.scalar(u"SELECT GRUPOS FROM USUARIOS WHERE USR_ID = ?"_qs, {userId});
    if (!groups.isValid())
        throw Exception(u"No existe el usuario %1."_qs.arg(userId));
    if (BitIsActive(StrToFlags(groups.toByteArray()), SysAdminGroup) && !context.user->inGroup(SysAdminGroup))
        throw Exception(u"No tiene permiso para resetear la contraseña de este usuario."_qs);
    storePassword(context.database, userId, context.arguments[2].toString());
    return true;
}
