/*
 * Builds clients with chosen vouchers and imputations, and turns the account statement into text
 * that a test can compare. A test creates a client, gives it vouchers, links them with
 * imputations, and has the statement dataset filled before reading it. Rows go straight into the
 * tables, so balances and imputations agree only if the test passes matching figures.
 */
#pragma once

#include "VoucherEngineFixture.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "vcl/WidgetTestSupport.h"

#include <QStringList>

#include <memory>

// Clients of their own, each with the vouchers of one case.
class CurrentAccountFixture : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        // Comes after both modules are created, so that they receive the session.
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mdr.reset();
        mdq.reset();
        VoucherEngineFixture::TearDown();
    }

    // The person is inserted first because the client row refers to it, picking it up as the
    // highest PER_ID.
    int newClient(const QString& code)
    {
        exec(u"INSERT INTO PERSONAS (RZ_SOC, CUIT, SEXO_ID, PAIS_ID) VALUES (?, '20123456786', 1, 1)"_qs,
             {u"Cliente "_qs + code});
        exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, FEC_ALTA, CLI_EST_ID, SUC_ID) "
             "VALUES ((SELECT MAX(PER_ID) FROM PERSONAS), 1, ?, '2026-01-02', 1, 1)"_qs,
             {code});
        return scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES"_qs).toInt();
    }

    // The issue date also serves as imputation and due date. Amount and balance are stored as
    // given: 100 with a balance of 40 stands for a voucher with 60 already cancelled, and the
    // matching imputation is a separate call to impute().
    int voucher(int client, int definition, const QString& issued, double amount, double balance, int number)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
             "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (?, (SELECT CBTETIPO_ID FROM CBTE_DEF "
             "WHERE CBTEDEF_ID = ?), 1, ?, ?, ?, ?, 3, ?, 'B', ?, ?, ?)"_qs,
             {definition, definition, client, issued, issued, issued, number, amount, balance, ::UserSession().UsrID});
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    // The voucher in "by" is stored both as the owner of the row and as the one applied. The SALDO
    // of the two vouchers is left untouched.
    void impute(int client, int cancelled, int by, double amount, const QString& date)
    {
        exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, FEC_EMISION) "
             "VALUES (?, ?, ?, ?, 1, ?, ?)"_qs,
             {by, cancelled, by, amount, client, date});
    }

    // [CBTE_TIPO_AUX, DEBITO, CREDITO, SALDO_CBTE, SALDO_ACUM] of each row of the statement.
    QStringList statement() const
    {
        // Reads whatever tbCbteSaldosAux holds at the moment, and leaves its cursor at the end.
        QStringList rows;
        TClientDataSet& aux = *mdq->tbCbteSaldosAux;
        const auto money = [&aux](const char* name) {
            const TField* field = aux.FieldByName(QString::fromLatin1(name));
            // A null amount becomes "-", which keeps an empty column distinct from a zero one.
            return field->IsNull() ? u"-"_qs : field->AsCurrency().toString();
        };
        // A row of type 1 with no credit starts with "1 D", then the debit, then "C-".
        for (aux.First(); !aux.Eof(); aux.Next())
            rows.append(u"%1 D%2 C%3 S%4 A%5"_qs.arg(aux.FieldByName(u"CBTE_TIPO_AUX"_qs)->AsInteger())
                            .arg(money("DEBITO"), money("CREDITO"), money("SALDO_CBTE"), money("SALDO_ACUM")));
        return rows;
    }

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDR> mdr;
    RecordingMessageBoxes boxes;
};

