#include "qntrcli/datamodules/uMDR.h"

#include "qntrcli/datamodules/MDRReportsFixture.h"
#include "common/CliError.h"
#include "common/Variables.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCbteSaldosService.h"
#include "qntrcli/vouchers/uFrameCtaCteReportes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/SpinEdits.h"
#include "qntrcli/vouchers/uCbteSaldosRunner.h"
#include "report/PdfDefaultPrinter.h"
#include "report/ReportFixture.h"
#include "report/uDBReport.h"

namespace MDRStatementReportsTest {

using namespace MDRTest;

// A member with a current account (type 301) whose debts and receipts the
// tests write: each debt of 100s due on a day, each receipt paying part of one.
class MDRStatementReports : public MDRModulesServer
{
protected:
    void SetUp() override
    {
        MDRModulesServer::SetUp();
        if (HasFatalFailure())
            return;
        m_keptRunner = SetCbteSaldosRunner(nullptr);
        RegisterCbteSaldosRunner();
    }
    void TearDown() override
    {
        SetCbteSaldosRunner(m_keptRunner);
        MDRModulesServer::TearDown();
    }

    // A new member with his current account; his CLI_ID.
    int member(const QString& name)
    {
        exec(u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, DOC_TIPO_ID, NRO_DOC, SEXO_ID, IVA_CLASIF_ID, PAIS_ID) "
             "VALUES (?, ?, ?, 1, 40000000 + (SELECT COUNT(*) FROM PERSONAS), 2, 4, 1)"_qs,
             {name, name, name});
        const int person = scalar(u"SELECT MAX(PER_ID) FROM PERSONAS"_qs).toInt();
        exec(u"INSERT INTO CLIENTES (PER_ID, COD_CLI, CLI_TIPO_ID, PLAN_ID, FEC_ALTA) "
             "SELECT ?, ?, 2, PLAN_ID, '2020-01-01' FROM CLIENTES WHERE CLI_TIPO_ID = 2 AND PLAN_ID IS NOT NULL "
             "ORDER BY CLI_ID LIMIT 1"_qs,
             {person, u"X9B-%1"_qs.arg(person)});
        const int client = scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES"_qs).toInt();
        exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA) "
             "VALUES (1, ?, 301, 'Cuenta corriente', 1, '2020-01-01', ?)"_qs,
             {client, u"CC-%1"_qs.arg(client)});
        m_accounts.insert(client, scalar(u"SELECT MAX(CTA_ID) FROM CUENTAS"_qs).toInt());
        return client;
    }
    // A member's debt (a fee invoice) issued ten days before it falls due.
    int debt(int client, const char* due, int amount)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
             "IMPORTE, SALDO, CBTE_NRO, USR_ID) VALUES (?, 1, 1, ?, ?, ?, ?, ?, ?, ?, 1, 1)"_qs,
             {debtDefinition(), client, m_accounts.value(client), shifted(due, -10), shifted(due, -10),
              QString::fromLatin1(due), amount, amount});
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }
    // A receipt of definition 2 on the member's account paying part of a debt.
    void payment(int client, int paid, const char* day, int amount)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, IMPORTE, "
             "SALDO, CBTE_NRO, USR_ID) VALUES (2, 4, 1, ?, ?, ?, ?, ?, 0, 1, 1)"_qs,
             {client, m_accounts.value(client), QString::fromLatin1(day), QString::fromLatin1(day), amount});
        const int receipt = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, FEC_EMISION) "
             "VALUES (?, ?, ?, ?, 1, ?, ?)"_qs,
             {receipt, paid, receipt, amount, client, QString::fromLatin1(day)});
        exec(u"UPDATE CBTES SET SALDO = SALDO - ? WHERE CBTE_ID = ?"_qs, {amount, paid});
    }
    int debtDefinition()
    {
        return scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 1 AND CBTETIPO_ID = 1"_qs).toInt();
    }
    static QString shifted(const char* day, int days)
    {
        return QDate::fromString(QString::fromLatin1(day), Qt::ISODate).addDays(days).toString(Qt::ISODate);
    }
    static Variant day(int year, int month, int dayOfMonth)
    {
        return Variant(TDateTime::encodeDate(year, month, dayOfMonth));
    }
    // The statements of March 2024 for the members, as the members window asks.
    Bag march(const VariantArray& members, int option)
    {
        return {{u"CLIENTES"_qs, Variant(members)},
                {u"FEC_INI_PER"_qs, day(2024, 3, 1)},
                {u"FEC_FIN_PER"_qs, day(2024, 3, 31)},
                {u"PERIODO"_qs, u"marzo de 2024"_qs},
                {u"OPC_IMP_ID"_qs, option}};
    }
    void expectStatementDataSetsClosed()
    {
        for (const char* name : {"tbClientes", "tbCbtesEmitidos", "tbCbtesSaldosFecVenc", "tbResumenCta",
                                 "tbResumenCtaDet"})
            EXPECT_FALSE(mdr->DataSetByName(QString::fromLatin1(name))->Active()) << name;
    }

    QHash<int, int> m_accounts;
    TCbteSaldosRunner m_keptRunner = nullptr;
};

