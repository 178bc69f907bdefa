/*
 * Declares the queries through which transactional profiles are read; none of them writes. Each
 * provider is one ProviderBuilder chain: a base table with its alias, the joins, the columns to
 * deliver and, where needed, a filter with its parameters and labels. Joins and computed columns
 * are plain SQL text, so an alias must be spelled the same wherever it appears in a chain. The
 * functions at the end group the providers into separate lists, two of which hold a provider named
 * prPerPerfiles.
 */
#include "server/fiscal/PersonProfileProviders.h"

#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/TableDecl.h"
#include "server/fiscal/PersonProfilesSchema.h"
#include "server/persons/PersonContactSql.h"
#include "server/persons/PersonsSchema.h"

namespace PersonProfileProvidersDetail {

using namespace PersonContactSql;

std::shared_ptr<ProviderDecl> storedProfiles()
{
    // There is no filter here, so the caller has to narrow the list to a person. The kind is
    // joined strictly because a profile must name one, while the LEFT JOIN keeps profiles whose
    // USR_ID matches no user, such as the 0 that SavePersonaPerfil stores for a call without a
    // user.
    return ProviderBuilder(u"prPersonasPerfiles", Tables::PersonasPerfiles(), u"PERSONAS_PERFILES")
        .take({u"PERSONA_PERFIL_ID", u"PER_ID", u"PER_PERFIL_ID"})
        .join(u"JOIN PER_PERFILES PER_PERFILES ON PER_PERFILES.PER_PERFIL_ID = PERSONAS_PERFILES.PER_PERFIL_ID "
              "LEFT JOIN USUARIOS USUARIOS ON USUARIOS.USR_ID = PERSONAS_PERFILES.USR_ID")
        .show(Tables::PerPerfiles(), u"PER_PERFILES", {u"PER_PERFIL"})
        .take({u"FECHA", u"FEC_VENC", u"MONTO_TOTAL"})
        .computed(u"USR_NAME", u"USUARIOS.USR_NAME", ftString, 50)
        .take({u"VIGENTE"})
        .label(u"PER_PERFIL", u"Perfil")
        .label(u"FECHA", u"Fecha")
        .label(u"FEC_VENC", u"Fec. Venc.")
        .label(u"MONTO_TOTAL", u"Monto total")
        .label(u"USR_NAME", u"Usuario")
        .label(u"VIGENTE", u"Vigente")
        .readOnly()
        .build();
}

// The kind's attributes but its note attribute, which only names the notes
// the clerk adds; MONTO and MONTO_OPER are the clerk's.
std::shared_ptr<ProviderDecl> profileAttributes()
{
    // D and P are separate joins: D brings the amounts of the profile given as :PERSONA_PERFIL_ID,
    // P the profile in force for the person and kind. With -1 given and profile 57 in force, each
    // row shows PERSONA_PERFIL_ID 57 beside amounts of 0. P relies on a single 'S' profile per
    // person and kind, as two would repeat the attributes. Leaving out the note attribute also
    // keeps repeated notes from multiplying rows. Its COALESCE matters: a comparison with a NULL
    // PER_PERFIL_ATRIB_NOTA_ID is not true and would drop all the kind's attributes.
    return ProviderBuilder(u"prPersonaPerfil", Tables::PerPerfilesAtrib(), u"A")
        // The person's profile in force, which "Imprimir" prints.
        .computed(u"PERSONA_PERFIL_ID", u"COALESCE(P.PERSONA_PERFIL_ID, -1)", ftInteger)
        .take({u"PER_PERFIL_ATRIB_ID", u"PER_PERFIL_ID", u"PER_PERFIL_CLASIF_ID", u"ATRIBUTO"})
        .join(u"JOIN PER_PERFILES K ON K.PER_PERFIL_ID = A.PER_PERFIL_ID "
              "JOIN PER_PERFIL_CLASIF C ON C.PER_PERFIL_CLASIF_ID = A.PER_PERFIL_CLASIF_ID "
              "LEFT JOIN PERSONAS_PERFILES_DET D ON D.PER_PERFIL_ATRIB_ID = A.PER_PERFIL_ATRIB_ID "
              "AND D.PERSONA_PERFIL_ID = :PERSONA_PERFIL_ID "
              "LEFT JOIN PERSONAS_PERFILES P ON P.PER_ID = :PER_ID AND P.PER_PERFIL_ID = A.PER_PERFIL_ID "
              "AND P.VIGENTE = 'S' "
              "LEFT JOIN USUARIOS U ON U.USR_ID = P.USR_ID")
        .show(Tables::PerPerfilClasif(), u"C", {u"PER_PERFIL_CLASIF"})
        .take({u"REQUERIDO"})
        .clientOnly(u"MONTO", u"COALESCE(D.MONTO, 0)", ftCurrency)
        .clientOnly(u"MONTO_OPER", u"COALESCE(D.MONTO_OPER, 0)", ftCurrency)
        .take({u"EXT_FUNC_ID", u"NRO_ORDEN"})
        .computed(u"FECHA", u"P.FECHA", ftDate)
        .computed(u"FEC_VENC", u"P.FEC_VENC", ftDate)
        .computed(u"MONTO_TOTAL", u"P.MONTO_TOTAL", ftCurrency)
        .computed(u"USR_ID", u"P.USR_ID", ftInteger)
        .computed(u"USR_NAME", u"U.USR_NAME", ftString, 50)
        .computed(u"FEC_HORA", u"P.FEC_HORA", ftDateTime)
        .where(u"A.PER_PERFIL_ID = :PER_PERFIL_ID AND A.PER_PERFIL_ATRIB_ID <> COALESCE(K.PER_PERFIL_ATRIB_NOTA_ID, 0)")
        .param(u"PER_ID")
        .param(u"PER_PERFIL_ID")
        .param(u"PERSONA_PERFIL_ID")
        .label(u"ATRIBUTO", u"Atributo")
        .label(u"PER_PERFIL_CLASIF", u"Clasificación")
        .label(u"MONTO", u"Monto")
        .label(u"MONTO_OPER", u"Monto operativo")
        .readOnly()
        .build();
}

// Reads the one kind given by :PER_PERFIL_ID. PER_TIPO_ID is optional in PER_PERFILES, hence the
// LEFT JOIN: a kind without one still comes back, with a NULL PER_TIPO.
std::shared_ptr<ProviderDecl> profileKind()
{
    return ProviderBuilder(u"prPerPerfiles", Tables::PerPerfiles(), u"PER_PERFILES")
        .take({u"PER_PERFIL_ID", u"PER_PERFIL", u"PER_TIPO_ID"})
        .join(u"LEFT JOIN PER_TIPOS T ON T.PER_TIPO_ID = PER_PERFILES.PER_TIPO_ID")
        .computed(u"PER_TIPO", u"T.PER_TIPO", ftString, 50)
        .take({u"REP_SYS_ID", u"DIAS_VENC", u"PER_PERFIL_ATRIB_NOTA_ID"})
        .where(u"PER_PERFILES.PER_PERFIL_ID = :PER_PERFIL_ID")
        .param(u"PER_PERFIL_ID")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> storedProfile()
{
    // Must be the alias that PERSONAS has in the join below, since the address joins are made for
    // it.
    const QString owner = u"PERSONAS"_qs;
    // LOCALIDADES is not joined in the literal text, so LOCALIDAD depends on DefaultAddressJoin,
    // and the blank before it keeps the two pieces of SQL apart. COD_CLI is a subquery with MIN so
    // that a person with several CLIENTES rows of type 2 still gives one row: codes 'A10' and
    // 'A20' yield 'A10', and no such client yields NULL.
    return ProviderBuilder(u"prPersonaPerfilView", Tables::PersonasPerfiles(), u"PERSONAS_PERFILES")
        .take({u"PERSONA_PERFIL_ID", u"PER_ID", u"PER_PERFIL_ID", u"FECHA", u"FEC_VENC", u"MONTO_TOTAL", u"NOTA",
               u"VIGENTE", u"USR_ID", u"FEC_HORA"})
        .join(u"JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = PERSONAS_PERFILES.PER_ID "
              "JOIN PER_PERFILES PER_PERFILES ON PER_PERFILES.PER_PERFIL_ID = PERSONAS_PERFILES.PER_PERFIL_ID "
              "LEFT JOIN USUARIOS USUARIOS ON USUARIOS.USR_ID = PERSONAS_PERFILES.USR_ID "_qs +
              DefaultAddressJoin(owner))
        .show(Tables::PerPerfiles(), u"PER_PERFILES", {u"PER_PERFIL", u"REP_SYS_ID"})
        .computed(u"USR_NAME", u"USUARIOS.USR_NAME", ftString, 50)
        .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC", u"CUIT", u"NRO_DOC"})
        .computed(u"COD_CLI",
                  u"(SELECT MIN(c.COD_CLI) FROM CLIENTES c WHERE c.PER_ID = PERSONAS_PERFILES.PER_ID "
                  "AND c.CLI_TIPO_ID = 2)",
                  ftString, 15)
        .computed(u"DOMICILIO", Address(), ftString, 200)
        .computed(u"LOCALIDAD", u"LOCALIDADES.LOCALIDAD", ftString, 70)
        .where(u"PERSONAS_PERFILES.PERSONA_PERFIL_ID = :PERSONA_PERFIL_ID")
        .param(u"PERSONA_PERFIL_ID")
        .readOnly()
        .build();
}

// A stored profile's rows; PER_ID and PER_PERFIL_ID are taken for the
// callers' sake: the stored profile names both.
std::shared_ptr<ProviderDecl> storedProfileRows()
{
    // ATRIBUTO comes from the stored row and not from PER_PERFILES_ATRIB, so a note shows its own
    // text and an attribute the name it had when saved. The LEFT JOIN keeps rows whose optional
    // classification is NULL.
    return ProviderBuilder(u"prPersonaPerfilDet", Tables::PersonasPerfilesDet(), u"D")
        .take({u"PERSONA_PERFIL_DET_ID", u"PERSONA_PERFIL_ID", u"PER_PERFIL_ATRIB_ID", u"PER_PERFIL_CLASIF_ID",
               u"ATRIBUTO"})
        .join(u"LEFT JOIN PER_PERFIL_CLASIF C ON C.PER_PERFIL_CLASIF_ID = D.PER_PERFIL_CLASIF_ID")
        .show(Tables::PerPerfilClasif(), u"C", {u"PER_PERFIL_CLASIF"})
        .take({u"MONTO", u"MONTO_OPER"})
        .where(u"D.PERSONA_PERFIL_ID = :PERSONA_PERFIL_ID")
        .param(u"PER_ID")
        .param(u"PER_PERFIL_ID")
        .param(u"PERSONA_PERFIL_ID")
        .label(u"ATRIBUTO", u"Atributo")
        .label(u"PER_PERFIL_CLASIF", u"Clasificación")
        .label(u"MONTO", u"Monto")
        .label(u"MONTO_OPER", u"Monto operativo")
        .readOnly()
        .build();
}

// Shares its name with profileKind but has no filter or parameter, so it delivers the whole table;
// the two are told apart by the list that returns them.
std::shared_ptr<ProviderDecl> profileKinds()
{
    return ProviderBuilder(u"prPerPerfiles", Tables::PerPerfiles(), u"PER_PERFILES")
        .take({u"PER_PERFIL_ID", u"PER_PERFIL", u"PER_TIPO_ID", u"REP_SYS_ID", u"DIAS_VENC",
               u"PER_PERFIL_ATRIB_NOTA_ID"})
        .label(u"PER_PERFIL", u"Perfil")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> kindAttributes()
{
    // Unlike profileAttributes, this keeps the note attribute and takes no person or amounts into
    // account. The strict joins lose no attribute, as PER_PERFIL_ID and PER_PERFIL_CLASIF_ID are
    // both required references.
    return ProviderBuilder(u"prPerPerfilesAtrib", Tables::PerPerfilesAtrib(), u"PER_PERFILES_ATRIB")
        .take({u"PER_PERFIL_ATRIB_ID", u"PER_PERFIL_ID", u"PER_PERFIL_CLASIF_ID", u"ATRIBUTO", u"REQUERIDO",
               u"NRO_ORDEN"})
        .join(u"JOIN PER_PERFILES K ON K.PER_PERFIL_ID = PER_PERFILES_ATRIB.PER_PERFIL_ID "
              "JOIN PER_PERFIL_CLASIF C ON C.PER_PERFIL_CLASIF_ID = PER_PERFILES_ATRIB.PER_PERFIL_CLASIF_ID")
        .show(Tables::PerPerfiles(), u"K", {u"PER_PERFIL"})
        .show(Tables::PerPerfilClasif(), u"C", {u"PER_PERFIL_CLASIF"})
        .where(u"PER_PERFILES_ATRIB.PER_PERFIL_ID = :PER_PERFIL_ID")
        .param(u"PER_PERFIL_ID")
        .readOnly()
        .build();
}

} // namespace PersonProfileProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> PersonProfileProviders()
{
    using namespace PersonProfileProvidersDetail;
    return {storedProfiles(), profileAttributes()};
}

QList<std::shared_ptr<const ProviderDecl>> PersonProfileObjectProviders()
{
    using namespace PersonProfileProvidersDetail;
    return {profileKind(), storedProfile(), storedProfileRows()};
}

QList<std::shared_ptr<const ProviderDecl>> PersonProfileLookupProviders()
{
    using namespace PersonProfileProvidersDetail;
    return {profileKinds(), kindAttributes()};
}
