/*
 * Checks the account service in two ways: with the server calls answered by a fake, and against a
 * server running in the same process. With the fake, a lambda returns a value chosen by call
 * number, and the tests read the recorded calls and their last arguments to prove what was sent or
 * that nothing was. The server fixture instead runs the lookups, permission checks and balances on
 * the demo data plus rows the tests insert through SQL. The interest formulas need neither
 * fixture, only a fixed number of currency decimals. That number lives in the shared ParamSys, so
 * a scope object sets it and puts the old one back.
 */
#include "qntrcli/datamodules/uCtasService.h"

#include "qntrcli/core/uParamSys.h"
#include "uMDCTestFixture.h"

namespace CtasServiceTest {

// The account service with the voucher module's calls answered by a fake:
// call 2 says whether the user may operate an account here.
class CtasServiceTest : public MDCFixture
{
protected:
    void SetUp() override
    {
        MDCFixture::SetUp();
        // The key is looked up by owner and number, so the tests do not depend on the CTA_ID the
        // demo data happens to give the box.
        box = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND NRO_CTA = '1'"_qs).toInt();
        // Capturing this makes the lambda read permission at the moment of each call, so a test
        // can change the answer halfway without installing a new one. Calls other than 2 get an
        // empty Variant.
        fake.Answer = [this](int dispId, VariantArray&) -> Variant { return dispId == 2 ? Variant(permission) : Variant(); };
    }

    int box = 0;
    int permission = 0;
};

// Only an answer below zero refuses. 0 and 1 both pass, and the empty QString in the table stands
// for no error.
TEST_F(CtasServiceTest, TheServersAnswerBelowZeroRefusesTheAccountByNumberAndName)
{
    // With no box found the key would be 0 and the expected name in the message could not match,
    // so the test stops here.
    ASSERT_GT(box, 0);
    const struct
    {
        int answer;
        QString error;
    } cases[] = {
        {-1, u"No tiene permiso para operar sobre la cuenta: 1-Caja principal."_qs},
        {0, QString()},
        {1, QString()},
    };
    for (const auto& c : cases) {
        permission = c.answer;
        EXPECT_EQ(cliErrorOf([&] { CtasService().CheckCtaPermiso(box); }), c.error) << c.answer;
    }
    permission = -1;
    // An account that does not exist has neither number nor name, so the message keeps only the
    // dash between them. The server is still asked about it, as the arguments below show.
    EXPECT_EQ(cliErrorOf([&] { CtasService().CheckCtaPermiso(999999); }),
              u"No tiene permiso para operar sobre la cuenta: -."_qs);
    // mid(1) drops the first argument. The rest must be the account, the user and the computer
    // name, in that order.
    EXPECT_EQ(fake.lastArguments.value(2).mid(1), (VariantArray{999999, UserSession().UsrID, UserSession().LoginInfo.ComputerName}));
}

// The permission check has to come before call 8, so a refusal leaves no trace of that call. Once
// allowed, the arguments compared are 55 and 0: the box serves the check and is not sent along
// with them.
TEST_F(CtasServiceTest, ARefusedCashConfirmationNeverReachesTheServer)
{
    permission = -1;
    EXPECT_EQ(cliErrorOf([&] { mdc->ConfirmCbteCaja(55, 3, box); }),
              u"No tiene permiso para operar sobre la cuenta: 1-Caja principal."_qs);
    EXPECT_FALSE(fake.calls.contains(8));
    permission = 1;
    mdc->ConfirmCbteCaja(55, 0, box);
    ASSERT_TRUE(fake.calls.contains(8));
    EXPECT_EQ(fake.lastArguments.value(8).mid(1), (VariantArray{55, 0}));
}

// The account row of a value names the account without asking permission.
TEST_F(CtasServiceTest, AnAccountRowOfAValueTakesTheAccountsName)
{
    // A refusing answer would turn a permission check into an error here, and the last line also
    // proves that call 2 was not made.
    permission = -1;
    createEmpty(mdc->tbFPValores);
    TClientDataSet* values = mdc->tbFPValores;
    values->Append();
    setField(values, "VAL_TIPO_ID", 1);
    setField(values, "CTA_ID", box);
    setField(values, "IMPORTE", money("100"));
    values->Post();
    mdc->AddFPCta(box, 1, 1);
    TClientDataSet* rows = mdc->tbFPCtas;
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(fieldOf(rows, "CTA_ID")->AsInteger(), box);
    EXPECT_EQ(fieldOf(rows, "CUENTA")->AsString(), u"Caja principal"_qs);
    EXPECT_EQ(fieldOf(rows, "CTAMOV_OPER_ID")->AsInteger(), 1);
    EXPECT_EQ(fieldOf(rows, "CTAMOV_EST_ID")->AsInteger(), 1);
    EXPECT_FALSE(fake.calls.contains(2));
}

// Owner 4242 gets two accounts of type 302, one open and one closed, and an open one of type 301.
// The closed 302 and the 301 are both marked as default, which sets the rule for the only open
// account apart from the rule for the default one.
TEST_F(CtasServiceTest, AnEntitysOnlyOpenAccountAndItsDefault)
{
    exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) VALUES "
         "(1, 4242, 302, 'Ahorro', 1, '2026-01-01', 'A/1', 'N'), (1, 4242, 301, 'Corriente', 1, '2026-01-01', 'A/2', 'S'), "
         "(1, 4242, 302, 'Ahorro cerrada', 2, '2026-01-01', 'A/3', 'S')"_qs);
    // A/3 is also of type 302 but has CTA_EST_ID 2, so A/1 counts as the only one. The two calls
    // after it find no match and answer -1, the first for a root type and the second for owner 0.
    EXPECT_EQ(CtasService().GetCtaEntidadUnica(1, 4242, 302, false),
              scalar(u"SELECT CTA_ID FROM CUENTAS WHERE NRO_CTA = 'A/1'"_qs).toInt());
    EXPECT_EQ(CtasService().GetCtaEntidadUnica(1, 4242, 3, false), -1) << "a root is not a type here";
    EXPECT_EQ(CtasService().GetCtaEntidadUnica(1, 0, 302, false), -1);

    TCuentas account;
    // The list holds the closed account too, so with 302 preferred the default A/3 wins over the
    // open A/1, which has DEFECTO 'N'. With 104 preferred no row has that type, and A/2 is the
    // first one marked 'S'.
    account.LoadEntidadData(CtasService().GetCtasEntidad(1, 4242, Variant(VariantArray{301, 302}), false), 302);
    EXPECT_EQ(account.NroCta, u"A/3"_qs) << "the default of the preferred type";
    account.LoadEntidadData(CtasService().GetCtasEntidad(1, 4242, Variant(VariantArray{301, 302}), false), 104);
    EXPECT_EQ(account.NroCta, u"A/2"_qs) << "else the first default row";
    EXPECT_EQ(account.CtaTipo, u"Cta. Cte."_qs);
}

