/*
 * Runs the voucher service against the in-process server on its demo data: business days, number
 * books, letters, processes, duplicate numbers and the process log. The fixture logs in as a given
 * user at a given computer, because the books depend on both. The tests then compare the service's
 * answers with rows read or written directly by SQL, with fixed values, or with the client's own
 * lookups. Refusals arrive as exceptions, which errorOf() turns into text.
 */
#include "qntrcli/datamodules/uCbteService.h"

#include "InProcessServerFixture.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"

#include <functional>
#include <memory>

namespace CbteServiceTests {

TDateTime day(int year, int month, int dayOfMonth) { return TDateTime::encodeDate(year, month, dayOfMonth); }

// Empty when the action went through. Exceptions of other kinds are not caught and fail the test.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.message();
    }
    return QString();
}

// The voucher module of the in-process server on the demo database, the
// clerk logged in at the first till, where the demo assigns its books.
class CbteServiceTest : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        // A login of its own, with the computer that the demo assigns its books to.
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-CAJA-1"_qs, u"127.0.0.1"_qs});
        const Variant session = md->CallLogin(u"admin"_qs, AdminPassword, info);
        UserSession().SID = session[0].toString();
        UserSession().UsrID = session[1].toInt();
        // Set by hand, as the name inside info goes to the server and does not by itself fill the
        // client's session data.
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mdc.reset();
        InProcessServerFixture::TearDown();
    }

    // Reached through the global accessor, not created here, so the tests share the service that
    // other callers of GetCbteService() get.
    TCbteService& service() { return GetCbteService(); }

    std::unique_ptr<TMDC> mdc;
};