// The periods each query of a March 2024 statement covers: the balance
// carried from 1990, February as the previous month, March as the period,
// all of them worked out at the period's end.
TEST_F(MDRStatementReports, TheAccountStatementAsksForEachPeriodAtThePeriodsEnd)
{
    const int client = member(u"Socia de Marzo"_qs);
    run(64, march({client}, 4));
    const QString end = day(2024, 3, 31).toString();
    QStringList balances;
    QStringList payments;
    for (const auto& sent : recorder->requests) {
        if (sent.provider == u"prCbtesSaldosFecVenc"_qs) {
            EXPECT_EQ(param(sent.params, "FEC_QUERY"), end);
            EXPECT_EQ(param(sent.params, "ID"), QString::number(client));
            EXPECT_EQ(describeConditions(sent.envelope[2]), QStringList{u"CTA_TIPO_ID 12 [301,304]"_qs});
            balances.append(param(sent.params, "FEC_INI") + u" - "_qs + param(sent.params, "FEC_FIN"));
        } else if (sent.provider == u"PrCbtesEmitidos"_qs) {
            payments.append(describeConditions(sent.envelope[2]).join(u"; "_qs));
        }
    }
    const auto range = [](const Variant& from, const Variant& to) { return from.toString() + u" - "_qs + to.toString(); };
    EXPECT_EQ(balances, (QStringList{range(day(1990, 1, 1), day(2024, 2, 29)), range(day(2024, 2, 1), day(2024, 2, 29)),
                                     range(day(2024, 3, 1), day(2024, 3, 31))}));
    const QString who = u"CBTEORIG.CBTEDEF_ID 12 [2,30,67]; CBTEORIG.BZO_ID 1 1; CBTEORIG.ID 1 %1; "_qs.arg(client);
    EXPECT_EQ(payments,
              (QStringList{who + u"CBTEORIG.FEC_EMISION 11 [%1,%2]; VW_CTAS.CTA_TIPO_ID 1 301"_qs.arg(
                                     day(2024, 2, 1).toString(), day(2024, 2, 29).toString()),
                           who + u"CBTEORIG.FEC_EMISION 11 [%1,%2]; VW_CTAS.CTA_TIPO_ID 1 301"_qs.arg(
                                     day(2024, 3, 1).toString(), end)}));
    EXPECT_EQ(shown, std::vector<int>{64});
    expectStatementDataSetsClosed();
}

// January's debt of 100 paid 30 in March, February's of 200 paid 50 on
// the 20th after its due date, March's of 300 paid 100 before: carried 220,
// February owed 200 when due and paid 50, March paid 130 and still owes 200.
TEST_F(MDRStatementReports, TheAccountStatementAddsTheCarriedBalanceToThePeriods)
{
    const int client = member(u"Socia con deudas"_qs);
    const int january = debt(client, "2024-01-15", 100);
    const int february = debt(client, "2024-02-10", 200);
    const int march_ = debt(client, "2024-03-10", 300);
    payment(client, january, "2024-03-12", 30);
    payment(client, february, "2024-02-20", 50);
    payment(client, march_, "2024-03-05", 100);
    // A payment after the period does not count.
    payment(client, march_, "2024-04-02", 100);
    run(64, march({client}, 4));
    const auto money = [this](const char* name) {
        return variables.value(QString::fromLatin1(name)).toCurrency().toString();
    };
    EXPECT_EQ(money("SALDO_ANT"), u"220"_qs);
    EXPECT_EQ(money("DEUDA_ANT"), u"200"_qs);
    EXPECT_EQ(money("PAGO_ANT"), u"50"_qs);
    EXPECT_EQ(money("PAGO_ACT"), u"130"_qs);
    EXPECT_EQ(money("TOTAL_IMPUT"), u"100"_qs);
    EXPECT_EQ(money("SALDO_NETO"), u"200"_qs);
    EXPECT_EQ(money("TOTAL_PAGAR"), u"420"_qs);
    EXPECT_EQ(variables.value(u"PERIODO"_qs).toString(), u"marzo de 2024"_qs);
    EXPECT_EQ(variables.value(u"FEC_DESDE"_qs).toDateTime(), TDateTime::encodeDate(2024, 3, 1));
}

