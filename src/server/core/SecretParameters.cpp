#include "server/core/SecretParameters.h"

#include "common/Exceptions.h"
#include "packet/RecordStore.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/Session.h"
#include "server/core/UserAssignmentsSchema.h"

#include <QSqlQuery>

namespace SecretParametersDetail {

// The group whose members read the parameter; 0 for one that holds no secret.
int readersOf(const QString& parameter)
{
    return parameter.trimmed().compare(ClonePasswordParameter(), Qt::CaseInsensitive) == 0 ? UserAdminGroup : 0;
}

} // namespace SecretParametersDetail

namespace SecretParameters {

QStringList Names()
{
    return {ClonePasswordParameter()};
}

bool MayRead(const SessionUser* reader, const QString& parameter)
{
    const int group = SecretParametersDetail::readersOf(parameter);
    return group == 0 || (reader && reader->inGroup(group));
}

QString Shown(const SessionUser* reader, const QString& parameter, const QString& value)
{
    return MayRead(reader, parameter) ? value : QString();
}

void WithholdValues(ProviderDecl& provider)
{
    provider.withhold = [](RecordStore& store, quint32 row, const SessionUser* reader) {
        const int name = store.indexOf(u"PARAM");
        const int value = store.indexOf(u"VALOR");
        if (name < 0 || value < 0 || MayRead(reader, store.value(row, name).toString()))
            return;
        store.setValue(row, value, Variant(QString()));
    };
}

void RequireWriter(Database& database, int userId, const QString& parameter)
{
    SessionUser user;
    database.select(u"SELECT USR_NAME, GRUPOS FROM USUARIOS WHERE USR_ID = ?"_qs, {userId}, [&](const QSqlQuery& row) {
        user.userName = row.value(0).toString();
        user.groups = row.value(1).toByteArray();
    });
    if (!MayRead(&user, parameter))
        throw Exception(u"Solo un administrador de usuarios puede modificar el parámetro %1."_qs.arg(parameter.trimmed()));
}

} // namespace SecretParameters
