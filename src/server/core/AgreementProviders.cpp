/*
 * Declares the datasets through which agreements are edited, listed and picked, with the rules
 * that saving one must meet. The editable record carries seven detail lists. Rules about a single
 * row run before that row is written, while rules about a whole list read the tables once the
 * changes are applied; both refuse by throwing an exception with the clerk's message. The other
 * datasets are read-only, and some share a half-built query that is finished under different
 * names. BZO_ID tells the kind of counterpart and ID its row within that kind, so ID means nothing
 * alone.
 */
#include "server/core/AgreementProviders.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ScriptSchema.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/AgreementsSchema.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/credit/SavedMasterKeys.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/CreditLinesSchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSet>
#include <QSqlQuery>

namespace AgreementProvidersDetail {

const QString PeriodRefusal = u"El período de vigencia nos es válido."_qs;

// The name of an agreement's counterpart, by its kind: a client, a provider
// or a bank branch, each a role of a person.
QString counterpartName(QStringView agreement)
{
    // The argument is the alias that the calling query gives CONVENIOS, since the subqueries refer
    // to its BZO_ID and ID. Any kind other than 1, 2 or 4, or an ID without its role row, gives a
    // null name instead of dropping the agreement.
    return u"CASE %1.BZO_ID "
           "WHEN 1 THEN (SELECT p.RZ_SOC FROM CLIENTES x JOIN PERSONAS p ON p.PER_ID = x.PER_ID WHERE x.CLI_ID = %1.ID) "
           "WHEN 2 THEN (SELECT p.RZ_SOC FROM PROVEEDORES x JOIN PERSONAS p ON p.PER_ID = x.PER_ID "
           "WHERE x.PROV_ID = %1.ID) "
           "WHEN 4 THEN (SELECT p.RZ_SOC FROM BANCOS x JOIN PERSONAS p ON p.PER_ID = x.PER_ID WHERE x.BCO_ID = %1.ID) "
           "END"_qs.arg(agreement);
}

// A null result reads as 0. For a count that means none, and for a BZO_ID it is a kind that
// IsAgreementUsed answers with false.
int storedInt(Database& database, const QString& sql, const QVariantList& arguments)
{
    const QVariant value = database.scalar(sql, arguments);
    return value.isNull() ? 0 : value.toInt();
}

// A flag the clerk left blank on a new row takes its table's default.
void defaultFlags(ApplyRow& row, std::initializer_list<const char*> flags)
{
    // Modified and deleted rows are left as they came; only an insert is filled in.
    if (row.kind != ApplyKind::Insert)
        return;
    // The value is put into the row itself before it is written, so a flag given as S stays and a
    // missing one is stored as N.
    for (const char* flag : flags)
        if (row.values.value(QLatin1String(flag)).isEmptyOrNull())
            row.values.insert(QLatin1String(flag), Variant(u"N"_qs));
}

// The query must take the key as its one bind and return a count. Callers use it on deletion,
// before the row goes.
void refuseWhenUsed(Database& database, const QString& countSql, const Variant& key, const QString& refusal)
{
    if (storedInt(database, countSql, {key.toInt()}) > 0)
        throw Exception(refusal);
}

// The counterpart, account, type and group of an agreement with movements
// are what its vouchers were booked with.
void keepCounterpartOfUsedAgreement(ApplyRow& row, int agreement)
{
    // Compares the row as it would be saved with the one still stored, so it must run before the
    // update. Fields and selected columns are matched by position: adding a column means extending
    // the SELECT, the array and the loop's bound of 5 together.
    bool changed = false;
    int kind = 0;
    row.database.select(
        u"SELECT BZO_ID, ID, CTA_ID, CONV_TIPO_ID, CONVGRUPO_ID FROM CONVENIOS WHERE CONV_ID = ?"_qs, {agreement},
        [&](const QSqlQuery& stored) {
            kind = stored.value(0).toInt();
            const char16_t* fields[] = {u"BZO_ID", u"ID", u"CTA_ID", u"CONV_TIPO_ID", u"CONVGRUPO_ID"};
            for (int i = 0; i < 5; ++i)
                if (row.current(QString::fromUtf16(fields[i])).toInt() != stored.value(i).toInt())
                    changed = true;
        });
    // The stored kind is passed, not the new one. If a client agreement were changed from BZO_ID 1
    // to 4, asking with 4 would answer false without looking and let the change through; asking
    // with 1 searches the vouchers it was booked with. The voucher search is run only when one of
    // the five fields differs.
    if (changed && IsAgreementUsed(row.database, kind, agreement))
        throw Exception(u"El convenio tiene movimientos: no se puede cambiar su tipo, entidad, cuenta ni grupo de "
                        "financiación."_qs);
}

void agreementRule(ApplyRow& row)
{
    // Runs for the agreement's own row, not for its details. A deletion takes the first branch and
    // returns, so the checks on name, dates and days apply to inserts and updates alone.
    const int agreement = row.current(u"CONV_ID"_qs).toInt();
    Database& database = row.database;
    if (row.kind == ApplyKind::Delete) {
        // The kind comes from the table because the decision concerns the agreement as it was
        // booked. Members block the deletion as well as vouchers, and for a bank's agreement they
        // are the only thing that can, as its kind has no voucher column.
        const int kind = storedInt(database, u"SELECT BZO_ID FROM CONVENIOS WHERE CONV_ID = ?"_qs, {agreement});
        if (IsAgreementUsed(database, kind, agreement)
            || storedInt(database, u"SELECT COUNT(*) FROM CLI_CONVENIOS WHERE CONV_ID = ?"_qs, {agreement}) > 0)
            throw Exception(u"No se puede eliminar el convenio: está siendo utilizado."_qs);
        // Nothing is removed until the refusal above has been passed. These lists belong to the
        // agreement and go before its own row; a new detail table keyed by CONV_ID has to be added
        // here too.
        for (const char* table : {"CONV_LINEA_CREDITO", "CONV_ARCH", "CONV_ART", "CONV_CODIGOS", "CONV_CATEG",
                                  "CONV_PERSONAL"})
            database.exec(u"DELETE FROM %1 WHERE CONV_ID = ?"_qs.arg(QLatin1String(table)), {agreement});
        // The agreement may stand on either side of a relation, so links from other agreements to
        // this one are removed as well.
        database.exec(u"DELETE FROM CONV_CONV WHERE CONV_ID = ? OR CONV_REL_ID = ?"_qs, {agreement, agreement});
        // Grid lines carry only the grid's key and are found through CONV_GRILLA, so they must go
        // before the grids. In the opposite order the subquery would find nothing and the lines
        // would stay behind.
        database.exec(u"DELETE FROM CONV_GRILLA_DET WHERE CONV_GRILLA_ID IN "
                      "(SELECT CONV_GRILLA_ID FROM CONV_GRILLA WHERE CONV_ID = ?)"_qs,
                      {agreement});
        database.exec(u"DELETE FROM CONV_GRILLA WHERE CONV_ID = ?"_qs, {agreement});
        return;
    }
    // The column is only NOT NULL: a name the clerk blanked arrives as an empty text.
    if (row.current(u"CONV_DSCR"_qs).toString().trimmed().isEmpty())
        throw Exception(u"Debe especificar un valor para Nombre."_qs);
    // The period is checked only when both dates are given. Both bounds are included: an end of
    // 2050-01-01 passes and 2050-01-02 is refused. Start and end may be the same day.
    const Variant start = row.current(u"FEC_INI"_qs);
    const Variant end = row.current(u"FEC_FIN"_qs);
    if (!start.isEmptyOrNull() && !end.isEmptyOrNull()
        && (start.toDateTime() < TDateTime::encodeDate(1990, 1, 1) || end.toDateTime() > TDateTime::encodeDate(2050, 1, 1)
            || start.toDateTime() > end.toDateTime()))
        throw Exception(PeriodRefusal);
    // A blank number of days passes here and so does 0; -1 is refused.
    const Variant days = row.current(u"DIAS"_qs);
    if (!days.isEmptyOrNull() && days.toInt() < 0)
        throw Exception(u"El Nº de Días debe ser mayor o igual que 0."_qs);
    // A provider's agreement in group 1 must state both days and instalments. The test is for
    // blanks, so a 0 counts as filled in.
    if (row.current(u"BZO_ID"_qs).toInt() == 2 && row.current(u"CONVGRUPO_ID"_qs).toInt() == 1
        && (days.isEmptyOrNull() || row.current(u"CUOTAS"_qs).isEmptyOrNull()))
        throw Exception(u"Si la Financiación es Mutual, debe completar el N° de Días y el Nº de Cuotas."_qs);
    // An insert has no stored row to compare with, so the check is for updates only.
    if (row.kind == ApplyKind::Modify)
        keepCounterpartOfUsedAgreement(row, agreement);
}

// At most two discounts, of different classifications, between 0 and 100 %
// each and adding up to 100 % at most.
void checkStoredDiscounts(Database& database, int agreement)
{
    // Works on the stored list, so a discount the clerk did not touch counts together with those
    // just saved. The rows are gathered first and judged afterwards, which fixes the order of the
    // messages: number of rows, range, repetition, sum.
    const SqlDialect& dialect = database.dialect();
    Currency sum;
    int count = 0;
    QSet<int> classifications;
    QString repeated;
    bool outOfRange = false;
    database.select(u"SELECT a.CONV_ART_CLASIF_ID, %1, c.CONV_ART_CLASIFICACION FROM CONV_ART a "
                    "LEFT JOIN CONV_ART_CLASIF c ON c.CONV_ART_CLASIF_ID = a.CONV_ART_CLASIF_ID "
                    "WHERE a.CONV_ID = ? ORDER BY a.CONV_ART_ID"_qs.arg(dialect.selectExpression(u"a.PORC"_qs, ftBCD)),
                    {agreement}, [&](const QSqlQuery& stored) {
                        ++count;
                        // PORC is selected through the dialect's expression for ftBCD and read
                        // back with the matching conversion, so the two calls must keep the same
                        // type. Currency adds decimals exactly: 33.33 and 66.67 make 100 and pass.
                        const Currency percent = dialect.fromSqlValue(stored.value(1), ftBCD, u"PORC"_qs).toCurrency();
                        // Zero is refused and 100 accepted. The flag is kept once set, so a later
                        // valid row does not clear it.
                        outOfRange = outOfRange || percent <= Currency() || percent > Currency::fromInt(100);
                        sum = sum + percent;
                        // Looks the classification up before adding it, otherwise each row would
                        // find itself. The first repeated one gives the name shown in the message.
                        if (classifications.contains(stored.value(0).toInt()) && repeated.isNull())
                            repeated = stored.value(2).toString();
                        classifications.insert(stored.value(0).toInt());
                    });
    if (count > 2)
        throw Exception(u"Sólo puede cargar dos conceptos como máximo."_qs);
    if (outOfRange)
        throw Exception(u"El porcentaje de descuento debe ser mayor a 0 y menor o igual a 100."_qs);
    if (!repeated.isNull())
        throw Exception(u"Ya ha cargado un descuento con esta clasificación [%1]"_qs.arg(repeated));
    // Two discounts can each be in range and still fail together: 60 and 50 add up to 110.
    if (sum > Currency::fromInt(100))
        throw Exception(u"La suma de los porcentajes de los descuentos no debe ser mayor a 100."_qs);
}

void checkStoredLists(ApplyCompanions& companions)
{
    // These rules need the finished lists. When the clerk moves the default from one line to
    // another, the rows are written one at a time and two may be marked for a moment; a check on
    // each row could refuse a valid change. A list without a default passes, since only a count
    // above 1 is refused.
    for (const int agreement : SavedMasterKeys(companions, u"CONV_ID")) {
        checkStoredDiscounts(companions.database, agreement);
        for (const char* table : {"CONV_LINEA_CREDITO", "CONV_CODIGOS", "CONV_CONV"})
            if (storedInt(companions.database,
                          u"SELECT COUNT(*) FROM %1 WHERE CONV_ID = ? AND DEFECTO = 'S'"_qs.arg(QLatin1String(table)),
                          {agreement})
                > 1)
                throw Exception(u"Cada lista del convenio admite un solo registro predeterminado."_qs);
    }
}

std::shared_ptr<const ProviderDecl> creditLines()
{
    // The left join keeps an agreement's line in the list even if its credit line is not found;
    // code and description are then null. The columns of CONV_LINEA_CREDITO are the ones this
    // detail saves.
    ProviderBuilder provider(u"qrConvenioLineas", Tables::ConvLineaCredito(), u"CONV_LINEA_CREDITO");
    provider.takeAll()
        .join(u"LEFT JOIN LINEAS_CREDITO LINEAS_CREDITO ON LINEAS_CREDITO.LN_CRED_ID = CONV_LINEA_CREDITO.LN_CRED_ID")
        .beforeUpdateRecord([](ApplyRow& row) { defaultFlags(row, {"DEFECTO"}); });
    return DescribeWith(provider, Tables::LineasCredito(), u"LINEAS_CREDITO", {u"LN_COD", u"LN_DESCRIPCION"}).build();
}

std::shared_ptr<const ProviderDecl> files()
{
    // ARCH_TIPO is reached through ARCHIVOS, so the order of the two joins matters. A file without
    // a type is still listed.
    ProviderBuilder provider(u"qrConvenioArch", Tables::ConvArch(), u"CONV_ARCH");
    provider.takeAll().join(u"LEFT JOIN ARCHIVOS ARCHIVOS ON ARCHIVOS.ARCH_ID = CONV_ARCH.ARCH_ID "
                            "LEFT JOIN ARCH_TIPO ARCH_TIPO ON ARCH_TIPO.ARCH_TIPO_ID = ARCHIVOS.ARCH_TIPO_ID");
    DescribeWith(provider, Tables::Archivos(), u"ARCHIVOS", {u"ARCH_DSCR"});
    return DescribeWith(provider, Tables::ArchTipo(), u"ARCH_TIPO", {u"COD_TIPO", u"TIPO"}).build();
}

std::shared_ptr<const ProviderDecl> discounts()
{
    // No hook is set on the rows because the discount rules concern the list as a whole;
    // checkStoredDiscounts applies them after saving.
    ProviderBuilder provider(u"qrConvenioArt", Tables::ConvArt(), u"CONV_ART");
    provider.takeAll().join(
        u"LEFT JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = CONV_ART.ART_ID "
        "LEFT JOIN CONV_ART_CLASIF CONV_ART_CLASIF ON CONV_ART_CLASIF.CONV_ART_CLASIF_ID = CONV_ART.CONV_ART_CLASIF_ID");
    DescribeWith(provider, Tables::Articulos(), u"ARTICULOS", {u"COD_ART", u"DESCRIPCION"});
    return DescribeWith(provider, Tables::ConvArtClasif(), u"CONV_ART_CLASIF", {u"CONV_ART_CLASIFICACION"}).build();
}

std::shared_ptr<const ProviderDecl> codes()
{
    return ProviderBuilder(u"qrConvCodigos", Tables::ConvCodigos(), u"CONV_CODIGOS")
        .takeAll()
        .beforeUpdateRecord([](ApplyRow& row) {
            // Flags are filled before the other tests, and the call does nothing for a deletion,
            // so it can stand outside the branches.
            defaultFlags(row, {"COD_REQ", "DEFECTO"});
            // Only deletion asks whether members carry the code. For inserts and updates a blank
            // or 0 length passes and a negative one is refused; a code being deleted is not tested
            // for its length.
            if (row.kind == ApplyKind::Delete)
                refuseWhenUsed(row.database, u"SELECT COUNT(*) FROM CLI_CONV_COD WHERE CONV_COD_ID = ?"_qs,
                               row.current(u"CONV_COD_ID"_qs),
                               u"No se puede eliminar. El código está siendo utilizado."_qs);
            else if (!row.current(u"COD_LONG"_qs).isEmptyOrNull() && row.current(u"COD_LONG"_qs).toInt() < 0)
                throw Exception(u"La longitud del código no puede tener un valor negativo."_qs);
        })
        .build();
}

std::shared_ptr<const ProviderDecl> categories()
{
    return ProviderBuilder(u"qrConvCateg", Tables::ConvCateg(), u"CONV_CATEG")
        .takeAll()
        .beforeUpdateRecord([](ApplyRow& row) {
            // Renaming a category that members use is allowed; removing it is not, because
            // CLI_CONVENIOS would keep a CONV_CATEG_ID without its row.
            if (row.kind == ApplyKind::Delete)
                refuseWhenUsed(row.database, u"SELECT COUNT(*) FROM CLI_CONVENIOS WHERE CONV_CATEG_ID = ?"_qs,
                               row.current(u"CONV_CATEG_ID"_qs),
                               u"No se puede eliminar. La categoría está siendo utilizada."_qs);
        })
        .build();
}

std::shared_ptr<const ProviderDecl> relatedAgreements()
{
    // The joined table is CONVENIOS itself, so it takes the alias RELACIONADO to tell the related
    // agreement, found by CONV_REL_ID, from the one being edited, which is CONV_ID.
    ProviderBuilder provider(u"qrConvConv", Tables::ConvConv(), u"CONV_CONV");
    provider.takeAll()
        .join(u"LEFT JOIN CONVENIOS RELACIONADO ON RELACIONADO.CONV_ID = CONV_CONV.CONV_REL_ID")
        .beforeUpdateRecord([](ApplyRow& row) { defaultFlags(row, {"DEFECTO"}); });
    return DescribeWith(provider, Tables::Convenios(), u"RELACIONADO",
                        {u"CONV_NRO", u"CONV_DSCR", u"FEC_INI", u"FEC_FIN"})
        .build();
}

std::shared_ptr<const ProviderDecl> sellers()
{
    // The seller's name is that of the person behind the staff row, hence two joins, with PERSONAL
    // before PERSONAS.
    ProviderBuilder provider(u"qrConvPers", Tables::ConvPersonal(), u"CONV_PERSONAL");
    provider.takeAll().join(u"LEFT JOIN PERSONAL PERSONAL ON PERSONAL.PERSONAL_ID = CONV_PERSONAL.PERSONAL_ID "
                            "LEFT JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = PERSONAL.PER_ID");
    DescribeWith(provider, Tables::Personal(), u"PERSONAL", {u"LEGAJO", u"PER_ID"});
    return DescribeWith(provider, Tables::Personas(), u"PERSONAS", {u"RZ_SOC"}).build();
}

// An agreement's credit lines with what the browser and the loans show of
// each line.
ProviderBuilder agreementLines(QStringView name)
{
    // Returned unbuilt so that prConvLineas and prConvLinea offer the same fields under two names;
    // a change here reaches both. The inner join drops a row whose credit line does not exist,
    // while a missing voucher definition, rate, currency or category leaves blanks.
    // PUNIT_SIST_CALCULO is a typed null: the field exists with its length of 30 but never holds a
    // value.
    return ProviderBuilder(name, Tables::ConvLineaCredito(), u"CONV_LINEA_CREDITO")
        .take({u"CONV_LN_CRED_ID", u"CONV_ID", u"LN_CRED_ID", u"DEFECTO"})
        .join(u"JOIN LINEAS_CREDITO LINEAS_CREDITO ON LINEAS_CREDITO.LN_CRED_ID = CONV_LINEA_CREDITO.LN_CRED_ID "
              "LEFT JOIN CBTE_DEF CBTE_DEF ON CBTE_DEF.CBTEDEF_ID = LINEAS_CREDITO.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF CBTES_CLASIF ON CBTES_CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID "
              "LEFT JOIN TASAS_INT TASAS_INT ON TASAS_INT.TASAS_INT_ID = LINEAS_CREDITO.PUNIT_TASA_ID "
              "LEFT JOIN MONEDAS MONEDAS ON MONEDAS.MDA_ID = LINEAS_CREDITO.MDA_ID "
              "LEFT JOIN LINEAS_CATEG LINEAS_CATEG ON LINEAS_CATEG.LN_CATEG_ID = LINEAS_CREDITO.LN_CATEG_ID")
        .show(Tables::LineasCredito(), u"LINEAS_CREDITO",
              {u"LN_COD", u"LN_DESCRIPCION", u"FEC_INI", u"FEC_FIN", u"CUOTA_MIN", u"CUOTA_MAX", u"CAP_MIN",
               u"CAP_MAX", u"CAP_MAX_LINEA", u"CUOTA_DTO", u"DIA_PRIMER_VENC", u"DIA_CORTE", u"DIAS_PRE_APROB",
               u"APLICA_COMPENSATORIO", u"CUOTAS_IGUALES"})
        .show(Tables::CbtesClasif(), u"CBTES_CLASIF", {u"CBTE_CLASIF"})
        .show(Tables::CbteDef(), u"CBTE_DEF", {u"CBTE_DSCR"})
        .show(Tables::LineasCredito(), u"LINEAS_CREDITO", {u"SIS_CALCULO"})
        .computed(u"PUNIT_SIST_CALCULO", u"CAST(NULL AS VARCHAR(30))", ftString, 30)
        .computed(u"TASA_PUNIT_DSCR", u"TASAS_INT.DESCRIPCION", ftString, 50)
        .show(Tables::LineasCredito(), u"LINEAS_CREDITO", {u"PUNIT_DIAS"})
        .show(Tables::LineasCateg(), u"LINEAS_CATEG", {u"LN_CATEGORIA"})
        .show(Tables::Monedas(), u"MONEDAS", {u"MONEDA"})
        .where(u"CONV_LINEA_CREDITO.CONV_ID = :CONV_ID")
        .param(u"CONV_ID")
        .label(u"LN_COD", u"Código")
        .label(u"LN_DESCRIPCION", u"Línea")
        .readOnly();
}

// Agreements of one kind of counterpart, to choose from.
std::shared_ptr<const ProviderDecl> agreementsOfKind(QStringView name, int kind)
{
    // The kind is written into the condition as a number, so the client has no parameter to fill
    // in. The type is left joined, which keeps an agreement whose type row is missing.
    return ProviderBuilder(name, Tables::Convenios(), u"CONVENIOS")
        .take({u"CONV_ID", u"CONV_TIPO_ID", u"CONV_NRO", u"CONV_DSCR", u"BZO_ID", u"ID", u"FEC_INI", u"FEC_FIN",
               u"CTA_ID", u"ART_ID", u"PORC_DTO_RGO"})
        .join(u"LEFT JOIN CONV_TIPOS CONV_TIPOS ON CONV_TIPOS.CONV_TIPO_ID = CONVENIOS.CONV_TIPO_ID")
        .show(Tables::ConvTipos(), u"CONV_TIPOS", {u"CONVENIO_TIPO"})
        .where(u"CONVENIOS.BZO_ID = %1"_qs.arg(kind))
        .label(u"CONV_DSCR", u"Convenio")
        .label(u"CONVENIO_TIPO", u"Tipo")
        .readOnly()
        .build();
}

// Every agreement column with its type, group, counterpart, account and
// article.
ProviderBuilder agreementList(QStringView name, QStringView articleColumn)
{
    // The caller names the field that holds the article's description, and the same name must
    // reach both the computed column and its label. Type and group are inner joins, so an
    // agreement lacking either is not listed; entity, account and article may be absent. The name
    // subquery is given CONVENIOS because that is the alias used here.
    return ProviderBuilder(name, Tables::Convenios(), u"CONVENIOS")
        .takeAll()
        .join(u"JOIN CONV_TIPOS CONV_TIPOS ON CONV_TIPOS.CONV_TIPO_ID = CONVENIOS.CONV_TIPO_ID "
              "JOIN CONV_GRUPOS CONV_GRUPOS ON CONV_GRUPOS.CONVGRUPO_ID = CONVENIOS.CONVGRUPO_ID "
              "LEFT JOIN BIZ_OBJ BIZ_OBJ ON BIZ_OBJ.BZO_ID = CONVENIOS.BZO_ID "
              "LEFT JOIN CUENTAS CUENTAS ON CUENTAS.CTA_ID = CONVENIOS.CTA_ID "
              "LEFT JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = CONVENIOS.ART_ID")
        .show(Tables::ConvTipos(), u"CONV_TIPOS", {u"CONVENIO_TIPO"})
        .show(Tables::ConvGrupos(), u"CONV_GRUPOS", {u"GRUPO"})
        .computed(u"OBJ_NAME", u"BIZ_OBJ.BZO_DSCR", ftString, 50)
        .computed(u"Rz_Soc", counterpartName(u"CONVENIOS"), ftString, 250)
        .show(Tables::Cuentas(), u"CUENTAS", {u"COD_CTA", u"CUENTA"})
        .show(Tables::Articulos(), u"ARTICULOS", {u"COD_ART"})
        .computed(articleColumn, u"ARTICULOS.DESCRIPCION", ftString, 150)
        .label(u"CONV_NRO", u"Nro. Conv.")
        .label(u"CONV_DSCR", u"Descripción")
        .label(u"CONVENIO_TIPO", u"Tipo Convenio")
        .label(u"FEC_INI", u"Fecha Inicio")
        .label(u"FEC_FIN", u"Fecha Fin")
        .label(u"CONV_NOTA", u"Nota")
        .label(u"OBJ_NAME", u"Entidad")
        .label(u"Rz_Soc", u"Razón Social")
        .label(u"CUENTA", u"Cuenta")
        .label(u"COD_CTA", u"Cód. Cta.")
        .label(u"COD_ART", u"Cód. Art.")
        .label(articleColumn, u"Artículo")
        .label(u"GRUPO", u"Grupo")
        .format(u"PORC_DTO_RGO", u"0.00 %");
}

} // namespace AgreementProvidersDetail

