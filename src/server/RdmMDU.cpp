#include "server/RdmMDU.h"

#include "common/Currency.h"
#include "server/Database.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/PasswordHash.h"
#include "common/QntrAssert.h"
#include "server/ProviderColumns.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/UsersSchema.h"
#include "common/qnBitsMngr.h"

#include <QDate>
#include <QSqlQuery>

#include <memory>
#include <optional>

namespace RdmMDUDetail {

using namespace ProviderColumns;

// A new row takes the table's default where the client sent nothing.
void fillDefault(ApplyRow& row, const QString& field, const Variant& value)
{
    if (row.kind == ApplyKind::Insert && row.values.value(field).isEmptyOrNull())
        row.values.insert(field, value);
}

std::shared_ptr<ProviderDecl> menuProvider()
{
    auto menu = std::make_shared<ProviderDecl>();
    menu->name = u"prMenu"_qs;
    menu->from = u"MENU"_qs;
    menu->updateTable = u"MENU"_qs;
    // The main window reads the rows by parent, top level first, and a
    // provider's rows come in the order of its key columns.
    ProviderColumn parent = column(u"PARENT_ID"_qs, u"PARENT_ID"_qs, u"MENU"_qs, ftSmallint);
    parent.key = true;
    ProviderColumn id = column(u"MENU_ID"_qs, u"MENU_ID"_qs, u"MENU"_qs, ftSmallint);
    id.key = true;
    menu->columns = {
        parent,
        id,
        requiredColumn(column(u"CAPTION"_qs, u"CAPTION"_qs, u"MENU"_qs, ftString, 30)),
        column(u"ACTION_NAME"_qs, u"ACTION_NAME"_qs, u"MENU"_qs, ftString, 30),
        column(u"ENABLED"_qs, u"ENABLED"_qs, u"MENU"_qs, ftString, 1),
        column(u"VISIBLE"_qs, u"VISIBLE"_qs, u"MENU"_qs, ftString, 1),
        column(u"SHORTCUT"_qs, u"SHORTCUT"_qs, u"MENU"_qs, ftString, 15),
        column(u"HINT"_qs, u"HINT"_qs, u"MENU"_qs, ftString, 80),
        column(u"IMG_IDX"_qs, u"IMG_IDX"_qs, u"MENU"_qs, ftSmallint),
        column(u"BZOPER"_qs, u"BZOPER"_qs, u"MENU"_qs, ftString, 1),
    };
    menu->beforeUpdateRecord = [](ApplyRow& row) {
        for (const QString& flag : {u"ENABLED"_qs, u"VISIBLE"_qs, u"BZOPER"_qs})
            fillDefault(row, flag, u"S"_qs);
        fillDefault(row, u"IMG_IDX"_qs, -1);
    };
    return menu;
}

QList<ProviderColumn> permissionColumns(const QString& alias)
{
    const QString prefix = alias.isEmpty() ? QString() : alias + u'.';
    return {
        keyColumn(u"BZO_PERM_ID"_qs, prefix + u"BZO_PERM_ID"_qs, u"BZO_PERM"_qs),
        requiredColumn(column(u"BZO_ID"_qs, prefix + u"BZO_ID"_qs, u"BZO_PERM"_qs, ftSmallint)),
        requiredColumn(column(u"ID"_qs, prefix + u"ID"_qs, u"BZO_PERM"_qs, ftInteger)),
        column(u"USR_GRUPO"_qs, prefix + u"USR_GRUPO"_qs, u"BZO_PERM"_qs, ftBlob),
        column(u"PERMISO"_qs, prefix + u"PERMISO"_qs, u"BZO_PERM"_qs, ftBlob),
    };
}

std::shared_ptr<ProviderDecl> menuPermissionsProvider()
{
    auto permissions = std::make_shared<ProviderDecl>();
    permissions->name = u"prBzoPermMenu"_qs;
    permissions->from = u"BZO_PERM"_qs;
    permissions->where = u"BZO_ID = %1"_qs.arg(MenuBzoId);
    permissions->updateTable = u"BZO_PERM"_qs;
    permissions->columns = permissionColumns(QString());
    return permissions;
}

std::shared_ptr<ProviderDecl> permissionProvider()
{
    auto permission = std::make_shared<ProviderDecl>();
    permission->name = u"prBzoPermiso"_qs;
    // A menu entry is described by its caption, and in full under its parent's.
    permission->from = u"BZO_PERM p LEFT JOIN MENU m ON p.BZO_ID = %1 AND m.MENU_ID = p.ID "
                       "LEFT JOIN MENU pm ON pm.MENU_ID = m.PARENT_ID AND pm.MENU_ID <> m.MENU_ID"_qs.arg(MenuBzoId);
    permission->where = u"p.BZO_PERM_ID = :BZO_PERM_ID"_qs;
    permission->params = {{u"BZO_PERM_ID"_qs, ftInteger}};
    permission->updateTable = u"BZO_PERM"_qs;
    permission->columns = permissionColumns(u"p"_qs);
    permission->columns.append(requiredColumn(column(u"OBJ_NAME"_qs, u"p.OBJ_NAME"_qs, u"BZO_PERM"_qs, ftString, 100)));
    permission->columns.append(column(u"Descripcion"_qs, u"COALESCE(m.CAPTION, p.OBJ_NAME)"_qs, {}, ftString, 100));
    permission->columns.append(column(u"DescripcionFull"_qs,
                                      u"COALESCE(pm.CAPTION || ' > ', '') || COALESCE(m.CAPTION, p.OBJ_NAME)"_qs, {},
                                      ftString, 150));
    return permission;
}

// A user as the record dialog and the users list read it, without the password.
QList<ProviderColumn> userColumns()
{
    return {
        keyColumn(u"USR_ID"_qs, u"USR_ID"_qs, u"USUARIOS"_qs, ftSmallint),
        requiredColumn(column(u"USR_NAME"_qs, u"USR_NAME"_qs, u"USUARIOS"_qs, ftString, 50)),
        column(u"APELLIDO"_qs, u"APELLIDO"_qs, u"USUARIOS"_qs, ftString, 30),
        column(u"NOMBRE"_qs, u"NOMBRE"_qs, u"USUARIOS"_qs, ftString, 40),
        column(u"MAIL"_qs, u"MAIL"_qs, u"USUARIOS"_qs, ftString, 254),
        column(u"FEC_ANULADO"_qs, u"FEC_ANULADO"_qs, u"USUARIOS"_qs, ftDateTime),
        column(u"ALERTS_ON_LOGIN"_qs, u"ALERTS_ON_LOGIN"_qs, u"USUARIOS"_qs, ftString, 1),
        column(u"SESSION_TIMEOUT"_qs, u"SESSION_TIMEOUT"_qs, u"USUARIOS"_qs, ftInteger),
        column(u"GRUPOS"_qs, u"GRUPOS"_qs, u"USUARIOS"_qs, ftBlob),
    };
}

// The clerk's search offers the column under caption.
void makeSearchable(QList<ProviderColumn>& columns, const QString& name, const QString& caption)
{
    for (ProviderColumn& column : columns) {
        if (column.name == name) {
            column.searchable = true;
            column.caption = caption;
            return;
        }
    }
    QNTR_ASSERT(false, "a searchable column the provider does not declare");
}

std::shared_ptr<ProviderDecl> userProvider()
{
    auto user = std::make_shared<ProviderDecl>();
    user->name = u"prUsuario"_qs;
    user->from = u"USUARIOS"_qs;
    user->where = u"USR_ID = :USR_ID"_qs;
    user->params = {{u"USR_ID"_qs, ftInteger}};
    user->updateTable = u"USUARIOS"_qs;
    user->columns = userColumns();
    // Passwords change only through the password calls.
    user->columns.insert(2, unwrittenColumn(column(u"PSW"_qs, u"'%1'"_qs.arg(RdmMDU::PasswordPlaceholder()),
                                                   u"USUARIOS"_qs, ftString, 32)));
    user->beforeUpdateRecord = [](ApplyRow& row) {
        if (row.kind == ApplyKind::Delete)
            return;
        fillDefault(row, u"ALERTS_ON_LOGIN"_qs, u"N"_qs);
        fillDefault(row, u"SESSION_TIMEOUT"_qs, 0);
        const QString name = row.values.value(u"USR_NAME"_qs).toString().trimmed();
        const int id = row.values.value(u"USR_ID"_qs).toInt();
        // Logins match names ignoring case, so the clerk hears of a clash by name.
        if (row.database.scalar(u"SELECT COUNT(*) FROM USUARIOS WHERE UPPER(USR_NAME) = UPPER(?) AND USR_ID <> ?"_qs,
                                {name, id})
                .toInt()
            > 0)
            throw Exception(u"Ya existe el usuario \"%1\"."_qs.arg(name));
    };
    return user;
}

// The users browser's list: users are written only through prUsuario and
// the password calls, so the list takes no changes.
std::shared_ptr<ProviderDecl> usersListProvider()
{
    auto users = std::make_shared<ProviderDecl>();
    users->name = u"prUsuarios"_qs;
    users->from = u"USUARIOS"_qs;
    users->columns = userColumns();
    makeSearchable(users->columns, u"USR_NAME"_qs, u"Usuario"_qs);
    makeSearchable(users->columns, u"APELLIDO"_qs, u"Apellido"_qs);
    return users;
}

std::shared_ptr<ProviderDecl> userGroupsProvider()
{
    auto groups = std::make_shared<ProviderDecl>();
    groups->name = u"prUsrPrm"_qs;
    groups->from = u"USUARIOS"_qs;
    groups->where = u"USR_ID = :USR_ID"_qs;
    groups->params = {{u"USR_ID"_qs, ftInteger}};
    groups->updateTable = u"USUARIOS"_qs;
    ProviderColumn id = column(u"USR_ID"_qs, u"USR_ID"_qs, u"USUARIOS"_qs, ftSmallint);
    id.key = true;
    groups->columns = {id, column(u"GRUPOS"_qs, u"GRUPOS"_qs, u"USUARIOS"_qs, ftBlob)};
    return groups;
}

std::shared_ptr<ProviderDecl> objectPermissionsProvider(const QString& name)
{
    auto permissions = std::make_shared<ProviderDecl>();
    permissions->name = name;
    permissions->from = u"FORM_OBJECTS_PERM"_qs;
    permissions->updateTable = u"FORM_OBJECTS_PERM"_qs;
    permissions->columns = {
        keyColumn(u"FRM_OBJ_PERM_ID"_qs, u"FRM_OBJ_PERM_ID"_qs, u"FORM_OBJECTS_PERM"_qs),
        column(u"FRM_OBJ_ID"_qs, u"FRM_OBJ_ID"_qs, u"FORM_OBJECTS_PERM"_qs, ftInteger),
        column(u"GRUPO"_qs, u"GRUPO"_qs, u"FORM_OBJECTS_PERM"_qs, ftBlob),
        requiredColumn(column(u"NIVEL_VISIBILIDAD"_qs, u"NIVEL_VISIBILIDAD"_qs, u"FORM_OBJECTS_PERM"_qs, ftSmallint)),
    };
    permissions->beforeUpdateRecord = [](ApplyRow& row) {
        if (row.kind == ApplyKind::Delete)
            return;
        const int level = row.values.value(u"NIVEL_VISIBILIDAD"_qs).toInt();
        if (level != 1 && level != 2)
            throw Exception(u"El nivel de visibilidad debe ser 1 (Private) o 2 (Protected)."_qs);
    };
    return permissions;
}

std::shared_ptr<ProviderDecl> formProvider()
{
    auto objects = std::make_shared<ProviderDecl>();
    objects->name = u"qrFormObjects"_qs;
    objects->from = u"FORM_OBJECTS"_qs;
    objects->updateTable = u"FORM_OBJECTS"_qs;
    objects->columns = {
        keyColumn(u"FRM_OBJ_ID"_qs, u"FRM_OBJ_ID"_qs, u"FORM_OBJECTS"_qs),
        column(u"FRM_ID"_qs, u"FRM_ID"_qs, u"FORM_OBJECTS"_qs, ftInteger),
        requiredColumn(column(u"FRM_OBJ_NAME"_qs, u"FRM_OBJ_NAME"_qs, u"FORM_OBJECTS"_qs, ftString, 100)),
        column(u"FRM_OBJ_CLASS_TYPE"_qs, u"FRM_OBJ_CLASS_TYPE"_qs, u"FORM_OBJECTS"_qs, ftString, 75),
        column(u"FRM_OBJ_DSCR"_qs, u"FRM_OBJ_DSCR"_qs, u"FORM_OBJECTS"_qs, ftMemo),
        column(u"TIENE_PERMISO"_qs, u"TIENE_PERMISO"_qs, u"FORM_OBJECTS"_qs, ftString, 1),
        column(u"FRM_OBJ_CAPTION"_qs, u"FRM_OBJ_CAPTION"_qs, u"FORM_OBJECTS"_qs, ftString, 75),
        column(u"USR_GRP_REQUIRED"_qs, u"USR_GRP_REQUIRED"_qs, u"FORM_OBJECTS"_qs, ftBlob),
    };
    objects->beforeUpdateRecord = [](ApplyRow& row) { fillDefault(row, u"TIENE_PERMISO"_qs, u"N"_qs); };
    objects->details = {{u"qrFormObjectsPerm"_qs, objectPermissionsProvider(u"qrFormObjectsPerm"_qs),
                         {u"FRM_OBJ_ID"_qs}, {u"FRM_OBJ_ID"_qs}}};

    auto form = std::make_shared<ProviderDecl>();
    form->name = u"prForm"_qs;
    form->from = u"FORMS"_qs;
    form->where = u"FRM_ID = :FRM_ID"_qs;
    form->params = {{u"FRM_ID"_qs, ftInteger}};
    form->updateTable = u"FORMS"_qs;
    form->columns = {
        keyColumn(u"FRM_ID"_qs, u"FRM_ID"_qs, u"FORMS"_qs),
        requiredColumn(column(u"FRM_NAME"_qs, u"FRM_NAME"_qs, u"FORMS"_qs, ftString, 100)),
        column(u"FRM_DESCRIPCION"_qs, u"FRM_DESCRIPCION"_qs, u"FORMS"_qs, ftMemo),
        column(u"FRM_HELP"_qs, u"FRM_HELP"_qs, u"FORMS"_qs, ftMemo),
        column(u"FRM_HELP_URL"_qs, u"FRM_HELP_URL"_qs, u"FORMS"_qs, ftString, 500),
    };
    form->details = {{u"qrFormObjects"_qs, objects, {u"FRM_ID"_qs}, {u"FRM_ID"_qs}}};
    return form;
}

// The objects of one form as a window reads them to apply their rules.
std::shared_ptr<ProviderDecl> formObjectsProvider()
{
    auto objects = std::make_shared<ProviderDecl>();
    objects->name = u"prFrmObjs"_qs;
    objects->from = u"FORM_OBJECTS"_qs;
    objects->updateTable = u"FORM_OBJECTS"_qs;
    objects->columns = {
        keyColumn(u"FRM_OBJ_ID"_qs, u"FRM_OBJ_ID"_qs, u"FORM_OBJECTS"_qs),
        column(u"FRM_ID"_qs, u"FRM_ID"_qs, u"FORM_OBJECTS"_qs, ftInteger),
        requiredColumn(column(u"FRM_OBJ_NAME"_qs, u"FRM_OBJ_NAME"_qs, u"FORM_OBJECTS"_qs, ftString, 100)),
        column(u"FRM_OBJ_DSCR"_qs, u"FRM_OBJ_DSCR"_qs, u"FORM_OBJECTS"_qs, ftMemo),
        column(u"FRM_OBJ_CAPTION"_qs, u"FRM_OBJ_CAPTION"_qs, u"FORM_OBJECTS"_qs, ftString, 75),
        column(u"USR_GRP_REQUIRED"_qs, u"USR_GRP_REQUIRED"_qs, u"FORM_OBJECTS"_qs, ftBlob),
    };
    objects->details = {{u"qrFrmObjsPerm"_qs, objectPermissionsProvider(u"qrFrmObjsPerm"_qs), {u"FRM_OBJ_ID"_qs},
                         {u"FRM_OBJ_ID"_qs}}};
    return objects;
}

std::shared_ptr<ProviderDecl> groupsProvider()
{
    auto groups = std::make_shared<ProviderDecl>();
    groups->name = u"prGrupos"_qs;
    groups->from = u"USR_GRUPOS"_qs;
    groups->updateTable = u"USR_GRUPOS"_qs;
    groups->columns = {
        keyColumn(u"USR_GRP_ID"_qs, u"USR_GRP_ID"_qs, u"USR_GRUPOS"_qs, ftSmallint),
        requiredColumn(column(u"GRP_POS"_qs, u"GRP_POS"_qs, u"USR_GRUPOS"_qs, ftSmallint)),
        requiredColumn(column(u"GRUPO"_qs, u"GRUPO"_qs, u"USR_GRUPOS"_qs, ftString, 30)),
        // The dialogs' own tick column: every reading starts unticked.
        unwrittenColumn(column(u"SELEC"_qs, u"'N'"_qs, u"USR_GRUPOS"_qs, ftString, 1)),
    };
    groups->beforeUpdateRecord = [](ApplyRow& row) {
        if (row.kind == ApplyKind::Delete)
            return;
        const int position = row.values.value(u"GRP_POS"_qs).toInt();
        if (position < 1 || position > 256)
            throw Exception(u"La posición del grupo debe estar entre 1 y 256."_qs);
        if (row.database.scalar(u"SELECT COUNT(*) FROM USR_GRUPOS WHERE GRP_POS = ? AND USR_GRP_ID <> ?"_qs,
                                {position, row.values.value(u"USR_GRP_ID"_qs).toInt()})
                .toInt()
            > 0)
            throw Exception(u"Ya existe un grupo en la posición %1."_qs.arg(position));
    };
    return groups;
}

// System parameters are the server's own: the client edits their values only.
std::shared_ptr<ProviderDecl> systemParameterProvider()
{
    auto parameter = std::make_shared<ProviderDecl>();
    parameter->name = u"prParamSys"_qs;
    parameter->from = u"PARAM_SYS"_qs;
    parameter->where = u"PARAM_ID = :PARAM_ID"_qs;
    parameter->params = {{u"PARAM_ID"_qs, ftInteger}};
    parameter->updateTable = u"PARAM_SYS"_qs;
    ProviderColumn id = column(u"PARAM_ID"_qs, u"PARAM_ID"_qs, u"PARAM_SYS"_qs, ftSmallint);
    id.key = true;
    id.required = true;
    parameter->columns = {
        id,
        unwrittenColumn(requiredColumn(column(u"PARAM"_qs, u"PARAM"_qs, u"PARAM_SYS"_qs, ftString, 30))),
        column(u"VALOR"_qs, u"VALOR"_qs, u"PARAM_SYS"_qs, ftString, 255),
        column(u"FEC_HORA"_qs, u"FEC_HORA"_qs, u"PARAM_SYS"_qs, ftDateTime),
        column(u"NOTA"_qs, u"NOTA"_qs, u"PARAM_SYS"_qs, ftMemo),
    };
    parameter->beforeUpdateRecord = [](ApplyRow& row) {
        if (row.kind != ApplyKind::Modify)
            throw Exception(u"Los parámetros de sistema no se crean ni se eliminan desde el programa."_qs);
        row.values.insert(u"FEC_HORA"_qs, TDateTime::now());
    };
    return parameter;
}

std::shared_ptr<ProviderDecl> parameterProvider()
{
    auto values = std::make_shared<ProviderDecl>();
    values->name = u"qrParamDet"_qs;
    values->from = u"PARAM_DET"_qs;
    values->updateTable = u"PARAM_DET"_qs;
    values->columns = {
        keyColumn(u"PARAM_DET_ID"_qs, u"PARAM_DET_ID"_qs, u"PARAM_DET"_qs),
        requiredColumn(column(u"PARAM_ID"_qs, u"PARAM_ID"_qs, u"PARAM_DET"_qs, ftInteger)),
        requiredColumn(column(u"FEC_INI"_qs, u"FEC_INI"_qs, u"PARAM_DET"_qs, ftDate)),
        requiredColumn(column(u"FEC_FIN"_qs, u"FEC_FIN"_qs, u"PARAM_DET"_qs, ftDate)),
        requiredColumn(column(u"VALOR"_qs, u"VALOR"_qs, u"PARAM_DET"_qs, ftString, 255)),
    };
    values->beforeUpdateRecord = [](ApplyRow& row) {
        if (row.kind == ApplyKind::Delete)
            return;
        const Variant from = row.values.value(u"FEC_INI"_qs);
        const Variant until = row.values.value(u"FEC_FIN"_qs);
        if (from.type() == VarType::DateTime && until.type() == VarType::DateTime
            && until.toDateTime().datePart() < from.toDateTime().datePart())
            throw Exception(u"La fecha hasta no puede ser anterior a la fecha desde."_qs);
    };

    auto parameter = std::make_shared<ProviderDecl>();
    parameter->name = u"prParam"_qs;
    parameter->from = u"PARAM p JOIN PARAM_CLASIF c ON c.PARAM_CLASIF_ID = p.PARAM_CLASIF_ID"_qs;
    parameter->where = u"p.PARAM_ID = :PARAM_ID"_qs;
    parameter->params = {{u"PARAM_ID"_qs, ftInteger}};
    parameter->updateTable = u"PARAM"_qs;
    ProviderColumn id = column(u"PARAM_ID"_qs, u"p.PARAM_ID"_qs, u"PARAM"_qs, ftInteger);
    id.key = true;
    id.required = true;
    // The server looks parameters up by name and reads them by type: both stay as created.
    parameter->columns = {
        id,
        unwrittenColumn(requiredColumn(column(u"PARAM_NAME"_qs, u"p.PARAM_NAME"_qs, u"PARAM"_qs, ftString, 30))),
        requiredColumn(column(u"PARAM_DSCR"_qs, u"p.PARAM_DSCR"_qs, u"PARAM"_qs, ftString, 75)),
        requiredColumn(column(u"PARAM_CLASIF_ID"_qs, u"p.PARAM_CLASIF_ID"_qs, u"PARAM"_qs, ftSmallint)),
        column(u"PARAM_CLASIF"_qs, u"c.PARAM_CLASIF"_qs, {}, ftString, 50),
        unwrittenColumn(requiredColumn(column(u"PARAM_TYPE"_qs, u"p.PARAM_TYPE"_qs, u"PARAM"_qs, ftString, 15))),
        column(u"DEF_VALUE"_qs, u"p.DEF_VALUE"_qs, u"PARAM"_qs, ftString, 255),
        column(u"SQL_LOOKUP"_qs, u"p.SQL_LOOKUP"_qs, u"PARAM"_qs, ftMemo),
        requiredColumn(column(u"ENABLED"_qs, u"p.ENABLED"_qs, u"PARAM"_qs, ftString, 1)),
        column(u"NOTA"_qs, u"p.NOTA"_qs, u"PARAM"_qs, ftMemo),
    };
    parameter->details = {{u"qrParamDet"_qs, values, {u"PARAM_ID"_qs}, {u"PARAM_ID"_qs}}};
    parameter->beforeUpdateRecord = [](ApplyRow& row) {
        if (row.kind != ApplyKind::Modify)
            throw Exception(u"Los parámetros no se crean ni se eliminan desde el programa."_qs);
    };
    return parameter;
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
        {menuPermissionsProvider(), AdministratorGroups},
        {permissionProvider(), AdministratorGroups},
        {userProvider(), AdministratorGroups},
        {usersListProvider(), AdministratorGroups},
        {formProvider(), AdministratorGroups},
        {groupsProvider(), AdministratorGroups},
        {formObjectsProvider(), AdministratorGroups},
        // Only a system administrator edits the system parameters.
        {systemParameterProvider(), {SysAdminGroup}},
        {userGroupsProvider(), AdministratorGroups},
        {parameterProvider(), AdministratorGroups},
    };
    for (const auto& [provider, groups] : providers)
        addProvider(provider, groups);
}

void RdmMDU::declareCalls()
{
    const QString sid = u"SID"_qs;
    addCall({1, u"GetFrmID"_qs, {sid, u"FormName"_qs}, CallSession::FirstArgument, -1, GetFrmID});
    addCall({2, u"CanUsrViewTab"_qs, {sid, u"UsrID"_qs, u"FormName"_qs, u"TabName"_qs}, CallSession::FirstArgument, -1,
             CanUsrViewTab});
    addCall({5, u"GetParamValue"_qs, {sid, u"ParamName"_qs}, CallSession::FirstArgument, -1, GetParamValue});
    // Not a number of the original interface: the first free one after its calls.
    addCall({13, u"ChangeUsrPsw"_qs, {sid, u"OldPassword"_qs, u"NewPassword"_qs}, CallSession::FirstArgument, -1,
             ChangeUsrPsw});
    addCall({14, u"ResetUsrPsw"_qs, {sid, u"UsrID"_qs, u"NewPassword"_qs}, CallSession::FirstArgument, -1, ResetUsrPsw});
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