// The currency's decimals for the length of a test.
class CurrencyDecimalsScope
{
public:
    // The old value is saved in the initializer list, before the body overwrites it.
    explicit CurrencyDecimalsScope(int decimals) : m_saved(ParamSys().CurrencyDecimals)
    {
        ParamSys().CurrencyDecimals = decimals;
    }
    // Restoring in the destructor also covers a test that leaves early through an ASSERT, so later
    // tests do not inherit the changed decimals.
    ~CurrencyDecimalsScope() { ParamSys().CurrencyDecimals = m_saved; }

private:
    int m_saved;
};

// Each 30-day step is kept at four decimals and earns in the next; only a
// last partial step rounds the whole, half away from zero.
TEST(CtasServiceFormulas, CompoundInterestAndItsNominalRate)
{
    const CurrencyDecimalsScope decimals(2);
    // At 36.5 a year, 30 days earn 3%. For 45 days, 10000 earns 300.00, then 10300 earns 1.5% in
    // the last 15 days, 154.50, giving 454.50. For 60 days the second step earns 309 on 10300,
    // giving 609. Zero or negative days earn nothing.
    const struct
    {
        int days;
        const char* capital;
        const char* rate;
        const char* interest;
    } compound[] = {
        {45, "10000", "36.5", "454.50"},
        {60, "10000", "36.5", "609.0000"},
        {30, "10000.10", "36.5", "300.0030"},   // whole steps: not rounded to the currency
        {15, "10000", "36.5", "150.00"},        // only the partial step
        {15, "3", "36.5", "0.05"},              // 0.045 rounds half away from zero
        {1, "100000", "36.5", "100.00"},
        {0, "10000", "36.5", "0"},
        {-45, "10000", "36.5", "0"},
    };
    for (const auto& c : compound)
        EXPECT_EQ(CtasService().CalcInteresCapitalizado(c.days, money(c.capital), money(c.rate)), money(c.interest))
            << c.days << " " << c.capital;

    // The rate is interest / capital x 365 / days x 100. So 454.50 on 10000 in 45 days gives
    // 36.865, a little above the 36.5 that earned it, because of the compounding. Zero days, or a
    // capital of zero or less, gives 0 instead of a division.
    const struct
    {
        int days;
        const char* capital;
        const char* interest;
        const char* rate;
    } nominal[] = {
        {30, "10000", "300", "36.5"},
        {45, "10000", "454.50", "36.865"},
        {7, "3000", "10", "17.381"},     // 17.38095... at four decimals
        {0, "10000", "300", "0"},
        {30, "0", "300", "0"},
        {30, "-10000", "300", "0"},
    };
    for (const auto& c : nominal)
        EXPECT_EQ(CtasService().CalcTNA(c.days, money(c.capital), money(c.interest)), money(c.rate))
            << c.days << " " << c.capital;
}