bool IsAgreementUsed(Database& database, int bzoID, int convID)
{
    // Client and provider agreements sit in separate voucher columns, so the kind must be right:
    // agreement 7 with kind 1 is sought in CONV_CLI_ID and with kind 2 in CONV_PROV_ID. Other
    // kinds have no column and answer false without a query.
    const char* column = bzoID == 1 ? "CONV_CLI_ID" : bzoID == 2 ? "CONV_PROV_ID" : nullptr;
    if (!column)
        return false;
    // EXISTS can stop at the first voucher found, where a count would go through them all.
    return database
               .scalar(u"SELECT CASE WHEN EXISTS (SELECT 1 FROM CBTES WHERE %1 = ?) THEN 1 ELSE 0 END"_qs.arg(
                           QLatin1String(column)),
                       {convID})
               .toInt()
           == 1;
}

std::shared_ptr<const ProviderDecl> AgreementRecordProvider()
{
    using namespace AgreementProvidersDetail;
    // Every detail is tied to the record by CONV_ID on both sides. agreementRule sees the
    // CONVENIOS row before it is written, each detail's own hook sees its rows, and
    // checkStoredLists comes last, over the saved whole. A detail added here may also need a place
    // in the deletions of agreementRule and, if it has a DEFECTO flag, in the tables
    // checkStoredLists goes through.
    return ProviderBuilder(u"prConvenio", Tables::Convenios(), u"CONVENIOS")
        .takeAll()
        .where(u"CONVENIOS.CONV_ID = :CONV_ID")
        .param(u"CONV_ID", ftSmallint)
        .label(u"CONV_NRO", u"Nº Convenio")
        .label(u"CONV_DSCR", u"Nombre")
        .label(u"BZO_ID", u"Tipo Entidad")
        .label(u"CONV_TIPO_ID", u"Tipo Convenio")
        .label(u"ID", u"Entidad")
        .label(u"CTA_ID", u"Cuenta")
        .label(u"FEC_INI", u"Fec. Inicio")
        .label(u"FEC_FIN", u"Fec. Fin")
        .label(u"CONVGRUPO_ID", u"Grupo")
        .describedBy(u"CONV_DSCR")
        .detail(u"qrConvenioArch", files(), {u"CONV_ID"}, {u"CONV_ID"})
        .detail(u"qrConvenioLineas", creditLines(), {u"CONV_ID"}, {u"CONV_ID"})
        .detail(u"qrConvenioArt", discounts(), {u"CONV_ID"}, {u"CONV_ID"})
        .detail(u"qrConvCodigos", codes(), {u"CONV_ID"}, {u"CONV_ID"})
        .detail(u"qrConvCateg", categories(), {u"CONV_ID"}, {u"CONV_ID"})
        .detail(u"qrConvConv", relatedAgreements(), {u"CONV_ID"}, {u"CONV_ID"})
        .detail(u"qrConvPers", sellers(), {u"CONV_ID"}, {u"CONV_ID"})
        .beforeUpdateRecord(agreementRule)
        .afterApply(checkStoredLists)
        .build();
}

