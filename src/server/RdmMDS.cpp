/*
 * Declares the datasets for stored functions, queries, file definitions and their links, and the
 * calls that run stored SQL. The functions in RdmMDSDetail each build one provider or serve one
 * call, and the constructor registers them. Calls() is the single table of numbers, names,
 * arguments, script declarations and handlers, and the constructor turns its rows into registered
 * calls. The handlers implemented here take SQL from an argument or from QUERYS, match its named
 * parameters, and execute it through ReadOnlyRunner.
 */
#include "server/RdmMDS.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "server/Database.h"
#include "common/Exceptions.h"
#include "server/ProviderColumns.h"
#include "server/ReadOnlyRunner.h"
#include "server/ScriptSchema.h"
#include "server/Session.h"
#include "server/TableDecl.h"
#include "server/files/FileFormatRules.h"
#include "server/files/FileSectionCalls.h"
#include "server/fiscal/WithholdingCalls.h"
#include "server/core/RecordSetQuery.h"
#include "server/persons/RelatedByAge.h"
#include "server/services/ServicePreviewMembers.h"
#include "server/treasury/TransferExport.h"

namespace RdmMDSDetail {

// Name of the session argument; args() puts it at the head of every argument list in Calls().
const QString Sid = u"SID"_qs;

// No filter is declared, so the dataset covers the whole function table, disabled functions
// included.
std::shared_ptr<ProviderDecl> extFunctionProvider()
{
    return ProviderBuilder(u"prExtFunction", Tables::ExtFunctions(), u"f")
        .take({u"EXT_FUNC_ID", u"FUNCION", u"DESCRIPCION", u"EVENTO_ID", u"ENABLED"})
        .build();
}

std::shared_ptr<ProviderDecl> objPublishedProvider()
{
    return ProviderBuilder(u"prObjPublished", Tables::ObjPublished(), u"o")
        .take({u"OBJ_PUB_ID", u"OBJ_TIPO", u"OBJ_NAME", u"OBJ_ALIAS"})
        .build();
}

// The object's own fields are shown, never written through the link.
std::shared_ptr<ProviderDecl> objFunctionsProvider()
{
    // The inner join leaves out a link whose published object does not exist. The rows are those
    // of one function, chosen by EXT_FUNC_ID.
    return ProviderBuilder(u"prObjFunctions", Tables::ExtFuncObj(), u"fo")
        .take({u"EXT_FUNC_OBJ_ID", u"EXT_FUNC_ID", u"OBJ_PUB_ID"})
        .join(u"JOIN OBJ_PUBLISHED o ON o.OBJ_PUB_ID = fo.OBJ_PUB_ID")
        .show(Tables::ObjPublished(), u"o", {u"OBJ_TIPO", u"OBJ_NAME", u"OBJ_ALIAS"})
        .where(u"fo.EXT_FUNC_ID = :EXT_FUNC_ID")
        .param(u"EXT_FUNC_ID")
        .build();
}

std::shared_ptr<ProviderDecl> queryProvider()
{
    return ProviderBuilder(u"prQuery", Tables::Querys(), u"q")
        .take({u"QRY_ID", u"QRY_DSCR", u"QRY_SQL", u"ACTIVO", u"QRY_CATEG_ID", u"NOTA"})
        .where(u"q.QRY_ID = :QRY_ID")
        .param(u"QRY_ID")
        // Files and record sets run the statement later; one without text would fail only then.
        .beforeUpdateRecord([](ApplyRow& row) {
            // Text made only of spaces or line breaks counts as empty. A delete is let through,
            // since it leaves no statement to run.
            if (row.kind != ApplyKind::Delete && row.current(u"QRY_SQL"_qs).toString().trimmed().isEmpty())
                throw Exception(u"Debe completar la consulta SQL."_qs);
        })
        .build();
}

// Returns the unfinished builder so that each caller can complete it: archivoProvider nests it as
// a detail, while archSecByFileProvider adds a filter of its own. The left join keeps sections
// that have no query yet.
ProviderBuilder archSecProvider(QStringView name)
{
    ProviderBuilder provider(name, Tables::ArchSec(), u"s");
    provider.take({u"ARCHSEC_ID", u"ARCH_ID", u"SEC_NAME", u"DELIMITADOR", u"ORDEN", u"QRY_ID", u"LINEA_INI_DATOS",
                   u"SEARCH_FIELD", u"SEARCH_FIELD_POS", u"SEARCH_FIELD_MASK", u"SEARCH_FIELD_2", u"SEARCH_FIELD_2_POS",
                   u"SEARCH_FIELD_2_MASK", u"MONTO_IMPUT_POS", u"MONTO_IMPUT_DEC", u"MONTO_IMPUT_DEC_SEP",
                   u"MONTO_IMPUT_MASK", u"COD_ACEPTADO", u"COD_ACEPTADO_POS", u"COD_ACEPTADO_MASK", u"SAVE_HEADERS"});
    // The query's name is shown beside its number, never written through the section.
    provider.join(u"LEFT JOIN QUERYS q ON q.QRY_ID = s.QRY_ID").show(Tables::Querys(), u"q", {u"QRY_DSCR"});
    return provider;
}

std::shared_ptr<ProviderDecl> archivoProvider()
{
    // The sections hang from the file by ARCH_ID on both sides, so the nested provider needs no
    // filter. CheckStoredFileFormats is an afterApply step because it has to look at the file and
    // its sections once the whole save is written, not row by row.
    return ProviderBuilder(u"prArchivo", Tables::Archivos(), u"a")
        .take({u"ARCH_ID", u"ARCH_DSCR", u"ARCH_TIPO_ID", u"NOTA", u"ACTIVO"})
        .where(u"a.ARCH_ID = :ARCH_ID")
        .param(u"ARCH_ID")
        .detail(u"qrArchSec", archSecProvider(u"prArchivoSec").build(), {u"ARCH_ID"}, {u"ARCH_ID"})
        .afterApply(CheckStoredFileFormats)
        .build();
}

std::shared_ptr<ProviderDecl> archSecByFileProvider()
{
    // The same section columns as the detail of prArchivo, but opened on their own, so the file
    // must be given as a parameter.
    return archSecProvider(u"prArch_Sec").where(u"s.ARCH_ID = :ARCH_ID").param(u"ARCH_ID").build();
}

// The files linked to an owner (an agreement, a bank account) through
// table, shown with the file's description and type.
ProviderBuilder fileLinkProvider(QStringView name, const TableDecl& table, QStringView owner, QStringView where)
{
    // The alias c is fixed here, and the where text passed by callers has to use it.
    ProviderBuilder provider(name, table, u"c");
    // The key column comes from the table declaration, so one function serves link tables whose
    // keys have different names. The owner doubles as column and parameter name: it must exist in
    // the table and appear in where as a placeholder. A link needs its file (inner join), but a
    // file without a type is still listed (left join).
    provider.take({table.keyColumn().name, owner, u"ARCH_ID", u"ARCH_CLASIF_ID", u"ARCH_NAME"})
        .join(u"JOIN ARCHIVOS a ON a.ARCH_ID = c.ARCH_ID LEFT JOIN ARCH_TIPO t ON t.ARCH_TIPO_ID = a.ARCH_TIPO_ID")
        .show(Tables::Archivos(), u"a", {u"ARCH_DSCR"})
        .show(Tables::ArchTipo(), u"t", {u"COD_TIPO", u"TIPO"})
        .where(where)
        .param(owner);
    return provider;
}

std::shared_ptr<ProviderDecl> convArchProvider()
{
    return fileLinkProvider(u"prConv_Arch", Tables::ConvArch(), u"CONV_ID", u"c.CONV_ID = :CONV_ID").build();
}

// A bank account's files of one class (input or output).
std::shared_ptr<ProviderDecl> ctaConvArchProvider()
{
    // The filter has two placeholders. fileLinkProvider declares CTA_ID, as the owner, and the
    // class has to be declared here as a second parameter.
    return fileLinkProvider(u"prCtaConvArch", Tables::CtaConvArch(), u"CTA_ID",
                            u"c.CTA_ID = :CTA_ID AND c.ARCH_CLASIF_ID = :ARCH_CLASIF_ID")
        .param(u"ARCH_CLASIF_ID")
        .build();
}

// The articles of the credit lines that use one article, each with the
// text of its formula (shown, never written through the article).
std::shared_ptr<ProviderDecl> lineaArtProvider()
{
    // Articles without a formula stay in the list thanks to the left join. The last take adds the
    // ENABLED of the credit-line article itself, not the column of the same name in EXT_FUNCTIONS.
    return ProviderBuilder(u"prLineaArt", Tables::LineaArt(), u"l")
        .take({u"LN_ART_ID", u"LN_CRED_ID", u"ART_ID", u"ART_ACCION_ID", u"CBTEDEF_ID", u"REQUERIDO", u"EXT_FUNC_ID"})
        .join(u"LEFT JOIN EXT_FUNCTIONS f ON f.EXT_FUNC_ID = l.EXT_FUNC_ID")
        .show(Tables::ExtFunctions(), u"f", {u"FUNCION"})
        .take({u"ENABLED"})
        .where(u"l.ART_ID = :ART_ID")
        .param(u"ART_ID")
        .build();
}

// The preview of a services import, every column as the import fills it.
std::shared_ptr<ProviderDecl> cliServPreviewProvider()
{
    // Only the preview rows of the client given in CLI_ID are read.
    return ProviderBuilder(u"prCliServPreview", Tables::CliServPreview(), u"p")
        .take({u"AUX_ID", u"SELEC", u"SELECTABLE", u"CLI_ID", u"COD_CLI", u"RZ_SOC", u"IMPORTE", u"FEC_ALTA",
               u"FEC_BAJA", u"NRO_DOC", u"CUIT", u"FEC_NAC", u"DOMICILIO", u"LOCALIDAD", u"PROVINCIA", u"NRO_TEL",
               u"MAIL", u"CATEGORIA", u"CLI_ESTADO", u"SUCURSAL", u"CBTE_ID"})
        .where(u"p.CLI_ID = :CLI_ID")
        .param(u"CLI_ID")
        .build();
}

// The first column of the stored SELECT; Unassigned when the text is empty
// or gives no row. A ParamInt other than NoParamInt goes to the text's one
// named parameter.
Variant storedSqlScalar(CallContext& context)
{
    const QString sql = context.arguments[1].toString();
    // Blank text is not an error here: the unassigned result lets GetSqlAsInteger and
    // GetSqlAsCurrency answer with their zero value.
    if (sql.trimmed().isEmpty())
        return Variant();
    const Variant& paramInt = context.arguments[2];
    QHash<QString, Variant> parameters;
    // Zero and other negative numbers are real values and are passed on; only -999, empty or null
    // mean that no parameter was given. A formula therefore cannot pass -999 itself as a value.
    if (!paramInt.isEmptyOrNull() && paramInt.toInt() != RdmMDS::NoParamInt) {
        const QStringList names = ReadOnlyRunner::parameterNames(sql);
        // The value arrives without a name, so it can only be matched when the text has exactly
        // one parameter. With ParamInt 45 and a text whose only parameter is :CLI_ID, the map
        // becomes CLI_ID = 45; a text with none or with two is refused.
        if (names.size() != 1)
            throw EDatabaseError(
                u"La consulta debe tener un único parámetro para recibir el valor %1; tiene %2."_qs.arg(
                    paramInt.toInt())
                    .arg(names.size()));
        parameters.insert(names.first(), paramInt.toInt());
    }
    // The text may come from a stored formula, so it goes through the read-only runner and not
    // directly to the database as the fixed queries of this module do.
    ReadOnlyRunner runner(context.database);
    return runner.scalar(sql, parameters);
}

// 13: the rows (CONCEPTO, VALOR, COLOR) the stored query of QRY_ID gives
// for an account at a date; the query names them :CTA_ID and :FECHA.
Variant ctaInfoData(CallContext& context)
{
    // The call table names these arguments ID1, ID2 and Fecha; they are read here as the query,
    // the account and the date.
    const int queryId = context.arguments[1].toInt();
    const QVariant sql = context.database.scalar(u"SELECT QRY_SQL FROM QUERYS WHERE QRY_ID = ?"_qs, {queryId});
    // A missing query, a null text and a blank one all end in the same error. Unlike
    // storedSqlScalar, which accepts blank text, this call has no rows to show without a
    // statement.
    if (!sql.isValid() || sql.toString().trimmed().isEmpty())
        throw Exception(u"La consulta %1 no existe o no tiene texto."_qs.arg(queryId));
    QHash<QString, Variant> parameters;
    // Only parameters that the text really names are filled in, so a query may use the account,
    // the date, both or neither. The names are compared without regard to case.
    const QStringList names = ReadOnlyRunner::parameterNames(sql.toString());
    if (names.contains(u"CTA_ID"_qs, Qt::CaseInsensitive))
        parameters.insert(u"CTA_ID"_qs, context.arguments[2].toInt());
    // An empty date means today, taken from the server's clock.
    if (names.contains(u"FECHA"_qs, Qt::CaseInsensitive))
        parameters.insert(u"FECHA"_qs, context.arguments[3].isEmptyOrNull() ? Variant(TDateTime::today())
                                                                           : Variant(context.arguments[3].toDateTime()));
    ReadOnlyRunner runner(context.database);
    // The selected rows are packed into a single Variant, because a call returns one value.
    return Variant(ReadOnlyRowsPacket(runner.select(sql.toString(), parameters)));
}

// Prepends the session id: args({QRY_ID, CBTE_ID}) gives SID, QRY_ID, CBTE_ID. Handlers therefore
// find their first own argument at index 1.
QStringList args(std::initializer_list<QString> names)
{
    QStringList list{Sid};
    list.append(QStringList(names));
    return list;
}

} // namespace RdmMDSDetail

