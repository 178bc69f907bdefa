/*
 * Runs the interest generation for savings accounts and checks the vouchers, account movements and
 * log files it leaves. The tests go through generate(), which passes a voucher definition, a list
 * of accounts and a day to the data module, then read the results back with SQL and from the log
 * in the profile folder. Definition 22 pays interest in and definition 73 charges it on an
 * overdraft. The system parameters are shared state that the tests change, so the fixture copies
 * them before a test and puts them back after it.
 */
#include "GenerationFixture.h"

#include "common/CliError.h"
#include "qntrcli/core/uParamSys.h"

#include <QDir>

namespace MDCGenCajaAhorroTests {

// This is a CBTEDEF_ID. The SQL below repeats it as a literal 22, so the two must change together.
constexpr int Stimulus = 22;

// The demo's two savings accounts at 12 % a year: the first holds 250,000.00
// from 1 October 2026, the second 30,000.00 and is 15,000.00 overdrawn from
// 15 November.
class GenCajaAhorroTest : public GenerationFixture
{
protected:
    void SetUp() override
    {
        GenerationFixture::SetUp();
        // The copy must be taken before the next line changes a parameter, or TearDown would
        // restore the changed value.
        m_savedParams = ParamSys();
        ParamSys().CurrencyDecimals = 2;
        first = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 302"_qs).toInt();
        second = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE COD_CTA = 'CA-A000002'"_qs).toInt();
    }

    void TearDown() override
    {
        // ParamSys() outlives the fixture, so without this a test that switches
        // CA_OperaDescubierto would affect those run after it.
        ParamSys() = m_savedParams;
        GenerationFixture::TearDown();
    }

    int generate(int definition, const VariantArray& accounts, TDateTime day = date(2026, 10, 31))
    {
        return mdc->GenerateCajaAhorro(definition, Variant(accounts), day);
    }
    QString logName(TDateTime day = date(2026, 10, 31)) const
    {
        // Day and month are written without padding, so 5 March 2024 gives 5-3-2024 in the file
        // name.
        return u"Estímulo caja de ahorro_%1-%2-%3.log"_qs.arg(day.day()).arg(day.month()).arg(day.year());
    }

    int first = 0;
    int second = 0;
    TParamSys m_savedParams;
};

// 250,000.00 for the 31 days of October at 12 % a year: 2,547.95, paid into
// the account itself by a voucher with no balance.
TEST_F(GenCajaAhorroTest, TheInterestIsPaidIntoTheAccount)
{
    // The sum is 250,000.00 x 0.12 x 31 / 365 = 2,547.945, rounded to the two decimals set in
    // SetUp.
    EXPECT_EQ(generate(Stimulus, {first}), 1);
    const qint64 saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 22"_qs).toLongLong();
    ASSERT_GT(saved, 0) << logText(logName()).toStdString();
    EXPECT_EQ(voucherValue(saved, u"IMPORTE"_qs).toDouble(), 2547.95);
    EXPECT_EQ(voucherValue(saved, u"SALDO"_qs).toDouble(), 0);
    EXPECT_EQ(voucherValue(saved, u"PRC_ID"_qs).toInt(), 27);
    EXPECT_EQ(scalar(u"SELECT CTA_ID || ' ' || CTAMOV_OPER_ID || ' ' || IMPORTE || ' ' || FEC_MOV FROM CTASMOV WHERE "
                     "CBTE_ID = ?"_qs,
                     {saved})
                  .toString(),
              u"%1 1 2547.95 2026-10-31"_qs.arg(first));
    const QStringList lines = logLines(logName());
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList{u"-------------------------Log de Generación de Caja de Ahorro------------------------"_qs,
                           u"-------------------------Comprobante: Estímulo caja de ahorro--------------------------"_qs,
                           u"-------------------------Fecha de imputación: 31-10-2026-----------------------"_qs}));
    // With no account message the two summary lines stand at indexes 7 and 8. An account's
    // message, when there is one, is looked for at index 6.
    EXPECT_EQ(lines.mid(7, 2),
              (QStringList{u"-------------------------Registros procesados: 1-------------------"_qs,
                           u"-------------------------Comprobantes Generados: 1-----------"_qs}));

    // Both runs share one log name. Finding the new message at index 6 requires the second run to
    // start the file afresh, not add to it.
    EXPECT_EQ(generate(Stimulus, {first}), 0) << "a second run on the same date";
    EXPECT_EQ(logLines(logName()).value(6),
              u"[CA-A000001] Caja de ahorro A000001: Ya se ha generado un comprobante en la fecha seleccionada. Consulte el Cbte "
              "CID: %1"_qs.arg(saved));
}

