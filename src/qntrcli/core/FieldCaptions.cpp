/*
 * Makes a readable Spanish caption out of a database field name. FieldCaption() first looks for
 * the whole name in knownNames(); failing that, wordsOf() cuts the name into upper-case words,
 * words() translates them one by one, and the results are joined with spaces and given a capital
 * first letter. A word with no translation appears in lower case, so a field that is in neither
 * table still gets a caption. Both tables are built on first use and then shared by later calls.
 */
#include "qntrcli/core/FieldCaptions.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace FieldCaptionsUnit {

// Names whose caption is not the sum of their words.
const QHash<QString, QString>& knownNames()
{
    // Keys are matched whole and with their case: SaldoActual is found here, while SALDO_ACTUAL is
    // not and is built from its words, which gives the same "Saldo actual". An entry is needed
    // where the words would read differently: FEC_INI would come out as "Fecha inicio", not
    // "Desde".
    static const QHash<QString, QString> names{
        {u"RZ_SOC"_qs, u"Razón Social"_qs},
        {u"NOM_FANTASIA"_qs, u"Nombre de fantasía"_qs},
        {u"CUIT"_qs, u"C.U.I.T."_qs},
        {u"CUIL"_qs, u"C.U.I.L."_qs},
        {u"NRO_DOC"_qs, u"Nro. Doc."_qs},
        {u"DOC_TIPO_ABREV"_qs, u"Tipo Doc."_qs},
        {u"COD_CLI"_qs, u"Número"_qs},
        {u"COD_PROV"_qs, u"Código"_qs},
        {u"COD_BCO"_qs, u"Código"_qs},
        {u"COD_ART"_qs, u"Código"_qs},
        {u"COD_CTA"_qs, u"Código"_qs},
        {u"COD_CBTE"_qs, u"Cód.Cbte."_qs},
        {u"CODIGO"_qs, u"Código"_qs},
        {u"CID"_qs, u"CID"_qs},
        {u"DESCRIPCION"_qs, u"Descripción"_qs},
        {u"DSCR_FULL"_qs, u"Descr. extendida"_qs},
        {u"FEC_EMISION"_qs, u"Fecha"_qs},
        {u"FEC_VENC"_qs, u"Fec. Venc."_qs},
        {u"FEC_ALTA"_qs, u"Fec. Alta"_qs},
        {u"FEC_BAJA"_qs, u"Fec. Baja"_qs},
        {u"FEC_NAC"_qs, u"Fecha Nac."_qs},
        {u"FEC_INI"_qs, u"Desde"_qs},
        {u"FEC_FIN"_qs, u"Hasta"_qs},
        {u"FEC_IMPUT"_qs, u"Fec. Imput."_qs},
        {u"FEC_HORA"_qs, u"Fecha y hora"_qs},
        {u"FEC_UPD"_qs, u"Modificado"_qs},
        {u"FECHA"_qs, u"Fecha"_qs},
        {u"NRO_TEL"_qs, u"Teléfono"_qs},
        {u"MAIL"_qs, u"Mail"_qs},
        {u"ABREV"_qs, u"Abrev."_qs},
        {u"CLI_ESTADO"_qs, u"Estado"_qs},
        {u"CBTE_ESTADO"_qs, u"Estado actual"_qs},
        {u"CTA_ESTADO"_qs, u"Estado"_qs},
        {u"CTA_TIPO"_qs, u"Tipo"_qs},
        {u"PROV_TIPO"_qs, u"Tipo Prov."_qs},
        {u"IVA_CLASIF"_qs, u"Condición de IVA"_qs},
        {u"CONV_DSCR"_qs, u"Convenio"_qs},
        {u"CBTE_DSCR"_qs, u"Comprobante"_qs},
        {u"CBTE_PTOVTA"_qs, u"Pto.Vta"_qs},
        {u"CBTE_NRO"_qs, u"Número"_qs},
        {u"CBTE_LETRA"_qs, u"Letra"_qs},
        {u"CBTE_CLASIF"_qs, u"Clasificación"_qs},
        {u"OBJ_NAME"_qs, u"Entidad"_qs},
        {u"IMPORTE"_qs, u"Importe"_qs},
        {u"SALDO"_qs, u"Saldo"_qs},
        {u"MONTO_IMPUT"_qs, u"Imputado"_qs},
        {u"MONTO_TOTAL"_qs, u"Monto total"_qs},
        {u"PORC_INTERES"_qs, u"% Interés"_qs},
        {u"PORC_DTO"_qs, u"% Dto."_qs},
        {u"CANT"_qs, u"Cantidad"_qs},
        {u"CANT_STK"_qs, u"Existencia"_qs},
        {u"PR_NETO"_qs, u"Precio Neto"_qs},
        {u"PR_FINAL"_qs, u"Precio Final"_qs},
        {u"PR_CTO"_qs, u"Costo"_qs},
        {u"USR_NAME"_qs, u"Usuario"_qs},
        {u"PER_PERFIL"_qs, u"Perfil"_qs},
        {u"MATRIZ_DESCRIPCION"_qs, u"Matriz"_qs},
        {u"PUNTAJE_TOT"_qs, u"Puntaje"_qs},
        {u"NIVEL_RIESGO"_qs, u"Nivel de Riesgo"_qs},
        {u"GARANTE"_qs, u"Garante"_qs},
        {u"GTE_CUIT"_qs, u"C.U.I.T. garante"_qs},
        {u"GTE_NRO_DOC"_qs, u"Nro. Doc. garante"_qs},
        {u"FZA_GRUPO"_qs, u"Grupo"_qs},
        {u"NRO_FZA"_qs, u"Nro. garantía"_qs},
        {u"PARAM"_qs, u"Parámetro"_qs},
        {u"PARAM_NAME"_qs, u"Parámetro"_qs},
        {u"PARAM_DSCR"_qs, u"Descripción"_qs},
        {u"PARAM_CLASIF"_qs, u"Clasificación"_qs},
        {u"PARAM_TYPE"_qs, u"Tipo"_qs},
        {u"DEF_VALUE"_qs, u"Valor por defecto"_qs},
        {u"VALOR"_qs, u"Valor"_qs},
        {u"ENABLED"_qs, u"Habilitado"_qs},
        {u"LEGAJO"_qs, u"Legajo"_qs},
        {u"SEXO"_qs, u"Sexo"_qs},
        {u"TEXTO"_qs, u"Texto"_qs},
        {u"DEFECTO"_qs, u"Pred."_qs},
        // Fields the client computes.
        {u"CbteDscr"_qs, u"Comprobante"_qs},
        {u"CbteTipoNro"_qs, u"Número"_qs},
        {u"DomFull"_qs, u"Domicilio"_qs},
        {u"SaldoActual"_qs, u"Saldo actual"_qs},
        {u"SubTotal"_qs, u"Subtotal"_qs},
        {u"ImpFinal"_qs, u"Importe final"_qs},
        {u"DiasAtraso"_qs, u"Días de Atraso"_qs},
    };
    return names;
}

