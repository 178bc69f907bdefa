/*
 * Bills members' monthly fees and checks the vouchers, lines, due dates, addresses, cash movements
 * and log that a run leaves. Most tests prepare the demo data with SQL, call generate() with a
 * list of members, and then look up each member's fee with fees() and its lines with
 * lineAmounts(). Other tests stop a run from its progress callback or settle a fee with a receipt.
 * The payment kind decides whether a fee stays owed on the member's current account or is paid
 * into the cash box at once.
 */
#include "GenerationFixture.h"

#include "common/CliError.h"

#include <QSqlQuery>

#include <utility>

namespace MDCGenCuotasTests {

// The payment kinds and the sale conditions below are separate arguments that happen to share
// numbers. generate() pairs them, so a test names just the payment.
constexpr int Cash = 1;
constexpr int CurrentAccount = 2;
constexpr int CashCondition = 1;
constexpr int AccountCondition = 2;

// March 2024: A000001's plan charges 1,500.00 and the solidarity fund's
// formula 400.00.
class GenCuotasTest : public GenerationFixture
{
protected:
    void SetUp() override
    {
        GenerationFixture::SetUp();
        cashBox = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 101"_qs).toInt();
    }

    // The period says which month is billed and the issue date when the voucher is dated. They are
    // separate so that a test can issue February's fee in March.
    int generate(int payment, const VariantArray& members, TDateTime period = date(2024, 3, 1),
                 TDateTime issued = date(2024, 3, 5))
    {
        return mdc->GenerateCuotasSociales(cashBox, payment, payment == Cash ? CashCondition : AccountCondition,
                                           period, issued, Variant(members));
    }
    // Reads from the database file, so it shows what a run stored and not what the data module
    // holds in memory. Definition 9 is the fee's. The order by id lets two results be compared as
    // lists.
    QList<qint64> fees(const QString& code) const
    {
        QList<qint64> ids;
        Database database(DatabaseSettings::sqlite(databaseFile));
        database.select(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 9 AND ID = ? ORDER BY CBTE_ID"_qs,
                        {member(code)}, [&](const QSqlQuery& row) { ids.append(row.value(0).toLongLong()); });
        return ids;
    }
    // Gives each line as amount/balance with two decimals, in the order of the line ids. A plan of
    // 1,500.00 and a fund of 400.00, both unpaid, read "1500.00/1500.00 400.00/400.00".
    QString lineAmounts(qint64 cbteId) const
    {
        QStringList amounts;
        Database database(DatabaseSettings::sqlite(databaseFile));
        database.select(u"SELECT IMPORTE, SALDO FROM CBTE_DET WHERE CBTE_ID = ? ORDER BY CBTEDET_ID"_qs, {cbteId},
                        [&](const QSqlQuery& row) {
                            amounts.append(u"%1/%2"_qs.arg(row.value(0).toDouble(), 0, 'f', 2)
                                               .arg(row.value(1).toDouble(), 0, 'f', 2));
                        });
        return amounts.join(u' ');
    }

    int cashBox = 0;
};

// The balance equals the amount, 1,500.00 + 400.00 = 1,900.00, because nothing is paid at issue.
// The fee is booked to the first day of the period, falls due on the last, and is charged to the
// member's default account of type 301.
TEST_F(GenCuotasTest, AMemberOnCurrentAccountOwesTheWholeFee)
{
    EXPECT_EQ(generate(CurrentAccount, {member(u"A000001"_qs)}), 1);
    const QList<qint64> saved = fees(u"A000001"_qs);
    // This has to be an ASSERT, since saved[0] below would read past the end of an empty list.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(lineAmounts(saved[0]), u"1500.00/1500.00 400.00/400.00"_qs);
    EXPECT_EQ(voucherValue(saved[0], u"IMPORTE"_qs).toDouble(), 1900);
    EXPECT_EQ(voucherValue(saved[0], u"SALDO"_qs).toDouble(), 1900);
    EXPECT_EQ(voucherValue(saved[0], u"FEC_IMPUT"_qs).toString(), u"2024-03-01"_qs);
    EXPECT_EQ(voucherValue(saved[0], u"FEC_VENC"_qs).toString(), u"2024-03-31"_qs);
    EXPECT_EQ(voucherValue(saved[0], u"CTA_ID"_qs).toInt(),
              scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 1 AND ID = ? AND CTA_TIPO_ID = 301 "
                     "AND DEFECTO = 'S'"_qs,
                     {member(u"A000001"_qs)})
                  .toInt());
    // A log has four heading lines and a blank one, then any member messages from index 5, another
    // blank line and the summary. With no messages the summary starts at index 6, and each message
    // moves it down by one.
    EXPECT_EQ(logLines(u"Cuotas_sociales_3-2024.log"_qs).mid(0, 9),
              (QStringList{u"-------------------------Log de Generación de Cuotas Sociales-----------"_qs,
                           u"-------------------------Período procesado: 3-2024---------------------"_qs,
                           u"-------------------------Usuario: admin---------------------------------"_qs,
                           u"-------------------------Fecha: %1------------------------------"_qs.arg(
                               u"%1-%2-%3"_qs.arg(UserSession().GetWorkDate().day())
                                   .arg(UserSession().GetWorkDate().month())
                                   .arg(UserSession().GetWorkDate().year())),
                           u""_qs, u""_qs, u"-------------------------Registros procesados: 1"_qs,
                           u"-------------------------Cuotas Generadas: 1"_qs, u""_qs}));
}