// The log's name carries the day without leading zeros; a definition whose
// name holds folder separators or control characters still logs into the
// profile folder, under the name stripped of them.
TEST_F(GenCajaAhorroTest, TheLogIsNamedByItsDayInsideTheProfileFolder)
{
    // In the second case the dots, slashes, backslash, colon and tab all go, while the accented
    // letter stays.
    const struct
    {
        const char* description;
        const char* file;
    } cases[] = {
        {"Estímulo caja de ahorro", "Estímulo caja de ahorro_5-3-2024.log"},
        {"../../Estímulo\\caja:\tanual", "Estímulocajaanual_5-3-2024.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        exec(u"UPDATE CBTE_DEF SET CBTE_DSCR = ? WHERE CBTEDEF_ID = 22"_qs, {QString::fromUtf8(c.description)});
        generate(Stimulus, {first}, date(2024, 3, 5));
        // Comparing the whole listing also shows that the run left no other file in the profile
        // folder.
        EXPECT_EQ(QDir(profile.path()).entryList(QDir::Files), QStringList{QString::fromUtf8(c.file)});
        EXPECT_EQ(logLines(QString::fromUtf8(c.file)).value(0),
                  u"-------------------------Log de Generación de Caja de Ahorro------------------------"_qs);
        // Without this the next case would find two files in its listing.
        QFile::remove(profile.filePath(QString::fromUtf8(c.file)));
    }
}

// Each account check is one line and leaves the account.
TEST_F(GenCajaAhorroTest, AccountChecksAreLoggedInOrder)
{
    // The rate is read before the cases run, because one of them sets it to NULL and its undo
    // needs the old value for %1.
    const int rate = scalar(u"SELECT TASA_INT_ID FROM CUENTAS WHERE CTA_ID = ?"_qs, {first}).toInt();
    // Each undo lets the next case fail for its own reason alone. The last one, SELECT ?, takes
    // the bound id but changes nothing, so the account still earns nothing when IMPORTE_CERO is
    // tried after the loop.
    const struct
    {
        const char* what;
        const char* change;
        const char* undo;
        const char* line;
    } cases[] = {
        {"a closed account", "UPDATE CUENTAS SET CTA_EST_ID = 2 WHERE CTA_ID = ?",
         "UPDATE CUENTAS SET CTA_EST_ID = 1 WHERE CTA_ID = ?", "La cuenta está Cerrada."},
        {"no rate", "UPDATE CUENTAS SET TASA_INT_ID = NULL WHERE CTA_ID = ?",
         "UPDATE CUENTAS SET TASA_INT_ID = %1 WHERE CTA_ID = ?",
         "No se pudo determinar la tasa para calcular el importe."},
        {"nothing earned", "UPDATE CTASMOV SET CTAMOV_EST_ID = 0 WHERE CTA_ID = ?", "SELECT ?",
         "No se puede generar un comprobante con importe menor o igual a 0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QString::fromUtf8(c.change), {first});
        EXPECT_EQ(generate(Stimulus, {first}), 0);
        EXPECT_EQ(logLines(logName()).value(6), u"[CA-A000001] Caja de ahorro A000001: %1"_qs.arg(QString::fromUtf8(c.line)));
        exec(QString::fromUtf8(c.undo).arg(rate), {first});
    }
    // With IMPORTE_CERO the account that earned nothing still gets its voucher.
    exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT 6, BZOPROP_ID, 22, 'S' FROM BZO_PROPS WHERE "
         "BZO_ID = 6 AND PROP_NAME = 'IMPORTE_CERO'"_qs);
    // The refused runs above saved no voucher, so the check for one on the same date does not stop
    // this run.
    EXPECT_EQ(generate(Stimulus, {first}), 1);
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTEDEF_ID = 22"_qs).toDouble(), 0);
}

// The overdraft interest needs the system's permission, then the account's.
TEST_F(GenCajaAhorroTest, OverdraftInterestNeedsPermission)
{
    // Without the system's permission the whole run throws, whereas an account without its own
    // permission gets a log line and the run goes on.
    ParamSys().CA_OperaDescubierto = false;
    EXPECT_THROW(generate(73, {second}, date(2026, 11, 30)), ECliError);
    ParamSys().CA_OperaDescubierto = true;
    exec(u"UPDATE CUENTAS SET OPERA_DESCUBIERTO = 'N' WHERE CTA_ID = ?"_qs, {first});
    // 15,000.00 overdrawn for the 16 days from 15 November at 60 %: 394.52.
    EXPECT_EQ(generate(73, {first, second}, date(2026, 11, 30)), 1);
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTEDEF_ID = 73"_qs).toDouble(), 394.52);
    EXPECT_EQ(logLines(u"Interés por descubierto_30-11-2026.log"_qs).value(6),
              u"[CA-A000001] Caja de ahorro A000001: La cuenta no está habilitada para operar en descubierto."_qs);
}

// A failed journal entry leaves the voucher saved and counted, with a
// process-log row naming it.
TEST_F(GenCajaAhorroTest, AJournalEntryFailureBecomesAProcessLogRow)
{
    // One insert sets both properties to 'S' for definition 22, as the SELECT returns a row for
    // each name.
    exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT 6, BZOPROP_ID, 22, 'S' FROM BZO_PROPS WHERE "
         "BZO_ID = 6 AND PROP_NAME IN ('GENERA_ASIENTO', 'GEN_ASI_ONLINE')"_qs);
    // The result is still 1, so a failed entry does not undo the voucher.
    EXPECT_EQ(generate(Stimulus, {first}), 1);
    const qint64 saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 22"_qs).toLongLong();
    // The row's ID column holds the voucher's id, which is how the log entry is found from the
    // voucher.
    EXPECT_EQ(scalar(u"SELECT PRC_ID || ' ' || BZO_ID || ' ' || ID || ' ' || LOG_DESCRIPCION FROM PRCLOGS WHERE ID = ?"_qs,
                     {saved})
                  .toString(),
              u"27 15 %1 Estímulo caja de ahorro Común (Caja de ahorro A000001)"_qs.arg(saved));
}

} // namespace MDCGenCajaAhorroTests
