#include "CashVoucherFixture.h"

#include "qntrcli/treasury/uEmpCbteCajero.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

namespace EmpCbteCajeroTests {

constexpr int Cashier = 49;
constexpr int OrderDefinition = 9001;
constexpr int PaidState = 6;

class EmpCbteCajeroTest : public CashVoucherFixture
{
public:
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        MDC().tbVwCbtes->Close();
        MDC().tbCbtesDetGrup->Close();
        CashVoucherFixture::TearDown();
    }

    // A customer payment order waiting for the cashier: one line of Amount,
    // from the order's book, paying a member's aid.
    int order(const char* amount)
    {
        const int member = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002'"_qs).toInt();
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
             "CBTE_LETRA, IMPORTE, SALDO, USR_ID, TAL_ID) VALUES (33, 6, 10, ?, '2026-11-30', 0, 9901, 'X', ?, 0, 1, "
             "NULL)"_qs,
             {member, QString::fromLatin1(amount)});
        aid = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
             "CBTE_LETRA, IMPORTE, SALDO, USR_ID, TAL_ID) VALUES (?, 7, 10, ?, '2026-11-30', 91, 9902, 'X', ?, 0, 1, "
             "(SELECT MIN(TAL_ID) FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = ?))"_qs,
             {OrderDefinition, member, QString::fromLatin1(amount), OrderDefinition});
        const int id = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, IMPORTE, SALDO, ART_CLASIF_ID) "
             "SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ?, 1 FROM ARTICULOS WHERE ART_ID = "
             "(SELECT MIN(ART_ID) FROM ARTICULOS WHERE ART_CLASIF_ID = 1)"_qs,
             {id, QString::fromLatin1(amount), QString::fromLatin1(amount), QString::fromLatin1(amount)});
        exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 3)"_qs, {id, aid});
        return id;
    }

    // The order and its grouped lines as the cashier window opens them.
    void open(int orderId)
    {
        TMDC& mdc = MDC();
        mdc.tbVwCbtes->Close();
        mdc.tbVwCbtes->ClearConditions();
        mdc.tbVwCbtes->AddCondition(u"VW_CBTES.CBTE_ID"_qs, orderId, coEqual, false);
        mdc.tbVwCbtes->Open();
        mdc.tbCbtesDetGrup->Close();
        mdc.tbCbtesDetGrup->ClearConditions();
        mdc.tbCbtesDetGrup->AddCondition(u"CBTEDET.CBTE_ID"_qs, orderId, coEqual, false);
        mdc.tbCbtesDetGrup->Open();
        dialog = CreateUnownedForm<OpenDialog<TdlgEmpCbteCajero>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 0, Cashier, 1}));
    }

    void payCash(const char* amount)
    {
        dialog->frmValores->ImporteCbte = Currency::parse(QString::fromLatin1(amount));
        dialog->frmValores->AddEfectivoPendiente();
    }

    static Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }
    // What the line's grid shows under a caption.
    QString shown(const QString& caption) const
    {
        const auto* model = dialog->tvCbtes->DataController();
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == caption)
                return model->index(0, column).data().toString();
        return u"<sin columna>"_qs;
    }
    static Currency line(const char* field) { return MDC().tbCbteDet->FieldByName(QString::fromLatin1(field))->AsCurrency(); }

    int aid = 0;
    OpenDialogPtr<TdlgEmpCbteCajero> dialog;
};