// The words the field names are made of.
const QHash<QString, QString>& words()
{
    // Keys must be upper case, as wordsOf() delivers them, and values lower case, as
    // FieldCaption() raises just the first letter of the finished text. A word is matched whole,
    // so CUOTA and CUOTAS need an entry each; CTAS, which has none, would show as "ctas".
    static const QHash<QString, QString> words{
        {u"ABREV"_qs, u"abrev."_qs},       {u"ACTIVO"_qs, u"activo"_qs},       {u"ACTIVA"_qs, u"activa"_qs},
        {u"ALTA"_qs, u"alta"_qs},          {u"ART"_qs, u"artículo"_qs},        {u"BAJA"_qs, u"baja"_qs},
        {u"BCO"_qs, u"banco"_qs},          {u"BENEF"_qs, u"beneficio"_qs},     {u"BZO"_qs, u"entidad"_qs},
        {u"CANT"_qs, u"cantidad"_qs},      {u"CATEG"_qs, u"categoría"_qs},     {u"CBL"_qs, u"contable"_qs},
        {u"CBTE"_qs, u"comprobante"_qs},   {u"CBTES"_qs, u"comprobantes"_qs},  {u"CLASIF"_qs, u"clasificación"_qs},
        {u"CLI"_qs, u"cliente"_qs},        {u"COD"_qs, u"cód."_qs},            {u"CONV"_qs, u"convenio"_qs},
        {u"CPTO"_qs, u"concepto"_qs},      {u"CTA"_qs, u"cuenta"_qs},          {u"CTO"_qs, u"costo"_qs},
        {u"CUOTA"_qs, u"cuota"_qs},        {u"CUOTAS"_qs, u"cuotas"_qs},       {u"DEP"_qs, u"depósito"_qs},
        {u"DEPTO"_qs, u"departamento"_qs}, {u"DET"_qs, u"detalle"_qs},         {u"DIAS"_qs, u"días"_qs},
        {u"DOC"_qs, u"doc."_qs},           {u"DOM"_qs, u"domicilio"_qs},       {u"DR"_qs, u"c/dto."_qs},
        {u"DSCR"_qs, u"descripción"_qs},   {u"DTO"_qs, u"dto."_qs},            {u"EMISION"_qs, u"emisión"_qs},
        {u"EMP"_qs, u"empresa"_qs},        {u"EST"_qs, u"estado"_qs},          {u"ESTADO"_qs, u"estado"_qs},
        {u"FEC"_qs, u"fecha"_qs},          {u"FIN"_qs, u"fin"_qs},             {u"FINAL"_qs, u"final"_qs},
        {u"FLIA"_qs, u"familia"_qs},       {u"FZA"_qs, u"garantía"_qs},        {u"GRP"_qs, u"grupo"_qs},
        {u"HORA"_qs, u"hora"_qs},          {u"ID"_qs, u"id."_qs},              {u"IMP"_qs, u"importe"_qs},
        {u"IMPTO"_qs, u"impuesto"_qs},     {u"IMPTOS"_qs, u"impuestos"_qs},    {u"IMPUT"_qs, u"imputado"_qs},
        {u"INI"_qs, u"inicio"_qs},         {u"INT"_qs, u"interés"_qs},         {u"LETRA"_qs, u"letra"_qs},
        {u"LOC"_qs, u"localidad"_qs},      {u"LST"_qs, u"lista"_qs},           {u"MDA"_qs, u"moneda"_qs},
        {u"MONTO"_qs, u"monto"_qs},        {u"MOV"_qs, u"movimiento"_qs},      {u"NAC"_qs, u"nacimiento"_qs},
        {u"NETO"_qs, u"neto"_qs},          {u"NOM"_qs, u"nombre"_qs},          {u"NOMBRE"_qs, u"nombre"_qs},
        {u"NOTA"_qs, u"nota"_qs},          {u"NRO"_qs, u"nro."_qs},            {u"OBJ"_qs, u"objeto"_qs},
        {u"PAGO"_qs, u"pago"_qs},          {u"PCIA"_qs, u"provincia"_qs},      {u"PER"_qs, u"persona"_qs},
        {u"PERIODO"_qs, u"período"_qs},    {u"PLAN"_qs, u"categoría"_qs},      {u"PORC"_qs, u"%"_qs},
        {u"PR"_qs, u"precio"_qs},          {u"PROV"_qs, u"proveedor"_qs},      {u"PTOVTA"_qs, u"pto. vta."_qs},
        {u"REL"_qs, u"relacionado"_qs},    {u"RGO"_qs, u"recargo"_qs},         {u"SALDO"_qs, u"saldo"_qs},
        {u"SERVICIO"_qs, u"servicio"_qs},  {u"STK"_qs, u"stock"_qs},           {u"SUC"_qs, u"sucursal"_qs},
        {u"TAL"_qs, u"talonario"_qs},      {u"TASA"_qs, u"tasa"_qs},           {u"TEL"_qs, u"teléfono"_qs},
        {u"TIPO"_qs, u"tipo"_qs},          {u"TOT"_qs, u"total"_qs},           {u"TOTAL"_qs, u"total"_qs},
        {u"UNIT"_qs, u"unitario"_qs},      {u"UPD"_qs, u"modificación"_qs},    {u"USR"_qs, u"usuario"_qs},
        {u"VALOR"_qs, u"valor"_qs},        {u"VENC"_qs, u"vencimiento"_qs},    {u"VIG"_qs, u"vigencia"_qs},
        {u"VTA"_qs, u"venta"_qs},
    };
    return words;
}

