/*
 * Runs the generation of service vouchers against the demo database and checks the vouchers,
 * footers, due dates, cash movements and log lines it writes. A test gives members their services
 * with addService, calls generate, which passes the member ids to the data module, and then finds
 * the result with voucherOf. The footer and lines helpers turn rows into slash-separated text, so
 * a whole voucher compares as a list of strings. Log checks go by line position, so they depend on
 * the order in which a run writes.
 */
#include "qntrcli/datamodules/GenerationFixture.h"

#include "qntrcli/vouchers/GenVencConfig.h"
#include "server/Database.h"

#include <QDir>
#include <QSqlQuery>

namespace GenServiciosTests {

// The payment passed to GenerateServicios; generate also derives the argument after it from this
// value.
constexpr int Cash = 1;
constexpr int CurrentAccount = 2;

// The demo's services definition, its vouchers for the members' services.
class GenServiciosTest : public GenerationFixture
{
protected:
    void SetUp() override
    {
        GenerationFixture::SetUp();
        RegisterGenVencServices();
        definition = scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 83"_qs).toInt();
        article = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'CUOTASOC'"_qs).toInt();
        cashBox = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 101"_qs).toInt();
    }

    // The service is in force through all of 2024, so the periods used in these tests fall inside
    // it. An empty dueDay or agreement is stored as null.
    void addService(const QString& code, const QString& amount, const QString& discount = u"0"_qs,
                    const QVariant& dueDay = {}, const QVariant& agreement = {})
    {
        exec(u"INSERT INTO CLI_SERVICIOS (CLI_ID, ART_ID, CBTEDEF_ID, CONV_ID, PERIODO_ID, PORC_DTO, IMPORTE, FEC_INI, "
             "FEC_FIN, TEXTO, VENC_DIA_CUSTOM) VALUES (?, ?, ?, ?, 1, ?, ?, '2024-01-01', '2024-12-31', ?, ?)"_qs,
             {member(code), article, definition, agreement, discount, amount, u"Servicio %1"_qs.arg(amount), dueDay});
    }
    int generate(const QStringList& codes, TDateTime period = date(2024, 3, 1), int payment = CurrentAccount,
                 int agreement = -1)
    {
        VariantArray ids;
        for (const QString& code : codes)
            ids.append(member(code));
        // Returns the number of vouchers generated. The issue date stays at 5 March 2024 whatever
        // the period, which lets a test tell which of the two dates a result was counted from.
        return mdc->GenerateServicios(definition, agreement, payment, payment == Cash ? 1 : 2, cashBox, -1, period,
                                      date(2024, 3, 5), false, Variant(ids));
    }
    qint64 voucherOf(const QString& code) const
    {
        // The newest voucher wins when a member has several. With none, MAX gives null, which
        // converts to 0, so a result above 0 proves that a voucher exists.
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ? AND ID = ?"_qs, {definition, member(code)})
            .toLongLong();
    }
    // "ORDEN/TEXTO/BASE/IMPORTE/PORC" of each footer row.
    QStringList footer(qint64 cbteId) const
    {
        QStringList rows;
        Database database(DatabaseSettings::sqlite(databaseFile));
        database.select(u"SELECT NRO_ORDEN, TEXTO, BASE_IMPONIBLE, IMPORTE, PORC FROM CBTE_PIE WHERE CBTE_ID = ? ORDER BY "
                        "NRO_ORDEN"_qs,
                        {cbteId}, [&](const QSqlQuery& row) {
                            // Amounts are written with two decimals, so 900 compares as "900.00"
                            // and rounding beyond cents does not show.
                            rows.append(u"%1/%2/%3/%4/%5"_qs.arg(row.value(0).toInt())
                                            .arg(row.value(1).toString())
                                            .arg(row.value(2).toDouble(), 0, 'f', 2)
                                            .arg(row.value(3).toDouble(), 0, 'f', 2)
                                            .arg(row.value(4).toDouble(), 0, 'f', 2));
                        });
        return rows;
    }
    QStringList lines(qint64 cbteId) const
    {
        QStringList rows;
        Database database(DatabaseSettings::sqlite(databaseFile));
        database.select(u"SELECT IMPORTE, PORC_DTO_RGO, IMP_DTO_RGO, SALDO FROM CBTE_DET WHERE CBTE_ID = ? ORDER BY "
                        "CBTEDET_ID"_qs,
                        {cbteId}, [&](const QSqlQuery& row) {
                            // Net amount, discount percentage, discount amount and balance of the
                            // line, both discount figures negative.
                            rows.append(u"%1/%2/%3/%4"_qs.arg(row.value(0).toDouble(), 0, 'f', 2)
                                            .arg(row.value(1).toDouble(), 0, 'f', 2)
                                            .arg(row.value(2).toDouble(), 0, 'f', 2)
                                            .arg(row.value(3).toDouble(), 0, 'f', 2));
                        });
        return rows;
    }
    QString logName() const { return u"Factura de servicios_Servicios_3-2024.log"_qs; }

