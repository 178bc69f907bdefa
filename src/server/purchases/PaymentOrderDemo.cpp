#include "server/purchases/PaymentOrderDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/core/BzoPropsSchema.h"
#include "server/accounting/AccountingDemo.h"
#include "server/fiscal/WithholdingsSchema.h"
#include "server/treasury/TreasuryDemoRows.h"

#include "common/DateTime.h"
#include "server/SqlDialect.h"

#include <QString>
#include <QVariant>

#include <utility>

namespace PaymentOrderDemoDetail {

constexpr int PaymentOrderProcess = 52;
constexpr int PaymentOrderDefinition = 8201;
constexpr int PaymentOrderType = 7;
constexpr int AccountTypesList = 11;
constexpr int ProviderAccountType = 401;
constexpr int ValuesSection = 3;

void insertDefinition(Database& database)
{
    database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT ?, 'Orden de pago', 2 WHERE NOT EXISTS "
                  "(SELECT 1 FROM PROCESOS WHERE PRC_ID = ?)"_qs,
                  {PaymentOrderProcess, PaymentOrderProcess});
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, 2, ?, 1, 'Orden de pago a proveedor', ?)"_qs,
                  {PaymentOrderDefinition, PaymentOrderType, PaymentOrderProcess});
    const QList<std::pair<QString, QString>> properties{
        {u"USA_TALONARIO"_qs, u"S"_qs},  {u"CTATIPO_DEF_ID"_qs, u"401"_qs}, {u"TIENE_VALORES"_qs, u"S"_qs},
        {u"COND_VTA_ID"_qs, u"1"_qs},    {u"GEN_OBLIGACION"_qs, u"N"_qs},
    };
    for (const auto& [name, value] : properties)
        database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                      "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                      {BzoCbteDef, PaymentOrderDefinition, value, BzoCbteDef, name});
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                  {PaymentOrderProcess, AccountTypesList, ProviderAccountType});
}

// A book of the company's own, of letter X (the type's only letter),
// numbered automatically from 1 for the definition; its key.
QVariant insertOwnBook(Database& database, const QVariant& type, const QVariant& definition, const QString& name)
{
    database.exec(u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA) SELECT ?, 'X' WHERE NOT EXISTS "
                  "(SELECT 1 FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ?)"_qs,
                  {type, type});
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES (?, 82, 'X', ?, 'S', 1, 0, 2, 1)"_qs,
        {name, type}, u"TAL_ID"_qs);
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
    return book;
}

// Orders are numbered from the company's own book.
void insertBook(Database& database)
{
    const QVariant book =
        insertOwnBook(database, PaymentOrderType, PaymentOrderDefinition, u"Órdenes de pago"_qs);
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
                  "SELECT p.PC_ID, u.USR_ID, ?, ?, 'S' FROM PCS p, USUARIOS u "
                  "WHERE p.PC_NOMBRE IN ('PC-CAJA-1', 'PC-ADMIN')"_qs,
                  {book, PaymentOrderDefinition});
}

// The order's one line names what is paid: "Pago a proveedores: <provider>".
void insertConcept(Database& database)
{
    const QVariant article = database.insertReturning(
        u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, "
        "U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) "
        "VALUES ('ORDPAG', 'Pago a proveedores', 3, 0, 4, 1, 1, 3, 1, 0, 0, 2, ?)"_qs,
        {SqlDialect::dateTimeText(TDateTime::encodeDateTime(2026, 10, 1, 9, 0, 0))}, u"ART_ID"_qs);
    database.exec(u"INSERT INTO PRC_CPTOS (PRC_ID, ART_ID) VALUES (?, ?)"_qs, {PaymentOrderProcess, article});
}

// Cash leaves the cashier's box, as for a non-fiscal voucher bought in cash.
void insertCashOut(Database& database)
{
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) SELECT ?, ?, MIN(VALESTEVOL_ID) FROM VAL_EST_EVOL "
                  "WHERE VAL_TIPO_ID = 1 AND VALEST_INI_ID IS NULL AND VALEST_FIN_ID = 1 AND CTA_TIPO_ID = 101 "
                  "AND CTAMOV_OPER_ID = 2"_qs,
                  {PaymentOrderProcess, ValuesSection});
}

