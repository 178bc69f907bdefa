/*
 * Declares the lists of clients, members and client notes. The client lists are made in two halves
 * that depend on each other: clientRows gives the columns, written against aliases such as
 * PERSONAS and ZONAS, and clientsFrom gives the FROM text where those aliases exist.
 * withClientsFrom joins the halves after build(), so extra columns and conditions have to be added
 * to the builder before that. ClientListRows and ClientRowsProvider offer the same two steps to
 * other code that needs a variant of the list. The note lists stand apart and use ordinary builder
 * joins.
 */
#include "server/persons/ClientListProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"

namespace ClientListProvidersDetail {

// A note shows its class by name.
constexpr const char16_t* NoteClassJoin =
    u"LEFT JOIN AVISOS_PRIORIDAD AVISOS_PRIORIDAD ON AVISOS_PRIORIDAD.AVI_PRI_ID = CLI_NOTAS.AVI_PRI_ID";

// The first row of a person's sub-record list, the default one first.
QString defaultRow(const QString& table, const QString& column, const QString& person)
{
    // The table's key must be its name plus _ID, since the order is built that way: PER_TEL sorts
    // by x.PER_TEL_ID. Rows with DEFECTO 'S' come first, any other value or NULL after them, and
    // the lowest key decides a tie. The choice looks at the row, not at the value, so a default
    // row with an empty column gives NULL even if another row has one. Without rows the result is
    // NULL.
    return u"(SELECT x.%2 FROM %1 x WHERE x.PER_ID = %3 ORDER BY CASE WHEN x.DEFECTO = 'S' THEN 0 ELSE 1 END, "
           "x.%1_ID LIMIT 1)"_qs.arg(table, column, person);
}

// The filter names its conditions after the columns of CLIENTES and PERSONAS,
// some of which live in sub-records (the agreement, the main address, the
// profession): both aliases are derived tables that carry them as columns.
QString clientsFrom()
{
    // The default agreement, else the one with the lowest key. The next subquery has the same
    // order so that the key and the name come from the same row; a change to one order has to be
    // made in the other.
    const QString agreement = u"(SELECT cc.CONV_ID FROM CLI_CONVENIOS cc WHERE cc.CLI_ID = c.CLI_ID ORDER BY CASE "
                              "WHEN cc.DEFECTO = 'S' THEN 0 ELSE 1 END, cc.CLI_CONV_ID LIMIT 1)"_qs;
    const QString agreementName = u"(SELECT cc.CONV_DSCR FROM CLI_CONVENIOS cc WHERE cc.CLI_ID = c.CLI_ID ORDER BY "
                                  "CASE WHEN cc.DEFECTO = 'S' THEN 0 ELSE 1 END, cc.CLI_CONV_ID LIMIT 1)"_qs;
    // In SQL, joining text with NULL gives NULL, so each optional part is wrapped together with
    // its prefix and vanishes as a whole. Street Av. Sur, number 120, no floor and flat B give
    // "Av. Sur 120 Dto. B". CALLE is not wrapped: without a street the whole address is NULL.
    const QString address = u"d.CALLE || COALESCE(' ' || d.NUMERO, '') || COALESCE(' Piso ' || d.PISO, '') || "
                            "COALESCE(' Dto. ' || d.DEPTO, '')"_qs;
    // The profession with the lowest key. clientRows orders NRO_MATRICULA and NRO_REGISTRO the
    // same way, so all three values describe the same profession.
    const QString profession = u"(SELECT pp.PROF_ID FROM PER_PROF pp WHERE pp.PER_ID = p.PER_ID ORDER BY "
                               "pp.PER_PROF_ID LIMIT 1)"_qs;
    // The derived tables take the names CLIENTES and PERSONAS, so expressions written for the real
    // tables still work and can also use CONV_CLI_ID, PROF_ID, LOC_ID, PCIA_ID and DOMICILIO. The
    // address join picks a single PER_DOM row through defaultRow, which keeps one row per client
    // however many addresses there are. LOCALIDADES appears twice: inside to obtain the province
    // key, outside for the names. A client without a person is dropped by the inner join; the
    // other joins keep the client and leave the description empty.
    return u"(SELECT c.*, %1 AS CONV_CLI_ID, %2 AS CONV_DSCR FROM CLIENTES c) CLIENTES "
           "JOIN (SELECT p.*, d.LOC_ID, l.PCIA_ID, %3 AS PROF_ID, %4 AS DOMICILIO FROM PERSONAS p "
           "LEFT JOIN PER_DOM d ON d.PER_DOM_ID = %5 "
           "LEFT JOIN LOCALIDADES l ON l.LOC_ID = d.LOC_ID) PERSONAS ON PERSONAS.PER_ID = CLIENTES.PER_ID "
           "LEFT JOIN LOCALIDADES LOCALIDADES ON LOCALIDADES.LOC_ID = PERSONAS.LOC_ID "
           "LEFT JOIN DEPARTAMENTOS DEPARTAMENTOS ON DEPARTAMENTOS.DEPTO_ID = LOCALIDADES.DEPTO_ID "
           "LEFT JOIN PROVINCIAS PROVINCIAS ON PROVINCIAS.PCIA_ID = PERSONAS.PCIA_ID "
           "LEFT JOIN PLANES PLANES ON PLANES.PLAN_ID = CLIENTES.PLAN_ID "
           "LEFT JOIN ZONAS ZONAS ON ZONAS.ZONA_ID = CLIENTES.ZONA_ID "
           "LEFT JOIN IVA_CLASIF IVA_CLASIF ON IVA_CLASIF.IVA_CLASIF_ID = PERSONAS.IVA_CLASIF_ID "
           "LEFT JOIN DOC_TIPOS DOC_TIPOS ON DOC_TIPOS.DOC_TIPO_ID = PERSONAS.DOC_TIPO_ID "
           "LEFT JOIN EST_CIVIL EST_CIVIL ON EST_CIVIL.EST_CIVIL_ID = PERSONAS.EST_CIVIL_ID "
           "LEFT JOIN SEXOS SEXOS ON SEXOS.SEXO_ID = PERSONAS.SEXO_ID "
           "LEFT JOIN CLI_ESTADOS CLI_ESTADOS ON CLI_ESTADOS.CLI_EST_ID = CLIENTES.CLI_EST_ID "
           "LEFT JOIN SUCURSALES SUCURSALES ON SUCURSALES.SUC_ID = CLIENTES.SUC_ID "
           "LEFT JOIN SIT_LABORAL SIT_LABORAL ON SIT_LABORAL.SIT_LABORAL_ID = PERSONAS.SIT_LABORAL_ID "
           "LEFT JOIN CANALES CANALES ON CANALES.CANAL_ID = CLIENTES.CANAL_ID "
           "LEFT JOIN USUARIOS USUARIOS ON USUARIOS.USR_ID = CLIENTES.USR_ALTA_ID"_qs.arg(
               agreement, agreementName, profession, address, defaultRow(u"PER_DOM"_qs, u"PER_DOM_ID"_qs, u"p.PER_ID"_qs));
}

// Columns, search fields and captions shared by the client and member lists. The builder gets no
// joins here, so a provider built from it is incomplete until withClientsFrom sets its FROM text.
ProviderBuilder clientRows(QStringView name)
{
    ProviderBuilder builder(name, Tables::Clientes(), u"CLIENTES");
    // Related persons, phone, mail and licence numbers are read by subqueries and not by joins,
    // because a person can have several of each and a join would repeat the client. PER_TIPO is
    // found through the sex row, so it is empty when the person has no SEXO_ID. CUIT and NRO_DOC
    // carry a digits pattern for searching, while name and code have none.
    builder.take({u"CLI_ID", u"COD_CLI", u"PER_ID"})
        .computed(u"RZ_SOC", u"PERSONAS.RZ_SOC", ftString, 170)
        .computed(u"APELLIDO", u"PERSONAS.APELLIDO", ftString, 50)
        .computed(u"APELLIDO_MATERNO", u"PERSONAS.APELLIDO_MATERNO", ftString, 50)
        .computed(u"NOMBRES", u"PERSONAS.NOMBRES", ftString, 60)
        .take({u"NOM_FANTASIA"})
        .computed(u"CUIT", u"PERSONAS.CUIT", ftString, 11)
        .computed(u"NRO_DOC", u"PERSONAS.NRO_DOC", ftLargeint)
        .computed(u"FEC_NAC", u"PERSONAS.FEC_NAC", ftDate)
        .take({u"FEC_ALTA", u"FEC_BAJA"})
        .computed(u"ZONA", u"ZONAS.ZONA", ftString, 30)
        .computed(u"ABREV", u"PLANES.ABREV", ftString, 5)
        .computed(u"CATEGORIA", u"PLANES.NOMBRE", ftString, 30)
        .computed(u"IVA_CLASIF", u"IVA_CLASIF.IVA_CLASIF", ftString, 30)
        .computed(u"CONV_DSCR", u"CLIENTES.CONV_DSCR", ftString, 100)
        .computed(u"DOC_TIPO_ABREV", u"DOC_TIPOS.ABREV", ftString, 3)
        .computed(u"EST_CIVIL", u"EST_CIVIL.EST_CIVIL", ftString, 15)
        .computed(u"LOC_ID", u"PERSONAS.LOC_ID", ftInteger)
        .computed(u"LOCALIDAD", u"LOCALIDADES.LOCALIDAD", ftString, 70)
        .computed(u"DEPARTAMENTO", u"DEPARTAMENTOS.DEPARTAMENTO", ftString, 50)
        .computed(u"PCIA_ID", u"PERSONAS.PCIA_ID", ftSmallint)
        .computed(u"PROVINCIA", u"PROVINCIAS.PROVINCIA", ftString, 20)
        .computed(u"DOMICILIO", u"PERSONAS.DOMICILIO", ftString, 200)
        .computed(u"NRO_TEL", defaultRow(u"PER_TEL"_qs, u"NRO_TEL"_qs, u"PERSONAS.PER_ID"_qs), ftString, 30)
        .computed(u"MAIL", defaultRow(u"PER_MAIL"_qs, u"MAIL"_qs, u"PERSONAS.PER_ID"_qs), ftString, 100)
        .computed(u"IB_TIPO_ID", u"PERSONAS.IB_TIPO_ID", ftSmallint)
        .computed(u"IB_NRO", u"PERSONAS.IB_NRO", ftString, 20)
        .computed(u"IB_TIPO_DESCR",
                  u"(SELECT t.IB_TIPO_DESCR FROM IIBB_TIPOS t WHERE t.IB_TIPO_ID = PERSONAS.IB_TIPO_ID)", ftString, 45)
        .computed(u"PER_REL_COUNT", u"(SELECT COUNT(*) FROM PER_PER x WHERE x.PER_ID = PERSONAS.PER_ID)", ftInteger)
        .computed(u"NRO_MATRICULA", u"(SELECT pp.NRO_MATRICULA FROM PER_PROF pp WHERE pp.PER_ID = PERSONAS.PER_ID "
                                    "ORDER BY pp.PER_PROF_ID LIMIT 1)",
                  ftString, 30)
        .computed(u"NRO_REGISTRO", u"(SELECT pp.NRO_REGISTRO FROM PER_PROF pp WHERE pp.PER_ID = PERSONAS.PER_ID "
                                   "ORDER BY pp.PER_PROF_ID LIMIT 1)",
                  ftString, 30)
        .computed(u"CLI_EST_ABREV", u"CLI_ESTADOS.EST_ABREV", ftString, 3)
        .computed(u"CLI_ESTADO", u"CLI_ESTADOS.ESTADO", ftString, 30)
        .take({u"CLI_TIPO_ID"})
        .computed(u"SEXO_ID", u"PERSONAS.SEXO_ID", ftSmallint)
        .computed(u"SEXO", u"SEXOS.SEXO", ftString, 30)
        .computed(u"USR_ALTA", u"USUARIOS.USR_NAME", ftString, 50)
        .computed(u"PER_TIPO", u"(SELECT t.PER_TIPO FROM PER_TIPOS t WHERE t.PER_TIPO_ID = SEXOS.PER_TIPO_ID)", ftString, 30)
        .computed(u"NRO_SUC", u"SUCURSALES.NRO_SUC", ftInteger)
        .computed(u"SUCURSAL", u"SUCURSALES.SUCURSAL", ftString, 75)
        .computed(u"SIT_LABORAL", u"SIT_LABORAL.SIT_LABORAL", ftString, 50)
        .computed(u"CANAL", u"CANALES.DESCRIPCION", ftString, 50)
        // What the filter narrows by; not shown.
        .computed(u"PLAN_ID", u"CLIENTES.PLAN_ID", ftSmallint)
        .computed(u"CONV_CLI_ID", u"CLIENTES.CONV_CLI_ID", ftInteger)
        .computed(u"ZONA_ID", u"CLIENTES.ZONA_ID", ftSmallint)
        .computed(u"EST_CIVIL_ID", u"PERSONAS.EST_CIVIL_ID", ftSmallint)
        .computed(u"PROF_ID", u"PERSONAS.PROF_ID", ftSmallint)
        .computed(u"USR_ALTA_ID", u"CLIENTES.USR_ALTA_ID", ftInteger)
        .searchable(u"RZ_SOC", u"Razón social")
        .searchable(u"COD_CLI", u"Código")
        .searchable(u"CUIT", u"C.U.I.T.", u"\\d+")
        .searchable(u"NRO_DOC", u"Nº Doc.", u"\\d+")
        .label(u"CLI_ID", u"Id.")
        .label(u"COD_CLI", u"Código")
        .label(u"RZ_SOC", u"Razón social")
        .label(u"NOM_FANTASIA", u"Nom. Fantasía")
        .label(u"CUIT", u"C.U.I.T.")
        .label(u"NRO_DOC", u"Nro. Doc.")
        .label(u"FEC_NAC", u"Fec. Nac.")
        .label(u"FEC_ALTA", u"Fecha alta")
        .label(u"FEC_BAJA", u"Fecha baja")
        .label(u"ABREV", u"Abrev. Categ.")
        .label(u"IVA_CLASIF", u"Cond. I.V.A.")
        .label(u"CONV_DSCR", u"Convenio")
        .label(u"PER_REL_COUNT", u"Grupo Fliar.")
        .label(u"CLI_ESTADO", u"Estado")
        .label(u"USR_ALTA", u"Usuario Alta")
        .label(u"SIT_LABORAL", u"Situación laboral")
        .label(u"CANAL", u"Canal")
        .label(u"ZONA", u"Zona")
        .label(u"DOMICILIO", u"Domicilio")
        .label(u"LOCALIDAD", u"Localidad")
        .label(u"DEPARTAMENTO", u"Departamento")
        .label(u"PROVINCIA", u"Provincia")
        .label(u"NRO_TEL", u"Teléfono")
        .label(u"MAIL", u"Mail")
        .label(u"NRO_SUC", u"Nro. Suc.")
        .label(u"SUCURSAL", u"Sucursal")
        .readOnly();
    // Returned before build() so that a caller can still add columns, conditions or captions, as
    // membersProvider does.
    return builder;
}

std::shared_ptr<ProviderDecl> withClientsFrom(std::shared_ptr<ProviderDecl> provider)
{
    // Replaces the whole FROM text of the declaration, so a join set there earlier would be lost.
    // The object is changed in place, which is why it must still be non-const here; it becomes
    // const when it goes into the list.
    provider->from = clientsFrom();
    return provider;
}

// Members are the clients with CLI_TIPO_ID 2, listed with the common columns plus the number of
// adherents and the health insurer.
std::shared_ptr<ProviderDecl> membersProvider()
{
    ProviderBuilder builder = clientRows(u"prAfiliados");
    // OBRA_SOCIAL cannot use defaultRow, because the name is in a second table. It repeats the
    // same order by hand: default row first, then the lowest key. Its inner join skips a row whose
    // insurer is missing, and the next one is taken.
    builder.computed(u"CLI_ADH_COUNT", u"(SELECT COUNT(*) FROM CLI_ADH a WHERE a.CLI_ID = CLIENTES.CLI_ID)", ftInteger)
        .computed(u"OBRA_SOCIAL", u"(SELECT o.NOMBRE FROM PER_OBSOC x JOIN OB_SOCIALES o ON o.OBSOC_ID = x.OBSOC_ID "
                                  "WHERE x.PER_ID = PERSONAS.PER_ID ORDER BY CASE WHEN x.DEFECTO = 'S' THEN 0 ELSE 1 "
                                  "END, x.PER_OBSOC_ID LIMIT 1)",
                  ftString, 200)
        .where(u"CLIENTES.CLI_TIPO_ID = 2");
    // The members' list names every column as its clerks read it.
    for (const auto& [name, caption] : std::initializer_list<std::pair<QStringView, QStringView>>{
             {u"APELLIDO", u"Apellido"}, {u"APELLIDO_MATERNO", u"Apellido materno"}, {u"NOMBRES", u"Nombres"},
             {u"DOC_TIPO_ABREV", u"Tipo Doc."}, {u"FEC_NAC", u"Fecha Nac."}, {u"ABREV", u"Categoría"},
             {u"CATEGORIA", u"Categoría"}, {u"EST_CIVIL", u"Estado Civil"}, {u"IB_NRO", u"Nº IIBB"},
             {u"IB_TIPO_DESCR", u"Tipo IIBB"}, {u"NRO_MATRICULA", u"Nº Matrícula"}, {u"NRO_REGISTRO", u"Nº Registro"},
             {u"CLI_EST_ABREV", u"Est."}, {u"SEXO", u"Sexo"}, {u"OBRA_SOCIAL", u"Obra social"},
             {u"CLI_ADH_COUNT", u"Adherentes"}, {u"PER_TIPO", u"Tipo Persona"}})
        builder.label(name, caption);
    // Comes last because the builder is finished at this point. The FROM text alone is replaced,
    // so the condition on CLI_TIPO_ID stays in force.
    return withClientsFrom(builder.build());
}

std::shared_ptr<ProviderDecl> notesProvider()
{
    // The notes of one client; a NULL CLI_ID matches none. Left joins keep a note that has no user
    // or no class. FEC_BAJA is a constant NULL, cast so that the column still has a date type and
    // the list can show it as an empty date.
    return ProviderBuilder(u"prCliNotas", Tables::CliNotas(), u"CLI_NOTAS")
        .take({u"CLI_NOTAS_ID", u"CLI_ID", u"FECHA", u"NOTA", u"AVI_PRI_ID", u"USR_ID", u"FEC_NOTIF"})
        .join(u"LEFT JOIN USUARIOS USUARIOS ON USUARIOS.USR_ID = CLI_NOTAS.USR_ID")
        .join(NoteClassJoin)
        .computed(u"USR_NAME", u"USUARIOS.USR_NAME", ftString, 50)
        .computed(u"PRIORIDAD", u"AVISOS_PRIORIDAD.PRIORIDAD", ftString, 100)
        .computed(u"FEC_BAJA", u"CAST(NULL AS DATE)", ftDate)
        .where(u"CLI_NOTAS.CLI_ID = :CLI_ID")
        .param(u"CLI_ID")
        .label(u"FECHA", u"Fec. Alta")
        .label(u"PRIORIDAD", u"Clasificación")
        .label(u"USR_NAME", u"Usuario")
        .label(u"FEC_NOTIF", u"Fec. Notif.")
        .label(u"FEC_BAJA", u"Fec. Baja")
        .readOnly()
        .build();
}

} // namespace ClientListProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> ClientListProviders()
{
    using namespace ClientListProvidersDetail;
    // prClientes has no condition on CLI_TIPO_ID, so members appear in it as well as in
    // prAfiliados.
    return {withClientsFrom(clientRows(u"prClientes").build()), membersProvider(), notesProvider()};
}