    int definition = 0;
    int article = 0;
    int cashBox = 0;
};

// A discount shows on its line and as the footer's discount row between two
// subtotals; without one the footer is a single subtotal.
TEST_F(GenServiciosTest, DiscountsMakeTheFooterRows)
{
    addService(u"A000001"_qs, u"1000"_qs, u"10"_qs);
    addService(u"A000003"_qs, u"1000"_qs, u"10"_qs);
    addService(u"A000003"_qs, u"500"_qs);
    addService(u"A000004"_qs, u"250"_qs);
    // A service with amount 0 still gets its line below, but leaves the totals alone.
    addService(u"A000004"_qs, u"0"_qs);
    // Five services make three vouchers, because a member's services share one.
    EXPECT_EQ(generate({u"A000001"_qs, u"A000003"_qs, u"A000004"_qs}), 3);

    const qint64 first = voucherOf(u"A000001"_qs);
    // 1000 less 10 % is 900. The discount is kept as -100 and the balance equals the net amount.
    EXPECT_EQ(lines(first), QStringList{u"900.00/-10.00/-100.00/900.00"_qs});
    EXPECT_EQ(footer(first), (QStringList{u"-100/Subtotal/1000.00/1000.00/0.00"_qs, u"-20/ Descuento 10%/-100.00/-100.00/-10.00"_qs,
                                          u"0/Subtotal/900.00/900.00/0.00"_qs}));
    const qint64 second = voucherOf(u"A000003"_qs);
    // 900 from the discounted service plus 500 from the other.
    EXPECT_EQ(voucherValue(second, u"IMPORTE"_qs).toDouble(), 1400);
    // The percentage is worked out over the whole voucher: 100 of 1500 is 6.67 %, not the 10 % of
    // the one line. Were the discount row missing, value(1) would be an empty text and the check
    // would fail without a crash.
    EXPECT_EQ(footer(second).value(1).section(u'/', 4), u"-6.67"_qs);
    const qint64 third = voucherOf(u"A000004"_qs);
    EXPECT_EQ(lines(third), (QStringList{u"250.00/0.00/0.00/250.00"_qs, u"0.00/0.00/0.00/0.00"_qs}));
    EXPECT_EQ(footer(third), QStringList{u"0/Subtotal/250.00/250.00/0.00"_qs});
    EXPECT_EQ(voucherValue(third, u"SALDO"_qs).toDouble(), 250);
    EXPECT_EQ(voucherValue(third, u"PRC_ID"_qs).toInt(), 83);
    EXPECT_EQ(voucherValue(third, u"FEC_IMPUT"_qs).toString(), u"2024-03-01"_qs);
}

// The first due date: the member's own day in the period's month (its last
// day when the month lacks it), else the month's end; a configuration with
// a first due date takes the member's day over its own.
TEST_F(GenServiciosTest, DueDatesFollowTheMembersDayAndTheConfiguration)
{
    struct Case
    {
        const char16_t* member;
        QVariant day;
        TDateTime period;
        const char16_t* due;
    };
    // April has 30 days, so day 31 becomes the 30th. February 2024 is a leap month, so day 30
    // becomes the 29th, day 15 stays as it is and no day at all gives the 29th.
    const Case cases[] = {
        {u"A000001", 31, date(2024, 4, 1), u"2024-04-30"},
        {u"A000003", 30, date(2024, 2, 1), u"2024-02-29"},
        {u"A000004", 15, date(2024, 2, 1), u"2024-02-15"},
        {u"A000005", {}, date(2024, 2, 1), u"2024-02-29"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.member).toStdString());
        // The cases use different members, so a service added for one does not reach the voucher
        // of another.
        addService(QString::fromUtf16(c.member), u"100"_qs, u"0"_qs, c.day);
        ASSERT_EQ(generate({QString::fromUtf16(c.member)}, c.period), 1);
        EXPECT_EQ(voucherValue(voucherOf(QString::fromUtf16(c.member)), u"FEC_VENC"_qs).toString(),
                  QString::fromUtf16(c.due));
    }