TEST_F(CtasServiceTest, AnEmptyListOfAccountsAsksNothingAndInterestIsRounded)
{
    const CurrencyDecimalsScope decimals(2);
    // With no accounts the total is zero without a server call, so call 6 must be missing from the
    // log.
    EXPECT_EQ(CtasService().GetSaldoCtas(Variant(VariantArray{}), Variant::null(), TDateTime::encodeDate(2026, 5, 1)),
              Currency());
    EXPECT_FALSE(fake.calls.contains(6));

    // Replaces the fixture's answers for the rest of this test: call 14 returns an amount with
    // more decimals than the currency has, and other calls return a text.
    fake.Answer = [](int dispId, VariantArray&) -> Variant {
        return dispId == 14 ? Variant(money("12.3450")) : Variant(u"simulación"_qs);
    };
    const TDateTime day = TDateTime::encodeDate(2026, 5, 31);
    // 12.3450 at two decimals rounds half away from zero to 12.35. The method's first argument,
    // 22, goes to the server last.
    EXPECT_EQ(CtasService().CalcInteresCta(22, box, day, money("5.5")), money("12.35"));
    EXPECT_EQ(fake.lastArguments.value(14).mid(1), (VariantArray{box, day, money("5.5"), 22}));
    EXPECT_EQ(CtasService().SimularInteresCta(73, box, day, money("40")).toString(), u"simulación"_qs);
    // 72 is the number of the call, while 73 is the method's first argument, again sent last.
    EXPECT_EQ(fake.lastArguments.value(72).mid(1), (VariantArray{box, day, money("40"), 73}));
}

// The account service against the in-process server, logged in as the
// demo administrator at "PC"; the demo's cash boxes are his at every computer.
class CtasServiceOnServerTest : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        // The modules must exist by now, since this hands the session to them.
        md->SetSessionOnModules();
        box = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND NRO_CTA = '1'"_qs).toInt();
        // Adds an account of root type 2 with no assignment to the user, so the permission tests
        // start from a refusal.
        exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA) "
             "VALUES (4, 1, 201, 'Banco Nación', 1, '2026-01-01', 'B-1')"_qs);
        bank = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE NRO_CTA = 'B-1'"_qs).toInt();
    }
    void TearDown() override
    {
        // The modules go in reverse order of creation, and before the base fixture takes down the
        // server they talk to.
        mdo.reset();
        mdc.reset();
        mdl.reset();
        InProcessServerFixture::TearDown();
    }

    int rowsOf(const Variant& packet)
    {
        // A lookup without a result may answer an empty or null packet. That counts as no rows and
        // is not loaded into a dataset.
        if (packet.isEmptyOrNull())
            return 0;
        TClientDataSet rows;
        rows.SetData(packet);
        return rows.RecordCount();
    }

    std::unique_ptr<TMDL> mdl;
    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDO> mdo;
    int box = 0;
    int bank = 0;
};

// A root type below 100 looks the number up among all the root's types where
// the lookup is root-aware; elsewhere it is one type like any other.
TEST_F(CtasServiceOnServerTest, TypeFiltersAskForTheRootOrTheTypes)
{
    // Filter 1 finds box number 1 by number, since 101 belongs to that root, but finds no company
    // account because none has type 1 itself. An array adds its types up: five of 101 and one of
    // 102 make 6.
    const struct
    {
        Variant filter;
        int byNumber;   // rows of GetCtaDataByNro(filter, "1")
        int ofCompany;  // rows of GetCtasEntidad(5, 1, filter)
    } cases[] = {
        {1, 1, 0},
        // The main box and each of the four demo users' own.
        {101, 1, 5},
        {102, 0, 1},
        {2, 0, 0},
        {Variant(VariantArray{101, 102}), 1, 6},
    };
    for (const auto& c : cases) {
        const std::string label = c.filter.debugText().toStdString();
        EXPECT_EQ(rowsOf(CtasService().GetCtaDataByNro(c.filter, u"1"_qs, true)), c.byNumber) << label;
        EXPECT_EQ(rowsOf(CtasService().GetCtasEntidad(5, 1, c.filter, false)), c.ofCompany) << label;
    }
}