// A run saves each member's fee with its own counterparty and due date,
// however many fees it saved before.
TEST_F(GenCuotasTest, EachFeeOfARunKeepsItsOwnCounterpartyAndDueDate)
{
    const QStringList codes{u"A000001"_qs, u"A000003"_qs, u"A000004"_qs};
    VariantArray members;
    for (const QString& code : codes)
        members.append(member(code));
    EXPECT_EQ(generate(CurrentAccount, members), 3);
    for (const QString& code : codes) {
        const QList<qint64> saved = fees(code);
        ASSERT_EQ(saved.size(), 1) << code.toStdString();
        // SQLite yields 1 for a true comparison, so "1 A000001 1" means one counterparty row, with
        // that member's code and his own name.
        EXPECT_EQ(scalar(u"SELECT COUNT(*) || ' ' || MIN(d.COD_BZO) || ' ' || (MIN(d.RZ_SOC) = MIN(p.RZ_SOC)) "
                         "FROM CBTE_DATOS d JOIN CBTES c ON c.CBTE_ID = d.CBTE_ID JOIN CLIENTES l ON l.CLI_ID = c.ID "
                         "JOIN PERSONAS p ON p.PER_ID = l.PER_ID WHERE d.CBTE_ID = ?"_qs,
                         {saved[0]})
                      .toString(),
                  u"1 %1 1"_qs.arg(code));
        // The last figure checks that the due amounts add up to the voucher's total, so a due date
        // left over from another fee would show as a wrong count or sum.
        EXPECT_EQ(scalar(u"SELECT COUNT(*) || ' ' || MIN(v.FECHA) || ' ' || (SUM(v.IMPORTE) = MIN(c.IMPORTE)) "
                         "FROM CBTE_VENC v JOIN CBTES c ON c.CBTE_ID = v.CBTE_ID WHERE v.CBTE_ID = ?"_qs,
                         {saved[0]})
                      .toString(),
                  u"1 2024-03-31 1"_qs)
            << code.toStdString();
    }
}