// The words of a name: RZ_SOC gives RZ and SOC, SaldoActual gives SALDO and ACTUAL.
QStringList wordsOf(const QString& name)
{
    // Matches the empty spot between a small letter or digit and a capital, so no character is
    // lost when the underscore goes in. ART2COD is cut into ART2 and COD, while a run of capitals
    // stays whole: NroCUIT gives NRO and CUIT.
    static const QRegularExpression camelBreak(u"(?<=[a-z0-9])(?=[A-Z])"_qs);
    QString spaced = name;
    // Has to come before toUpper(), which wipes out the change of case the pattern looks for.
    spaced.replace(camelBreak, u"_"_qs);
    // Leading, trailing or doubled underscores yield no empty words, so CTA__ID reads like CTA_ID
    // and a name of underscores alone gives an empty list.
    return spaced.toUpper().split(u'_', Qt::SkipEmptyParts);
}

} // namespace FieldCaptionsUnit

// CBL_PLAN_ID, for example, is not a known name, so it is cut into CBL, PLAN and ID; the ID moves
// to the front, the words become "id.", "contable" and "categoría", and the caption is "Id.
// contable categoría".
QString FieldCaption(const QString& fieldName)
{
    using namespace FieldCaptionsUnit;
    // Both calls return the same static table, so the two iterators can be compared.
    if (const auto known = knownNames().constFind(fieldName); known != knownNames().constEnd())
        return known.value();
    QStringList parts = wordsOf(fieldName);
    // Met by an empty name or one of underscores alone. Past this point there is at least one
    // word, and text[0] below depends on that.
    if (parts.isEmpty())
        return QString();
    // A key reads as the id. of what it names: CTA_ID "Id. cuenta".
    if (parts.size() > 1 && parts.last() == u"ID") {
        // A field named just ID does not get here and comes out as "Id.".
        parts.removeLast();
        parts.prepend(u"ID"_qs);
    }
    QStringList caption;
    // The table of whole names is not consulted for a single word: CUIT inside a longer name
    // becomes "cuit", not "C.U.I.T.".
    for (const QString& part : std::as_const(parts))
        caption.append(words().value(part, part.toLower()));
    QString text = caption.join(u' ');
    // A first character without a capital form stays as it is: PORC_RGO gives "% recargo".
    text[0] = text[0].toUpper();
    return text;
}