    // Due on the 10th of the month after the issue date: the period here.
    exec(u"INSERT INTO CBTEDEF_CONFIG (CBTEDEF_ID, VENC1_DIA_NRO, VENC1_MES) VALUES (?, 10, 1)"_qs, {definition});
    // The configuration is inserted after the loop, so it did not affect the four cases above.
    // This member has no day of his own, while A000001 keeps the service with day 31 from the
    // first case.
    addService(u"A000002"_qs, u"100"_qs);
    ASSERT_EQ(generate({u"A000002"_qs, u"A000001"_qs}, date(2024, 5, 1)), 2);
    // One month after the May period is June, and the 10th is the configured day. Counting from
    // the issue date in March would give April.
    EXPECT_EQ(voucherValue(voucherOf(u"A000002"_qs), u"FEC_VENC"_qs).toString(), u"2024-06-10"_qs);
    // Day 31 replaces the configured 10 and is cut to June's last day.
    EXPECT_EQ(voucherValue(voucherOf(u"A000001"_qs), u"FEC_VENC"_qs).toString(), u"2024-06-30"_qs)
        << "the member's day 31 in the configuration's month";
}

// Each member refused by a check is one log line, in the checks' order, and
// the run goes on; the header names the definition, its class and period.
TEST_F(GenServiciosTest, MemberChecksAreLoggedInOrder)
{
    const int five = scalar(u"SELECT MIN(CONV_ID) FROM CONVENIOS"_qs).toInt();
    const int seven = scalar(u"SELECT MAX(CONV_ID) FROM CONVENIOS"_qs).toInt();
    // The lowest and highest ids must be two different agreements, or the services below would all
    // fall under the same one.
    ASSERT_NE(five, seven);
    // This member has a service under both agreements, and the run for the second still refuses
    // him. A000003, with a service under the second alone, gets his voucher.
    addService(u"A000001"_qs, u"100"_qs, u"0"_qs, {}, five);
    addService(u"A000001"_qs, u"100"_qs, u"0"_qs, {}, seven);
    addService(u"A000003"_qs, u"100"_qs, u"0"_qs, {}, seven);
    addService(u"A000004"_qs, u"100"_qs, u"0"_qs, {}, seven);
    // This voucher exists beforehand so that the second run finds the period already taken for
    // A000004.
    ASSERT_EQ(generate({u"A000004"_qs}, date(2024, 3, 1), CurrentAccount, seven), 1);
    const qint64 existing = voucherOf(u"A000004"_qs);
    // The class name is part of the log's file name. Renaming it after the first run gives the
    // second a log of its own, so the positions checked below start from its header.
    exec(u"UPDATE CBTES_CLASIF SET CBTE_CLASIF = 'Mensual' WHERE CBTECLASIF_ID = (SELECT CBTECLASIF_ID FROM CBTE_DEF "
         "WHERE CBTEDEF_ID = ?)"_qs,
         {definition});

    // The day differs from the first run's, 15 March against 1 March, yet A000004 counts as done
    // because the period is the month. Of the four members asked for, A000003 is the one
    // generated.
    EXPECT_EQ(generate({u"A000001"_qs, u"A000002"_qs, u"A000003"_qs, u"A000004"_qs}, date(2024, 3, 15), CurrentAccount,
                       seven),
              1);
    const QStringList log = logLines(u"Factura de servicios_Mensual_3-2024.log"_qs);
    EXPECT_EQ(log.mid(0, 3),
              (QStringList{u"-------------------------Log de Generación de Servicios------------------------"_qs,
                           u"-------------------------Comprobante: Factura de servicios - Mensual--------------------------"_qs,
                           u"-------------------------Período procesado: 3-2024-----------------------"_qs}));
    // A000003 has no line between A000002 and A000004, because a member who passes the checks is
    // not logged here.
    EXPECT_EQ(log.mid(6, 3),
              (QStringList{u"[A000001] Pérez Juan Carlos: No posee servicios vigentes configurados para el comprobante y "
                           "el convenio seleccionado."_qs,
                           u"[A000002] González María Inés: No posee servicios vigentes configurados para el comprobante."_qs,
                           u"[A000004] Socio 4: Ya se ha generado el comprobante en el período seleccionado. Consulte el "
                           "cbte CID:%1"_qs.arg(existing)}));
    EXPECT_EQ(log.mid(10, 2), (QStringList{u"-------------------------Registros procesados: 4-------------------"_qs,
                                           u"-------------------------Comprobantes Generados: 1-----------"_qs}));
    EXPECT_GT(voucherOf(u"A000003"_qs), 0);
}