// Straight to the default printer: one document per member, in the order
// chosen, each naming its member; without a printer the batch stops there,
// the members before it printed.
TEST_F(MDRStatementReports, PrintedStatementsGoToTheDefaultPrinterOnePerMember)
{
    const VariantArray members{member(u"Ana Primera"_qs), member(u"Bruno Segundo"_qs), member(u"Carla Tercera"_qs)};
    mdr->ReportOutput = [this](TDBReport& report) { shown.push_back(report.ReportID()); };
    {
        PdfDefaultPrinter printer;
        run(64, march(members, 1));
        EXPECT_TRUE(shown.empty());
        const QStringList files = printer.Files();
        ASSERT_EQ(files.size(), 3);
        const char* names[] = {"Ana Primera", "Bruno Segundo", "Carla Tercera"};
        for (int i = 0; i < 3; ++i) {
            const QString text = ReportFixture::PdfFileText(files[i]);
            EXPECT_TRUE(text.contains(QString::fromLatin1(names[i]))) << text.toStdString();
            EXPECT_TRUE(text.contains(u"Resumen de cuenta"_qs)) << text.toStdString();
        }
    }
    for (const int limit : {0, 2}) {
        SCOPED_TRACE(limit);
        PdfDefaultPrinter printer(limit);
        try {
            run(64, march(members, 1));
            ADD_FAILURE() << "printed without a printer";
        } catch (const ECliError& error) {
            EXPECT_EQ(error.message(), u"No hay una impresora por defecto."_qs);
        }
        EXPECT_EQ(printer.Files().size(), limit);
        expectStatementDataSetsClosed();
    }
    // Any other option previews, one per member.
    run(64, march(members, 2));
    EXPECT_EQ(shown, (std::vector<int>{64, 64, 64}));
}

// Without members nothing is asked or shown; a bag without them is the same.
TEST_F(MDRStatementReports, StatementsWithoutMembersShowNothing)
{
    for (const int report : {64, 111}) {
        SCOPED_TRACE(report);
        for (const Bag& bag : {march({}, 1), Bag{}}) {
            recorder->requests.clear();
            NoSystemPrinter none;
            run(report, bag);
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(recorder->requests.empty());
        }
    }
}

// The summary of each member, its links reading the fields of his rows.
TEST_F(MDRStatementReports, TheAccountSummaryIsShownForEachMember)
{
    const int first = member(u"Diego Resumen"_qs);
    const int second = member(u"Elena Resumen"_qs);
    debt(first, "2024-03-10", 300);
    QStringList names;
    onShow = [&] { names.append(mdr->FindDataLink(u"dbResumenCta"_qs)->FieldNames.join(u','));  };
    run(111, march({first, second}, 4));
    EXPECT_EQ(shown, (std::vector<int>{111, 111}));
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names[0].contains(u"SALDO_ANT"_qs));
    QStringList asked;
    for (const auto& sent : recorder->requests)
        if (sent.provider == u"prResumenCta"_qs)
            asked.append(param(sent.params, "CLI_ID") + u' ' + param(sent.params, "SPERIODO"));
    EXPECT_EQ(asked.mid(0, 1), QStringList{u"%1 marzo de 2024"_qs.arg(first)});
    EXPECT_TRUE(asked.contains(u"%1 marzo de 2024"_qs.arg(second)));
    EXPECT_EQ(variables.value(u"FEC_HASTA"_qs).toDateTime(), TDateTime::encodeDate(2024, 3, 31));
    expectStatementDataSetsClosed();
}

