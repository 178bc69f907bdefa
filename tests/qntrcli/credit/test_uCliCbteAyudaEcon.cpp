#include "AyudaEconFixture.h"

#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/credit/uCbteGarantias.h"
#include "qntrcli/credit/uFrameGarantias.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace CliCbteAyudaEconTests {

class CliCbteAyudaEconTest : public AyudaEconFixture
{
public:
    // The member's guarantee of the group attached through its dialog, typed by its number.
    void attach(int group)
    {
        const int number =
            scalar(u"SELECT NRO_FZA FROM CLI_FIANZAS WHERE CLI_ID = ? AND FZA_GRP_ID = ?"_qs, {member, group}).toInt();
        dialog->pcAyuda->SetActivePage(dialog->tsGarantias);
        dialog->UpdateActions();
        driveModal<TdlgCbteGarantias>([&] { dialog->acInsert->Execute(); }, [&](TdlgCbteGarantias& shown) {
            typeInto(shown.frmGarantias->edNroFza, QString::number(number));
            QTest::keyClick(shown.frmGarantias->edNroFza, Qt::Key_Return);
            shown.acOk()->Execute();
        });
    }

    QString field(const char* name) const
    {
        return MDC().tbCbte->FieldByName(QString::fromLatin1(name))->AsString();
    }

    QStringList footer() const
    {
        QStringList texts;
        TClientDataSet rows;
        rows.CloneCursor(MDC().tbCbtePie, true);
        for (rows.First(); !rows.Eof(); rows.Next())
            texts.append(rows.FieldByName(u"TEXTO"_qs)->AsString());
        return texts;
    }
};

// The clerk's road: member, line, capital, instalments, Enter; the plan comes
// from the server and the footer is built; a guarantee is attached; OK saves
// the aid with its instalment vouchers numbered 1..12 owing what the aid
// documents, and its guarantee. The print failure is shown after the save.
TEST_F(CliCbteAyudaEconTest, AnAidIsSavedWithItsInstalmentsAndGuarantees)
{
    dialog->open();
    fill(u"100000"_qs, u"12"_qs);
    EXPECT_EQ(MDC().tbAyudasDet->RecordCount(), 12);
    EXPECT_EQ(footer().mid(0, 3),
              (QStringList{u"Capital Documentado"_qs, u"Total Intereses"_qs, u"Total Conceptos"_qs}));
    EXPECT_GE(MDC().tbCbte->FieldByName(u"IMP_DOCUMENTADO"_qs)->AsCurrency(), Currency::fromInt(100000));
    EXPECT_GT(dialog->GetInteres(), Currency());
    EXPECT_FALSE(dialog->edCuotaProm->text().isEmpty());
    attach(3);
    ASSERT_EQ(MDC().tbCbteGtias->RecordCount(), 1);
    EXPECT_EQ(MDC().tbCbteGtias->FieldByName(u"GtiaDscrFull"_qs)->AsString().left(11), u"Hipotecaria"_qs);

    const int before = vouchers();
    EXPECT_EQ(pressOk(), u"El módulo de datos TMDR no está disponible."_qs);
    const int aid = savedAid();
    ASSERT_GT(aid, 0);
    EXPECT_EQ(vouchers(), before + 13);
    const QString instalments = u"SELECT %1 FROM (SELECT c.* FROM CBTES c JOIN CBTE_CBTE r ON r.CBTE_ID = c.CBTE_ID "
                                "WHERE r.CBTE_REL_ID = ? AND r.CBTEREL_CLASIF_ID = 2 ORDER BY c.CBTE_NRO) q"_qs;
    EXPECT_EQ(scalar(instalments.arg(u"GROUP_CONCAT(CBTE_NRO)"_qs), {aid}).toString(),
              u"1,2,3,4,5,6,7,8,9,10,11,12"_qs);
    EXPECT_EQ(Currency::parse(scalar(instalments.arg(u"ROUND(SUM(SALDO), 2)"_qs), {aid}).toString()),
              Currency::parse(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {aid}).toString()));
    EXPECT_EQ(scalar(u"SELECT f.FZA_GRP_ID FROM CBTE_GTIAS g JOIN CLI_FIANZAS f ON f.CLI_FZA_ID = g.CLI_FZA_ID "
                     "WHERE g.CBTE_ID = ?"_qs,
                     {aid})
                  .toInt(),
              3);
    // Continued insertion: a new aid waits, empty.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(MDC().tbCbteGtias->RecordCount(), 0);
    dialog->finish();
}