// The list is built on the first use and the same object is returned afterwards. Each row gives
// number, name, arguments, script declaration, method and, only for number 12, a write right.
// Argument order must match the indexes the handler reads. The -999 written in the declarations of
// calls 5 and 6 repeats NoParamInt as text, so changing one without the other would make an
// omitted parameter look like a real value.
const QList<RdmMDSCall>& RdmMDS::Calls()
{
    using RdmMDSDetail::args;
    // The calls over vouchers, persons, withholdings, accounts and transfers
    // land with the subsystems that own those tables, each by giving its row
    // a method.
    static const QList<RdmMDSCall> calls{
        {1, u"GetArchSecDataCbte"_qs, args({u"QRY_ID"_qs, u"CBTE_ID"_qs}), {}, &FileSectionCalls::GetArchSecDataCbte},
        {2, u"GetConvIDByCbte"_qs, args({u"CBTE_ID"_qs}), {}, &FileSectionCalls::GetConvIDByCbte},
        {3, u"GetArchSecDataPeriodo"_qs, args({u"QRY_ID"_qs, u"FecIni"_qs, u"FecFin"_qs}), {},
         &FileSectionCalls::GetArchSecDataPeriodo},
        {4, u"GetCountPerRelByRangoEdad"_qs,
         args({u"PerID"_qs, u"EdadDesde"_qs, u"EdadHasta"_qs, u"Fecha"_qs, u"PerRelTipoID"_qs, u"PerPer"_qs}),
         u"function GetCountPerRelByRangoEdad(PerID, EdadDesde, EdadHasta: Integer; Fecha: TDateTime; "
         "PerRelTipoID: Integer= -1): Integer"_qs,
         &GetCountPerRelByRangoEdad},
        {5, u"GetSqlAsInteger"_qs, args({u"SqlTxt"_qs, u"ParamInt"_qs}),
         u"function GetSqlAsInteger(const SqlTxt: string; ParamInt: Integer = -999): Integer"_qs,
         &RdmMDS::GetSqlAsInteger},
        {6, u"GetSqlAsCurrency"_qs, args({u"SqlTxt"_qs, u"ParamInt"_qs}),
         u"function GetSqlAsCurrency(const SqlTxt: string; ParamInt: Integer = -999): Currency"_qs,
         &RdmMDS::GetSqlAsCurrency},
        {7, u"GetRetEscalaData"_qs, args({u"RetTipoID"_qs, u"Fecha"_qs, u"BaseImponible"_qs}),
         u"function GetRetEscalaData(RetTipoID: Integer; Fecha: TDateTime; BaseImponible: Currency): Variant"_qs,
         &WithholdingCalls::GetRetEscalaData},
        {8, u"GetArchSecDataCta"_qs, args({u"QRY_ID"_qs, u"CTA_ID"_qs, u"FecIni"_qs, u"FecFin"_qs}), {},
         &FileSectionCalls::GetArchSecDataCta},
        {9, u"GetRetAntPeriodo"_qs, args({u"BzoID"_qs, u"ID"_qs, u"RetID"_qs, u"FecIni"_qs, u"FecFin"_qs}),
         u"function GetRetAntPeriodo(BzoID, ID, RetID: Integer; FecIni, FecFin: TDateTime): Currency"_qs,
         &WithholdingCalls::GetRetAntPeriodo},
        {10, u"GetRetPagosPeriodo"_qs, args({u"BzoID"_qs, u"ID"_qs, u"RetID"_qs, u"FecIni"_qs, u"FecFin"_qs}),
         u"function GetRetPagosPeriodo(BzoID, ID, RetID: Integer; FecIni, FecFin: TDateTime): Currency"_qs,
         &WithholdingCalls::GetRetPagosPeriodo},
        {11, u"GetArchSecDataCbteDef"_qs, args({u"QRY_ID"_qs, u"CBTEDEF_ID"_qs, u"FecIni"_qs, u"FecFin"_qs}), {},
         &FileSectionCalls::GetArchSecDataCbteDef},
        {12, u"SetValTrfsExportable"_qs, args({u"ValTrfIDs"_qs, u"Exportable"_qs}), {}, &SetValTrfsExportable,
         WriteRight::groupsCheckedByCall({TransferReenablingGroup})},
        {13, u"GetCtaInfoData"_qs, args({u"ID1"_qs, u"ID2"_qs, u"Fecha"_qs}), {}, &RdmMDSDetail::ctaInfoData},
        {14, u"GetCliServPreviewSocios"_qs, args({u"Clave"_qs, u"Valores"_qs}), {}, &GetCliServPreviewSocios},
    };
    return calls;
}