// Gives other code the common columns under a provider name of its own. Whatever it adds may use
// the aliases of clientsFrom, and the result has to be finished with ClientRowsProvider, not with
// a plain build().
ProviderBuilder ClientListRows(QStringView name)
{
    return ClientListProvidersDetail::clientRows(name);
}

// Second half of ClientListRows: builds the declaration and puts in the FROM text its columns
// need. It is returned non-const, so the caller can still adjust it.
std::shared_ptr<ProviderDecl> ClientRowsProvider(const ProviderBuilder& rows)
{
    return ClientListProvidersDetail::withClientsFrom(rows.build());
}

// Selects the same rows as prCliNotas for a given CLI_ID, but declares the columns in another
// order and without captions. Both share NoteClassJoin, so a note has the same class name in
// either list, and FEC_BAJA is again a typed NULL.
QList<std::shared_ptr<const ProviderDecl>> ClientNoteViewProviders()
{
    // Notes carry no audience yet: every user sees all of a client's notes,
    // so the user the client names is never consulted.
    return {ProviderBuilder(u"prCliNotasView", Tables::CliNotas(), u"CLI_NOTAS")
                .take({u"CLI_NOTAS_ID", u"CLI_ID", u"FECHA"})
                .computed(u"FEC_BAJA", u"CAST(NULL AS DATE)", ftDate)
                .take({u"FEC_NOTIF", u"USR_ID"})
                .join(u"LEFT JOIN USUARIOS USUARIOS ON USUARIOS.USR_ID = CLI_NOTAS.USR_ID")
                .computed(u"USR_NAME", u"USUARIOS.USR_NAME", ftString, 50)
                .join(ClientListProvidersDetail::NoteClassJoin)
                .take({u"AVI_PRI_ID"})
                .computed(u"PRIORIDAD", u"AVISOS_PRIORIDAD.PRIORIDAD", ftString, 100)
                .take({u"NOTA"})
                .where(u"CLI_NOTAS.CLI_ID = :CLI_ID")
                .param(u"CLI_ID")
                .readOnly()
                .build()};
}