// The current account's period report offers the statements and previews
// the chosen one for the client over the chosen month.
TEST_F(MDRStatementReports, TheCurrentAccountsMonthReportShowsTheClientsStatement)
{
    const int client = member(u"Fabián Período"_qs);
    debt(client, "2024-03-10", 300);
    TfrmCtaCteReportes frame;
    frame.OpenReports();
    ASSERT_TRUE(frame.HasReport());
    EXPECT_EQ(frame.cbReportes->currentText(), u"Resumen de cuenta"_qs);
    frame.cbMeses->setCurrentIndex(2);
    frame.seAnos->setValue(2024);
    frame.PrintDeudas(client);
    EXPECT_EQ(shown, std::vector<int>{64});
    EXPECT_EQ(variables.value(u"FEC_HASTA"_qs).toDateTime(), TDateTime::encodeDate(2024, 3, 31));
    frame.CloseReports();
}

// PERIODO 2024-02-10: the month ends on the 29th; the totals cover every
// pending balance, the listing only those due by then and those owed
// without a due date, which the totals count too.
TEST_F(MDRStatementReports, TheDebtStatementListsWhatFellDueByTheMonthsEnd)
{
    const int client = member(u"Fabián Deudor"_qs);
    debt(client, "2024-02-05", 100);
    debt(client, "2024-02-29", 200);
    debt(client, "2024-03-15", 400);
    exec(u"UPDATE CBTES SET FEC_VENC = NULL WHERE CBTE_ID = ?"_qs, {debt(client, "2024-02-20", 50)});
    int listed = -1;
    onShow = [&] {
        TFBClientDataSet& balances = *mdc->tbCbteSaldos;
        listed = 0;
        for (balances.First(); !balances.Eof(); balances.Next())
            ++listed;
    };
    run(49, {{u"PERIODO"_qs, day(2024, 2, 10)}, {u"CLI_ID"_qs, client}});
    EXPECT_EQ(shown, std::vector<int>{49});
    EXPECT_EQ(variables.value(u"FEC_HASTA"_qs).toDateTime(), TDateTime::encodeDate(2024, 2, 29));
    EXPECT_EQ(variables.value(u"PERIODO"_qs).toDateTime(), TDateTime::encodeDate(2024, 2, 10));
    EXPECT_EQ(variables.value(u"TOTAL_NETO"_qs).toCurrency().toString(), u"750"_qs);
    EXPECT_GE(variables.value(u"TOTAL_ADEUDADO"_qs).toCurrency(), Currency::parse(u"750"_qs));
    EXPECT_EQ(listed, 3);
    EXPECT_FALSE(mdc->tbCbteSaldos->Active());
    EXPECT_FALSE(mdc->tbCbteSaldos->Filtered());
    EXPECT_FALSE(mdr->tbClientes->Active());
}

// From the provider's current account: what is owed to the provider, listed
// and totalled as a client's statement is, naming no client.
TEST_F(MDRStatementReports, TheDebtStatementOfAProviderListsWhatFellDueToIt)
{
    const int provider = scalar(u"SELECT PROV_ID FROM PROVEEDORES WHERE COD_PROV = '2'"_qs).toInt();
    const QVariant account =
        scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 2 AND ID = ? AND CTA_TIPO_ID = 401"_qs, {provider});
    const struct
    {
        int number;
        const char* due;
        const char* amount;
    } invoices[] = {{8301, "2024-02-05", "100"}, {8302, "2024-02-29", "200"}, {8303, "2024-03-15", "400"}};
    for (const auto& invoice : invoices)
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, CTA_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
             "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, COND_VTA_ID, DISCRIMINA_IVA, USR_ID) "
             "VALUES (116, 1, 1, ?, ?, '2024-01-20', '2024-01-20', ?, 1, ?, 'C', ?, ?, 2, 'N', 1)"_qs,
             {account, provider, QString::fromLatin1(invoice.due), invoice.number, QString::fromLatin1(invoice.amount),
              QString::fromLatin1(invoice.amount)});
    // Made after the voucher module, as the program makes it, the report
    // module links the balances it prints.
    mdr.reset(CreateDataModule<TMDR>(nullptr));
    md->SetSessionOnModules();
    mdr->ReportOutput = [this](TDBReport& report) {
        shown.push_back(report.ReportID());
        report.Print();
    };
    PdfDefaultPrinter printer;
    run(49, {{u"PERIODO"_qs, day(2024, 2, 10)}, {u"PROV_ID"_qs, provider}});
    ASSERT_EQ(shown, std::vector<int>{49});
    ASSERT_EQ(printer.Files().size(), 1);
    const QString text = ReportFixture::PdfFileText(printer.Files().front()).simplified();
    for (const QString& expected : {u"Vencido al 29/02/2024"_qs, u"Factura de proveedor 8301 100,00 100,00"_qs,
                                    u"Factura de proveedor 8302 200,00 200,00"_qs, u"Total adeudado: $ 700,00"_qs,
                                    u"Total neto: $ 700,00"_qs})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(u"8303"_qs)) << "due next month";
    EXPECT_FALSE(text.contains(u"Socio:"_qs)) << text.toStdString();
    // Named once, above what fell due to it.
    const QString name = scalar(u"SELECT p.RZ_SOC FROM PROVEEDORES v JOIN PERSONAS p ON p.PER_ID = v.PER_ID "
                                "WHERE v.PROV_ID = ?"_qs,
                                {provider})
                             .toString();
    const QString heading = u"Proveedor: "_qs + name;
    EXPECT_EQ(text.count(heading), 1) << text.toStdString();
    EXPECT_LT(text.indexOf(heading), text.indexOf(u"8301"_qs)) << text.toStdString();
    EXPECT_FALSE(mdc->tbCbteSaldos->Active());
    EXPECT_FALSE(mdr->tbClientes->Active());
}

