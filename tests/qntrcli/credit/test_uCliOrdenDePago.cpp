/*
 * Follows a payment order from the marked aids through the calculated rows to the saved voucher.
 * The tests prepare aids, withholdings and refinancing in SQL, mark the aids with choose and open
 * the dialog in insert mode. Opening fills tbCbteRetenc with a row per aid, tbCbteRetencDet with
 * the withholdings and tbCbteDet with the order's lines, so the SQL has to run before openWith.
 * Those datasets are reached through MDC(), shared by the dialog and the tests. After pressOk the
 * tests read the order back from CBTES and CBTE_DET.
 */
#include "qntrcli/credit/uCliOrdenDePago.h"

#include "AidDialogFixture.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDC.h"

#include <gtest/gtest.h>

namespace CliOrdenDePagoTests {

constexpr int Process = 51;
constexpr int OrderDefinition = 9001;
// approvedAid and withholding both use this line, which is what makes the withholdings apply to
// the new aids.
constexpr int Line = 2;

class CliOrdenDePagoTest : public AidDialogFixture
{
protected:
    void SetUp() override
    {
        AidDialogFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so without this
        // test the dialog would be created on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        dialog = CreateUnownedForm<OpenAid<TdlgCliOrdenDePago>>();
    }

    void TearDown() override
    {
        // The dialog goes first, while the datasets it works on are still there; the base class is
        // torn down last.
        dialog.reset();
        MDC().tbCbtesAEC->Close();
        AidDialogFixture::TearDown();
    }

public:
    // Turns a voucher number into the CBTE_ID that choose and refinances expect.
    int aid(int number) const
    {
        return scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 33 AND CBTE_NRO = ?"_qs, {number}).toInt();
    }

    // An aid of the member: its capital line, approved, on line 2.
    int approvedAid(int capital)
    {
        // The number is one above the highest in CBTES, so two aids of a test differ. The capital
        // fills four columns: for 1000, the amount, balance, requested and documented amounts are
        // all 1000.
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
             "CBTE_LETRA, IMPORTE, SALDO, IMP_SOLICITADO, IMP_DOCUMENTADO, LN_CRED_ID, USR_ID) VALUES (33, 6, 8, ?, "
             "'2026-12-01', 0, (SELECT MAX(CBTE_NRO) + 1 FROM CBTES), 'X', ?, ?, ?, ?, ?, 1)"_qs,
             {member, capital, capital, capital, capital, Line});
        // The highest id is the row just inserted, provided nothing else inserts vouchers in
        // between.
        const int id = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        // The detail takes the article of class 1 with the lowest id, so aids made here share one
        // capital article unless the test changes it afterwards.
        exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, IMPORTE, SALDO, ART_CLASIF_ID) "
             "SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, 0, 1 FROM ARTICULOS WHERE ART_ID = "
             "(SELECT MIN(ART_ID) FROM ARTICULOS WHERE ART_CLASIF_ID = 1)"_qs,
             {id, capital, capital});
        return id;
    }

    // A withholding of line 2 whose formula gives Amount.
    void withholding(const QString& code, const QString& amount)
    {
        // Columns of no interest to the test are copied from the article with the lowest id, while
        // the class is set to 6. The code must be new, as the link to the line below finds the
        // article by it.
        exec(u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, "
             "U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) SELECT ?, ?, "
             "ART_GRP_ID, 6, ART_CATEG_ID, ART_FLIA_ID, U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, 0, 0, AFIP_ART_TIPO_ID, "
             "FEC_ALTA FROM ARTICULOS WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs,
             {code, u"Retención "_qs + code});
        // The amount is pasted into the script as source text: "1500" gives "Importe := 1500;".
        exec(u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED) VALUES (?, ?, 1, 'S')"_qs,
             {u"var\n  Importe: Currency;\nbegin\n  Importe := %1;\nend."_qs.arg(amount), code});
        // MAX(EXT_FUNC_ID) picks the function inserted just above, so these two statements must
        // stay in this order with no other function added between them.
        exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, REQUERIDO, ENABLED, NRO_ORDEN, EXT_FUNC_ID) "
             "SELECT ?, ART_ID, 3, 'N', 'S', 20, (SELECT MAX(EXT_FUNC_ID) FROM EXT_FUNCTIONS) FROM ARTICULOS "
             "WHERE COD_ART = ?"_qs,
             {Line, code});
    }

    // A receipt of 30,000.00 the aid refinances.
    void refinances(int loan)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
             "VALUES (4, 1, ?, '2026-12-01', 30000, 0, 1)"_qs,
             {member});
        // The receipt inserted above is found as the highest CBTE_ID and becomes the related side;
        // the aid is the owning side. Another voucher inserted in between would be linked instead.
        exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) "
             "SELECT ?, MAX(CBTE_ID), 4 FROM CBTES"_qs,
             {loan});
    }

    // The aids the tray marked, as the order reads them.
    void choose(const QList<int>& aids)
    {
        TFBClientDataSet& marked = *MDC().tbCbtesAEC;
        VariantArray ids;
        for (const int id : aids)
            ids.append(id);
        marked.Close();
        // Conditions left from an earlier use would narrow the list further, so they are removed
        // before the new one is added.
        marked.ClearConditions();
        // One list condition holds the ids together: choose({first, second}) opens the dataset on
        // those two aids.
        marked.AddCondition(u"VW_CBTES.CBTE_ID"_qs, Variant(ids), coInList, false);
        marked.Open();
    }

    static Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }
    // Reads the row the dataset stands on, so the caller has to position it first.
    static Currency amount(TClientDataSet& rows, const char* field)
    {
        return rows.FieldByName(QString::fromLatin1(field))->AsCurrency();
    }

    TFormPtr<OpenAid<TdlgCliOrdenDePago>> dialog;
};