// A bank account not assigned to the user at this computer refuses every
// load that checks, naming the account by number and name.
TEST_F(CtasServiceOnServerTest, AnUnassignedBankAccountRefusesEveryCheckedLoad)
{
    const QString refused = u"No tiene permiso para operar sobre la cuenta: B-1-Banco Nación."_qs;
    TCuentas account;
    EXPECT_EQ(cliErrorOf([&] { account.LoadByID(bank); }), refused);
    EXPECT_EQ(cliErrorOf([&] { account.LoadByNro(2, u"B-1"_qs); }), refused);
    EXPECT_EQ(CtasService().GetCtaUsrPcPerm(bank), -1);
    // Assigns the account at PC-ADMIN while the session runs at PC, so the next load must still be
    // refused.
    exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, CTA_TIPO_RAIZ_ID) "
         "SELECT PC_ID, ?, ?, 2 FROM PCS WHERE PC_NOMBRE = 'PC-ADMIN'"_qs,
         {UserSession().UsrID, bank});
    EXPECT_EQ(cliErrorOf([&] { account.LoadByID(bank); }), refused) << "assigned at another computer";
    // With the check off, the same object loads the account it was just refused.
    account.CheckPerm = false;
    account.LoadByID(bank);
    EXPECT_EQ(account.Cuenta, u"Banco Nación"_qs);

    // An assignment with no computer holds at every computer, so the permission turns from -1 to
    // 1.
    exec(u"UPDATE PC_USR_CTA SET PC_ID = NULL WHERE CTA_ID = ?"_qs, {bank});
    EXPECT_EQ(CtasService().GetCtaUsrPcPerm(bank), 1);
    // A new object is needed because the first one no longer checks. This one still has its check
    // on and now gets through.
    TCuentas checked;
    checked.LoadByNro(2, u"B-1"_qs);
    EXPECT_EQ(checked.CtaID, bank);
    // The bank assignment was stored under root 2, so root 1 still answers the cash box.
    EXPECT_EQ(CtasService().GetCtaUsrPc(1), box);
}

TEST_F(CtasServiceOnServerTest, BalancesLimitsOwnersAndTypeNames)
{
    const TDateTime yearEnd = TDateTime::encodeDate(2026, 12, 31);
    // The main box's year: its opening cash and a cheque in, cash paid out, an
    // annulled income and what payment orders 0001-00003401 and 3403 paid in cash.
    EXPECT_EQ(CtasService().GetSaldoCta(box, yearEnd), Currency::parse(u"131501.50"));
    EXPECT_EQ(CtasService().GetSaldoDisponible(box, yearEnd), Currency::parse(u"131501.50"));
    EXPECT_EQ(CtasService().GetSaldoPendAcreditar(box, yearEnd), Currency());
    // The same box at an earlier date: movements after 10 February are left out, so the balance
    // differs from the one at year end.
    EXPECT_EQ(CtasService().GetSaldoCta(box, TDateTime::encodeDate(2026, 2, 10)), Currency::fromInt(175000));
    // The text entry is skipped and the repeated box is counted twice: 2 x 131501.50 = 263003.00.
    EXPECT_EQ(CtasService().GetSaldoCtas(Variant(VariantArray{box, u"caja"_qs, box}), Variant::null(), yearEnd),
              Currency::parse(u"263003.00"));
    EXPECT_EQ(CtasService().GetSaldoCtas(Variant(VariantArray{box}), 2, yearEnd), Currency::fromInt(25000))
        << "only the cheques";
    EXPECT_TRUE(CtasService().CtaTieneMovs(box));
    // The bank account was only just inserted by SetUp and has no movements.
    EXPECT_FALSE(CtasService().CtaTieneMovs(bank));

    const int client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA) "
         "VALUES (1, ?, 301, 'Cuenta corriente', 1, '2026-01-01', 'S-1')"_qs,
         {client});
    const int member = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE NRO_CTA = 'S-1'"_qs).toInt();
    // The document has an IMPORTE of 500 and a SALDO of 400. The total expected below is 400, so
    // it is the open balance that counts.
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, USR_ID, CTA_ID, COND_VTA_ID, "
         "IMPORTE, SALDO) VALUES (1, 1, ?, '2026-05-01', '2026-05-10', ?, ?, 2, 500, 400)"_qs,
         {client, UserSession().UsrID, member});
    // Issued in May, due in June: the June total.
    const Variant totals = CtasService().GetSaldosCtaLimites(member, 1, TDateTime::encodeDate(2026, 5, 2),
                                                             TDateTime::encodeDate(2026, 6, 15));
    // Two totals are expected, and the count is asserted first because the lines below index into
    // them.
    ASSERT_EQ(totals.count(), 2);
    EXPECT_EQ(totals[0].toCurrency(), Currency::fromInt(400));
    EXPECT_EQ(totals[1].toCurrency(), Currency());
    EXPECT_EQ(CtasService().GetCtaCliID(member), client);
    EXPECT_EQ(CtasService().GetCtaTipoNombre(302), u"Caja de ahorro"_qs);
}

} // namespace CtasServiceTest