// Each check refuses OK with its text, in this order, and saves nothing.
TEST_F(CliCbteAyudaEconTest, TheChecksRefuseInTheirOrder)
{
    ParamSys().AEC_GteNotaRequired = true;
    const struct
    {
        const char* name;
        std::function<void(CliCbteAyudaEconTest&)> prepare;
        QString refusal;
    } cases[] = {
        {"sin línea",
         [](CliCbteAyudaEconTest& t) {
             // With two lines offered none is chosen for the clerk.
             t.exec(u"INSERT INTO LINEAS_CREDITO (LN_CRED_ID, LN_DESCRIPCION, CBTEDEF_ID, FEC_INI, FEC_FIN) "
                    "VALUES (90, 'Otra línea', 33, '2020-01-01', '2049-12-31')"_qs);
             t.dialog->frmCliente->SetCliID(t.member);
             t.exec(u"DELETE FROM LINEAS_CREDITO WHERE LN_CRED_ID = 90"_qs);
         },
         u"Debe seleccionar una línea de crédito para efectuar los cálculos."_qs},
        {"sin capital",
         [](CliCbteAyudaEconTest& t) {
             t.dialog->frmCliente->SetCliID(t.member);
             pick(t.dialog->cbLineas, Line);
         },
         u"Debe ingresar datos requeridos "_qs},
        {"fuera de la línea", [](CliCbteAyudaEconTest& t) { t.fill(u"6000000"_qs, u"12"_qs); },
         u"Los datos ingresados están fuera de los parámetros de la línea."_qs},
        {"sin garantía", [](CliCbteAyudaEconTest& t) { t.fill(u"100000"_qs, u"12"_qs); },
         u"Debe ingresar al menos una garantía."_qs},
        {"sin nota",
         [](CliCbteAyudaEconTest& t) {
             t.fill(u"100000"_qs, u"12"_qs);
             t.attach(1);
         },
         u"Debe completar el campo Nota."_qs},
        {"sin tasa",
         [](CliCbteAyudaEconTest& t) {
             t.fill(u"100000"_qs, u"12"_qs);
             t.attach(1);
             t.dialog->memNota()->setPlainText(u"Refacción de vivienda"_qs);
             t.dialog->cbTasasInt->SetEditValue(Variant());
         },
         u"Debe seleccionar una tasa de servicio para efectuar los cálculos."_qs},
        {"vencimiento anterior",
         [](CliCbteAyudaEconTest& t) {
             t.fill(u"100000"_qs, u"12"_qs);
             t.attach(1);
             t.dialog->memNota()->setPlainText(u"Refacción de vivienda"_qs);
             TField* due = MDC().tbCbte->FieldByName(u"FEC_VENC"_qs);
             due->SetAsDateTime(MDC().tbCbte->FieldByName(u"FEC_EMISION"_qs)->AsDateTime().addDays(-1));
         },
         u"La fecha de 1er. vencimiento no puede ser menor que la fecha de emisión del comprobante"_qs},
    };
    const int before = vouchers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->open();
        c.prepare(*this);
        EXPECT_EQ(pressOk(), c.refusal);
        EXPECT_TRUE(MDC().tbCbte->IsEditing());
        dialog->finish();
    }
    EXPECT_EQ(vouchers(), before);
}

// A line that needs no approval saves the aid approved; the aid's amount
// leaves out what a concept issues on its own.
TEST_F(CliCbteAyudaEconTest, ALineWithoutApprovalDaysSavesTheAidApproved)
{
    exec(u"UPDATE LINEAS_CREDITO SET DIAS_PRE_APROB = 0 WHERE LN_CRED_ID = ?"_qs, {Line});
    dialog->open();
    // The clerk goes over it again: the line's rates are asked for afresh.
    fill(u"90000"_qs, u"6"_qs);
    fill(u"100000"_qs, u"12"_qs);
    Currency kept;
    TClientDataSet lines;
    lines.CloneCursor(MDC().tbCbteDet, true);
    for (lines.First(); !lines.Eof(); lines.Next())
        if (lines.FieldByName(u"BORRAR_ITEM"_qs)->AsString() != u"S")
            kept += lines.FieldByName(u"IMPORTE"_qs)->AsCurrency();
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), kept);
    pressOk();
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {savedAid()}).toInt(), 8);
    dialog->finish();
}

// Approving a request opens the aid with the request's figures, fixed; its
// save approves the request. A second aid from the same request, opened
// meanwhile by another clerk, is refused and leaves nothing.
TEST_F(CliCbteAyudaEconTest, ARequestIsApprovedByOneAidOnly)
{
    const int request = scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 110 ORDER BY FEC_VENC DESC"_qs).toInt();
    dialog->open(request);
    EXPECT_EQ(field("IMP_SOLICITADO"), u"100000"_qs);
    EXPECT_EQ(field("CUOTAS"), u"12"_qs);
    EXPECT_EQ(dialog->frmCliente->CliID(), member);
    EXPECT_TRUE(dialog->frmCliente->ReadOnly());
    EXPECT_EQ(MDC().tbAyudasDet->RecordCount(), 12);
    pressOk();
    const int aid = savedAid();
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {request}).toInt(), 8);
    EXPECT_EQ(scalar(u"SELECT CBTEREL_CLASIF_ID FROM CBTE_CBTE WHERE CBTE_ID = ? AND CBTE_REL_ID = ?"_qs,
                     {aid, request})
                  .toInt(),
              1);
    dialog->finish();

    // The other clerk opened it while it was pending.
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 7 WHERE CBTE_ID = ?"_qs, {request});
    dialog->open(request);
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 8 WHERE CBTE_ID = ?"_qs, {request});
    const int before = vouchers();
    EXPECT_TRUE(pressOk().contains(u"La solicitud ya no se encuentra Pendiente de Aprobación."_qs));
    EXPECT_EQ(vouchers(), before);
    EXPECT_TRUE(MDC().tbCbte->IsEditing());
    EXPECT_EQ(MDC().tbAyudasDet->RecordCount(), 12);
    dialog->finish();
}

} // namespace CliCbteAyudaEconTests
