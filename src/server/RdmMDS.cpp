#include "server/RdmMDS.h"

#include "common/Currency.h"
#include "server/Database.h"
#include "common/Exceptions.h"
#include "server/ProviderColumns.h"
#include "server/ReadOnlyRunner.h"
#include "server/Session.h"

#include <tuple>

namespace RdmMDSDetail {

const QString Sid = u"SID"_qs;

using namespace ProviderColumns;

// A provider over one table whose first column is the key the database assigns.
std::shared_ptr<ProviderDecl> tableProvider(const QString& name, const QString& table, const QString& alias,
                                            const QList<ProviderColumn>& columns)
{
    auto provider = std::make_shared<ProviderDecl>();
    provider->name = name;
    provider->from = table + u' ' + alias;
    provider->updateTable = table;
    provider->columns = columns;
    provider->columns[0].key = true;
    provider->columns[0].generated = true;
    return provider;
}

std::shared_ptr<ProviderDecl> extFunctionProvider()
{
    const QString t = u"EXT_FUNCTIONS"_qs;
    return tableProvider(u"prExtFunction"_qs, t, u"f"_qs,
                         {column(u"EXT_FUNC_ID"_qs, u"f.EXT_FUNC_ID"_qs, t, ftInteger),
                          column(u"FUNCION"_qs, u"f.FUNCION"_qs, t, ftMemo),
                          requiredColumn(column(u"DESCRIPCION"_qs, u"f.DESCRIPCION"_qs, t, ftString, 100)),
                          column(u"EVENTO_ID"_qs, u"f.EVENTO_ID"_qs, t, ftInteger),
                          column(u"ENABLED"_qs, u"f.ENABLED"_qs, t, ftString, 1)});
}

QList<ProviderColumn> publishedObjectColumns(const QString& alias, const QString& table)
{
    return {column(u"OBJ_PUB_ID"_qs, alias + u".OBJ_PUB_ID"_qs, table, ftInteger),
            column(u"OBJ_TIPO"_qs, alias + u".OBJ_TIPO"_qs, table, ftInteger),
            requiredColumn(column(u"OBJ_NAME"_qs, alias + u".OBJ_NAME"_qs, table, ftString, 60)),
            column(u"OBJ_ALIAS"_qs, alias + u".OBJ_ALIAS"_qs, table, ftString, 60)};
}

std::shared_ptr<ProviderDecl> objPublishedProvider()
{
    return tableProvider(u"prObjPublished"_qs, u"OBJ_PUBLISHED"_qs, u"o"_qs,
                         publishedObjectColumns(u"o"_qs, u"OBJ_PUBLISHED"_qs));
}

std::shared_ptr<ProviderDecl> objFunctionsProvider()
{
    const QString t = u"EXT_FUNC_OBJ"_qs;
    QList<ProviderColumn> columns{column(u"EXT_FUNC_OBJ_ID"_qs, u"fo.EXT_FUNC_OBJ_ID"_qs, t, ftInteger),
                                  requiredColumn(column(u"EXT_FUNC_ID"_qs, u"fo.EXT_FUNC_ID"_qs, t, ftInteger))};
    // The object's own fields are shown, never written through the link.
    for (ProviderColumn object : publishedObjectColumns(u"o"_qs, QString())) {
        object.required = false;
        if (object.name == u"OBJ_PUB_ID") {
            object.expression = u"fo.OBJ_PUB_ID"_qs;
            object.table = t;
            object.required = true;
        }
        columns.append(object);
    }
    auto provider = tableProvider(u"prObjFunctions"_qs, t, u"fo"_qs, columns);
    provider->from = u"EXT_FUNC_OBJ fo JOIN OBJ_PUBLISHED o ON o.OBJ_PUB_ID = fo.OBJ_PUB_ID"_qs;
    provider->where = u"fo.EXT_FUNC_ID = :EXT_FUNC_ID"_qs;
    provider->params = {{u"EXT_FUNC_ID"_qs, ftInteger}};
    return provider;
}

std::shared_ptr<ProviderDecl> queryProvider()
{
    const QString t = u"QUERYS"_qs;
    auto provider = tableProvider(u"prQuery"_qs, t, u"q"_qs,
                                  {column(u"QRY_ID"_qs, u"q.QRY_ID"_qs, t, ftInteger),
                                   requiredColumn(column(u"QRY_DSCR"_qs, u"q.QRY_DSCR"_qs, t, ftString, 100)),
                                   column(u"QRY_SQL"_qs, u"q.QRY_SQL"_qs, t, ftMemo),
                                   column(u"ACTIVO"_qs, u"q.ACTIVO"_qs, t, ftString, 1),
                                   column(u"QRY_CATEG_ID"_qs, u"q.QRY_CATEG_ID"_qs, t, ftInteger),
                                   column(u"NOTA"_qs, u"q.NOTA"_qs, t, ftMemo)});
    provider->where = u"q.QRY_ID = :QRY_ID"_qs;
    provider->params = {{u"QRY_ID"_qs, ftInteger}};
    return provider;
}

std::shared_ptr<ProviderDecl> archSecProvider(const QString& name)
{
    const QString t = u"ARCH_SEC"_qs;
    QList<ProviderColumn> columns{column(u"ARCHSEC_ID"_qs, u"s.ARCHSEC_ID"_qs, t, ftInteger),
                                  requiredColumn(column(u"ARCH_ID"_qs, u"s.ARCH_ID"_qs, t, ftInteger)),
                                  requiredColumn(column(u"SEC_NAME"_qs, u"s.SEC_NAME"_qs, t, ftString, 60)),
                                  requiredColumn(column(u"DELIMITADOR"_qs, u"s.DELIMITADOR"_qs, t, ftString, 1)),
                                  requiredColumn(column(u"ORDEN"_qs, u"s.ORDEN"_qs, t, ftInteger)),
                                  column(u"QRY_ID"_qs, u"s.QRY_ID"_qs, t, ftInteger),
                                  column(u"LINEA_INI_DATOS"_qs, u"s.LINEA_INI_DATOS"_qs, t, ftInteger)};
    const std::pair<const char16_t*, int> texts[] = {
        {u"SEARCH_FIELD", 60},        {u"SEARCH_FIELD_POS", 20},   {u"SEARCH_FIELD_MASK", 60},
        {u"SEARCH_FIELD_2", 60},      {u"SEARCH_FIELD_2_POS", 20}, {u"SEARCH_FIELD_2_MASK", 60},
        {u"MONTO_IMPUT_POS", 20},     {u"MONTO_IMPUT_DEC", 0},     {u"MONTO_IMPUT_DEC_SEP", 1},
        {u"MONTO_IMPUT_MASK", 60},    {u"COD_ACEPTADO", 60},       {u"COD_ACEPTADO_POS", 20},
        {u"COD_ACEPTADO_MASK", 60},   {u"SAVE_HEADERS", 1},
    };
    for (const auto& [field, size] : texts) {
        const QString fieldName = QString::fromUtf16(field);
        columns.append(column(fieldName, u"s."_qs + fieldName, t, size == 0 ? ftInteger : ftString, size));
    }
    return tableProvider(name, t, u"s"_qs, columns);
}

std::shared_ptr<ProviderDecl> archivoProvider()
{
    const QString t = u"ARCHIVOS"_qs;
    auto provider = tableProvider(u"prArchivo"_qs, t, u"a"_qs,
                                  {column(u"ARCH_ID"_qs, u"a.ARCH_ID"_qs, t, ftInteger),
                                   requiredColumn(column(u"ARCH_DSCR"_qs, u"a.ARCH_DSCR"_qs, t, ftString, 100)),
                                   column(u"ARCH_TIPO_ID"_qs, u"a.ARCH_TIPO_ID"_qs, t, ftInteger),
                                   column(u"NOTA"_qs, u"a.NOTA"_qs, t, ftMemo),
                                   column(u"ACTIVO"_qs, u"a.ACTIVO"_qs, t, ftString, 1)});
    provider->where = u"a.ARCH_ID = :ARCH_ID"_qs;
    provider->params = {{u"ARCH_ID"_qs, ftInteger}};
    provider->details = {{u"qrArchSec"_qs, archSecProvider(u"prArchivoSec"_qs), {u"ARCH_ID"_qs}, {u"ARCH_ID"_qs}}};
    return provider;
}

std::shared_ptr<ProviderDecl> archSecByFileProvider()
{
    auto provider = archSecProvider(u"prArch_Sec"_qs);
    provider->where = u"s.ARCH_ID = :ARCH_ID"_qs;
    provider->params = {{u"ARCH_ID"_qs, ftInteger}};
    return provider;
}

// The files linked to an owner (an agreement, a bank account) through
// table, shown with the file's description and type.
std::shared_ptr<ProviderDecl> fileLinkProvider(const QString& name, const QString& table, const QString& keyName,
                                               const QString& ownerName)
{
    auto provider = tableProvider(name, table, u"c"_qs,
                                  {column(keyName, u"c."_qs + keyName, table, ftInteger),
                                   requiredColumn(column(ownerName, u"c."_qs + ownerName, table, ftInteger)),
                                   requiredColumn(column(u"ARCH_ID"_qs, u"c.ARCH_ID"_qs, table, ftInteger)),
                                   column(u"ARCH_CLASIF_ID"_qs, u"c.ARCH_CLASIF_ID"_qs, table, ftInteger),
                                   column(u"ARCH_NAME"_qs, u"c.ARCH_NAME"_qs, table, ftString, 100),
                                   column(u"ARCH_DSCR"_qs, u"a.ARCH_DSCR"_qs, QString(), ftString, 100),
                                   column(u"COD_TIPO"_qs, u"t.COD_TIPO"_qs, QString(), ftString, 10),
                                   column(u"TIPO"_qs, u"t.TIPO"_qs, QString(), ftString, 60)});
    provider->from = table + u" c JOIN ARCHIVOS a ON a.ARCH_ID = c.ARCH_ID "
                             "LEFT JOIN ARCH_TIPO t ON t.ARCH_TIPO_ID = a.ARCH_TIPO_ID"_qs;
    provider->where = u"c."_qs + ownerName + u" = :"_qs + ownerName;
    provider->params = {{ownerName, ftInteger}};
    return provider;
}

std::shared_ptr<ProviderDecl> convArchProvider()
{
    return fileLinkProvider(u"prConv_Arch"_qs, u"CONV_ARCH"_qs, u"CONVARCH_ID"_qs, u"CONV_ID"_qs);
}

// A bank account's files of one class (input or output).
std::shared_ptr<ProviderDecl> ctaConvArchProvider()
{
    auto provider = fileLinkProvider(u"prCtaConvArch"_qs, u"CTA_CONV_ARCH"_qs, u"CTACONVARCH_ID"_qs, u"CTA_ID"_qs);
    provider->where += u" AND c.ARCH_CLASIF_ID = :ARCH_CLASIF_ID"_qs;
    provider->params.append({u"ARCH_CLASIF_ID"_qs, ftInteger});
    return provider;
}

// The articles of the credit lines that use one article, each with the
// text of its formula (shown, never written through the article).
std::shared_ptr<ProviderDecl> lineaArtProvider()
{
    const QString t = u"LINEA_ART"_qs;
    auto provider = tableProvider(u"prLineaArt"_qs, t, u"l"_qs,
                                  {column(u"LN_ART_ID"_qs, u"l.LN_ART_ID"_qs, t, ftInteger),
                                   requiredColumn(column(u"LN_CRED_ID"_qs, u"l.LN_CRED_ID"_qs, t, ftInteger)),
                                   requiredColumn(column(u"ART_ID"_qs, u"l.ART_ID"_qs, t, ftInteger)),
                                   column(u"ART_ACCION_ID"_qs, u"l.ART_ACCION_ID"_qs, t, ftInteger),
                                   column(u"CBTEDEF_ID"_qs, u"l.CBTEDEF_ID"_qs, t, ftInteger),
                                   column(u"REQUERIDO"_qs, u"l.REQUERIDO"_qs, t, ftString, 1),
                                   column(u"EXT_FUNC_ID"_qs, u"l.EXT_FUNC_ID"_qs, t, ftInteger),
                                   column(u"FUNCION"_qs, u"f.FUNCION"_qs, QString(), ftMemo),
                                   column(u"ENABLED"_qs, u"l.ENABLED"_qs, t, ftString, 1)});
    provider->from = u"LINEA_ART l LEFT JOIN EXT_FUNCTIONS f ON f.EXT_FUNC_ID = l.EXT_FUNC_ID"_qs;
    provider->where = u"l.ART_ID = :ART_ID"_qs;
    provider->params = {{u"ART_ID"_qs, ftInteger}};
    return provider;
}

// The preview of a services import: the import numbers its rows (AUX_ID)
// and fills every column on the client.
std::shared_ptr<ProviderDecl> cliServPreviewProvider()
{
    const QString t = u"CLI_SERV_PREVIEW"_qs;
    QList<ProviderColumn> columns{column(u"AUX_ID"_qs, u"p.AUX_ID"_qs, t, ftInteger),
                                  column(u"SELEC"_qs, u"p.SELEC"_qs, t, ftString, 1),
                                  column(u"SELECTABLE"_qs, u"p.SELECTABLE"_qs, t, ftString, 1),
                                  column(u"CLI_ID"_qs, u"p.CLI_ID"_qs, t, ftInteger),
                                  column(u"COD_CLI"_qs, u"p.COD_CLI"_qs, t, ftString, 15),
                                  column(u"RZ_SOC"_qs, u"p.RZ_SOC"_qs, t, ftString, 170),
                                  column(u"IMPORTE"_qs, u"p.IMPORTE"_qs, t, ftCurrency)};
    const std::tuple<const char16_t*, TFieldType, int> clientData[] = {
        {u"FEC_ALTA", ftDate, 0},      {u"FEC_BAJA", ftDate, 0},       {u"NRO_DOC", ftInteger, 0},
        {u"CUIT", ftString, 11},       {u"FEC_NAC", ftDate, 0},        {u"DOMICILIO", ftString, 200},
        {u"LOCALIDAD", ftString, 70},  {u"PROVINCIA", ftString, 50},   {u"NRO_TEL", ftString, 50},
        {u"MAIL", ftString, 50},       {u"CATEGORIA", ftString, 30},   {u"CLI_ESTADO", ftString, 30},
        {u"SUCURSAL", ftString, 75},   {u"CBTE_ID", ftInteger, 0},
    };
    for (const auto& [field, type, size] : clientData) {
        const QString fieldName = QString::fromUtf16(field);
        columns.append(column(fieldName, u"p."_qs + fieldName, t, type, size));
    }
    auto provider = tableProvider(u"prCliServPreview"_qs, t, u"p"_qs, columns);
    provider->columns[0].generated = false;
    provider->where = u"p.CLI_ID = :CLI_ID"_qs;
    provider->params = {{u"CLI_ID"_qs, ftInteger}};
    return provider;
}

// The first column of the stored SELECT; Unassigned when the text is empty
// or gives no row. A ParamInt other than NoParamInt goes to the text's one
// named parameter.
Variant storedSqlScalar(CallContext& context)
{
    const QString sql = context.arguments[1].toString();
    if (sql.trimmed().isEmpty())
        return Variant();
    const Variant& paramInt = context.arguments[2];
    QHash<QString, Variant> parameters;
    if (!paramInt.isEmptyOrNull() && paramInt.toInt() != RdmMDS::NoParamInt) {
        const QStringList names = ReadOnlyRunner::parameterNames(sql);
        if (names.size() != 1)
            throw EDatabaseError(
                u"La consulta debe tener un único parámetro para recibir el valor %1; tiene %2."_qs.arg(
                    paramInt.toInt())
                    .arg(names.size()));
        parameters.insert(names.first(), paramInt.toInt());
    }
    ReadOnlyRunner runner(context.database);
    return runner.scalar(sql, parameters);
}

QStringList args(std::initializer_list<QString> names)
{
    QStringList list{Sid};
    list.append(QStringList(names));
    return list;
}

} // namespace RdmMDSDetail