// Asked for members with loans in force, the social quota's definition (1)
// leaves out a member without one before looking at his services; any other
// definition ignores the request.
TEST_F(GenServiciosTest, OnlyTheSocialQuotaAsksForLoansInForce)
{
    constexpr int SocialQuota = 1;
    // The service belongs to the services definition, not to the social quota, so neither member
    // has one there.
    addService(u"A000003"_qs, u"100"_qs);
    const Variant members(VariantArray{member(u"A000001"_qs), member(u"A000003"_qs)});
    // The true before the members is the request for loans in force. Both members are refused, but
    // for different reasons, which shows the order of the two checks.
    EXPECT_EQ(mdc->GenerateServicios(SocialQuota, -1, CurrentAccount, 2, cashBox, -1, date(2024, 3, 1),
                                     date(2024, 3, 5), true, members),
              0);
    // The file is looked up by its ending because the name of definition 1 is not spelled out
    // here. This is the test's first run, so one log is expected, and the size is asserted before
    // logs[0] is read.
    const QStringList logs = QDir(profile.path()).entryList({u"*_3-2024.log"_qs}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    // A000001 passes the loan check and stops at the services. A000003 has no service here either,
    // but his line speaks of loans, so that check came first.
    EXPECT_EQ(logLines(logs[0]).mid(6, 2),
              (QStringList{u"[A000001] Pérez Juan Carlos: No posee servicios vigentes configurados para el comprobante."_qs,
                           u"[A000003] Socio 3: No posee créditos vigentes en el período."_qs}));

    // The same member and the same request now produce a voucher, so the loan check was not
    // applied to this definition.
    EXPECT_EQ(mdc->GenerateServicios(definition, -1, CurrentAccount, 2, cashBox, -1, date(2024, 3, 1), date(2024, 3, 5),
                                     true, Variant(VariantArray{member(u"A000003"_qs)})),
              1);
}

// In cash the voucher owes nothing: its lines have no balance and one value
// of type 1 and state 1 moves its amount into the cash box.
TEST_F(GenServiciosTest, ACashVoucherIsPaidIntoTheCashBox)
{
    addService(u"A000001"_qs, u"120.50"_qs);
    ASSERT_EQ(generate({u"A000001"_qs}, date(2024, 3, 1), Cash), 1);
    const qint64 voucher = voucherOf(u"A000001"_qs);
    EXPECT_EQ(voucherValue(voucher, u"SALDO"_qs).toDouble(), 0);
    // The line keeps its full amount of 120.50 and has a balance of 0, since the payment is made
    // with the voucher.
    EXPECT_EQ(lines(voucher), QStringList{u"120.50/0.00/0.00/0.00"_qs});
    // Four facts are joined into one text: the number of movements, the account, the sum and the
    // value's type. With a count of 1, each MIN is the value of that single row. The sum is a
    // number, so it prints as 120.5.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) || ' ' || MIN(m.CTA_ID) || ' ' || SUM(m.IMPORTE) || ' ' || MIN(v.VAL_TIPO_ID) "
                     "FROM CTASMOV m JOIN VALORES v ON v.VAL_ID = m.VAL_ID WHERE m.CBTE_ID = ?"_qs,
                     {voucher})
                  .toString(),
              u"1 %1 120.5 1"_qs.arg(cashBox));
}

} // namespace GenServiciosTests
