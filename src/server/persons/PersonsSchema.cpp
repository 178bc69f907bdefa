/*
 * Declares the tables of persons, of their roles as client, member, provider, bank branch, company
 * or staff, and of their accounts, with the numbered steps that create and later alter them. Each
 * accessor builds its declaration in a local static on the first call and returns that same object
 * afterwards, so the steps can keep pointers to it. A declaration that references another calls
 * its accessor, so parents are built first; these calls must not form a cycle. Step 1 creates
 * tables from the declarations as they now stand, while later steps bring existing databases up to
 * them.
 */
#include "server/persons/PersonsSchema.h"

#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/core/BzoPropsSchema.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/core/PersonClassesSchema.h"
#include "server/core/PlansSchema.h"
#include "server/core/TaxActivitiesSchema.h"
#include "server/persons/MemberTablesUpgrade.h"
#include "server/persons/PersonCatalogsSchema.h"
#include "server/persons/PersonMenuDemo.h"
#include "server/persons/PersonsDemo.h"

namespace PersonsSchemaDetail {

// A catalog whose ids the system gives (the rules name them).
TableDecl givenCatalog(QStringView table, QStringView key, QStringView name, int size, QList<TableColumn> more = {})
{
    using namespace TableColumns;
    // The id is written by whoever inserts the row, not generated, so a rule can rely on a fixed
    // value. The size argument is the length of the name column alone; further columns follow
    // these two in the order given.
    QList<TableColumn> columns{GivenKey(key, ftSmallint), Text(name, size).required()};
    columns.append(more);
    return TableDecl{table, columns};
}

// A row that belongs to one owner row and goes with it.
TableDecl ownedBy(QStringView table, QStringView key, const TableDecl& owner, QList<TableColumn> more,
                  QList<TableIndex> indexes = {})
{
    using namespace TableColumns;
    // The foreign key column takes the name of the owner's own key, so it is never passed in. With
    // PERSONAS as owner every child gets PER_ID; with CLI_ADH as owner the child gets CLI_ADH_ID.
    // A child must not declare a second column of that name.
    const QString ownerKey = owner.keyColumn().name;
    // The generated key comes first and the required owner reference second, before the table's
    // own columns, so no row can be stored without an owner.
    QList<TableColumn> columns{Key(key), Integer(ownerKey).required().references(owner)};
    columns.append(more);
    // The owner index is added only when the caller passes no index at all. PER_DOM passes none
    // and gets PER_DOM_OWNER on PER_ID. A caller that passes even one index replaces this default
    // and has to cover the owner column itself, or reading the children of one owner has no index
    // to use.
    if (indexes.isEmpty())
        indexes.append(Index(table.toString() + u"_OWNER"_qs, ownerKey));
    return TableDecl{table, columns, indexes};
}

} // namespace PersonsSchemaDetail

using PersonsSchemaDetail::givenCatalog;
using PersonsSchemaDetail::ownedBy;