// Almacén Don Tito (registered locally for gross income) has a gross-income
// withholding of 3 % and an administrative debit (type 5) of 2 % on what an
// order pays him, so that a clerk can try an order with withholdings; the
// certificates are numbered by a book of their own.
void insertWithholdings(Database& database)
{
    const QVariant provider = database.scalar(u"SELECT PROV_ID FROM PROVEEDORES WHERE COD_PROV = '2'"_qs);
    const QVariant grossIncome = database.scalar(u"SELECT RET_TIPO_ID FROM RET_TIPOS WHERE RET_ABREV = 'IB'"_qs);
    const QVariant otherDebits = database.scalar(u"SELECT RET_TIPO_ID FROM RET_TIPOS WHERE RET_ABREV = 'OD'"_qs);
    if (provider.isNull() || grossIncome.isNull() || otherDebits.isNull())
        return;
    database.exec(u"UPDATE PERSONAS SET IB_TIPO_ID = 1 WHERE IB_TIPO_ID IS NULL AND PER_ID = "
                  "(SELECT PER_ID FROM PROVEEDORES WHERE PROV_ID = ?)"_qs,
                  {provider});
    const struct
    {
        const char* code;
        const char* name;
        const QVariant& type;
        const char* rate;
    } definitions[] = {
        {"RET8201", "Retención IIBB - Régimen general", grossIncome, "3.0000"},
        {"RET8202", "Gastos administrativos", otherDebits, "2.0000"},
    };
    for (const auto& definition : definitions) {
        const QVariant article = InsertWithholdingArticle(database, QString::fromLatin1(definition.code),
                                                          QString::fromUtf8(definition.name));
        const QVariant retention = database.insertReturning(
            u"INSERT INTO RETENCIONES (ART_ID, RET_TIPO_ID, COD_REG, FEC_VIG_INI, FEC_VIG_FIN, BASE_CALC_ID, PORC_I, "
            "PORC_NI, MIN_NO_IMPONIBLE, MIN_RET, USA_ESCALA) "
            "VALUES (?, ?, '8201', '2024-01-01', '2050-01-01', 2, ?, ?, '0.00', '0.00', 'N')"_qs,
            {article, definition.type, QString::fromLatin1(definition.rate), QString::fromLatin1(definition.rate)},
            u"RET_ID"_qs);
        database.exec(u"INSERT INTO PROV_RET (PROV_ID, RET_ID, ACTIVA, FEC_INI, FEC_FIN) "
                      "VALUES (?, ?, 'S', '2024-01-01', '2050-01-01')"_qs,
                      {provider, retention});
    }
    const QVariant certificate = database.scalar(u"SELECT EMP_CBTEDEF_ID FROM RET_TIPOS WHERE RET_TIPO_ID = ?"_qs,
                                                 {otherDebits});
    const QVariant type = database.scalar(u"SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {certificate});
    if (type.isNull())
        return;
    const QVariant book = insertOwnBook(database, type, certificate, u"Constancias de retención"_qs);
    // The demo's certificates, issued before their book existed, reprint from it.
    database.exec(u"UPDATE CBTES SET TAL_ID = ? WHERE CBTEDEF_ID = ? AND TAL_ID IS NULL"_qs, {book, certificate});
}

// The demo's income-tax scale had brackets sharing their bounds (8000,
// 16000), which the server now refuses when the scale is saved: each starts a
// cent above the previous one's end, where a base of exactly 8000 already
// withheld the same.
void separateScaleBrackets(Database& database)
{
    database.exec(u"UPDATE RET_ESCALA_DET SET IMP_DESDE = IMP_DESDE + 0.01 WHERE RET_ESCALA_ID IN "
                  "(SELECT RET_ESCALA_ID FROM RET_ESCALAS WHERE DESCRIPCION = 'Escala de Ganancias 2026') "
                  "AND EXISTS (SELECT 1 FROM RET_ESCALA_DET p WHERE p.RET_ESCALA_ID = RET_ESCALA_DET.RET_ESCALA_ID "
                  "AND p.RET_ESC_DET_ID <> RET_ESCALA_DET.RET_ESC_DET_ID AND p.IMP_HASTA = RET_ESCALA_DET.IMP_DESDE)"_qs);
}

// The demo's providers have withholdings assigned and its orders withhold:
// the association is a withholding agent, so the order shows its
// withholdings. A database set up since keeps its own choice.
void actAsWithholdingAgent(Database& database)
{
    database.exec(u"UPDATE PARAM_SYS SET VALOR = 'S' WHERE PARAM = 'AgenteRetEnabled' AND VALOR = 'N' "
                  "AND EXISTS (SELECT 1 FROM PROV_RET)"_qs);
}

// Value types and states an order pays with, and the accounts they leave.
constexpr int ReceivedCheque = 2;
constexpr int OwnCheque = 3;
constexpr int InPortfolio = 1;
constexpr int Delivered = 3;
constexpr int Issued = 6;
constexpr int CashBoxType = 101;
constexpr int BankCurrentAccountType = 201;
constexpr int Out = 2;

// An order also pays with cheques: an own one, drawn on a bank account from
// its cheque book, or one received and kept in a cash box, which the
// provider takes. An own cheque books against the bank, as the order's entry
// needs. A database whose orders already take cheques keeps its rules.
void payWithCheques(Database& database)
{
    if (database.scalar(u"SELECT COUNT(*) FROM PRCSECDEF d JOIN VAL_EST_EVOL r ON r.VALESTEVOL_ID = d.ID "
                        "WHERE d.PRC_ID = ? AND d.PRCSEC_ID = ? AND r.VAL_TIPO_ID IN (?, ?)"_qs,
                        {PaymentOrderProcess, ValuesSection, ReceivedCheque, OwnCheque})
            .toInt()
        > 0)
        return;
    InsertValueRule(database, PaymentOrderProcess, OwnCheque, 0, Issued, BankCurrentAccountType, Out);
    InsertValueRule(database, PaymentOrderProcess, ReceivedCheque, InPortfolio, Delivered, CashBoxType, Out);
    AssignDemoAccount(database, DemoAccounting::ValueTypesKind, OwnCheque, DemoAccounting::BankAccount);
}

} // namespace PaymentOrderDemoDetail

void AddPaymentOrderDemoMigrations(Migrations& migrations)
{
    using namespace PaymentOrderDemoDetail;
    MigrationStep demo;
    demo.version = 1;
    demo.code = [](Database& database) {
        insertDefinition(database);
        insertBook(database);
        insertConcept(database);
        insertCashOut(database);
    };
    MigrationStep withholdings;
    withholdings.version = 2;
    withholdings.code = insertWithholdings;
    migrations.add(u"payment_order"_qs, {demo, withholdings, MigrationStep(3, {}, separateScaleBrackets),
                                         MigrationStep(4, {}, actAsWithholdingAgent),
                                         MigrationStep(5, {}, payWithCheques)});
}
