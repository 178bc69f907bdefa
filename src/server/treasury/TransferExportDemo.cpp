/*
 * Builds a migration step that seeds a bank transfer file for one bank account and three transfers
 * paid out of it. The step only carries insertDemoRows, which does the work when the step's code
 * is run: it picks the account, has insertTransferFile store the query with its file definition,
 * then calls insertTransfer per payment. The transfers are chosen to show the query's filter at
 * work, since one has an export date and two do not. A missing account or payee bank account ends
 * the seeding early without an error.
 */
#include "server/treasury/TransferExportDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"

namespace TransferExportDemoDetail {

constexpr int TransferValue = 7;
constexpr int Delivered = 3;
// TransfersQuery repeats this 2 as a literal in its join on CTASMOV; if the two differ, the seeded
// transfers drop out of the file.
constexpr int MovementOut = 2;
constexpr int TransferFiles = 2;

// One line per transfer still to be sent from the account in the period:
// CBU, amount in cents, reference; its id goes back to the log.
const QString TransfersQuery = uR"(SELECT T.CBU_NRO || ';' || CAST(ROUND(V.IMPORTE * 100) AS INTEGER) || ';' || COALESCE(T.REFERENCIA, '') AS O_RESULTADO,
       T.VAL_TRF_ID AS O_VAL_TRF_ID
  FROM VAL_TRANSFERENCIAS T
  JOIN VALORES V ON V.VAL_ID = T.VAL_ID
  JOIN CTASMOV M ON M.VAL_ID = T.VAL_ID AND M.CTAMOV_OPER_ID = 2
 WHERE M.CTA_ID = :CTA_ID AND T.FEC_EXPORT IS NULL AND V.VAL_EST_ID <> 0
   AND COALESCE(T.FECHA, M.FEC_MOV) BETWEEN :FEC_INI AND :FEC_FIN
 ORDER BY T.VAL_TRF_ID)"_qs;

// The query and the file are inserted first because ARCH_SEC needs both returned ids;
// CTA_CONV_ARCH then ties the file to the account.
void insertTransferFile(Database& database, const QVariant& account)
{
    const QVariant type = database.scalar(u"SELECT MIN(ARCH_TIPO_ID) FROM ARCH_TIPO WHERE COD_TIPO = 'txt'"_qs);
    const QVariant query = database.insertReturning(
        u"INSERT INTO QUERYS (QRY_DSCR, QRY_SQL, ACTIVO, QRY_CATEG_ID, NOTA) VALUES (?, ?, 'S', 1, ?)"_qs,
        {u"Transferencias a enviar de la cuenta"_qs, TransfersQuery,
         u"Una línea por transferencia no exportada de la cuenta banco en el período."_qs},
        u"QRY_ID"_qs);
    const QVariant file = database.insertReturning(
        u"INSERT INTO ARCHIVOS (ARCH_DSCR, ARCH_TIPO_ID, NOTA, ACTIVO) VALUES (?, ?, ?, 'S')"_qs,
        {u"Transferencias masivas (banco)"_qs, type, u"CBU;importe en centavos;referencia"_qs}, u"ARCH_ID"_qs);
    // The query already joins its fields with ';' into one column, so a line is built there, not
    // from separate columns.
    database.exec(u"INSERT INTO ARCH_SEC (ARCH_ID, SEC_NAME, ORDEN, DELIMITADOR, QRY_ID, SAVE_HEADERS) "
                  "VALUES (?, 'Transferencias', 1, ';', ?, 'N')"_qs,
                  {file, query});
    database.exec(u"INSERT INTO CTA_CONV_ARCH (CTA_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (?, ?, ?, ?)"_qs,
                  {account, file, TransferFiles, u"transferencias.txt"_qs});
}

// A null exported leaves FEC_EXPORT NULL, which is what keeps the transfer in TransfersQuery's
// result.
void insertTransfer(Database& database, const QVariant& account, const QVariant& personBank, const QString& amount,
                    const QString& reference, const QVariant& exported)
{
    const QVariant value = database.insertReturning(
        u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (?, ?, ?)"_qs,
        {TransferValue, amount, Delivered}, u"VAL_ID"_qs);
    // This movement is the transfer's only link to the account, and its day decides the period,
    // because no FECHA is stored below.
    database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) VALUES (?, ?, ?, ?, ?)"_qs,
                  {account, value, MovementOut, u"2026-12-01"_qs, amount});
    // The bank details are copied from PER_BANCOS, so a personBank that matches no row would
    // insert nothing.
    database.exec(u"INSERT INTO VAL_TRANSFERENCIAS (VAL_ID, PER_BCO_ID, BCO_ID, CBU_NRO, CBU_ALIAS, BCO_CTA_TIPO, "
                  "BCO_CTA_NRO, EMAIL, CONCEPTO, MOTIVO, REFERENCIA, TIPO_EXPORT, FEC_EXPORT) "
                  "SELECT ?, PER_BCO_ID, BCO_ID, CBU, ALIAS, CTA_TIPO, NRO_CTA, MAIL, 'Pago a proveedor', 'FAC', ?, 1, ? "
                  "FROM PER_BANCOS WHERE PER_BCO_ID = ?"_qs,
                  {value, reference, exported, personBank});
}

void insertDemoRows(Database& database)
{
    // The company's current account at Banco Nación, else its first bank account.
    QVariant account = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 4 AND NRO_CTA = '1234/5'"_qs);
    if (account.isNull())
        account = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID IN (201, 202)"_qs);
    if (account.isNull())
        return;
    insertTransferFile(database, account);
    const QVariant personBank = database.scalar(
        u"SELECT MIN(B.PER_BCO_ID) FROM PER_BANCOS B JOIN PERSONAS P ON P.PER_ID = B.PER_ID "
        "WHERE P.RZ_SOC = 'Distribuidora del Sur S.A.' AND B.DEFECTO = 'S'"_qs);
    // The file definition is already stored here, so this exit leaves a file without transfers.
    if (personBank.isNull())
        return;
    insertTransfer(database, account, personBank, u"125000.00"_qs, u"DEMO9201"_qs, u"2026-12-02 10:00:00.000"_qs);
    // This transfer and the next are the pending ones: 48350.50 goes out as 4835050 cents and
    // 9900.00 as 990000.
    insertTransfer(database, account, personBank, u"48350.50"_qs, u"DEMO9202"_qs, QVariant());
    insertTransfer(database, account, personBank, u"9900.00"_qs, u"DEMO9203"_qs, QVariant());
}

} // namespace TransferExportDemoDetail

MigrationStep TransferExportDemoMigration(int version)
{
    MigrationStep step;
    step.version = version;
    step.code = TransferExportDemoDetail::insertDemoRows;
    return step;
}