// An order of 1,000.00 paid with 950.00: its one line takes -50.00 (-5 %)
// and is worth what was paid; paying 1,000.00 again clears the adjustment.
// The grid shows the adjustment as an amount and its rate as a percentage.
TEST_F(EmpCbteCajeroTest, ASingleLineTakesTheDifferenceWithTheValues)
{
    open(order("1000"));
    ASSERT_EQ(MDC().tbCbteDet->RecordCount(), 1);
    EXPECT_EQ(dialog->GetImporteAPagar(), money("1000"));
    payCash("950");
    const struct
    {
        const char* paid;
        const char* adjustment;
        const char* percent;
        const char* importe;
        const char16_t* adjustmentShown;
        const char16_t* percentShown;
    } rows[] = {{"950", "-50", "-5", "950", u"-50,00", u"-5,00 %"}, {"1000", "0", "0", "1000", u"0,00", u"0,00 %"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.paid);
        TFBClientDataSet& values = *MDC().tbFPValores;
        values.Edit();
        values.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(money(row.paid));
        values.Post();
        dialog->frmValores->OnAfterEdit(*dialog->frmValores, 1);
        EXPECT_EQ(line("IMP_DTO_RGO"), money(row.adjustment));
        EXPECT_EQ(line("PORC_DTO_RGO"), money(row.percent));
        EXPECT_EQ(line("IMPORTE"), money(row.importe));
        EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), money(row.paid));
        EXPECT_EQ(shown(u"Neto"_qs), u"1.000,00"_qs);
        EXPECT_EQ(shown(u"Ajuste"_qs), QString::fromUtf16(row.adjustmentShown));
        EXPECT_EQ(shown(u"%Dto. Rgo."_qs), QString::fromUtf16(row.percentShown));
    }
}

// The lines belong to every voucher window: the cashier shows them in its own
// formats and, once it is gone, a window that had set others finds them again.
TEST_F(EmpCbteCajeroTest, TheLinesGetTheirFormatsBackWhenTheWindowGoes)
{
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    const QStringList names{u"PR_NETO"_qs, u"IMP_DTO_RGO"_qs, u"PORC_DTO_RGO"_qs};
    QStringList before;
    for (const QString& name : names)
        before.append(lines.FieldByName(name)->DisplayFormat());
    const auto restore = qScopeGuard([&] {
        for (int i = 0; i < names.size(); ++i)
            lines.FieldByName(names[i])->SetDisplayFormat(before[i]);
    });
    const QString otherWindows = u"$ ,0.0000;$-,0.0000"_qs;
    lines.FieldByName(u"PR_NETO"_qs)->SetDisplayFormat(otherWindows);

    open(order("1000"));
    EXPECT_EQ(shown(u"Neto"_qs), u"1.000,00"_qs);
    dialog->finish();
    dialog.reset();

    EXPECT_EQ(lines.FieldByName(u"PR_NETO"_qs)->DisplayFormat(), otherWindows);
    EXPECT_EQ(lines.FieldByName(u"IMP_DTO_RGO"_qs)->DisplayFormat(), before[1]);
    EXPECT_EQ(lines.FieldByName(u"PORC_DTO_RGO"_qs)->DisplayFormat(), before[2]);
}

// Paying the order moves it to paid and its aid in force, its relations
// keeping the state they found; a second payment of the same order is
// refused by the server and saves nothing.
TEST_F(EmpCbteCajeroTest, AnOrderIsPaidOnce)
{
    const int id = order("1000");
    open(id);
    payCash("1000");
    EXPECT_EQ(dialog->ok(), QString());
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {id}).toInt(), PaidState);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {aid}).toInt(), 5);
    // What annulling the payment gives back.
    EXPECT_EQ(scalar(u"SELECT MAX(r.CBTE_INI_EST_ID) FROM CBTE_CBTE r JOIN CBTES c ON c.CBTE_ID = r.CBTE_ID "
                     "WHERE c.CBTEDEF_ID = 9003 AND r.CBTE_REL_ID IN (?, ?)"_qs,
                     {id, aid})
                  .toInt(),
              10);
    dialog->finish();
    dialog.reset();

    exec(u"UPDATE CBTES SET CBTE_EST_ID = 10 WHERE CBTE_ID = ?"_qs, {id});
    open(id);
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 6 WHERE CBTE_ID = ?"_qs, {id});
    payCash("1000");
    const int saved = scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = 9003"_qs).toInt();
    EXPECT_TRUE(dialog->ok().contains(u"no está pendiente de pago"_qs));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = 9003"_qs).toInt(), saved);
}

} // namespace EmpCbteCajeroTests