// A provider owed nothing has no balance rows to name him: the report is
// told whose statement it is and prints his name; a client's statement names
// no provider.
TEST_F(MDRStatementReports, TheDebtStatementKnowsItsProviderWithNothingOwed)
{
    const int provider = scalar(u"SELECT MAX(PROV_ID) FROM PROVEEDORES"_qs).toInt();
    const QString name = scalar(u"SELECT p.RZ_SOC FROM PROVEEDORES v JOIN PERSONAS p ON p.PER_ID = v.PER_ID "
                                "WHERE v.PROV_ID = ?"_qs,
                                {provider})
                             .toString();
    ASSERT_FALSE(name.isEmpty());
    exec(u"UPDATE CBTES SET SALDO = 0 WHERE CTA_ID IN (SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 2 AND ID = ?)"_qs,
         {provider});
    // Made after the voucher module, as the program makes it.
    mdr.reset(CreateDataModule<TMDR>(nullptr));
    md->SetSessionOnModules();
    mdr->ReportOutput = [this](TDBReport& report) {
        shown.push_back(report.ReportID());
        variables.clear();
        for (int i = 0; i < report.GetVariables().Count(); ++i)
            variables.insert(report.GetVariables().GetItem(i).Name, report.GetVariables().GetItem(i).Value);
        report.Print();
    };
    PdfDefaultPrinter printer;
    run(49, {{u"PERIODO"_qs, day(2024, 2, 10)}, {u"PROV_ID"_qs, provider}});
    ASSERT_EQ(shown, std::vector<int>{49});
    EXPECT_EQ(variables.value(u"PROV_ID"_qs).toInt(), provider);
    EXPECT_EQ(variables.value(u"TOTAL_ADEUDADO"_qs).toCurrency(), Currency());
    ASSERT_EQ(printer.Files().size(), 1);
    const QString text = ReportFixture::PdfFileText(printer.Files().front()).simplified();
    EXPECT_TRUE(text.contains(u"Proveedor: "_qs + name)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Total adeudado: $ 0,00"_qs)) << text.toStdString();
    EXPECT_FALSE(mdo->tbProveedor->Active()) << "read and closed";

    const int client = member(u"Socia Sin Proveedor"_qs);
    shown.clear();
    run(49, {{u"PERIODO"_qs, day(2024, 2, 10)}, {u"CLI_ID"_qs, client}, {u"PROV_ID"_qs, provider}});
    ASSERT_EQ(shown, std::vector<int>{49});
    EXPECT_FALSE(variables.contains(u"PROV_ID"_qs));
    ASSERT_EQ(printer.Files().size(), 2);
    const QString clientText = ReportFixture::PdfFileText(printer.Files().back()).simplified();
    EXPECT_TRUE(clientText.contains(u"Socio:"_qs)) << clientText.toStdString();
    EXPECT_FALSE(clientText.contains(u"Proveedor:"_qs)) << clientText.toStdString();
}

} // namespace MDRStatementReportsTest