// Each fee of a run takes its member's postal address, else his default
// one, else none, whatever the addresses of the others read with his.
TEST_F(GenCuotasTest, EachFeeOfARunTakesItsMembersPostalAddressElseTheDefault)
{
    // Adds one address to a member. Kind 3 is the postal one: the test expects it to be chosen
    // though it is not marked as default.
    const auto address = [&](const QString& code, const QString& street, const QVariant& kind, const QString& isDefault) {
        exec(u"INSERT INTO PER_DOM (PER_ID, CALLE, NUMERO, LOC_ID, DOM_CLASIF_ID, DEFECTO) SELECT PER_ID, ?, '45', "
             "(SELECT MIN(LOC_ID) FROM LOCALIDADES), ?, ? FROM CLIENTES WHERE COD_CLI = ?"_qs,
             {street, kind, isDefault, code});
    };
    address(u"A000001"_qs, u"Casilla"_qs, 3, u"N"_qs);
    // This member has no postal address added. The work address goes in first and is not the
    // default, so picking simply the first one added would give the wrong street.
    address(u"A000003"_qs, u"Laboral"_qs, 2, u"N"_qs);
    address(u"A000003"_qs, u"Belgrano"_qs, 1, u"S"_qs);
    address(u"A000004"_qs, u"Trabajo"_qs, 2, u"N"_qs);
    // Removing the member's other addresses leaves one that is neither postal nor default, the
    // case where the fee must carry no address.
    exec(u"DELETE FROM PER_DOM WHERE PER_ID IN (SELECT PER_ID FROM CLIENTES WHERE COD_CLI = 'A000004') "
         "AND CALLE <> 'Trabajo'"_qs);
    EXPECT_EQ(generate(CurrentAccount, {member(u"A000001"_qs), member(u"A000003"_qs), member(u"A000004"_qs)}), 3);
    for (const auto& [code, expected] : {std::pair{u"A000001"_qs, u"Casilla 45"_qs},
                                         std::pair{u"A000003"_qs, u"Belgrano 45"_qs}, std::pair{u"A000004"_qs, QString()}}) {
        const QList<qint64> saved = fees(code);
        ASSERT_EQ(saved.size(), 1) << code.toStdString();
        // A null QString equals an empty one, so the last case accepts either NULL or empty text
        // in the column.
        EXPECT_EQ(scalar(u"SELECT DOMICILIO FROM CBTE_DATOS WHERE CBTE_ID = ?"_qs, {saved[0]}).toString(), expected)
            << code.toStdString();
    }
}

// Members of two plans, interleaved in one run, are each billed their own
// plan's fee for the month.
TEST_F(GenCuotasTest, EachMemberOfARunIsBilledHisOwnPlansFee)
{
    // Plan 3 gets a price whose dates cover March 2024, the month billed below.
    exec(u"INSERT INTO PLANESDET (PLAN_ID, FEC_INI, FEC_FIN, IMPORTE) VALUES (3, '2024-01-01', '2024-12-31', 2750)"_qs);
    exec(u"UPDATE CLIENTES SET PLAN_ID = 3 WHERE COD_CLI = 'A000003'"_qs);
    // The member on plan 3 stands between two on the other plan, so a price carried over from the
    // member before would be noticed in either direction.
    EXPECT_EQ(generate(CurrentAccount, {member(u"A000001"_qs), member(u"A000003"_qs), member(u"A000004"_qs)}), 3);
    for (const auto& [code, plan] : {std::pair{u"A000001"_qs, u"1500.00"_qs}, std::pair{u"A000003"_qs, u"2750.00"_qs},
                                     std::pair{u"A000004"_qs, u"1500.00"_qs}}) {
        const QList<qint64> saved = fees(code);
        ASSERT_EQ(saved.size(), 1) << code.toStdString();
        // %1 appears twice and both are replaced, so plan 3 gives "2750.00/2750.00 400.00/400.00".
        EXPECT_EQ(lineAmounts(saved[0]), u"%1/%1 400.00/400.00"_qs.arg(plan)) << code.toStdString();
    }
}

// Paid at issue: no balance, and one value of the process's first value type
// moves the fee into the cash box on the issue date.
TEST_F(GenCuotasTest, ACashFeeIsPaidIntoTheCashBox)
{
    EXPECT_EQ(generate(Cash, {member(u"A000001"_qs)}), 1);
    const QList<qint64> saved = fees(u"A000001"_qs);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(voucherValue(saved[0], u"SALDO"_qs).toDouble(), 0);
    // The balance is cleared on each line as well as on the voucher.
    EXPECT_EQ(lineAmounts(saved[0]), u"1500.00/0.00 400.00/0.00"_qs);
    // The text reads as one movement, in the cash box, on the issue date and not the period's
    // first day, for the whole 1,900.00, with a value of type 1. SQLite writes the real sum as
    // 1900.0.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) || ' ' || MIN(m.CTA_ID) || ' ' || MIN(m.FEC_MOV) || ' ' || SUM(m.IMPORTE) || ' ' "
                     "|| MIN(v.VAL_TIPO_ID) FROM CTASMOV m JOIN VALORES v ON v.VAL_ID = m.VAL_ID WHERE m.CBTE_ID = ?"_qs,
                     {saved[0]})
                  .toString(),
              u"1 %1 2024-03-05 1900.0 1"_qs.arg(cashBox));
}

