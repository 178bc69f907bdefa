/*
 * Builds the providers through which single catalog records are read and saved, together with a
 * list of record sets. The record helper derives a provider from a table declaration alone, and
 * plain catalogs need nothing more. Catalogs with rules of their own get a function that attaches
 * a beforeUpdateRecord callback, which may fill in values, change related rows or refuse the
 * change by throwing. The callbacks share fillDefault for values the client left empty and
 * rowValue for fields that may be found only among the old values.
 */
#include "server/core/GeneralCatalogProviders.h"

#include "common/CurrencyRateRules.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ScriptSchema.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/core/AgreementsSchema.h"
#include "server/core/CardsSchema.h"
#include "server/core/DocumentSizeLimit.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/core/MenuActionRights.h"
#include "server/core/PlanProviders.h"
#include "server/core/PlansSchema.h"
#include "server/core/PrintersSchema.h"
#include "server/core/TaxActivitiesSchema.h"
#include "server/core/UserAdminRules.h"
#include "server/Session.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/persons/PersonCatalogsSchema.h"

namespace GeneralCatalogProvidersDetail {

// A catalog record read by its table's key, which is the provider's
// parameter; its fields are the table's columns in their declared order.
ProviderBuilder record(QStringView name, const TableDecl& table, QStringView alias = {})
{
    const QString key = table.keyColumn().name;
    ProviderBuilder provider(name, table, alias);
    for (const TableColumn& column : table.columns)
        provider.take({QStringView(column.name)});
    // The column takes the alias but the parameter does not: key PAIS_ID gives "PAIS_ID =
    // :PAIS_ID", and with alias p "p.PAIS_ID = :PAIS_ID".
    provider.where(u"%1%2 = :%2"_qs.arg(alias.isEmpty() ? QString() : alias.toString() + u'.', key));
    // The parameter takes the key column's declared type, so the two sides of the comparison
    // agree.
    provider.param(key, table.keyColumn().type);
    return provider;
}

// Acts on inserts only, so a field emptied in a later change is not filled again, and a value the
// client sent is kept.
void fillDefault(ApplyRow& row, const QString& field, const Variant& value)
{
    if (row.kind == ApplyKind::Insert && row.values.value(field).isEmptyOrNull())
        row.values.insert(field, value);
}

// Gives the new value when there is one and the old value otherwise, which serves deletes and
// changes that leave the field out. A field being cleared on purpose therefore reads as its old
// value, so this suits keys rather than optional fields.
Variant rowValue(const ApplyRow& row, const QString& field)
{
    const Variant value = row.values.value(field);
    return value.isEmptyOrNull() ? row.oldValues.value(field) : value;
}

// Three rules guard a record set: only a system administrator may change its query, its members
// are deleted with it, and its table is fixed while it has members. Query texts are compared
// trimmed, so a change in surrounding blanks needs no administrator, nor does a new set without a
// query.
std::shared_ptr<ProviderDecl> recordSetProvider()
{
    return record(u"prConjunto", Tables::Conjuntos())
        .beforeUpdateRecord([](ApplyRow& row) {
            // Through rowValue, because for a delete or a partial change the key may be only among
            // the old values.
            const int set = rowValue(row, u"CONJ_ID"_qs).toInt();
            const bool hasMembers =
                row.database.scalar(u"SELECT COUNT(*) FROM CONJUNTOSDET WHERE CONJ_ID = ?"_qs, {set}).toInt() > 0;
            // A set's query runs on the server for every user who fills the set.
            if (row.kind != ApplyKind::Delete
                && row.current(u"SQL_TEXT"_qs).toString().trimmed()
                       != (row.kind == ApplyKind::Insert ? QString()
                                                         : row.oldValues.value(u"SQL_TEXT"_qs).toString().trimmed())
                && !UserAdminRules::StoredUserInGroup(row.database, row.userId(), SysAdminGroup))
                throw Exception(u"Solo un administrador del sistema puede modificar la consulta de un conjunto."_qs);
            // The administrator check above does not apply to deletes. Returning here also keeps
            // the table rule below from running on a row that is going away.
            if (row.kind == ApplyKind::Delete) {
                // Members belong to their set and go with it.
                row.database.exec(u"DELETE FROM CONJUNTOSDET WHERE CONJ_ID = ?"_qs, {set});
                return;
            }
            // The members are keys of the set's table: they would mean other rows of another.
            if (row.kind == ApplyKind::Modify && hasMembers
                && row.values.value(u"TBL_ID"_qs).toInt() != row.oldValues.value(u"TBL_ID"_qs).toInt())
                throw Exception(u"No se puede modificar la tabla cuando el conjunto tiene algún elemento."_qs);
        })
        .build();
}

std::shared_ptr<ProviderDecl> recordSetsListProvider()
{
    // The plain join means a set is listed only if its TBL_ID is found in TABLAS.
    return ProviderBuilder(u"prConjuntos", Tables::Conjuntos(), u"c")
        .take({u"CONJ_ID", u"CONJ_DESCRIPCION", u"NOTA", u"TBL_ID", u"SQL_TEXT"})
        .join(u"JOIN TABLAS t ON t.TBL_ID = c.TBL_ID")
        .show(Tables::Tablas(), u"t", {u"TABLA"})
        .searchable(u"CONJ_DESCRIPCION", u"Descripción")
        .searchable(u"TABLA", u"Tabla")
        .readOnly()
        .build();
}

// Keeps branch numbers positive and unique, and dates a new branch today unless a date was sent.
std::shared_ptr<ProviderDecl> branchProvider()
{
    return record(u"prSucursal", Tables::Sucursales())
        .label(u"NRO_SUC", u"Nº Sucursal")
        .label(u"SUCURSAL", u"Sucursal")
        .beforeUpdateRecord([](ApplyRow& row) {
            fillDefault(row, u"FEC_ALTA"_qs, TDateTime::today());
            // A delete skips the number checks, so a branch can be removed whatever its number is.
            if (row.kind == ApplyKind::Delete)
                return;
            const int number = row.values.value(u"NRO_SUC"_qs).toInt();
            if (number <= 0)
                throw Exception(u"El número de sucursal debe ser mayor que cero."_qs);
            // The branch's own SUC_ID is excluded, or saving an existing branch without changing
            // its number would find itself and be refused.
            if (row.database
                    .scalar(u"SELECT COUNT(*) FROM SUCURSALES WHERE NRO_SUC = ? AND SUC_ID <> ?"_qs,
                            {number, row.values.value(u"SUC_ID"_qs).toInt()})
                    .toInt()
                > 0)
                throw Exception(u"Ya existe la sucursal número %1."_qs.arg(number));
        })
        .build();
}

// Keeps a rate between two different currencies and puts each rate field through
// CurrencyRateRefusal, whose empty answer means the value is accepted.
std::shared_ptr<ProviderDecl> rateProvider()
{
    return record(u"prMdaCotz", Tables::MdaCotz())
        .beforeUpdateRecord([](ApplyRow& row) {
            fillDefault(row, u"FEC_ALTA"_qs, TDateTime::now());
            // Stands before the return for deletes, so it runs for every kind of change.
            WriteSessionUser(row);
            if (row.kind == ApplyKind::Delete)
                return;
            if (row.values.value(u"MDA_DST_ID"_qs).toInt() == row.values.value(u"MDA_ORG_ID"_qs).toInt())
                throw Exception(u"La moneda cotizada debe ser distinta de la moneda de origen."_qs);
            // What is stored: on insert every rate (one not sent is empty),
            // on modify the rates sent.
            for (const QString& field : CurrencyRateFields()) {
                const Variant rate = row.values.value(field);
                // A rate not sent in a change keeps its stored value and is not judged. On an
                // insert nothing is skipped, so a missing rate is judged as a default Currency.
                if (row.kind == ApplyKind::Modify && rate.isUnassigned())
                    continue;
                const QString refusal =
                    CurrencyRateRefusal(field, rate.isEmptyOrNull() ? Currency() : rate.toCurrency());
                // The first field refused ends the save, so the message speaks of one rate even if
                // several are wrong.
                if (!refusal.isEmpty())
                    throw Exception(refusal);
            }
        })
        .build();
}

// A stored document with its file type's name; the picture of an image is
// the client's own, decompressed from the document.
std::shared_ptr<ProviderDecl> storedDocumentProvider()
{
    // The LEFT JOIN keeps a document without a file type readable. IMAGEN is selected as NULL and
    // declared client-only, so the query carries the content just once, in DOCUMENTO.
    return ProviderBuilder(u"prBzoDocumento", Tables::BzoDocFiles(), u"d")
        .take({u"DOC_FILE_ID", u"BZO_ID", u"ID", u"DOCUMENTO", u"DESCRIPCION", u"FILE_TIPO_ID", u"IS_COMPRESSED"})
        .join(u"LEFT JOIN FILE_TIPOS t ON t.FILE_TIPO_ID = d.FILE_TIPO_ID")
        .show(Tables::FileTipos(), u"t", {u"FILETIPO"})
        .take({u"EXTENSION"})
        .clientOnly(u"IMAGEN", u"NULL", ftBlob)
        .where(u"d.DOC_FILE_ID = :DOC_FILE_ID")
        .param(u"DOC_FILE_ID")
        .beforeUpdateRecord(DocumentSizeLimit::CheckRow)
        .build();
}

// An agreement's instalment grid with its rows. The server stamps when a
// grid was made and a row last changed, and keeps one active grid per
// agreement: the one last saved as active.
std::shared_ptr<ProviderDecl> agreementGridProvider()
{
    ProviderBuilder rows(u"qrConvGrillaDet", Tables::ConvGrillaDet());
    rows.take({u"CONV_GRILLA_DET_ID", u"CONV_GRILLA_ID", u"CAPITAL", u"CUOTAS", u"IMP_CUOTA_PROV", u"IMP_CUOTA_CLI",
               u"FEC_UPD"});
    rows.beforeUpdateRecord([](ApplyRow& row) {
        // Overwrites any date the client sent, for inserts and changes alike; a deleted row has
        // nothing to stamp.
        if (row.kind != ApplyKind::Delete)
            row.values.insert(u"FEC_UPD"_qs, TDateTime::now());
    });
    // The grid's rows travel as a detail, tied to their grid by CONV_GRILLA_ID on both sides.
    return record(u"prConvGrilla", Tables::ConvGrilla())
        .detail(u"qrConvGrillaDet", rows.build(), {u"CONV_GRILLA_ID"}, {u"CONV_GRILLA_ID"})
        .beforeUpdateRecord([](ApplyRow& row) {
            const Variant grid = rowValue(row, u"CONV_GRILLA_ID"_qs);
            if (row.kind == ApplyKind::Delete) {
                // Removes the grid's rows along with it, so that none is left pointing at a grid
                // that is gone.
                row.database.exec(u"DELETE FROM CONV_GRILLA_DET WHERE CONV_GRILLA_ID = ?"_qs, {grid.toInt()});
                return;
            }
            // The creation time is set once and replaces whatever the client sent, unlike
            // fillDefault, which would keep it.
            if (row.kind == ApplyKind::Insert)
                row.values.insert(u"FEC_HORA"_qs, TDateTime::now());
            // If grid 1 of an agreement is active and grid 2 is saved with "S", grid 1 turns to
            // "N"; grid 2 is excluded by its own key. A save that does not send "S" leaves the
            // other grids alone, so an agreement may end up with no active grid. CONV_ID goes
            // through rowValue because a change may not carry it.
            if (row.values.value(u"ACTIVO"_qs).toString() == u"S"_qs)
                row.database.exec(u"UPDATE CONV_GRILLA SET ACTIVO = 'N' WHERE CONV_ID = ? AND CONV_GRILLA_ID <> ? "
                                  "AND ACTIVO = 'S'"_qs,
                                  {rowValue(row, u"CONV_ID"_qs).toInt(), grid.toInt()});
        })
        .build();
}

} // namespace GeneralCatalogProvidersDetail