// Capital 100,000.00 refinancing 30,000.00 with withholdings of 1,500.00 and
// 500.00 pays 68,000.00; dropping the 500.00 pays 68,500.00, and the saved
// order has the capital it pays, the refinancing and the kept withholding.
TEST_F(CliOrdenDePagoTest, AnAidPaysItsCapitalLessRefinancingAndKeptWithholdings)
{
    withholding(u"RET15"_qs, u"1500"_qs);
    withholding(u"RET05"_qs, u"500"_qs);
    withholding(u"RET00"_qs, u"0"_qs);
    // This aid is already in the test data, with the capital of 100,000.00 checked below.
    const int loan = aid(9003);
    refinances(loan);
    choose({loan});
    dialog->openWith(Variant::arrayOf({int(dmInsert), 0, Process, 1, member, -1}));
    TFBClientDataSet& rows = *MDC().tbCbteRetenc;
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(amount(rows, "IMP_CBTE"), money("100000"));
    EXPECT_EQ(amount(rows, "IMP_REFINANC"), money("30000"));
    // 1,500 + 500 + 0 = 2,000 withheld, and 100,000 - 30,000 - 2,000 = 68,000 to pay.
    EXPECT_EQ(amount(rows, "IMP_RETENC"), money("2000"));
    EXPECT_EQ(amount(rows, "SUBTOTAL"), money("68000"));
    TFBClientDataSet& details = *MDC().tbCbteRetencDet;
    EXPECT_EQ(details.RecordCount(), 2) << "a formula of 0 withholds nothing";
    // The amount identifies the detail here because the other one is 1,500.00.
    ASSERT_TRUE(details.Locate(u"IMPORTE"_qs, Variant(money("500"))));
    details.Edit();
    details.FieldByName(u"SELEC"_qs)->SetAsString(u"N"_qs);
    // Posting the detail brings its aid's row up to date without a further call: 2,000 - 500 =
    // 1,500 withheld and 100,000 - 30,000 - 1,500 = 68,500 to pay.
    details.Post();
    EXPECT_EQ(amount(rows, "IMP_RETENC"), money("1500"));
    EXPECT_EQ(amount(rows, "SUBTOTAL"), money("68500"));
    EXPECT_EQ(dialog->GetTotalAPagar(), money("68500"));

    // Printing needs the reports module this test does not start; the order stays saved.
    pressOk(*dialog);
    const int order = lastOf(OrderDefinition);
    ASSERT_GT(order, 0) << boxTexts().join(u'\n').toStdString();
    // Lines are addressed by size, 0 being the largest. The amount is cast to text so that it
    // reaches Currency without passing through a double.
    const auto line = [&](int position) {
        return Currency::parse(scalar(u"SELECT CAST(IMPORTE AS VARCHAR(30)) FROM CBTE_DET WHERE CBTE_ID = ? "
                                      "ORDER BY IMPORTE DESC LIMIT 1 OFFSET %1"_qs.arg(position),
                                      {order})
                                   .toString());
    };
    // The unmarked 500.00 leaves no line. The three lines add up to the order's amount: 68,500 +
    // 30,000 + 1,500 = 100,000.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {order}).toInt(), 3);
    EXPECT_EQ(line(0), money("68500"));
    EXPECT_EQ(line(1), money("30000"));
    EXPECT_EQ(line(2), money("1500"));
    EXPECT_EQ(Currency::parse(scalar(u"SELECT CAST(IMPORTE AS VARCHAR(30)) FROM CBTES WHERE CBTE_ID = ?"_qs, {order})
                                  .toString()),
              money("100000"));
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {loan}).toInt(), 10)
        << "the aid waits with its order for the cashier";
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_RETENC WHERE CBTE_ID = ?"_qs, {order}).toInt(), 1);
    dialog->finish();
}

