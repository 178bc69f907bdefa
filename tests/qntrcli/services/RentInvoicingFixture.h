/*
 * Prepares a database in which rent liquidations can be invoiced, and reads back what an invoicing
 * run left there. SetUp adds accounts, replaces the taxes of the two articles and hooks the
 * progress event on top of the base fixture's session. A test then writes a liquidation straight
 * into the tables with settlement, and passes the CBTE_ID it returns to log and invoices. The
 * article ids in rent and expenses are looked up in SetUp, so lines that use them have to be built
 * after it.
 */
#pragma once

#include "RentSettlementFixture.h"

#include "server/Database.h"
#include "server/fiscal/SimulatedTaxAuthority.h"

#include <QSqlQuery>

#include <functional>

// Liquidations of rents of the demo's contracts, each line with its
// concept's amount, for clients that all have an open current account; the
// rent pays VAT 21 % and a fixed 5.00, the expenses VAT 10.5 %. The demo's
// rent invoices take point of sale 84 (electronic books of letters A and B).
class RentInvoicingFixture : public RentSettlementFixture
{
protected:
    static constexpr int PointOfSale = 84;
    static constexpr int RentInvoice = 8400;

    void SetUp() override
    {
        RentSettlementFixture::SetUp();
        if (HasFatalFailure())
            return;
        // NOT EXISTS skips the clients that already have an account of type 301 under BZO_ID 1, so
        // nobody ends up with two.
        exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI) SELECT 1, c.CLI_ID, 301, "
             "'Cta. Cte.', 1, '2025-01-01' FROM CLIENTES c WHERE NOT EXISTS (SELECT 1 FROM CUENTAS a "
             "WHERE a.BZO_ID = 1 AND a.ID = c.CLI_ID AND a.CTA_TIPO_ID = 301)"_qs);
        const QString article = u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs;
        rent = scalar(article, {u"ALQMENS"_qs}).toInt();
        expenses = scalar(article, {u"EXPENSAS"_qs}).toInt();
        // The rate is 0 and the amount 5, so this tax adds the same 5.00 whatever the line's base.
        // Its class is copied from tax 3.
        exec(u"INSERT INTO IMPUESTOS (IMPUESTO, IMPTOCLASIF_ID, ALICUOTA, MONTO_IMPTO) SELECT 'Sellado fijo', "
             "IMPTOCLASIF_ID, 0, 5 FROM IMPUESTOS WHERE IMPTO_ID = 3"_qs);
        // The insert returns no id, so the new tax is found as the highest IMPTO_ID.
        const int fixed = scalar(u"SELECT MAX(IMPTO_ID) FROM IMPUESTOS"_qs).toInt();
        // The demo's own taxes go first. Otherwise they would add to the three pairs inserted
        // below and change the invoice totals.
        exec(u"DELETE FROM ART_IMPTO WHERE ART_ID IN (?, ?)"_qs, {rent, expenses});
        for (const auto& [article, tax] : {std::pair{rent, 1}, std::pair{rent, fixed}, std::pair{expenses, 2}})
            exec(u"INSERT INTO ART_IMPTO (ART_ID, IMPTO_ID, PERFIL_ID) VALUES (?, ?, 1)"_qs, {article, tax});
        // The position is recorded before onProgress runs, so a test's hook already finds it in
        // progress. onProgress is read at the time of the call and can therefore be set after
        // SetUp.
        mdc->OnFactAlquileresProgress = [this](QObject*, int position) {
            progress.append(position);
            if (onProgress)
                onProgress(position);
        };
    }
    void TearDown() override
    {
        // The refused points of sale are set on the class, not on an object of this fixture, so a
        // refusal left in place would reach the next test.
        SimulatedTaxAuthority::SetRefusedPointsOfSale({});
        RentSettlementFixture::TearDown();
    }

    struct Line
    {
        int rental;
        int client;
        int article;
        const char* amount;
    };

    // A liquidation of the month ("yyyy-mm-01") in that state with those
    // lines, its footer's "Total" and its company; its CBTE_ID.
    int settlement(const QList<Line>& lines, int state = 12, const QString& period = u"2026-11-01"_qs)
    {
        // The number is the count of 8401 vouchers plus one: with two saved, the new one is number
        // 3. The amount stays 0 until the lines are in.
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, IMPORTE, USR_ID, "
             "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA) VALUES (8401, 21, ?, 1, '2026-11-02', ?, 0, 1, 97, "
             "(SELECT COUNT(*) + 1 FROM CBTES WHERE CBTEDEF_ID = 8401), 'X')"_qs,
             {state, period});
        const int id = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC) VALUES (?, 'Mutual de demostración')"_qs, {id});
        exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, IMPORTE) VALUES (?, 0, 'Total', 0)"_qs, {id});
        // Selecting from ALQUILERES means that an unknown rental inserts no line and raises no
        // error. CLI_ID comes from the rental while line.client goes into CLI_FACT_ID, so the two
        // may differ.
        for (const Line& line : lines)
            exec(u"INSERT INTO CBTE_LIQ_ALQ (CBTE_ID, ALQUILER_ID, ALQ_CPTO_ID, INMUEBLE_UNIDAD_ID, CLI_ID, CLI_FACT_ID, "
                 "ART_ID, TEXTO, IMPORTE) SELECT ?, a.ALQUILER_ID, (SELECT MIN(ALQ_CPTO_ID) FROM ALQ_CONCEPTOS c "
                 "WHERE c.ALQUILER_ID = a.ALQUILER_ID), a.INMUEBLE_UNIDAD_ID, a.CLI_ID, ?, ?, 'Concepto', ? "
                 "FROM ALQUILERES a WHERE a.ALQUILER_ID = ?"_qs,
                 {id, line.client, line.article, QString::fromLatin1(line.amount), line.rental});
        // Lines of 100.00 and 50.50 make 150.50 here. With no lines the SUM is null, and so is the
        // amount.
        exec(u"UPDATE CBTES SET IMPORTE = (SELECT SUM(IMPORTE) FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ?) WHERE CBTE_ID = ?"_qs,
             {id, id});
        return id;
    }

    int rental(int index) const
    {
        // The index counts from 0 in id order, so 0 is the rental with the lowest id.
        return scalar(u"SELECT ALQUILER_ID FROM ALQUILERES ORDER BY ALQUILER_ID LIMIT 1 OFFSET ?"_qs, {index}).toInt();
    }
    int client(int index) const
    {
        return scalar(u"SELECT CLI_ID FROM CLIENTES ORDER BY CLI_ID LIMIT 1 OFFSET ?"_qs, {index}).toInt();
    }

    // The last process-log text a run stored for the liquidation.
    QString log(int settlementId) const
    {
        return scalar(u"SELECT LOG_MSG FROM PRCLOGS WHERE PRC_ID = 100 AND BZO_ID = 15 AND ID = ? "
                      "AND LOG_DESCRIPCION = 'Log de Facturación de alquileres' ORDER BY PRC_LOG_ID DESC"_qs,
                      {settlementId})
            .toString();
    }

    // The invoices related to the liquidation, annulled ones included.
    QList<int> invoices(int settlementId) const
    {
        QList<int> ids;
        // A second connection to the same file is opened to read several rows, so it sees what has
        // been committed.
        Database database(DatabaseSettings::sqlite(databaseFile));
        database.select(u"SELECT r.CBTE_ID FROM CBTE_CBTE r WHERE r.CBTE_REL_ID = ? ORDER BY r.CBTE_ID"_qs,
                        {settlementId}, [&](const QSqlQuery& row) { ids.append(row.value(0).toInt()); });
        return ids;
    }

    int rent = 0;
    int expenses = 0;
    QList<int> progress;
    std::function<void(int)> onProgress;
};