// A fee falls due on its month's last day whatever the issue date; a second
// run of the month only points at the first one's fee.
TEST_F(GenCuotasTest, TheMonthsFeeIsIssuedOnce)
{
    // 2024 is a leap year, so February's fee falls due on the 29th, which is before this issue
    // date.
    EXPECT_EQ(generate(CurrentAccount, {member(u"A000001"_qs)}, date(2024, 2, 1), date(2024, 3, 20)), 1);
    const QList<qint64> first = fees(u"A000001"_qs);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(voucherValue(first[0], u"FEC_VENC"_qs).toString(), u"2024-02-29"_qs);
    EXPECT_EQ(voucherValue(first[0], u"FEC_EMISION"_qs).toString(), u"2024-03-20"_qs);

    // The period is now the 15th and the issue date is another one, yet the fee is found: the
    // month decides, not the day.
    EXPECT_EQ(generate(CurrentAccount, {member(u"A000001"_qs)}, date(2024, 2, 15)), 0);
    EXPECT_EQ(fees(u"A000001"_qs), first);
    const QStringList lines = logLines(u"Cuotas_sociales_2-2024.log"_qs);
    // The one message stands at index 5, which puts the summary at 7 and 8.
    EXPECT_EQ(lines.value(5), u"[A000001]Pérez Juan Carlos: La cuota existe. Consulte el cbte CID:%1"_qs.arg(first[0]));
    EXPECT_EQ(lines.value(7), u"-------------------------Registros procesados: 1"_qs);
    EXPECT_EQ(lines.value(8), u"-------------------------Cuotas Generadas: 0"_qs);
}

// Each member's problem is one log line; the others are still billed.
TEST_F(GenCuotasTest, AMemberWhoseFeeCannotBeBuiltIsLoggedAndSkipped)
{
    // A000002 has no current account; A000003 is on no plan and the fund's
    // formula prices below zero; A000004 is billed its plan alone.
    exec(u"DELETE FROM CUENTAS WHERE BZO_ID = 1 AND CTA_TIPO_ID = 301 AND ID = ?"_qs, {member(u"A000002"_qs)});
    exec(u"UPDATE CLIENTES SET PLAN_ID = NULL WHERE COD_CLI = 'A000003'"_qs);
    // The fund's price comes from a script stored in the database, so replacing its text is enough
    // to make it yield -5.
    exec(u"UPDATE EXT_FUNCTIONS SET FUNCION = ? WHERE DESCRIPCION = 'Fondo solidario de la cuota social'"_qs,
         {u"var\n  Importe: Currency;\nbegin\n  Importe := -5;\nend."_qs});
    EXPECT_EQ(generate(CurrentAccount, {member(u"A000002"_qs), member(u"A000003"_qs), member(u"A000004"_qs)}), 3);
    EXPECT_TRUE(fees(u"A000002"_qs).isEmpty());
    EXPECT_TRUE(fees(u"A000003"_qs).isEmpty()) << "no voucher without lines";
    ASSERT_EQ(fees(u"A000004"_qs).size(), 1);
    // The line priced below zero is dropped and the plan's line stays. A000003, with no plan,
    // loses his last line that way and so gets no voucher.
    EXPECT_EQ(lineAmounts(fees(u"A000004"_qs)[0]), u"1500.00/1500.00"_qs);
    const QStringList lines = logLines(u"Cuotas_sociales_3-2024.log"_qs);
    // The messages follow the order of the members in the list.
    EXPECT_EQ(lines.mid(5, 2),
              (QStringList{u"[A000002]González María Inés: No se eligió la cuenta corriente."_qs,
                           u"[A000003]Socio 3: No se generó la cuota: ningún concepto con importe."_qs}));
    EXPECT_EQ(lines.value(8), u"-------------------------Registros procesados: 3"_qs);
    EXPECT_EQ(lines.value(9), u"-------------------------Cuotas Generadas: 1"_qs);
}