// Two aids with their capital lines of one article share the order's line;
// each row keeps its own aid's capital.
TEST_F(CliOrdenDePagoTest, AidsOfOneCapitalArticleShareItsLine)
{
    const int first = approvedAid(1000);
    const int second = approvedAid(2500);
    choose({first, second});
    dialog->openWith(Variant::arrayOf({int(dmInsert), 0, Process, 1, member, -1}));
    TFBClientDataSet& rows = *MDC().tbCbteRetenc;
    ASSERT_EQ(rows.RecordCount(), 2);
    QList<Currency> subtotals;
    for (rows.First(); !rows.Eof(); rows.Next())
        subtotals.append(amount(rows, "SUBTOTAL"));
    // Sorted so that the comparison does not depend on the order in which the dataset lists the
    // aids.
    std::sort(subtotals.begin(), subtotals.end());
    EXPECT_EQ(subtotals, (QList<Currency>{money("1000"), money("2500")}));
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    ASSERT_EQ(lines.RecordCount(), 1);
    // 1,000 + 2,500 = 3,500 on the shared line, already before the order is saved.
    EXPECT_EQ(amount(lines, "IMPORTE"), money("3500"));
    dialog->finish();
}

// Aids of two capital articles: on saving, each article's line holds only
// its own aids' amounts, and the order adds up to what it pays.
TEST_F(CliOrdenDePagoTest, EachCapitalArticleKeepsItsOwnAidsSum)
{
    const int first = approvedAid(1000);
    const int second = approvedAid(2500);
    // The second article is a copy with class 1, the class approvedAid looks for when it picks a
    // capital article.
    exec(u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, "
         "U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) SELECT 'CAP2', "
         "'Capital 2', ART_GRP_ID, 1, ART_CATEG_ID, ART_FLIA_ID, U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, 0, 0, "
         "AFIP_ART_TIPO_ID, FEC_ALTA FROM ARTICULOS WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs);
    // COD_ART is changed along with ART_ID because the detail stores its own copy of the code, and
    // lineOf searches by it.
    exec(u"UPDATE CBTE_DET SET ART_ID = (SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'CAP2'), COD_ART = 'CAP2' "
         "WHERE CBTE_ID = ?"_qs,
         {second});
    choose({first, second});
    dialog->openWith(Variant::arrayOf({int(dmInsert), 0, Process, 1, member, -1}));
    pressOk(*dialog);
    const int order = lastOf(OrderDefinition);
    ASSERT_GT(order, 0) << boxTexts().join(u'\n').toStdString();
    const auto lineOf = [&](const char* code) {
        return Currency::parse(scalar(u"SELECT CAST(IMPORTE AS VARCHAR(30)) FROM CBTE_DET WHERE CBTE_ID = ? AND "
                                      "COD_ART = ?"_qs,
                                      {order, QString::fromLatin1(code)})
                                   .toString());
    };
    // A line that had gathered both aids would hold 3,500 here; that sum belongs to the order's
    // header, checked next.
    EXPECT_EQ(lineOf("CAP2"), money("2500"));
    EXPECT_EQ(Currency::parse(scalar(u"SELECT CAST(IMPORTE AS VARCHAR(30)) FROM CBTES WHERE CBTE_ID = ?"_qs, {order})
                                  .toString()),
              money("3500"));
    dialog->finish();
}

// Withholdings above the capital leave a negative row, which is refused.
TEST_F(CliOrdenDePagoTest, ANegativeRowIsRefused)
{
    withholding(u"RETBIG"_qs, u"5000"_qs);
    const int small = approvedAid(1000);
    choose({small});
    dialog->openWith(Variant::arrayOf({int(dmInsert), 0, Process, 1, member, -1}));
    // 1,000 - 5,000 = -4,000. The dialog opens and shows the negative row; the refusal comes with
    // OK.
    EXPECT_EQ(amount(*MDC().tbCbteRetenc, "SUBTOTAL"), money("-4000"));
    // Counted after approvedAid has added its own voucher, so a difference later could come from
    // the order alone.
    const int before = vouchers();
    EXPECT_EQ(pressOk(*dialog), u"El total a pagar por cada comprobante debe ser mayor o igual a 0."_qs);
    EXPECT_EQ(vouchers(), before);
    dialog->finish();
}

} // namespace CliOrdenDePagoTests