// The record helper attaches no saving rule, so a catalog that needs one has its own function in
// this list instead of a plain record call. The parameter of each plain record is named after its
// table's key, so renaming a key column in the declaration also renames what clients must send.
QList<std::shared_ptr<const ProviderDecl>> GeneralCatalogProviders()
{
    using namespace GeneralCatalogProvidersDetail;
    return {
        record(u"prPais", Tables::Paises()).build(),
        record(u"prHobby", Tables::Hobbies()).build(),
        record(u"prProfesion", Tables::Profesiones()).build(),
        record(u"prProvincia", Tables::Provincias()).build(),
        record(u"prLocalidad", Tables::Localidades()).build(),
        record(u"prObSocial", Tables::ObSociales()).build(),
        record(u"prZona", Tables::Zonas()).build(),
        record(u"prDoctipo", Tables::DocTipos()).build(),
        record(u"prEstCivil", Tables::EstCivil()).build(),
        record(u"prTelClasif", Tables::TelClasif()).build(),
        record(u"prMailClasif", Tables::MailClasif()).build(),
        record(u"prDomClasif", Tables::DomClasif()).build(),
        record(u"prIvaClasif", Tables::IvaClasif()).build(),
        record(u"prPc", Tables::Pcs()).label(u"PC_NOMBRE", u"Nombre Pc").build(),
        record(u"prFeriado", Tables::Feriados()).build(),
        record(u"prExtFunction", Tables::ExtFunctions()).build(),
        record(u"prDepartamento", Tables::Departamentos()).build(),
        storedDocumentProvider(),
        recordSetProvider(),
        recordSetsListProvider(),
        rateProvider(),
        record(u"prFondoClasif", Tables::FondoClasif()).build(),
        branchProvider(),
        record(u"prCanal", Tables::Canales()).build(),
        record(u"prSitLaboral", Tables::SitLaboral()).build(),
        record(u"prRechazoClasif", Tables::RechazoClasif()).build(),
        agreementGridProvider(),
        record(u"prPlanTal", Tables::PlanesTal()).build(),
        PlanRecordProvider(),
        record(u"prImpresora", Tables::Impresoras()).build(),
        record(u"prImprFiscal", Tables::ImprFiscales()).build(),
        record(u"prIIBBActividad", Tables::IibbActividades()).build(),
        record(u"prTarjeta", Tables::Tarjetas()).build(),
        record(u"prPcUsrTal", Tables::PcUsrTal()).build(),
    };
}