RdmMDS::RdmMDS() : ServerModule(u"rdmMDS"_qs)
{
    using namespace RdmMDSDetail;
    // The second argument restricts the provider to the administrator groups. It is repeated on
    // each line, so a provider added without it gets no such restriction, as with
    // ServicePreviewMembersProvider below.
    addProvider(extFunctionProvider(), AdministratorGroups);
    addProvider(objPublishedProvider(), AdministratorGroups);
    addProvider(objFunctionsProvider(), AdministratorGroups);
    addProvider(queryProvider(), AdministratorGroups);
    addProvider(archivoProvider(), AdministratorGroups);
    addProvider(archSecByFileProvider(), AdministratorGroups);
    addProvider(convArchProvider(), AdministratorGroups);
    addProvider(ctaConvArchProvider(), AdministratorGroups);
    addProvider(lineaArtProvider(), AdministratorGroups);
    addProvider(cliServPreviewProvider(), AdministratorGroups);
    addProvider(ServicePreviewMembersProvider());
    // A row without a method is skipped here but still appears in Calls().
    // CallSession::FirstArgument relies on args() having put the session id first in every row.
    for (const RdmMDSCall& call : Calls())
        if (call.method)
            addCall({call.number, call.name, call.arguments, CallSession::FirstArgument, -1, call.method, call.right});
}

Variant RdmMDS::GetSqlAsInteger(CallContext& context)
{
    const Variant value = RdmMDSDetail::storedSqlScalar(context);
    // No row, a null column and blank SQL all become 0, so a formula cannot tell them from a query
    // that really yields zero.
    if (value.isEmptyOrNull())
        return 0;
    return value.toInt();
}

// Shares storedSqlScalar with GetSqlAsInteger, so blank text and ParamInt follow the same rules;
// only the conversion of the result differs.
Variant RdmMDS::GetSqlAsCurrency(CallContext& context)
{
    const Variant value = RdmMDSDetail::storedSqlScalar(context);
    // A default Currency keeps the result in the type that the script declaration promises, even
    // when the query gives nothing.
    if (value.isEmptyOrNull())
        return Currency();
    return value.toCurrency();
}
