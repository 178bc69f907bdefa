/*
 * Defines the tables behind a customer payment order and registers the numbered "payment_orders"
 * steps that bring a database up to them. The first step names both tables and seeds the states,
 * the processes and the list of states each process acts on, then the demo payment. Seeding looks
 * for a row before inserting it, so what a database already holds stays as it is. Later steps add
 * no tables: they run code over existing data or add one column.
 */
#include "server/credit/PaymentOrderSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/DeclaredColumns.h"
#include "server/credit/AidPaymentDemo.h"
#include "server/credit/PaymentOrderOwes.h"
#include "server/credit/PaymentProcesses.h"
#include "server/vouchers/VouchersSchema.h"

#include <QString>
#include <QVariant>

#include <utility>

// Built on the first call and shared afterwards, so references and migration steps all point at
// the same declaration. Both links to CBTES are required: CBTE_ID is the payment order the row
// belongs to, CBTE_REL_ID the aid it pays.
const TableDecl& Tables::CbteRetenc()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBTE_RETENC", {
        Key(u"CBTE_RETENC_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"CBTE_REL_ID").required().references(Cbtes()),
        Amount(u"IMP_CBTE"),
        Amount(u"IMP_REFINANC"),
        Amount(u"IMP_RETENC"),
        Amount(u"SUBTOTAL"),
        Amount(u"AEC_IMP_CAPITAL"),
        Amount(u"AEC_IMP_TASA"),
        Amount(u"AEC_IMP_SOLICITADO"),
        Amount(u"AEC_IMP_DOCUMENTADO"),
        Amount(u"AEC_IMPORTE"),
    }, {Index(u"CBTE_RETENC_CBTE", u"CBTE_ID"), Index(u"CBTE_RETENC_REL", u"CBTE_REL_ID")}};
    return table;
}

// Naming CbteRetenc() inside the initializer builds the parent's declaration first. CBTE_REL_ID
// and ART_ID may stay empty; only the parent row is required.
const TableDecl& Tables::CbteRetencDet()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBTE_RETENC_DET", {
        Key(u"CBTE_RET_DET_ID"),
        Integer(u"CBTE_RETENC_ID").required().references(CbteRetenc()),
        Integer(u"CBTE_REL_ID").references(Cbtes()),
        Integer(u"ART_ID").references(Articulos()),
        Smallint(u"ART_CLASIF_ID"),
        Text(u"COD_ART", 15),
        Text(u"DESCRIPCION", 150),
        Amount(u"IMP_CALC"),
        Amount(u"IMPORTE"),
        Flag(u"SELEC", u'S'),
    }, {Index(u"CBTE_RETENC_DET_RETENC", u"CBTE_RETENC_ID")}};
    return table;
}

namespace PaymentOrderSchemaDetail {

// Expects a COUNT(*) query: a count of zero means the row is still to be inserted.
bool missing(Database& database, const QString& sql, const QVariantList& binds)
{
    return database.scalar(sql, binds).toInt() == 0;
}

void insertStates(Database& database)
{
    // The test is on the id alone, so a state 6 stored under another name keeps that name.
    for (const auto& [state, name] : {std::pair{PaymentStates::Paid, u"Pagado"_qs},
                                      std::pair{PaymentStates::PendingPayment, u"Pendiente de Pago"_qs}})
        if (missing(database, u"SELECT COUNT(*) FROM CBTE_ESTADOS WHERE CBTE_EST_ID = ?"_qs, {state}))
            database.exec(u"INSERT INTO CBTE_ESTADOS (CBTE_EST_ID, CBTE_ESTADO) VALUES (?, ?)"_qs, {state, name});
}

void insertProcesses(Database& database)
{
    const struct
    {
        int process;
        const char16_t* name;
        int businessObject;
    } processes[] = {
        {PaymentProcesses::Cashier, u"Pago por cajero", 5},
        {PaymentProcesses::Approval, u"Aprobación de comprobantes", 5},
        {PaymentProcesses::CustomerPaymentOrder, u"Orden de pago a cliente", 1},
    };
    // Processes go in before the lists below, which refer to them by PRC_ID.
    for (const auto& process : processes)
        if (missing(database, u"SELECT COUNT(*) FROM PROCESOS WHERE PRC_ID = ?"_qs, {process.process}))
            database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, ?)"_qs,
                          {process.process, QString::fromUtf16(process.name), process.businessObject});
    // The states each process acts on: approval takes what waits for it,
    // the payment order what was approved, the cashier what waits to be paid.
    const struct
    {
        int process;
        int state;
    } lists[] = {
        {PaymentProcesses::Approval, PaymentStates::PendingApproval},
        {PaymentProcesses::CustomerPaymentOrder, PaymentStates::Approved},
        {PaymentProcesses::Cashier, PaymentStates::PendingPayment},
    };
    // The test covers the whole list, not the single state: if process 50 already lists only state
    // 5, state 7 is not added to it, and a configured list survives.
    for (const auto& list : lists)
        if (missing(database, u"SELECT COUNT(*) FROM PRC_CONFIG_IDS WHERE PRC_ID = ? AND LIST_KIND = ?"_qs,
                    {list.process, PaymentProcesses::StatesList}))
            database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                          {list.process, PaymentProcesses::StatesList, list.state});
}

} // namespace PaymentOrderSchemaDetail

void AddPaymentOrderMigrations(Migrations& migrations)
{
    MigrationStep step;
    step.version = 1;
    // Parent before detail, because CBTE_RETENC_DET references CBTE_RETENC.
    step.tables = {&Tables::CbteRetenc(), &Tables::CbteRetencDet()};
    step.code = [](Database& database) {
        using namespace PaymentOrderSchemaDetail;
        insertStates(database);
        insertProcesses(database);
        InsertAidPaymentDemo(database);
    };
    // Version 4 adds the CBTE_CBTE column in which PaymentRelationRule keeps a voucher's earlier
    // state; a database that already has the column is left alone.
    migrations.add(u"payment_orders"_qs,
                   {step, MigrationStep(2, {}, CompleteShippedAidPaymentOrder),
                    MigrationStep(3, {}, OweWaitingPaymentOrders), MigrationStep(4, {}, [](Database& database) {
                        AddDeclaredColumnIfAbsent(database, Tables::CbteCbte(), u"CBTE_INI_EST_ID"_qs);
                    })});
}