std::shared_ptr<const ProviderDecl> AgreementListProvider(QStringView articleColumn)
{
    using namespace AgreementProvidersDetail;
    // The caller's article column changes only a field name; the rows and the other columns stay
    // the same.
    return agreementList(u"prConvenios", articleColumn)
        .searchable(u"CONV_DSCR", u"Descripción")
        .searchable(u"CONVENIO_TIPO", u"Tipo Convenio")
        .searchable(u"Rz_Soc", u"Razón Social")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> CreditLineAgreementsProvider()
{
    using namespace AgreementProvidersDetail;
    // The code type shown is the default one, else the one with the lowest key: with codes 3 and
    // 5, where 5 is marked S, it is 5, and with neither marked it is 3. An agreement without codes
    // shows null. EXISTS tests for the credit line without joining it, so an agreement that holds
    // the line twice still appears once.
    return agreementList(u"prLineasConv", u"ART_DSCR")
        .computed(u"COD_NAME",
                  u"(SELECT d.COD_NAME FROM CONV_CODIGOS d WHERE d.CONV_ID = CONVENIOS.CONV_ID ORDER BY "
                  "CASE WHEN d.DEFECTO = 'S' THEN 0 ELSE 1 END, d.CONV_COD_ID LIMIT 1)",
                  ftString, 50)
        .label(u"COD_NAME", u"Tipo Código")
        .where(u"EXISTS (SELECT 1 FROM CONV_LINEA_CREDITO l WHERE l.CONV_ID = CONVENIOS.CONV_ID "
               "AND l.LN_CRED_ID = :LN_CRED_ID)")
        .param(u"LN_CRED_ID")
        .readOnly()
        .build();
}

QList<std::shared_ptr<const ProviderDecl>> AgreementDetailListProviders()
{
    using namespace AgreementProvidersDetail;
    // The grids are listed whether active or not, with ACTIVO telling them apart.
    return {
        agreementLines(u"prConvLineas").build(),
        ProviderBuilder(u"prConvGrillas", Tables::ConvGrilla(), u"CONV_GRILLA")
            .take({u"CONV_GRILLA_ID", u"CONV_ID", u"DESCRIPCION", u"ACTIVO", u"FEC_HORA"})
            .where(u"CONV_GRILLA.CONV_ID = :CONV_ID")
            .param(u"CONV_ID")
            .label(u"DESCRIPCION", u"Descripción")
            .label(u"ACTIVO", u"Activa")
            .label(u"FEC_HORA", u"Fec. Alta")
            .readOnly()
            .build(),
    };
}

QList<std::shared_ptr<const ProviderDecl>> AgreementLookupProviders()
{
    using namespace AgreementProvidersDetail;
    // Kind 2 limits prConvenioProv to providers' agreements. prCtas needs both of its parameters,
    // because client 12 and provider 12 share the same ID and differ only in BZO_ID. It returns
    // inactive accounts too, with ACTIVA and CTA_TIPO_ID among the fields to filter by.
    return {
        ProviderBuilder(u"prConvArtClasif", Tables::ConvArtClasif()).takeAll().readOnly().build(),
        agreementsOfKind(u"prConvenioProv", 2),
        agreementLines(u"prConvLinea").build(),
        // The accounts of an entity, of the kind a window asks for.
        ProviderBuilder(u"prCtas", Tables::Cuentas(), u"CUENTAS")
            .take({u"CTA_ID", u"BZO_ID", u"ID", u"CTA_TIPO_ID", u"COD_CTA", u"CUENTA", u"NRO_CTA", u"CTA_EST_ID",
                   u"FEC_INI", u"FEC_FIN", u"ACTIVA", u"DEFECTO"})
            .where(u"CUENTAS.BZO_ID = :BZO_ID AND CUENTAS.ID = :ID")
            .param(u"BZO_ID", ftSmallint)
            .param(u"ID")
            .readOnly()
            .build(),
    };
}

QList<std::shared_ptr<const ProviderDecl>> AgreementMemberProviders()
{
    using namespace AgreementProvidersDetail;
    // A member may carry several codes, so the join takes only the default with the lowest key: if
    // 8 and 11 are both marked S, 8 is shown and the member stays on one row. Without a default
    // the code fields are null. Members who have left are listed too; FEC_BAJA is the membership's
    // own date and CLI_FEC_BAJA the client's.
    auto members =
        ProviderBuilder(u"prConvClientes", Tables::CliConvenios(), u"CLI_CONVENIOS")
            .take({u"CLI_CONV_ID", u"CLI_ID", u"CONV_ID", u"FEC_ALTA", u"FEC_BAJA", u"DEFECTO"})
            .join(u"JOIN CLIENTES CLIENTES ON CLIENTES.CLI_ID = CLI_CONVENIOS.CLI_ID "
                  "JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = CLIENTES.PER_ID "
                  "LEFT JOIN CONV_CATEG CONV_CATEG ON CONV_CATEG.CONV_CATEG_ID = CLI_CONVENIOS.CONV_CATEG_ID "
                  "LEFT JOIN CLI_CONV_COD CLI_CONV_COD ON CLI_CONV_COD.CLI_CONV_COD_ID = "
                  "(SELECT MIN(d.CLI_CONV_COD_ID) FROM CLI_CONV_COD d WHERE d.CLI_CONV_ID = CLI_CONVENIOS.CLI_CONV_ID "
                  "AND d.DEFECTO = 'S') "
                  "LEFT JOIN CONV_CODIGOS CONV_CODIGOS ON CONV_CODIGOS.CONV_COD_ID = CLI_CONV_COD.CONV_COD_ID")
            .show(Tables::ConvCodigos(), u"CONV_CODIGOS", {u"COD_NAME"})
            .show(Tables::CliConvCod(), u"CLI_CONV_COD", {u"COD_CONV", u"CONV_COD_ID"})
            .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC", u"NRO_DOC", u"CUIT"})
            .show(Tables::Clientes(), u"CLIENTES", {u"COD_CLI"})
            .show(Tables::ConvCateg(), u"CONV_CATEG", {u"CATEG_NOMBRE"})
            .computed(u"COD_DEFECTO", u"CLI_CONV_COD.DEFECTO", ftString, 1)
            .computed(u"CLI_FEC_BAJA", u"CLIENTES.FEC_BAJA", ftDate)
            .where(u"CLI_CONVENIOS.CONV_ID = :CONV_ID")
            .param(u"CONV_ID")
            .label(u"COD_NAME", u"Tipo Código")
            .label(u"COD_CONV", u"Código")
            .label(u"RZ_SOC", u"Apellido y Nombre")
            .label(u"CATEG_NOMBRE", u"Categoría")
            .readOnly()
            .build();
    // A person's roles are the client, provider and bank rows of the person.
    auto ofPerson =
        ProviderBuilder(u"prPerConvenio", Tables::Convenios(), u"CONVENIOS")
            .take({u"CONV_ID", u"CONV_NRO", u"CONV_DSCR", u"CONV_TIPO_ID", u"BZO_ID", u"ID", u"FEC_INI", u"FEC_FIN"})
            .join(u"JOIN CONV_TIPOS CONV_TIPOS ON CONV_TIPOS.CONV_TIPO_ID = CONVENIOS.CONV_TIPO_ID")
            .show(Tables::ConvTipos(), u"CONV_TIPOS", {u"CONVENIO_TIPO"})
            .where(u"EXISTS (SELECT 1 FROM PERSONAS o WHERE o.PER_ID = :PER_ID AND ("
                   "(CONVENIOS.BZO_ID = 1 AND EXISTS (SELECT 1 FROM CLIENTES x WHERE x.CLI_ID = CONVENIOS.ID "
                   "AND x.PER_ID = o.PER_ID)) "
                   "OR (CONVENIOS.BZO_ID = 2 AND EXISTS (SELECT 1 FROM PROVEEDORES x WHERE x.PROV_ID = CONVENIOS.ID "
                   "AND x.PER_ID = o.PER_ID)) "
                   "OR (CONVENIOS.BZO_ID = 4 AND EXISTS (SELECT 1 FROM BANCOS x WHERE x.BCO_ID = CONVENIOS.ID "
                   "AND x.PER_ID = o.PER_ID))))")
            .param(u"PER_ID")
            .readOnly()
            .build();
    // The person's agreements are matched by kind and ID together: one with BZO_ID 2 and ID 12
    // belongs to whoever is provider 12, never to client 12. Since the roles are tested with
    // EXISTS and not joined, a person with several roles gets each agreement once.
    return {members, ofPerson};
}