TEST_F(GenCuotasTest, AnEmptyListStillWritesTheHeaderAndSummary)
{
    EXPECT_EQ(generate(CurrentAccount, {}), 0);
    // mid(4) runs to the end of the log, so this also shows that nothing follows the summary.
    EXPECT_EQ(logLines(u"Cuotas_sociales_3-2024.log"_qs).mid(4),
              (QStringList{u""_qs, u""_qs, u"-------------------------Registros procesados: 0"_qs,
                           u"-------------------------Cuotas Generadas: 0"_qs, u""_qs}));
}

// Asked to stop after the second member, the run keeps both fees, logs the
// stop and its summary, and a new run may start.
TEST_F(GenCuotasTest, AStoppedRunKeepsWhatItSaved)
{
    QList<int> positions;
    // The callback is called during the run with the member's position, counted from 1. The stop
    // is asked for at position 2, so the third member is not reached. The nested call must throw
    // at both positions, even just after the stop was requested, because the outer run has not
    // ended yet.
    mdc->OnCuotasProgress = [&](QObject*, int position) {
        positions.append(position);
        if (position == 2)
            mdc->StopGeneration();
        EXPECT_THROW(generate(CurrentAccount, {member(u"A000005"_qs)}), ECliError) << "one run at a time";
    };
    EXPECT_EQ(generate(CurrentAccount, {member(u"A000001"_qs), member(u"A000003"_qs), member(u"A000004"_qs)}), 2);
    EXPECT_EQ(positions, (QList<int>{1, 2}));
    EXPECT_EQ(fees(u"A000001"_qs).size() + fees(u"A000003"_qs).size(), 2);
    EXPECT_TRUE(fees(u"A000004"_qs).isEmpty());
    // The stop message comes after the two blank lines and pushes the summary to indexes 7 and 8.
    EXPECT_EQ(logLines(u"Cuotas_sociales_3-2024.log"_qs).mid(6, 3),
              (QStringList{u"Generación detenida por el usuario."_qs,
                           u"-------------------------Registros procesados: 2"_qs,
                           u"-------------------------Cuotas Generadas: 2"_qs}));
    // The callback refers to the local list of positions and starts a nested run, so it is removed
    // before the data module is used again.
    mdc->OnCuotasProgress = nullptr;
    EXPECT_FALSE(mdc->IsGenerating());
    EXPECT_EQ(mdc->GenLog(), nullptr);
    // Billing the member left out before shows that the earlier stop request does not carry over
    // to a new run.
    EXPECT_EQ(generate(CurrentAccount, {member(u"A000004"_qs)}), 1);
}

// A fee of 1,900.00 already paid down to 700.00 is completed by a receipt of
// 700.00 in cash, dated on the receipt's date.
TEST_F(GenCuotasTest, AReceiptPaysWhatIsStillOwedOfAFee)
{
    ASSERT_EQ(generate(CurrentAccount, {member(u"A000001"_qs)}), 1);
    const qint64 fee = fees(u"A000001"_qs).value(0);
    // The voucher and its lines are changed together so that they agree: the plan's line keeps
    // 300.00 of its 1,500.00 and the fund's all of its 400.00, which makes 700.00.
    exec(u"UPDATE CBTES SET SALDO = 700 WHERE CBTE_ID = ?"_qs, {fee});
    exec(u"UPDATE CBTE_DET SET SALDO = CASE WHEN IMPORTE = 1500 THEN 300 ELSE 400 END WHERE CBTE_ID = ?"_qs, {fee});
    const int receipt = mdc->GenerateReciboCuota(member(u"A000001"_qs), cashBox, int(fee), date(2024, 3, 20));
    ASSERT_GT(receipt, 0);
    // The receipt is for the balance of 700.00, not the fee's full 1,900.00.
    EXPECT_EQ(voucherValue(receipt, u"IMPORTE"_qs).toDouble(), 700);
    EXPECT_EQ(voucherValue(receipt, u"FEC_EMISION"_qs).toString(), u"2024-03-20"_qs);
    EXPECT_EQ(voucherValue(fee, u"SALDO"_qs).toDouble(), 0);
    // The sum is limited to the receipt and the cash box, so it shows that the money went into
    // that account.
    EXPECT_EQ(scalar(u"SELECT SUM(IMPORTE) FROM CTASMOV WHERE CBTE_ID = ? AND CTA_ID = ?"_qs, {receipt, cashBox})
                  .toDouble(),
              700);
}

} // namespace MDCGenCuotasTests
