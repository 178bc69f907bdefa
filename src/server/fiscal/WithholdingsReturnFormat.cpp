#include "server/fiscal/WithholdingsReturnFormat.h"

#include "server/Database.h"
#include "server/accounting/LedgerQueries.h"
#include "server/files/FixedWidthSql.h"

#include <QStringList>

namespace WithholdingsReturnFormatDetail {

using namespace FixedWidthSql;

// The certificates' browser offers the formats of this process's list.
constexpr int CertificatesProcess = 114;
constexpr int FileFormatsList = 15;

const QString Name = u"SICORE - Retenciones practicadas"_qs;
// What the first databases stored: it kept only annulled certificates out.
const QString NotAnnulled = u"c.CBTE_EST_ID <> 0"_qs;

// The certificates (c) of the definition the clerk chose (any when none) in
// the period, in the given states, with the payment order (o) they were made
// on. Only national taxes go to this return: gross income is provincial.
QString certificates(const QString& states)
{
    return uR"(FROM CBTE_RETENCIONES r
  JOIN CBTES c ON c.CBTE_ID = r.CBTE_RET_ID
  JOIN CBTES o ON o.CBTE_ID = r.CBTE_ID
  JOIN RET_TIPOS t ON t.RET_TIPO_ID = r.RET_TIPO_ID
 WHERE (:CBTEDEF_ID <= 0 OR c.CBTEDEF_ID = :CBTEDEF_ID) AND %1
   AND c.FEC_EMISION >= :FEC_INI AND c.FEC_EMISION <= :FEC_FIN
   AND t.RET_ABREV IN ('GAN', 'IVA', 'SS'))"_qs.arg(states);
}

// The line (144 characters) of each certificate that counts in the books: a
// pending or rejected one withheld nothing.
QString lineQuery(const QString& states = LedgerQueries::CountsInBooksCondition(u"c"_qs))
{
    const QStringList fields{
        u"'06' AS COD_CBTE"_qs,
        slashedDate(u"o.FEC_EMISION"_qs) + u" AS FEC_CBTE"_qs,
        number(u"o.CBTE_NRO"_qs, 16) + u" AS NRO_CBTE"_qs,
        amountWithComma(u"o.IMPORTE"_qs, 16) + u" AS IMP_CBTE"_qs,
        u"CASE t.RET_ABREV WHEN 'GAN' THEN '217' WHEN 'IVA' THEN '767' ELSE '353' END AS COD_IMPUESTO"_qs,
        number(u"COALESCE(r.COD_REG, '0')"_qs, 3) + u" AS COD_REGIMEN"_qs,
        u"'1' AS COD_OPERACION"_qs,
        amountWithComma(u"r.BASE_IMPONIBLE"_qs, 14) + u" AS BASE_CALCULO"_qs,
        slashedDate(u"c.FEC_EMISION"_qs) + u" AS FEC_RETENCION"_qs,
        u"CASE WHEN r.ALICUOTA = r.PORC_NI AND r.PORC_NI <> r.PORC_I THEN '02' ELSE '01' END AS COD_CONDICION"_qs,
        u"'0' AS SUSPENDIDO"_qs,
        amountWithComma(u"r.IMPORTE_RET"_qs, 14) + u" AS IMP_RETENCION"_qs,
        amountWithComma(u"COALESCE(r.EXENCION_PORC, 0)"_qs, 6) + u" AS PORC_EXCLUSION"_qs,
        text(u"NULL"_qs, 10) + u" AS FEC_BOLETIN"_qs,
        u"'80' AS TIPO_DOC"_qs,
        text(u"REPLACE(r.CUIT, '-', '')"_qs, 20) + u" AS NRO_DOC"_qs,
        zeros(14) + u" AS NRO_CERT_ORIGINAL"_qs,
    };
    return u"SELECT %1\n%2\n ORDER BY c.FEC_EMISION, c.CBTE_ID"_qs.arg(fields.join(u",\n       "_qs),
                                                                   certificates(states));
}

} // namespace WithholdingsReturnFormatDetail

void InsertWithholdingsReturnFormat(Database& database)
{
    const QString& name = WithholdingsReturnFormatDetail::Name;
    const QString note = u"Una línea de 144 caracteres por constancia de retención de Ganancias, IVA o Seguridad "
                         "Social; importes con 2 decimales tras una coma."_qs;
    const QVariant query = database.insertReturning(
        u"INSERT INTO QUERYS (QRY_DSCR, QRY_SQL, ACTIVO, QRY_CATEG_ID, NOTA) VALUES (?, ?, 'S', 1, ?)"_qs,
        {name, WithholdingsReturnFormatDetail::lineQuery(), note}, u"QRY_ID"_qs);
    const QVariant format =
        database.insertReturning(u"INSERT INTO ARCHIVOS (ARCH_DSCR, ARCH_TIPO_ID, NOTA, ACTIVO) "
                                 "SELECT ?, MIN(ARCH_TIPO_ID), ?, 'S' FROM ARCH_TIPO WHERE COD_TIPO = 'txt'"_qs,
                                 {name, note}, u"ARCH_ID"_qs);
    database.exec(u"INSERT INTO ARCH_SEC (ARCH_ID, SEC_NAME, ORDEN, DELIMITADOR, QRY_ID, SAVE_HEADERS, "
                  "MONTO_IMPUT_DEC_SEP) VALUES (?, ?, 1, '*', ?, 'N', '*')"_qs,
                  {format, name, query});
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                  {WithholdingsReturnFormatDetail::CertificatesProcess, WithholdingsReturnFormatDetail::FileFormatsList,
                   format});
}

void LeaveUncountedCertificatesOutOfTheReturn(Database& database)
{
    using namespace WithholdingsReturnFormatDetail;
    // A query a clerk has edited since is the clerk's.
    database.exec(u"UPDATE QUERYS SET QRY_SQL = ? WHERE QRY_DSCR = ? AND QRY_SQL = ?"_qs,
                  {lineQuery(), Name, lineQuery(NotAnnulled)});
}