// A classification tree. A row inserted without PARENT_ID gets 0, and as the column has no foreign
// key, that 0 needs no matching row; a reference here would refuse such top rows.
const TableDecl& Tables::CliClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"CLI_CLASIF", {
        Key(u"CLI_CLASIF_ID"),
        Integer(u"PARENT_ID").notNull().byDefault(0),
        Text(u"CLI_CLASIF", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::ProvTipos()
{
    // Gives a smallint PROVTIPO_ID set by the inserter and a required PROVTIPO of up to 40
    // characters. PROVEEDORES references it, so it is created before that table.
    static const TableDecl table = givenCatalog(u"PROV_TIPOS", u"PROVTIPO_ID", u"PROVTIPO", 40);
    return table;
}

// CUIT is kept as its eleven digits; several roles may share one (a client
// and a provider are the same person), so it is checked per kind, not unique.
const TableDecl& Tables::Personas()
{
    using namespace TableColumns;
    // RZ_SOC is the one name column a row must have; its 170 characters hold both surnames and the
    // names at full length, 50 + 50 + 60 = 160, with separators. CUIT has room for the digits
    // alone: the usual form with two dashes takes 13 characters. IVA_CLASIF_ID falls back to 1, so
    // the catalog it references needs a row 1 before a person is inserted without a value. The
    // indexes on CUIT and NRO_DOC are plain and speed up searches without refusing duplicates.
    static const TableDecl table{u"PERSONAS", {
        Key(u"PER_ID"),
        Text(u"APELLIDO", 50),
        Text(u"APELLIDO_MATERNO", 50),
        Text(u"NOMBRES", 60),
        Text(u"RZ_SOC", 170).required(),
        Smallint(u"DOC_TIPO_ID").references(DocTipos()),
        Largeint(u"NRO_DOC"),
        Text(u"CUIT", 11),
        Date(u"FEC_NAC"),
        Smallint(u"EST_CIVIL_ID").references(EstCivil()),
        Smallint(u"SEXO_ID").references(Sexos()),
        Smallint(u"IVA_CLASIF_ID").notNull().byDefault(1).references(IvaClasif()),
        Smallint(u"PAIS_ID").references(Paises()),
        Integer(u"IB_ACTIV_ID").references(IibbActividades()),
        Smallint(u"IB_TIPO_ID"),
        Text(u"IB_NRO", 20),
        Date(u"FEC_DEFUN"),
        Flag(u"RESET_PER_ID", u'N'),
        Flag(u"CONV_MULTI", u'N'),
        Flag(u"PER_BENEF_CHQ", u'S'),
        Integer(u"PER_BENEF_CHQ_ID"),
        Flag(u"ES_PEP", u'N'),
        Flag(u"ES_SUJETO_OBLIGADO", u'N'),
        Date(u"FEC_INSCRIP"),
        Text(u"NRO_INSCRIP", 30),
        Date(u"FEC_CONSTITUCION"),
        Smallint(u"SIT_LABORAL_ID").references(SitLaboral()),
        Integer(u"LOC_NAC_ID").references(Localidades()),
        Integer(u"LOC_DEFUN_ID").references(Localidades()),
        Memo(u"NOTA"),
        DateTime(u"FEC_ALTA"),
        Integer(u"USR_ALTA_ID"),
        Text(u"WEB", 100),
        Date(u"FEC_INI_ACTIV"),
        Smallint(u"IMPTO_GAN_CLASIF_ID"),
        Smallint(u"IMPTO_SS_CLASIF_ID"),
    }, {Index(u"PERSONAS_CUIT", u"CUIT"), Index(u"PERSONAS_DOC", u"NRO_DOC")}};
    return table;
}

// Street and locality are required, the rest of the address is optional. The owner index is plain,
// so the table accepts several rows with DEFECTO S for one person. The columns from MANZANA to
// OBSERVACIONES reach older databases in step 16.
const TableDecl& Tables::PerDom()
{
    using namespace TableColumns;
    static const TableDecl table = ownedBy(u"PER_DOM", u"PER_DOM_ID", Personas(), {
        Text(u"CALLE", 60).required(),
        Text(u"NUMERO", 10),
        Text(u"PISO", 5),
        Text(u"DEPTO", 5),
        Text(u"BARRIO", 50),
        Integer(u"LOC_ID").required().references(Localidades()),
        Smallint(u"DOM_CLASIF_ID").references(DomClasif()),
        Flag(u"DEFECTO", u'N'),
        Text(u"MANZANA", 10),
        Text(u"LOTE", 10),
        Text(u"ENTRE_CALLE", 60),
        Text(u"Y_CALLE", 60),
        Text(u"MUNICIPIO", 60),
        Text(u"CP_NEW", 10),
        Memo(u"OBSERVACIONES"),
    });
    return table;
}

const TableDecl& Tables::PerTel()
{
    using namespace TableColumns;
    // Area code and number are text, which keeps leading zeros and signs that a numeric column
    // would lose. Only the number is required, so a phone can be kept without its area code or
    // class.
    static const TableDecl table = ownedBy(u"PER_TEL", u"PER_TEL_ID", Personas(), {
        Smallint(u"TEL_CLASIF_ID").references(TelClasif()),
        Text(u"COD_AREA", 10),
        Text(u"NRO_TEL", 30).required(),
        Flag(u"DEFECTO", u'N'),
        Memo(u"NOTA"),
    });
    return table;
}

// Any number of mail addresses per person, each with an optional class. The address is required
// but not unique, so two persons can share one.
const TableDecl& Tables::PerMail()
{
    using namespace TableColumns;
    static const TableDecl table = ownedBy(u"PER_MAIL", u"PER_MAIL_ID", Personas(), {
        Smallint(u"MAIL_CLASIF_ID").references(MailClasif()),
        Text(u"MAIL", 100).required(),
        Flag(u"DEFECTO", u'N'),
    });
    return table;
}

const TableDecl& Tables::PerHobby()
{
    using namespace TableColumns;
    // A plain link between a person and a hobby. No unique index covers the pair, so the table
    // does not refuse the same hobby twice for one person.
    static const TableDecl table = ownedBy(u"PER_HOBBY", u"PER_HOBBY_ID", Personas(), {
        Smallint(u"HOBBY_ID").required().references(Hobbies()),
    });
    return table;
}

// A member of the person's family group; PER_REL_ID is the related person
// when it has a record of its own.
const TableDecl& Tables::PerPer()
{
    using namespace TableColumns;
    // PER_ID is already the owner's column, so the related person goes in PER_REL_ID, which may
    // stay null. Names, document and birth date are stored in the row itself, so a relative
    // without a PERSONAS record can still be described; RZ_SOC is required in both cases.
    // PER_RELEST_ID falls back to 1, which must exist in its catalog. CUIT reaches older databases
    // in step 4, the columns from FEC_ALTA to NOTA in step 6.
    static const TableDecl table = ownedBy(u"PER_PER", u"PER_PER_ID", Personas(), {
        Integer(u"PER_REL_ID").references(u"PERSONAS", u"PER_ID"),
        Text(u"APELLIDO", 50),
        Text(u"APELLIDO_MATERNO", 50),
        Text(u"NOMBRES", 60),
        Text(u"RZ_SOC", 170).required(),
        Smallint(u"SEXO_ID").references(Sexos()),
        Smallint(u"DOC_TIPO_ID").references(DocTipos()),
        Largeint(u"NRO_DOC"),
        Date(u"FEC_NAC"),
        Smallint(u"PER_RELTIPO_ID").required().references(PerRelTipos()),
        Smallint(u"PER_RELEST_ID").notNull().byDefault(1).references(PerRelEstados()),
        Smallint(u"AUX_PRT_RELAC_ID").notNull().byDefault(2),
        Text(u"CUIT", 11),
        Date(u"FEC_ALTA"),
        Smallint(u"PRT_MOT_ALTA_ID").references(PrtMotivos()),
        Integer(u"LOC_ALTA_ID").references(Localidades()),
        Date(u"FEC_BAJA"),
        Smallint(u"PRT_MOT_BAJA_ID").references(PrtMotivos()),
        Integer(u"LOC_BAJA_ID").references(Localidades()),
        Memo(u"NOTA"),
    });
    return table;
}

const TableDecl& Tables::PerTrab()
{
    using namespace TableColumns;
    // EMP_ID carries no foreign key and may be null, so an employer can be described by
    // NOM_FANTASIA alone. FEC_INGRESO stays beside the newer FEC_INI, because step 7 fills the
    // second from the first.
    static const TableDecl table = ownedBy(u"PER_TRAB", u"PER_TRAB_ID", Personas(), {
        Integer(u"EMP_ID"),
        Text(u"CARGO", 60),
        Date(u"FEC_INGRESO"),
        Amount(u"SUELDO"),
        Text(u"NOM_FANTASIA", 110),
        Text(u"REPARTICION", 60),
        Text(u"AREA", 60),
        Text(u"TELEFONO", 30),
        Amount(u"ING_NETO"),
        Amount(u"ING_BRUTO"),
        Date(u"FEC_INI"),
        Date(u"FEC_FIN"),
        Flag(u"DEFECTO", u'N'),
        Memo(u"NOTA"),
    });
    return table;
}

const TableDecl& Tables::PerDisc()
{
    using namespace TableColumns;
    // DISC_TIPO_ID must be given but has no foreign key, so the database checks its presence and
    // not that the value is known.
    static const TableDecl table = ownedBy(u"PER_DISC", u"PER_DISC_ID", Personas(), {
        Smallint(u"DISC_TIPO_ID").required(),
        Text(u"NRO_CERTIFICADO", 30),
        Memo(u"NOTA"),
    });
    return table;
}

const TableDecl& Tables::PerEstud()
{
    using namespace TableColumns;
    // A study needs only its level; title, institution and period may stay empty. COMPLETO starts
    // as N, so a finished study has to be marked as such. FEC_INI, FEC_FIN and NOTA reach older
    // databases in step 16.
    static const TableDecl table = ownedBy(u"PER_ESTUD", u"PER_ESTUD_ID", Personas(), {
        Smallint(u"NIVEL_ESTUDIO_ID").required(),
        Text(u"TITULO", 100),
        Text(u"INSTITUCION", 100),
        Flag(u"COMPLETO", u'N'),
        Date(u"FEC_INI"),
        Date(u"FEC_FIN"),
        Memo(u"NOTA"),
    });
    return table;
}

const TableDecl& Tables::PerProf()
{
    using namespace TableColumns;
    // COLEGIO, the period, DEFECTO and NOTA came in step 15. The dates and texts are nullable for
    // that reason: a required column without a default could not be added to a table that already
    // has rows.
    static const TableDecl table = ownedBy(u"PER_PROF", u"PER_PROF_ID", Personas(), {
        Smallint(u"PROF_ID").required().references(Profesiones()),
        Text(u"NRO_MATRICULA", 30),
        Text(u"NRO_REGISTRO", 30),
        Text(u"COLEGIO", 100),
        Date(u"FEC_INI"),
        Date(u"FEC_FIN"),
        Flag(u"DEFECTO", u'N'),
        Memo(u"NOTA"),
    });
    return table;
}

// Membership of a health insurer, which must exist in its catalog. Several rows per person are
// possible, with the period and DEFECTO telling them apart; both may be unset on rows older than
// step 15.
const TableDecl& Tables::PerObSoc()
{
    using namespace TableColumns;
    static const TableDecl table = ownedBy(u"PER_OBSOC", u"PER_OBSOC_ID", Personas(), {
        Integer(u"OBSOC_ID").required().references(ObSociales()),
        Text(u"NRO_AFILIADO", 30),
        Date(u"FEC_INI"),
        Date(u"FEC_FIN"),
        Flag(u"DEFECTO", u'N'),
        Memo(u"NOTA"),
    });
    return table;
}

const TableDecl& Tables::PerBancos()
{
    using namespace TableColumns;
    // BCO_ID points to one BANCOS row, and so to a branch, not to the bank as a whole. The target
    // is given by name instead of through its accessor, but BANCOS still has to be created first,
    // as the list in step 1 does. CBU holds the 22 digits of the standard account key; it and
    // ALIAS are optional.
    static const TableDecl table = ownedBy(u"PER_BANCOS", u"PER_BCO_ID", Personas(), {
        Integer(u"BCO_ID").references(u"BANCOS", u"BCO_ID"),
        Text(u"CBU", 22),
        Text(u"ALIAS", 30),
        Text(u"CTA_TIPO", 20),
        Text(u"NRO_CTA", 30),
        Flag(u"DEFECTO", u'N'),
        Text(u"MAIL", 100),
    });
    return table;
}

// A client (CLI_TIPO_ID 1) or member (2); its code is unique within its kind.
const TableDecl& Tables::Clientes()
{
    using namespace TableColumns;
    // The unique index covers type and code together: code 100 can belong to a client and to a
    // member, but a second client with 100 is refused. COD_CLI may be null, and nulls do not
    // collide in SQLite or, by default, in PostgreSQL, so rows without a code can coexist. PER_ID
    // has a plain index, so one person can be both client and member. CANAL_ID falls back to 1,
    // which must exist in its catalog.
    static const TableDecl table{u"CLIENTES", {
        Key(u"CLI_ID"),
        Integer(u"PER_ID").required().references(Personas()),
        Smallint(u"CLI_TIPO_ID").required().references(CliTipos()),
        Text(u"COD_CLI", 15),
        Text(u"NOM_FANTASIA", 110),
        Integer(u"PLAN_ID").references(Planes()),
        Smallint(u"ZONA_ID").references(Zonas()),
        Date(u"FEC_ALTA"),
        Smallint(u"CLI_GRP_ID").notNull().byDefault(1),
        Date(u"FEC_BAJA"),
        Integer(u"LN_CRED_ID"),
        Smallint(u"CLI_EST_ID").references(CliEstados()),
        Integer(u"USR_ALTA_ID"),
        Smallint(u"SUC_ID").references(Sucursales()),
        Smallint(u"CANAL_ID").notNull().byDefault(1).references(Canales()),
    }, {UniqueIndex(u"CLIENTES_COD", u"CLI_TIPO_ID, COD_CLI"), Index(u"CLIENTES_PER", u"PER_ID")}};
    return table;
}

const TableDecl& Tables::CliNotas()
{
    using namespace TableColumns;
    // A note needs both its moment and its text. FECHA keeps the time as well, so several notes of
    // one day can be put in order; FEC_NOTIF is only a day and may be empty.
    static const TableDecl table = ownedBy(u"CLI_NOTAS", u"CLI_NOTAS_ID", Clientes(), {
        DateTime(u"FECHA").required(),
        Memo(u"NOTA").required(),
        Smallint(u"AVI_PRI_ID").references(AvisosPrioridad()),
        Integer(u"USR_ID"),
        Date(u"FEC_NOTIF"),
    });
    return table;
}

// A guarantee of a client: a guarantor person, a surety or a vehicle.
const TableDecl& Tables::CliFianzas()
{
    using namespace TableColumns;
    // One table serves all kinds of guarantee, so the columns of each kind are nullable and a row
    // fills those of its own. NRO_FZA is unique over all clients, not per client, while rows
    // without a number do not collide. PER_ID is the guarantor and the owner is CLI_ID; the index
    // on PER_ID finds what a person guarantees. IMPORTE, FEC_VENC, TIPO, COLOR and VALOR reach
    // older databases in step 5.
    static const TableDecl table = ownedBy(u"CLI_FIANZAS", u"CLI_FZA_ID", Clientes(), {
        Integer(u"PER_ID").references(Personas()),
        Smallint(u"GTIA_TIPO_ID"),
        Smallint(u"FZA_GRP_ID").notNull().byDefault(1),
        Integer(u"NRO_FZA"),
        Date(u"FECHA_ALTA"),
        Date(u"FECHA_BAJA"),
        Text(u"VEH_MARCA", 40),
        Text(u"VEH_MODELO", 40),
        Text(u"VEH_DOMINIO", 10),
        Memo(u"NOTA"),
        // A surety's amount and due date, a vehicle's type, colour and value.
        Amount(u"IMPORTE"),
        Date(u"FEC_VENC"),
        Text(u"TIPO", 40),
        Text(u"COLOR", 30),
        Amount(u"VALOR"),
        // Added by the credit module's migration.
        Flag(u"ACTIVO", u'S'),
        Flag(u"NUEVO", u'N'),
        Smallint(u"ANIO"),
        Text(u"NRO_CHASIS", 30),
        Text(u"NRO_MOTOR", 30),
        Text(u"VIN", 30),
        Text(u"CODIA_NRO", 20),
    }, {TableColumns::Index(u"CLI_FIANZAS_OWNER", u"CLI_ID"), TableColumns::Index(u"CLI_FIANZAS_PER", u"PER_ID"),
        TableColumns::UniqueIndex(u"CLI_FIANZAS_NRO", u"NRO_FZA")});
    return table;
}

// A period of a client's plan; FEC_FIN Null is the open one. Periods of one
// client never overlap (the save checks it).
const TableDecl& Tables::CliPlanes()
{
    using namespace TableColumns;
    // The index starts with CLI_ID, so it replaces the default owner index and also yields a
    // client's periods in date order. It is not unique and does not stop two periods from meeting.
    // COD_CLI here is the code tied to the period and carries no uniqueness, unlike the one in
    // CLIENTES.
    static const TableDecl table = ownedBy(u"CLI_PLANES", u"CLI_PLAN_ID", Clientes(), {
        Integer(u"PLAN_ID").required().references(Planes()),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN"),
        Text(u"COD_CLI", 15),
        Text(u"NRO_RESOLUCION", 30),
        Memo(u"NOTA"),
        Flag(u"UPD_COD_CLI", u'N'),
    }, {TableColumns::Index(u"CLI_PLANES_CLI", u"CLI_ID, FEC_INI")});
    return table;
}

// The dated states of a client, next to the single CLI_EST_ID that CLIENTES keeps. A state needs a
// start, while FEC_FIN may be null. The two places are separate columns with no link in the
// schema, so code that changes one has to consider the other.
const TableDecl& Tables::CliEstadosHist()
{
    using namespace TableColumns;
    static const TableDecl table = ownedBy(u"CLI_EST_HIST", u"CLI_ESTADO_ID", Clientes(), {
        Smallint(u"CLI_EST_ID").required().references(CliEstados()),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN"),
        Memo(u"NOTA"),
    }, {TableColumns::Index(u"CLI_EST_HIST_CLI", u"CLI_ID, FEC_INI")});
    return table;
}

// The client's place in an agreement. CONV_ID is required but has no foreign key, so the database
// does not check that the agreement exists. Codes are kept in the child table CLI_CONV_COD, which
// allows one agreement row to have several.
const TableDecl& Tables::CliConvenios()
{
    using namespace TableColumns;
    static const TableDecl table = ownedBy(u"CLI_CONVENIOS", u"CLI_CONV_ID", Clientes(), {
        Integer(u"CONV_ID").required(),
        Smallint(u"CONV_CATEG_ID"),
        Date(u"FEC_ALTA"),
        Date(u"FEC_BAJA"),
        Flag(u"DEFECTO", u'N'),
        Text(u"CONV_DSCR", 100),
        Memo(u"NOTA"),
    });
    return table;
}

// The owner is a row of CLI_CONVENIOS, so the foreign key is CLI_CONV_ID and the client is reached
// through that table. An index list is passed, so the owner index is repeated in it. The index on
// COD_CONV is not unique: the same code can occur in two agreements, and a search by code alone
// may return more than one row.
const TableDecl& Tables::CliConvCod()
{
    using namespace TableColumns;
    // A member is found by its code in an agreement (a bank account key of
    // a debit, the key of a returned-payments line).
    static const TableDecl table = ownedBy(u"CLI_CONV_COD", u"CLI_CONV_COD_ID", CliConvenios(), {
        Integer(u"CONV_COD_ID").required(),
        Text(u"COD_CONV", 50).required(),
        Flag(u"DEFECTO", u'N'),
    }, {Index(u"CLI_CONV_COD_OWNER", u"CLI_CONV_ID"), Index(u"CLI_CONV_COD_CODIGO", u"COD_CONV")});
    return table;
}

const TableDecl& Tables::CliServicios()
{
    using namespace TableColumns;
    // Both ends of the period are required, so a service has no open end, unlike a plan in
    // CLI_PLANES. Discount and amount start at 0 and are never null, so they can be used in sums
    // without a null check. PER_ID names an optional person besides the owning client. TEXTO was
    // widened to 350 in step 13.
    static const TableDecl table = ownedBy(u"CLI_SERVICIOS", u"CLI_SERV_ID", Clientes(), {
        Integer(u"ART_ID").required(),
        Integer(u"CBTEDEF_ID"),
        Integer(u"CONV_ID"),
        Smallint(u"PERIODO_ID").notNull().byDefault(1),
        Bcd(u"PORC_DTO", 9, 4).notNull().byDefault(0),
        Amount(u"IMPORTE").notNull().byDefault(0),
        Integer(u"EXT_FUNC_ID"),
        Integer(u"LST_PR_ID"),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN").required(),
        Integer(u"PER_ID").references(Personas()),
        Text(u"TEXTO", 350),
        Flag(u"AUX", u'N'),
        // Added by the services module's migration.
        Text(u"NOTA", 100),
        Text(u"NRO_SERVICIO", 20),
        Smallint(u"VENC_DIA_CUSTOM"),
    }, {TableColumns::Index(u"CLI_SERVICIOS_OWNER", u"CLI_ID"), TableColumns::Index(u"CLI_SERVICIOS_PER", u"PER_ID")});
    return table;
}

// The sale conditions a client may use, one row each, with DEFECTO to mark the preferred one.
// COND_VTA_ID has no foreign key here.
const TableDecl& Tables::CliCondVta()
{
    using namespace TableColumns;
    static const TableDecl table = ownedBy(u"CLI_COND_VTA", u"CLI_CONDVTA_ID", Clientes(), {
        Integer(u"COND_VTA_ID").required(),
        Flag(u"DEFECTO", u'N'),
    });
    return table;
}

const TableDecl& Tables::CliCliClasif()
{
    using namespace TableColumns;
    // Links a client to nodes of the CLI_CLASIF tree. As a table of its own it lets a client have
    // several classifications, each of which must exist.
    static const TableDecl table = ownedBy(u"CLI_CLICLASIF", u"CLI_CLICLASIF_ID", Clientes(), {
        Integer(u"CLI_CLASIF_ID").required().references(CliClasif()),
    });
    return table;
}

// The client's user at an external service; the service needs the password
// itself, so it cannot be kept as a hash.
const TableDecl& Tables::CliServExt()
{
    using namespace TableColumns;
    // EMP_ID and the other columns are optional, so a row can be saved before its access data is
    // known. PSW is longer than a typed password because sealing lengthens the text; shortening it
    // would make PostgreSQL refuse long sealed values.
    static const TableDecl table = ownedBy(u"CLI_SERV_EXT", u"CLI_SERV_EXT_ID", Clientes(), {
        Integer(u"EMP_ID"),
        Text(u"URL", 255),
        Text(u"USUARIO", 60),
        Text(u"PSW", 400), // sealed: a password of up to 128 characters
        Memo(u"NOTA"),
    });
    return table;
}

// A benefit of a client, itself the owner of the dated rows in CLI_CLIBENEF_DET. The state is
// optional here and required there. PER_CAUSANTE_ID must be a person with a PERSONAS row when it
// is set; the two CAJA columns have no foreign key.
const TableDecl& Tables::CliCliBenef()
{
    using namespace TableColumns;
    static const TableDecl table = ownedBy(u"CLI_CLIBENEF", u"CLI_CLIBENEF_ID", Clientes(), {
        Smallint(u"CLI_BENEF_ID").required(),
        Smallint(u"CLI_BENEF_EST_ID"),
        Integer(u"PER_CAUSANTE_ID").references(Personas()),
        Flag(u"RECIPROCIDAD", u'N'),
        Integer(u"CAJA_OTORGANTE_ID"),
        Integer(u"CAJA_PARTICIPANTE_ID"),
        Memo(u"NOTA"),
    });
    return table;
}

const TableDecl& Tables::CliCliBenefDet()
{
    using namespace TableColumns;
    // The stretches of one benefit, owned through CLI_CLIBENEF_ID. File and resolution are kept
    // twice, once for the start (INI) and once for the end (FIN), so closing a stretch fills the
    // second set and leaves the first as it was.
    static const TableDecl table = ownedBy(u"CLI_CLIBENEF_DET", u"CLI_CLIBENEF_DET_ID", CliCliBenef(), {
        Smallint(u"CLI_BENEF_EST_ID").required(),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN"),
        Text(u"EXPED_NRO_INI", 30),
        Date(u"EXPED_FEC_INI"),
        Text(u"RESOL_NRO_INI", 30),
        Date(u"RESOL_FEC_INI"),
        Text(u"EXPED_NRO_FIN", 30),
        Date(u"EXPED_FEC_FIN"),
        Text(u"RESOL_NRO_FIN", 30),
        Date(u"RESOL_FEC_FIN"),
        Bcd(u"BENEF_PORC", 9, 2).notNull().byDefault(0),
        Memo(u"NOTA"),
    });
    return table;
}

const TableDecl& Tables::CliAdh()
{
    using namespace TableColumns;
    // PER_REL_ID is required and references PERSONAS, so an adherent needs a person record of its
    // own, unlike a relative in PER_PER. The owner index is listed by hand because a second one is
    // passed; that one answers the reverse question, to which clients a person is attached.
    static const TableDecl table = ownedBy(u"CLI_ADH", u"CLI_ADH_ID", Clientes(), {
        Integer(u"PER_REL_ID").required().references(Personas()),
        Smallint(u"CLI_ADHTIPO_ID").required(),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN"),
        Memo(u"NOTA"),
    }, {TableColumns::Index(u"CLI_ADH_OWNER", u"CLI_ID"), TableColumns::Index(u"CLI_ADH_PER", u"PER_REL_ID")});
    return table;
}

// The documents of one adherent with the period each covers. FEC_FIN may be null for a document
// without an end, while type and start are required.
const TableDecl& Tables::CliAdhDet()
{
    using namespace TableColumns;
    static const TableDecl table = ownedBy(u"CLI_ADH_DET", u"CLI_ADHDET_ID", CliAdh(), {
        Smallint(u"DOCUM_TIPO_ID").required().references(DocumTipos()),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN"),
        Memo(u"NOTA"),
    });
    return table;
}

// ALTA_CONEXION marks the connection that inserted the row, so that a
// session can be told which provider it inserted last.
const TableDecl& Tables::Proveedores()
{
    using namespace TableColumns;
    // COD_PROV is unique over all providers but may be null, and rows without a code do not
    // collide. The index on ALTA_CONEXION and PROV_ID groups the rows of a connection in key
    // order, so its newest provider is the highest PROV_ID of the group, found without a scan.
    static const TableDecl table{u"PROVEEDORES", {
        Key(u"PROV_ID"),
        Integer(u"PER_ID").required().references(Personas()),
        Text(u"COD_PROV", 15).unique(),
        Text(u"NOM_FANTASIA", 110),
        Date(u"FEC_BAJA"),
        Smallint(u"PROVTIPO_ID").references(ProvTipos()),
        Flag(u"REGISTRO_FISCAL", u'S'),
        Integer(u"USR_ALTA_ID"),
        Largeint(u"ALTA_CONEXION"),
    }, {Index(u"PROVEEDORES_PER", u"PER_ID"), Index(u"PROVEEDORES_CONEXION", u"ALTA_CONEXION, PROV_ID")}};
    return table;
}

const TableDecl& Tables::ProvRet()
{
    using namespace TableColumns;
    // The withholding has a required period, and the exemption has its own optional one, so an
    // exemption can cover just part of it. EXENCION_PORC starts at 0, meaning nothing is exempt.
    // NOTA reaches older databases in step 7.
    static const TableDecl table = ownedBy(u"PROV_RET", u"PROV_RET_ID", Proveedores(), {
        Integer(u"RET_ID").required(),
        Flag(u"ACTIVA", u'S'),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN").required(),
        Text(u"NRO_CERT_EXENCION", 30),
        Bcd(u"EXENCION_PORC", 9, 4).notNull().byDefault(0),
        Date(u"FEC_EXENCION_INI"),
        Date(u"FEC_EXENCION_FIN"),
        Text(u"NOTA", 255),
    });
    return table;
}

// A branch of a bank: a bank person has one row per branch.
const TableDecl& Tables::Bancos()
{
    using namespace TableColumns;
    // The unique index is on person and branch number: the same number can occur in two banks but
    // not twice in one. NRO_SUC may be null, and several branches without a number can coexist.
    // SUCURSAL, the branch's name, is required.
    static const TableDecl table{u"BANCOS", {
        Key(u"BCO_ID"),
        Integer(u"PER_ID").required().references(Personas()),
        Text(u"COD_BCO", 10),
        Text(u"NRO_SUC", 10),
        Text(u"SUCURSAL", 60).required(),
        Text(u"DOMICILIO", 100),
        Integer(u"LOC_ID").references(Localidades()),
        Date(u"FEC_BAJA"),
    }, {Index(u"BANCOS_PER", u"PER_ID"), UniqueIndex(u"BANCOS_SUC", u"PER_ID, NRO_SUC")}};
    return table;
}

// Marks a person as a company; the legal name and CUIT stay in PERSONAS and only the trade name is
// kept here. COD_EMP is unique when given. PER_ID is indexed but not unique.
const TableDecl& Tables::Empresas()
{
    using namespace TableColumns;
    static const TableDecl table{u"EMPRESAS", {
        Key(u"EMP_ID"),
        Integer(u"PER_ID").required().references(Personas()),
        Text(u"COD_EMP", 15).unique(),
        Text(u"NOM_FANTASIA", 110),
        Date(u"FEC_BAJA"),
    }, {Index(u"EMPRESAS_PER", u"PER_ID")}};
    return table;
}

const TableDecl& Tables::Personal()
{
    using namespace TableColumns;
    // LEGAJO is unique among staff when given and may be left null. PORC_COMISION is 0 unless set,
    // so a calculation never meets a null.
    static const TableDecl table{u"PERSONAL", {
        Key(u"PERSONAL_ID"),
        Integer(u"PER_ID").required().references(Personas()),
        Text(u"LEGAJO", 15).unique(),
        Bcd(u"PORC_COMISION", 9, 4).notNull().byDefault(0),
        Date(u"FEC_BAJA"),
    }, {Index(u"PERSONAL_PER", u"PER_ID")}};
    return table;
}

// The own company: one row.
const TableDecl& Tables::Sistema()
{
    using namespace TableColumns;
    // The key is set by the inserter, so code can look the row up by a known id. Legal name and
    // CUIT are read from the person that PER_ID references.
    static const TableDecl table{u"SISTEMA", {
        GivenKey(u"SISTEMA_ID", ftSmallint),
        Integer(u"PER_ID").required().references(Personas()),
        Text(u"NOM_FANTASIA", 110),
        Date(u"FEC_INI_ACTIV"),
        Text(u"NRO_IIBB", 20),
    }};
    return table;
}

// An account of an entity (BZO_ID, ID): a client's or provider's savings or current account.
const TableDecl& Tables::Cuentas()
{
    using namespace TableColumns;
    // BZO_ID says which kind of entity ID belongs to, so ID can have no foreign key and the
    // database does not check that the owner exists. Every lookup needs both values, as the same
    // ID can occur under two kinds. COD_CTA is unique within its account type. Balances and limits
    // are never null and start at 0, so a new account can enter sums at once.
    static const TableDecl table{u"CUENTAS", {
        Key(u"CTA_ID"),
        Smallint(u"BZO_ID").required(),
        Integer(u"ID").required(),
        Smallint(u"CTA_TIPO_ID").required(),
        Text(u"COD_CTA", 20),
        Text(u"CUENTA", 100).required(),
        Smallint(u"CTA_EST_ID").notNull().byDefault(1),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN"),
        Amount(u"SALDO_MIN").notNull().byDefault(0),
        Amount(u"SALDO_MAX").notNull().byDefault(0),
        Flag(u"ACTIVA", u'S'),
        Flag(u"DEFECTO", u'N'),
        Amount(u"SALDO_ACT").notNull().byDefault(0),
        Amount(u"LIMITE_MENSUAL").notNull().byDefault(0),
        Amount(u"IMP_CALIFICADO").notNull().byDefault(0),
        Text(u"NRO_CTA", 30),
        Integer(u"TASA_INT_ID"),
        Flag(u"OPERA_DESCUBIERTO", u'N'),
        Amount(u"IMP_DESCUBIERTO").notNull().byDefault(0),
        Date(u"FEC_HASTA_DESCUBIERTO"),
        Integer(u"TASA_INT_DESCUBIERTO_ID"),
        Flag(u"REQ_MATRIZ_RIESGO", u'N'),
        Memo(u"NOTA"),
    }, {Index(u"CUENTAS_OBJETO", u"BZO_ID, ID"), UniqueIndex(u"CUENTAS_COD", u"CTA_TIPO_ID, COD_CTA")}};
    return table;
}

const TableDecl& Tables::CtaMdas()
{
    using namespace TableColumns;
    // The unique index lets an account hold each currency once. It begins with CTA_ID, so it also
    // serves the lookup by owner and no separate owner index is needed.
    static const TableDecl table = ownedBy(u"CTA_MDAS", u"CTA_MDA_ID", Cuentas(), {
        Smallint(u"MDA_ID").required().references(Monedas()),
    }, {TableColumns::UniqueIndex(u"CTA_MDAS_MDA", u"CTA_ID, MDA_ID")});
    return table;
}

// The persons authorised on an account. The owner's column is CTA_ID, which leaves PER_ID free for
// the person. IMAGEN holds the signature as binary data, so lists that do not show it do better to
// leave it out of their SELECT.
const TableDecl& Tables::CtaPer()
{
    using namespace TableColumns;
    static const TableDecl table = ownedBy(u"CTA_PER", u"CTA_PER_ID", Cuentas(), {
        Integer(u"PER_ID").required().references(Personas()),
        Date(u"FEC_ALTA"),
        Date(u"FEC_BAJA"),
        Smallint(u"CTA_PER_CLASIF_ID"),
        Memo(u"NOTA"),
        Blob(u"IMAGEN"),
    });
    return table;
}

// A panel of a person view: SQL_TEXT is run through the read-only runner
// with :BZO_ID, :ID and :FECHA bound.
const TableDecl& Tables::PerView()
{
    using namespace TableColumns;
    // Panels are chosen by BZO_ID and sorted by NRO_ORDEN, the two columns of the index. All rows
    // start at order 1, so panels left at the default have no fixed order among themselves.
    // PANEL_INF_SQL_TEXT is optional and PANEL_INF_VISIBLE starts as N, so a row works with its
    // main query alone.
    static const TableDecl table{u"PER_VIEW", {
        Key(u"PER_VIEW_ID"),
        Smallint(u"BZO_ID").required(),
        Text(u"CAPTION", 60).required(),
        Memo(u"SQL_TEXT").required(),
        Smallint(u"NRO_ORDEN").notNull().byDefault(1),
        Smallint(u"PANEL_HEIGHT").notNull().byDefault(150),
        Smallint(u"NRO_COLUMNA").notNull().byDefault(1),
        Text(u"KEY_FIELD_VIEW", 30),
        Text(u"CUSTOM_GRID_FOOT", 255),
        Flag(u"PANEL_INF_VISIBLE", u'N'),
        Memo(u"PANEL_INF_SQL_TEXT"),
        Flag(u"VISIBLE", u'S'),
    }, {Index(u"PER_VIEW_BZO", u"BZO_ID, NRO_ORDEN")}};
    return table;
}

// Menu entries form a tree through PARENT_ID, where 0 needs no matching row because there is no
// foreign key. NRO_ORDEN sorts the entries under one parent. FRM_NAME and TAB_NAME may be null, so
// an entry can be a heading and nothing more.
const TableDecl& Tables::PerMenu()
{
    using namespace TableColumns;
    static const TableDecl table{u"PER_MENU", {
        Key(u"PER_MENU_ID"),
        Integer(u"PARENT_ID").notNull().byDefault(0),
        Smallint(u"NRO_ORDEN").notNull().byDefault(1),
        Text(u"FRM_NAME", 60),
        Text(u"TAB_NAME", 60),
        Text(u"CAPTION", 60).required(),
        Flag(u"VISIBLE", u'S'),
    }};
    return table;
}

// The last client code given in a voucher book to one client type.
const TableDecl& Tables::CliCodNumeradores()
{
    using namespace TableColumns;
    // The unique pair keeps one counter per book and client type; two rows for the same pair could
    // give out the same code twice. ULTIMO starts at 0, before any code is given, and reads 57
    // once 57 was the last one.
    static const TableDecl table{u"CLI_COD_NUMERADORES", {
        Key(u"CLI_COD_NUM_ID"),
        Integer(u"PLAN_TAL_ID").required(),
        Smallint(u"CLI_TIPO_ID").required(),
        Integer(u"ULTIMO").notNull().byDefault(0),
    }, {UniqueIndex(u"CLI_COD_NUMERADORES_TAL", u"PLAN_TAL_ID, CLI_TIPO_ID")}};
    return table;
}

const TableDecl& Tables::SyncQueue()
{
    using namespace TableColumns;
    // A queued change names its row by table and id without a foreign key, so an entry can outlast
    // the row, as a deletion needs. ENVIADO starts as N, which leaves new entries pending, and the
    // rising SYNC_ID gives the order in which they were queued.
    static const TableDecl table{u"SYNC_QUEUE", {
        Key(u"SYNC_ID"),
        Text(u"TABLA", 30).required(),
        Integer(u"ID").required(),
        Text(u"OPERACION", 1).required(),
        Smallint(u"TIPO").required(),
        DateTime(u"FEC_ALTA").required(),
        Integer(u"USR_ID"),
        Flag(u"ENVIADO", u'N'),
    }};
    return table;
}

// Only builds the steps and hands them over; nothing touches a database in this function. The
// steps hold pointers to the static declarations, which live until the program ends, so they
// remain valid after the return.
void AddPersonsMigrations(Migrations& migrations)
{
    using namespace Tables;
    MigrationStep schema;
    schema.version = 1;
    // Order matters: a table comes after those in the list that it references, as PostgreSQL
    // refuses a foreign key to a table that does not exist. BANCOS therefore precedes PER_BANCOS,
    // CLI_CONVENIOS precedes CLI_CONV_COD and CUENTAS precedes CTA_MDAS. The catalogs referenced
    // from outside the list, and NUMERADORES, must already be there.
    schema.tables = {
        &CliClasif(),   &ProvTipos(),    &Personas(),     &Bancos(),        &PerDom(),
        &PerTel(),      &PerMail(),      &PerHobby(),    &PerPer(),       &PerTrab(),       &PerDisc(),
        &PerEstud(),    &PerProf(),      &PerObSoc(),    &PerBancos(),    &Clientes(),      &CliNotas(),
        &CliFianzas(),  &CliPlanes(),    &CliEstadosHist(),   &CliConvenios(),  &CliConvCod(),
        &CliServicios(), &CliCondVta(),  &CliCliClasif(), &CliServExt(),  &CliCliBenef(),   &CliCliBenefDet(),
        &CliAdh(),      &CliAdhDet(),    &Proveedores(), &ProvRet(),      &Empresas(),      &Personal(),
        &Sistema(),     &Cuentas(),      &CtaMdas(),     &CtaPer(),       &PerView(),       &PerMenu(),
        &CliCodNumeradores(), &SyncQueue(),
    };
    // The counters of guarantee numbers and provider and company codes.
    schema.statements = {
        u"INSERT INTO NUMERADORES (NUMERADOR_ID, NUMERADOR) VALUES (10, 'CLI_FIANZAS')"_qs,
        u"INSERT INTO NUMERADORES (NUMERADOR_ID, NUMERADOR) VALUES (11, 'PROVEEDORES')"_qs,
        u"INSERT INTO NUMERADORES (NUMERADOR_ID, NUMERADOR) VALUES (12, 'EMPRESAS')"_qs,
    };
    // A step of its own, after the tables exist. The function is stored here, not called.
    MigrationStep demo;
    demo.version = 2;
    demo.code = InsertPersonsDemo;
    // Service passwords are kept sealed, longer than the clerk typed them;
    // SQLite does not hold text to its declared length.
    MigrationStep sealedPasswords;
    sealedPasswords.version = 3;
    // SQLite has no statement to change a column's type, so the ALTER runs on PostgreSQL alone. On
    // a database created with the present declaration the column is already 400 long and the
    // statement changes nothing.
    sealedPasswords.code = [](Database& database) {
        if (database.dialect().isPostgres())
            database.exec(u"ALTER TABLE CLI_SERV_EXT ALTER COLUMN PSW TYPE VARCHAR(400)"_qs);
    };
    MigrationStep menus;
    menus.version = 4;
    menus.code = InsertPersonMenuDemo;
    // The pair gives only table and column name; the type has to come from the declaration. A
    // column renamed there must be renamed here too.
    menus.addedColumns = {{&Tables::PerPer(), u"CUIT"_qs}};
    // Guarantees keep what their description shows.
    MigrationStep guaranteeDetails;
    guaranteeDetails.version = 5;
    // QString::fromUtf16 makes a QString from each name, so the step does not depend on the
    // temporary list of the loop.
    for (const char16_t* column : {u"IMPORTE", u"FEC_VENC", u"TIPO", u"COLOR", u"VALOR"})
        guaranteeDetails.addedColumns.append({&CliFianzas(), QString::fromUtf16(column)});
    // A relation keeps when, why and where it began and ended.
    MigrationStep relationSpan;
    relationSpan.version = 6;
    // These columns are all nullable in PER_PER, so relations saved earlier stay valid with no
    // dates, reasons or places.
    for (const char16_t* column : {u"FEC_ALTA", u"PRT_MOT_ALTA_ID", u"LOC_ALTA_ID", u"FEC_BAJA", u"PRT_MOT_BAJA_ID",
                                   u"LOC_BAJA_ID", u"NOTA"})
        relationSpan.addedColumns.append({&PerPer(), QString::fromUtf16(column)});
    // A job keeps where, what, how much and when; a provider's withholding a note.
    MigrationStep jobDetails;
    jobDetails.version = 7;
    for (const char16_t* column : {u"NOM_FANTASIA", u"REPARTICION", u"AREA", u"TELEFONO", u"ING_NETO", u"ING_BRUTO",
                                   u"FEC_INI", u"FEC_FIN", u"DEFECTO", u"NOTA"})
        jobDetails.addedColumns.append({&PerTrab(), QString::fromUtf16(column)});
    jobDetails.addedColumns.append({&ProvRet(), u"NOTA"_qs});
    // Carries the old entry date into the new start date, and so needs FEC_INI to exist by then.
    // Jobs that already have a start are left alone, and one without either date stays null, so
    // running it again changes nothing.
    jobDetails.statements = {u"UPDATE PER_TRAB SET FEC_INI = FEC_INGRESO WHERE FEC_INI IS NULL"_qs};
    // An account keeps a note; its authorised persons a note and their signature.
    MigrationStep accountNotes;
    accountNotes.version = 8;
    // Three nullable columns in two tables, so existing accounts and authorised persons need no
    // values filled in.
    accountNotes.addedColumns = {{&Cuentas(), u"NOTA"_qs}, {&CtaPer(), u"NOTA"_qs}, {&CtaPer(), u"IMAGEN"_qs}};
    // Databases made before the member tables took their present shape.
    MigrationStep memberTables;
    memberTables.version = 9;
    // Left to a function because the change concerns the shape of tables, which a list of added
    // columns cannot express.
    memberTables.code = UpgradeMemberTables;
    // A person's web address (a company's is where its services live).
    MigrationStep personWeb;
    personWeb.version = 10;
    personWeb.addedColumns = {{&Personas(), u"WEB"_qs}};
    MigrationStep clientVoucherDemo;
    clientVoucherDemo.version = 11;
    // Sample data again, in a later step than the first demo so that databases already past step 2
    // receive it as well.
    clientVoucherDemo.code = InsertClientVoucherDemo;
    // A person's start of activity and income-tax and social-security classes.
    MigrationStep taxData;
    taxData.version = 12;
    // All three are optional, so a person without them is one whose tax data was not entered. The
    // two class columns have no foreign key.
    for (const char16_t* column : {u"FEC_INI_ACTIV", u"IMPTO_GAN_CLASIF_ID", u"IMPTO_SS_CLASIF_ID"})
        taxData.addedColumns.append({&Personas(), QString::fromUtf16(column)});
    // A service's text is as long as the voucher line it becomes.
    MigrationStep serviceText;
    serviceText.version = 13;
    serviceText.code = [](Database& database) {
        // The same pattern as in step 3: only PostgreSQL enforces the declared length, so only
        // there must the column be widened before longer texts can be stored.
        if (database.dialect().isPostgres())
            database.exec(u"ALTER TABLE CLI_SERVICIOS ALTER COLUMN TEXTO TYPE VARCHAR(350)"_qs);
    };
    MigrationStep mendedMenus;
    mendedMenus.version = 14;
    // Works on the menu rows that step 4 inserted, so it has to keep a higher number. Databases
    // already past step 4 get the correction through this step, as a change to step 4 would not
    // reach them.
    mendedMenus.code = MendPersonMenuDemo;
    // A profession and a health insurer keep their period, which one is the
    // person's own, and a note; a profession also its professional body.
    MigrationStep periodsAndDefaults;
    periodsAndDefaults.version = 15;
    // Profession and insurer are listed separately because COLEGIO belongs to the profession
    // alone. DEFECTO is declared with the default N, so no existing row is marked as the person's
    // own.
    for (const char16_t* column : {u"COLEGIO", u"FEC_INI", u"FEC_FIN", u"DEFECTO", u"NOTA"})
        periodsAndDefaults.addedColumns.append({&PerProf(), QString::fromUtf16(column)});
    for (const char16_t* column : {u"FEC_INI", u"FEC_FIN", u"DEFECTO", u"NOTA"})
        periodsAndDefaults.addedColumns.append({&PerObSoc(), QString::fromUtf16(column)});
    // An address keeps its block and lot, the streets it lies between, its
    // municipality, its new postal code and remarks; a phone a note; a study
    // its period and a note.
    MigrationStep addressDetails;
    addressDetails.version = 16;
    // Three tables share this step, each with its own column list, since a pair names one table.
    // The columns are nullable, so older addresses, phones and studies remain as they were.
    for (const char16_t* column :
         {u"MANZANA", u"LOTE", u"ENTRE_CALLE", u"Y_CALLE", u"MUNICIPIO", u"CP_NEW", u"OBSERVACIONES"})
        addressDetails.addedColumns.append({&PerDom(), QString::fromUtf16(column)});
    addressDetails.addedColumns.append({&PerTel(), u"NOTA"_qs});
    for (const char16_t* column : {u"FEC_INI", u"FEC_FIN", u"NOTA"})
        addressDetails.addedColumns.append({&PerEstud(), QString::fromUtf16(column)});
    // The list runs from 1 to 16 in ascending order under the name persons. A later change belongs
    // in a new step 17 at the end: renumbering or altering a step that a database has already
    // passed would leave that database different from a new one.
    migrations.add(u"persons"_qs, {schema, demo, sealedPasswords, menus, guaranteeDetails, relationSpan, jobDetails,
                                   accountNotes, memberTables, personWeb, clientVoucherDemo, taxData, serviceText,
                                   mendedMenus, periodsAndDefaults, addressDetails});
}