// Two calendars are at work: Saturday is a working day for IsDiaHabil() and NextDiaHabil(), but
// not for the bank days that AddDiasHabiles() and PrevDiaHabilBancario() count.
TEST_F(CbteServiceTest, BusinessDaysSkipWeekendsAndTheSeededNationalHolidays)
{
    struct Case
    {
        const char* what;
        std::function<TDateTime(TCbteService&)> run;
        TDateTime expected;
    };
    // A start that is no bank day is first moved to the next one and then counted from: Saturday 8
    // June 2024 becomes Monday 10, so two days more give Wednesday 12. In the last case Thursday 2
    // April 2026 and Good Friday the 3rd are both holidays, and Saturday the 4th is accepted.
    const QList<Case> cases{
        {"no days from a Saturday: the Monday", [](TCbteService& s) { return s.AddDiasHabiles(day(2024, 6, 8), 0); },
         day(2024, 6, 10)},
        {"two days from a Saturday", [](TCbteService& s) { return s.AddDiasHabiles(day(2024, 6, 8), 2); },
         day(2024, 6, 12)},
        {"three bank days from a Friday: the Wednesday",
         [](TCbteService& s) { return s.AddDiasHabiles(day(2024, 3, 8), 3); }, day(2024, 3, 13)},
        {"a Saturday is a working day", [](TCbteService& s) { return s.NextDiaHabil(day(2024, 6, 8)); },
         day(2024, 6, 8)},
        {"a Sunday moves to Monday", [](TCbteService& s) { return s.NextDiaHabil(day(2024, 6, 9)); },
         day(2024, 6, 10)},
        {"a Sunday back to the Friday", [](TCbteService& s) { return s.PrevDiaHabilBancario(day(2024, 6, 30)); },
         day(2024, 6, 28)},
        {"Easter Sunday back past Good Friday", [](TCbteService& s) { return s.PrevDiaHabilBancario(day(2024, 3, 31)); },
         day(2024, 3, 28)},
        {"Holy Thursday to Tuesday: Good Friday, the weekend, the bridge Monday 1 and Malvinas 2",
         [](TCbteService& s) { return s.AddDiasHabiles(day(2024, 3, 28), 1); }, day(2024, 4, 3)},
        {"a holiday Thursday", [](TCbteService& s) { return s.NextDiaHabil(day(2026, 4, 2)); }, day(2026, 4, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.run(service()), c.expected) << c.what;
    EXPECT_TRUE(service().IsFeriado(day(2025, 4, 18)));
    EXPECT_FALSE(service().IsDiaHabilBancario(day(2024, 6, 8)));
    EXPECT_TRUE(service().IsDiaHabil(day(2024, 6, 8)));
}

TEST_F(CbteServiceTest, AnEmptyDateIsRefusedBeforeAnyCalendarQuestion)
{
    EXPECT_EQ(errorOf([&] { service().AddDiasHabiles(TDateTime(), 1); }),
              u"Debe indicar una fecha para calcular los días hábiles."_qs);
    // A negative date is refused like an empty one; the check asks for some error, not for its
    // wording.
    EXPECT_FALSE(errorOf([&] { service().PrevDiaHabilBancario(TDateTime(-3)); }).isEmpty());
}

TEST_F(CbteServiceTest, BooksAreTheUsersAtThisComputerForTheDefinitionAndLetter)
{
    const Variant invoicesA = service().GetPcUsrTalIds(1, u"A"_qs);
    ASSERT_TRUE(invoicesA.isArray());
    // The service returns ids of assignments, not of books, so the book is looked up through
    // PC_USR_TAL. GetCbtePcUsrTalId() then has to lead from that book back to the same assignment.
    const int book = scalar(u"SELECT TAL_ID FROM PC_USR_TAL WHERE PC_USR_TAL_ID = ?"_qs, {invoicesA[0].toInt()}).toInt();
    EXPECT_EQ(scalar(u"SELECT LETRA_CBTE FROM TALONARIOS WHERE TAL_ID = ?"_qs, {book}).toString(), u"A"_qs);
    EXPECT_EQ(service().GetCbtePcUsrTalId(book), invoicesA[0].toInt());
    // An empty letter means no filter, so more assignments come back than for A alone.
    const Variant anyLetter = service().GetPcUsrTalIds(1, QString());
    ASSERT_TRUE(anyLetter.isArray());
    EXPECT_GT(anyLetter.count(), invoicesA.count());
    for (int i = 1; i < anyLetter.count(); ++i)
        EXPECT_LT(anyLetter[i - 1].toInt(), anyLetter[i].toInt()) << "in assignment order";

    // None for an unknown definition or a letter without books.
    EXPECT_FALSE(service().GetPcUsrTalIds(999, u"A"_qs).isArray());
    // Where GetPcUsrTalIds() answers with something that is no array, the checked variant raises
    // the message for the clerk.
    EXPECT_EQ(errorOf([&] { service().GetPcUsrTalIdsChecked(1, u"M"_qs); }),
              u"No existe un talonario asignado para este comprobante."_qs);
    EXPECT_LT(service().GetCbtePcUsrTalId(999), 0);
}

TEST_F(CbteServiceTest, TheServerRefusesACallNamingAnotherUser)
{
    const int clerk = scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
    ASSERT_NE(clerk, UserSession().UsrID);
    // Changes just the user the client names; the SID still belongs to admin, and this mismatch is
    // what the server has to notice.
    UserSession().UsrID = clerk;
    EXPECT_EQ(errorOf([&] { service().GetPcUsrTalIds(1, u"A"_qs); }),
              u"El usuario indicado no es el de la sesión: la consulta se rechaza."_qs);
    // Counted before the refused call, so that a row written ahead of the refusal would show.
    const int logRows = scalar(u"SELECT COUNT(*) FROM PRCLOGS"_qs).toInt();
    EXPECT_FALSE(errorOf([&] { service().AddPrcLogServer(83, 6, 1, u"Importación"_qs, u"falló"_qs, true); }).isEmpty());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PRCLOGS"_qs).toInt(), logRows) << "nothing written";
}

TEST_F(CbteServiceTest, LettersAndVatItemisationFollowTheVatClasses)
{
    // Looks the id up by its code, so the test does not depend on the ids the demo data happens to
    // give.
    const auto vatClass = [this](const char* code) {
        return scalar(u"SELECT IVA_CLASIF_ID FROM IVA_CLASIF WHERE COD_IVA = ?"_qs, {QString::fromLatin1(code)}).toInt();
    };
    EXPECT_EQ(service().GetCbteTipoLetra(4), u"X"_qs) << "a type with one letter";
    EXPECT_EQ(service().GetCbteTipoLetra(1), QString()) << "the letter waits for the counterparty";
    EXPECT_EQ(service().GetCbteLetra(1, vatClass("RI"), vatClass("RI")), u"A"_qs);
    EXPECT_EQ(service().GetCbteLetra(1, vatClass("RI"), vatClass("CF")), u"B"_qs);
    // A counterparty without a VAT class, id 0, gives no letter and no error.
    EXPECT_EQ(service().GetCbteLetra(1, vatClass("RI"), 0), QString());
    EXPECT_TRUE(service().DiscriminaIva(vatClass("RI"), vatClass("RI")));
    EXPECT_FALSE(service().DiscriminaIva(vatClass("RI"), vatClass("CF")));
    EXPECT_FALSE(service().DiscriminaIva(0, 0));
}

TEST_F(CbteServiceTest, TheServersLetterIsTheOneTheLookupsGive)
{
    // Created after the fixture's set-up, so the session has to be handed out once more before
    // this module is used.
    std::unique_ptr<TMDL> mdl(CreateDataModule<TMDL>(nullptr));
    md->SetSessionOnModules();
    // Six types by six issuers by six receivers make 216 combinations. Class 0 is among them, so
    // both sides must also agree on a missing class.
    for (int type = 1; type <= 6; ++type)
        for (int issuer = 0; issuer <= 5; ++issuer)
            for (int receiver = 0; receiver <= 5; ++receiver)
                EXPECT_EQ(service().GetCbteLetra(type, issuer, receiver), mdl->GetCbteLetra(type, issuer, receiver))
                    << type << " " << issuer << " " << receiver;
}

// Process 39 and definition 1 must lead to each other. An unknown id gives zero or less in either
// direction and raises nothing.
TEST_F(CbteServiceTest, ProcessesMapToDefinitionsAndBack)
{
    EXPECT_EQ(service().GetPrcCbteDefId(39), 1);
    EXPECT_EQ(service().GetCbteDefPrcId(1), 39);
    EXPECT_LE(service().GetPrcCbteDefId(9999), 0) << "a process without definition";
    EXPECT_LT(service().GetCbteDefPrcId(9999), 1);
    EXPECT_EQ(service().GetMonedaDescr(2), u"Dólares"_qs);
}

TEST_F(CbteServiceTest, ATakenNumberIsRefusedWithItsPointOfSaleNumberAndLetter)
{
    // Asked before the insert as well, since a number already taken in the demo data would make
    // the refusal below prove nothing.
    EXPECT_LE(service().FindCbteNro(1, 3, 41, u"A"_qs), 0);
    EXPECT_TRUE(errorOf([&] { service().CheckCbteNroUnico(1, 3, 41, u"A"_qs); }).isEmpty());
    const int client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, "
         "USR_ID) VALUES (1, 1, 1, ?, '2024-06-10', 3, 41, 'A', ?)"_qs,
         {client, UserSession().UsrID});
    // The inserted row has point of sale 3, number 41 and letter A, the same three values that the
    // refusal joins to 3-41-A.
    EXPECT_GT(service().FindCbteNro(1, 3, 41, u"A"_qs), 0);
    EXPECT_EQ(errorOf([&] { service().CheckCbteNroUnico(1, 3, 41, u"A"_qs); }),
              u"Ya existe un comprobante con el número 3-41-A"_qs);
}

TEST_F(CbteServiceTest, TwoAppendedLogRowsReachTheServerInOneApply)
{
    const int before = scalar(u"SELECT COUNT(*) FROM PRCLOGS"_qs).toInt();
    // Closed on purpose: the first added row has to open the log by itself.
    mdc->tbPrcLogs->Close();
    service().AddPrcLogCbte(100, 15, 7, u"Factura"_qs, u"Común"_qs, u"Factura 3-41-A"_qs, u"generada"_qs);
    service().AddPrcLog(100, 0, 0, u"Log de Facturación de alquileres"_qs, u"dos líneas\nde texto"_qs);
    EXPECT_EQ(mdc->tbPrcLogs->RecordCount(), 2) << "a closed log opens empty first";
    // Up to here both rows exist on the client alone; this sends them together.
    CheckApplyUpdates(*mdc->tbPrcLogs, 0, false);
    service().ClosePrcLog();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PRCLOGS"_qs).toInt(), before + 2);
    // Equal to the total above, so the rows from before must be this user's and uncompressed too.
    // Demo data with other log rows would break this check.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PRCLOGS WHERE USR_ID = ? AND IS_COMPRESSED = 'N'"_qs,
                     {UserSession().UsrID})
                  .toInt(),
              before + 2);
    // The 15 singles out the voucher's row, as the other one of process 100 was added with 0.
    EXPECT_EQ(scalar(u"SELECT CBTE_CLASIF FROM PRCLOGS WHERE PRC_ID = 100 AND BZO_ID = 15"_qs).toString(),
              u"Común"_qs);

    // Rows not applied are dropped with the set.
    service().OpenPrcLog();
    // Added but never applied, so the count on the server must stay at before + 2 after the close.
    service().AddPrcLog(100, 0, 0, u"sin aplicar"_qs, QString());
    service().ClosePrcLog();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PRCLOGS"_qs).toInt(), before + 2);
}

TEST_F(CbteServiceTest, ACallOfALaterSubsystemIsRefusedInSpanish)
{
    // The service liquidations' call is served: no invoice bills a service never liquidated.
    EXPECT_EQ(service().FindFactServicioPeriodo(1, 1, 1), 0);
    // The payment stub is refused for a voucher that owes nothing.
    EXPECT_EQ(errorOf([&] { service().RegistrarVolantePago(1, day(2024, 6, 10)); }),
              u"El comprobante 1 no es un comprobante de cliente con saldo pendiente y vencimiento."_qs);
}

} // namespace CbteServiceTests