const QList<RdmMDSCall>& RdmMDS::Calls()
{
    using RdmMDSDetail::args;
    // The calls over vouchers, persons, withholdings, accounts and transfers
    // land with the subsystems that own those tables, each by giving its row
    // a method.
    static const QList<RdmMDSCall> calls{
        {1, u"GetArchSecDataCbte"_qs, args({u"QRY_ID"_qs, u"CBTE_ID"_qs}), {}},
        {2, u"GetConvIDByCbte"_qs, args({u"CBTE_ID"_qs}), {}},
        {3, u"GetArchSecDataPeriodo"_qs, args({u"QRY_ID"_qs, u"FecIni"_qs, u"FecFin"_qs}), {}},
        {4, u"GetCountPerRelByRangoEdad"_qs,
         args({u"PerID"_qs, u"EdadDesde"_qs, u"EdadHasta"_qs, u"Fecha"_qs, u"PerRelTipoID"_qs, u"PerPer"_qs}),
         u"function GetCountPerRelByRangoEdad(PerID, EdadDesde, EdadHasta: Integer; Fecha: TDateTime; "
         "PerRelTipoID: Integer= -1): Integer"_qs},
        {5, u"GetSqlAsInteger"_qs, args({u"SqlTxt"_qs, u"ParamInt"_qs}),
         u"function GetSqlAsInteger(const SqlTxt: string; ParamInt: Integer = -999): Integer"_qs,
         &RdmMDS::GetSqlAsInteger},
        {6, u"GetSqlAsCurrency"_qs, args({u"SqlTxt"_qs, u"ParamInt"_qs}),
         u"function GetSqlAsCurrency(const SqlTxt: string; ParamInt: Integer = -999): Currency"_qs,
         &RdmMDS::GetSqlAsCurrency},
        {7, u"GetRetEscalaData"_qs, args({u"RetTipoID"_qs, u"Fecha"_qs, u"BaseImponible"_qs}),
         u"function GetRetEscalaData(RetTipoID: Integer; Fecha: TDateTime; BaseImponible: Currency): Variant"_qs},
        {8, u"GetArchSecDataCta"_qs, args({u"QRY_ID"_qs, u"CTA_ID"_qs, u"FecIni"_qs, u"FecFin"_qs}), {}},
        {9, u"GetRetAntPeriodo"_qs, args({u"BzoID"_qs, u"ID"_qs, u"RetID"_qs, u"FecIni"_qs, u"FecFin"_qs}),
         u"function GetRetAntPeriodo(BzoID, ID, RetID: Integer; FecIni, FecFin: TDateTime): Currency"_qs},
        {10, u"GetRetPagosPeriodo"_qs, args({u"BzoID"_qs, u"ID"_qs, u"RetID"_qs, u"FecIni"_qs, u"FecFin"_qs}),
         u"function GetRetPagosPeriodo(BzoID, ID, RetID: Integer; FecIni, FecFin: TDateTime): Currency"_qs},
        {11, u"GetArchSecDataCbteDef"_qs, args({u"QRY_ID"_qs, u"CBTEDEF_ID"_qs, u"FecIni"_qs, u"FecFin"_qs}), {}},
        {12, u"SetValTrfsExportable"_qs, args({u"ValTrfIDs"_qs, u"Exportable"_qs}), {}},
        {13, u"GetCtaInfoData"_qs, args({u"ID1"_qs, u"ID2"_qs, u"Fecha"_qs}), {}},
    };
    return calls;
}

RdmMDS::RdmMDS() : ServerModule(u"rdmMDS"_qs)
{
    using namespace RdmMDSDetail;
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
    for (const RdmMDSCall& call : Calls())
        if (call.method)
            addCall({call.number, call.name, call.arguments, CallSession::FirstArgument, -1, call.method});
}

Variant RdmMDS::GetSqlAsInteger(CallContext& context)
{
    const Variant value = RdmMDSDetail::storedSqlScalar(context);
    if (value.isEmptyOrNull())
        return 0;
    return value.toInt();
}

Variant RdmMDS::GetSqlAsCurrency(CallContext& context)
{
    const Variant value = RdmMDSDetail::storedSqlScalar(context);
    if (value.isEmptyOrNull())
        return Currency();
    return value.toCurrency();
}
