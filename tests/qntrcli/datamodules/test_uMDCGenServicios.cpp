/*
 * Seeds a service billing setup in a test database, runs the generation for one member at a time
 * and reads the resulting voucher back to check its price and total. SetUp first replaces the
 * due-date services with a stub held by the fixture, then turns on the use of books for the
 * definition and gives it three default ones. The test body varies only the decimals of those
 * books and the member billed. The stub is registered as a plain pointer, so TearDown unregisters
 * it before the fixture that owns it goes away.
 */
#include "GenerationFixture.h"

#include "qntrcli/datamodules/uGenVencServices.h"

namespace MDCGenServiciosTests {

constexpr int CurrentAccount = 2;

// A definition without due dates: every voucher falls due at the month's end.
class NoDueDateConfig : public IGenVencConfig
{
public:
    bool IsEmpty() const override { return true; }
    bool HasVenc1() const override { return false; }
    bool HasVenc2() const override { return false; }
    TDateTime FecVenc1(TDateTime, int) override { return {}; }
    TDateTime FecVenc2(TDateTime) override { return {}; }
    int Venc2ImpExtFuncID() const override { return -1; }
    int Venc2ArtID() const override { return -1; }
    int CodQryID() const override { return -1; }
    int PunitTasaID() const override { return -1; }
    Currency PunitTasaPorc() override { return {}; }
};

class NoDueDates : public IGenVencServices
{
public:
    std::unique_ptr<IGenVencConfig> LoadCbteConfig(int) override { return std::make_unique<NoDueDateConfig>(); }
};

// The demo's services definition issued by default from books of its own, one
// for each letter a member may get, at every computer for every user.
class MDCGenServiciosTest : public GenerationFixture
{
protected:
    void SetUp() override
    {
        GenerationFixture::SetUp();
        SetGenVencServices(&dueDates);
        definition = scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 83"_qs).toInt();
        article = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'CUOTASOC'"_qs).toInt();
        const QVariant usesBooks =
            scalar(u"SELECT BZOPROP_ID FROM BZO_PROPS WHERE BZO_ID = 6 AND PROP_NAME = 'USA_TALONARIO'"_qs);
        // Any earlier value is deleted first, so the definition ends with a single 'S' for this
        // property. The two statements bind the same values in opposite order.
        exec(u"DELETE FROM BZO_PROP_DEF WHERE ID = ? AND BZOPROP_ID = ?"_qs, {definition, usesBooks});
        exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) VALUES (6, ?, ?, 'S')"_qs, {usesBooks, definition});
        // Clears the defaults the definition already has, which would otherwise compete with the
        // books added below.
        exec(u"UPDATE PC_USR_TAL SET DEFECTO = 'N' WHERE CBTEDEF_ID = ?"_qs, {definition});
        for (const QString& letter : {u"A"_qs, u"B"_qs, u"C"_qs}) {
            exec(u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
                 "RESET_NRO_BY, MET_CALC_ID) VALUES (?, 11, ?, 1, 'S', 1, 0, 1)"_qs,
                 {u"Servicios %1"_qs.arg(letter), letter});
            // MAX(TAL_ID) stands for the book just inserted, so this statement and the next must
            // run before another book is added.
            exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) SELECT MAX(TAL_ID), ? FROM TALONARIOS"_qs,
                 {definition});
            // The join has no condition, so it yields a row for each pairing of computer and user:
            // 2 computers and 3 users would give 6 rows per book.
            exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, "
                 "(SELECT MAX(TAL_ID) FROM TALONARIOS), ?, 'S' FROM PCS p, USUARIOS u"_qs,
                 {definition});
        }
    }
    void TearDown() override
    {
        SetGenVencServices(nullptr);
        GenerationFixture::TearDown();
    }

    NoDueDates dueDates;
    int definition = 0;
    int article = 0;
};

// Prices round to the book's decimals; a book that states none, or 0, keeps
// the currency's two, never fewer.
TEST_F(MDCGenServiciosTest, PricesRoundToTheBooksDecimalsAndToTwoWhenItStatesNone)
{
    // With one decimal 123.45 becomes 123.5, so a half goes up; rounding halves to the even digit
    // would give 123.4. The Null and 0 cases both leave 123.45 untouched.
    const struct
    {
        const char16_t* member;
        QVariant decimals;
        double price;
    } cases[] = {
        {u"A000001", QVariant(), 123.45},
        {u"A000003", 0, 123.45},
        {u"A000004", 1, 123.5},
    };
    for (const auto& c : cases) {
        const QString code = QString::fromUtf16(c.member);
        // Changes the three books together, so the result does not depend on which letter the
        // member gets.
        exec(u"UPDATE TALONARIOS SET CANT_DEC = ? WHERE DESCRIPCION LIKE 'Servicios %'"_qs, {c.decimals});
        exec(u"INSERT INTO CLI_SERVICIOS (CLI_ID, ART_ID, CBTEDEF_ID, PERIODO_ID, PORC_DTO, IMPORTE, FEC_INI, FEC_FIN, "
             "TEXTO) VALUES (?, ?, ?, 1, 0, 123.45, '2024-01-01', '2024-12-31', 'Servicio')"_qs,
             {member(code), article, definition});
        EXPECT_EQ(mdc->GenerateServicios(definition, -1, CurrentAccount, 2, -1, -1, date(2024, 3, 1), date(2024, 3, 5),
                                         false, Variant(VariantArray{member(code)})),
                  1)
            << code.toStdString() << "\n"
            << logText(u"Factura de servicios_Servicios_3-2024.log"_qs).toStdString();
        const QVariant voucher =
            scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ? AND ID = ?"_qs, {definition, member(code)});
        // Confirms that the voucher came from a seeded book; from another one, the decimals set
        // above would say nothing about the price.
        EXPECT_TRUE(scalar(u"SELECT t.DESCRIPCION FROM CBTES c JOIN TALONARIOS t ON t.TAL_ID = c.TAL_ID WHERE "
                           "c.CBTE_ID = ?"_qs,
                           {voucher})
                        .toString()
                        .startsWith(u"Servicios "_qs))
            << code.toStdString();
        EXPECT_DOUBLE_EQ(scalar(u"SELECT PR_NETO FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {voucher}).toDouble(), c.price)
            << code.toStdString();
        // The member has one service without discount, so the voucher's total must equal its
        // rounded unit price.
        EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher}).toDouble(), c.price)
            << code.toStdString();
    }
}

} // namespace MDCGenServiciosTests
