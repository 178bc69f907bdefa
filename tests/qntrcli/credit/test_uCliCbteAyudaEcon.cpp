#include "AyudaEconFixture.h"

#include "common/FormatStrings.h"
#include "qntrcli/core/qnSessions.h"
#include "common/qnBitsMngr.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/credit/uCbteAuxView.h"
#include "qntrcli/credit/uCbteGarantias.h"
#include "qntrcli/credit/uFrameGarantias.h"
#include "vcl/StdControls.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "qntrcli/vouchers/uSelectCbteCanc.h"
#include "vcl/CheckBoxes.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QAction>
#include <QScopeGuard>
#include <QHeaderView>
#include <QApplication>
#include <QRegularExpression>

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

    // The footer row of the text, zero when none.
    Currency footerAmount(const QString& text) const
    {
        TClientDataSet rows;
        rows.CloneCursor(MDC().tbCbtePie, true);
        return rows.Locate(u"TEXTO"_qs, text) ? rows.FieldByName(u"IMPORTE"_qs)->AsCurrency() : Currency();
    }

    // The clerk types a new capital and computes with Enter in the instalments.
    void retypeCapital(const QString& capital)
    {
        typeInto(dialog->edImporte, capital);
        QTest::keyClick(dialog->edImporte, Qt::Key_Tab);
        QTest::keyClick(dialog->edCuotas, Qt::Key_Return);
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
    // What the clerk reads is money: the average instalment, the total and the plan.
    const QRegularExpression money(u"^\\$ [0-9]{1,3}(\\.[0-9]{3})*,[0-9]{2}$"_qs);
    EXPECT_TRUE(money.match(dialog->edCuotaProm->text()).hasMatch()) << dialog->edCuotaProm->text().toStdString();
    // The rate in force beside its combo with two decimals, not a raw "36,5".
    EXPECT_TRUE(QRegularExpression(u"^[0-9]{1,3},[0-9]{2}$"_qs).match(dialog->edTasaPorc->text()).hasMatch())
        << dialog->edTasaPorc->text().toStdString();
    EXPECT_EQ(dialog->edTotal->text(), u"$ "_qs + FormatCurr(u",0.00"_qs, MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency()));
    const QAbstractItemModel& plan = *dialog->tvCuotas->model();
    for (int column = 0; column < plan.columnCount(); ++column) {
        const QString header = plan.headerData(column, Qt::Horizontal).toString();
        if (QStringList{u"Capital"_qs, u"Interés"_qs, u"Total"_qs}.contains(header)) {
            EXPECT_TRUE(QRegularExpression(u"^[0-9]{1,3}(\\.[0-9]{3})*,[0-9]{2}$"_qs)
                            .match(plan.data(plan.index(0, column)).toString())
                            .hasMatch())
                << header.toStdString() << ": " << plan.data(plan.index(0, column)).toString().toStdString();
        }
    }
    // The concepts read as money too, with their thousands, as the plan does.
    const QAbstractItemModel& concepts = *dialog->tvCbteDet->model();
    ASSERT_GT(concepts.rowCount(), 0);
    for (int column = 0; column < concepts.columnCount(); ++column) {
        const QString header = concepts.headerData(column, Qt::Horizontal).toString();
        if (!QStringList{u"Subtotal"_qs, u"Impuestos"_qs, u"Importe"_qs}.contains(header))
            continue;
        for (int row = 0; row < concepts.rowCount(); ++row)
            EXPECT_TRUE(QRegularExpression(u"^-?[0-9]{1,3}(\\.[0-9]{3})*,[0-9]{2}$"_qs)
                            .match(concepts.data(concepts.index(row, column)).toString())
                            .hasMatch())
                << header.toStdString() << ": " << concepts.data(concepts.index(row, column)).toString().toStdString();
    }
    // A tax row reads its tax, which the total to pay includes, not 0,00.
    const QAbstractItemModel& pie = *dialog->tvCbtePie->model();
    int pieAmount = -1;
    for (int column = 0; column < pie.columnCount(); ++column)
        if (pie.headerData(column, Qt::Horizontal).toString() == u"Importe"_qs)
            pieAmount = column;
    ASSERT_GE(pieAmount, 0);
    int taxRows = 0;
    for (int row = 0; row < pie.rowCount(); ++row) {
        if (!pie.data(pie.index(row, 0)).toString().startsWith(u"IVA"_qs))
            continue;
        ++taxRows;
        const QString shown = pie.data(pie.index(row, pieAmount)).toString();
        EXPECT_NE(shown, u"0,00"_qs) << pie.data(pie.index(row, 0)).toString().toStdString();
    }
    EXPECT_GT(taxRows, 0);
    attach(3);
    ASSERT_EQ(MDC().tbCbteGtias->RecordCount(), 1);
    EXPECT_EQ(MDC().tbCbteGtias->FieldByName(u"GtiaDscrFull"_qs)->AsString().left(11), u"Hipotecaria"_qs);

    // The member's letter finds the aid's book, which numbers the aid after
    // the demo's aids it holds.
    EXPECT_EQ(dialog->edCbteNroText->text(), u"15-9006-B"_qs);
    const int before = vouchers();
    EXPECT_EQ(pressOk(), u"El módulo de datos TMDR no está disponible."_qs);
    const int aid = savedAid();
    ASSERT_GT(aid, 0);
    EXPECT_EQ(scalar(u"SELECT t.DESCRIPCION || ' ' || c.CBTE_PTOVTA || '-' || c.CBTE_NRO || '-' || c.CBTE_LETRA "
                     "FROM CBTES c JOIN TALONARIOS t ON t.TAL_ID = c.TAL_ID WHERE c.CBTE_ID = ?"_qs,
                     {aid})
                  .toString(),
              u"Ayudas económicas B - Punto de venta 15 15-9006-B"_qs);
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

// On a 1366x768 screen the plan shows its instalments (it showed less than
// one): the footer rows and the total stand beside the note, no taller than
// a few rows, instead of taking the plan's height.
TEST_F(CliCbteAyudaEconTest, ThePlanKeepsTheHeightOnALaptopScreen)
{
    dialog->open();
    dialog->setWindowState(Qt::WindowNoState);
    dialog->resize(1366, 740);
    fill(u"100000"_qs, u"12"_qs);
    QApplication::processEvents();
    EXPECT_TRUE(dialog->edTotal->isVisible());
    EXPECT_EQ(dialog->pnlPie->parentWidget(), dialog->pcCbteFooter()->parentWidget());
    // Each footer row's amount is in sight beside its text.
    const int amount = dialog->tvCbtePie->ColumnByFieldName(u"Total"_qs);
    EXPECT_LE(dialog->tvCbtePie->columnViewportPosition(amount) + dialog->tvCbtePie->columnWidth(amount),
              dialog->tvCbtePie->viewport()->width());
    const int rowHeight = dialog->tvCuotas->verticalHeader()->defaultSectionSize();
    EXPECT_GE(dialog->tvCuotas->viewport()->height(), 4 * rowHeight) << dialog->tvCuotas->viewport()->height();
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

// The server holds the aid to its line's limits as stored when it is saved,
// not as the dialog loaded them: tightened meanwhile, the save is refused
// saying why, nothing is written and the clerk keeps the aid.
TEST_F(CliCbteAyudaEconTest, TheServerRefusesAnAidOutsideItsLinesStoredLimits)
{
    const struct
    {
        const char* limit;
        QString refusal;
    } cases[] = {
        {"CAP_MAX = 50000", u"El importe solicitado 100.000,00 no está entre 5.000,00 y 50.000,00."_qs},
        {"CAP_MIN = 150000, CAP_MAX = 200000",
         u"El importe solicitado 100.000,00 no está entre 150.000,00 y 200.000,00."_qs},
        {"CUOTA_MAX = 6", u"La cantidad de cuotas 12 no está entre 1 y 6."_qs},
    };
    const QVariantList stored = {scalar(u"SELECT CAP_MIN FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {Line}),
                                 scalar(u"SELECT CAP_MAX FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {Line}),
                                 scalar(u"SELECT CUOTA_MAX FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {Line})};
    const int before = vouchers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        dialog->open();
        fill(u"100000"_qs, u"12"_qs);
        exec(u"UPDATE LINEAS_CREDITO SET %1 WHERE LN_CRED_ID = ?"_qs.arg(QString::fromLatin1(c.limit)), {Line});
        const QString refusal = pressOk();
        EXPECT_TRUE(refusal.endsWith(u"Los datos ingresados están fuera de los parámetros de la línea.\r\n"_qs
                                     + c.refusal))
            << refusal.toStdString();
        EXPECT_TRUE(MDC().tbCbte->IsEditing());
        EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMP_SOLICITADO"_qs)->AsCurrency(), Currency::fromInt(100000));
        EXPECT_EQ(vouchers(), before);
        dialog->finish();
        exec(u"UPDATE LINEAS_CREDITO SET CAP_MIN = ?, CAP_MAX = ?, CUOTA_MAX = ? WHERE LN_CRED_ID = ?"_qs,
             {stored[0], stored[1], stored[2], Line});
    }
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

// Member R000001 owes the rest of an aid, cancelled by a receipt of 30,000
// picked through the refinancing box: a capital below it is refused; an aid
// of 50,000 refinances it, and the server takes the receipt to its
// cancelled state.
TEST_F(CliCbteAyudaEconTest, ARefinancedReceiptIsCancelledByTheNewAid)
{
    member = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'R000001'"_qs).toInt();
    const int receipt = scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 52 AND ID = ?"_qs, {member}).toInt();
    ASSERT_GT(receipt, 0);
    dialog->open();
    fill(u"20000"_qs, u"12"_qs);
    QTest::mouseClick(dialog->chkRefinanciacion, Qt::LeftButton);
    ASSERT_TRUE(dialog->edRecibo->isEnabled());
    driveModal<TdlgSelectCbteCanc>([&] { dialog->edRecibo->Button(0)->trigger(); },
                                   [&](TdlgSelectCbteCanc& picker) {
                                       ASSERT_TRUE(picker.tbCbtes->Locate(u"CBTE_ID"_qs, receipt));
                                       picker.grdBrowser()->setFocus();
                                       QTest::keyClick(picker.grdBrowser(), Qt::Key_Return);
                                   });
    EXPECT_TRUE(dialog->edRecibo->text().startsWith(u"Recibo de cancelación: $"_qs)) << dialog->edRecibo->text().toStdString();

    const int before = vouchers();
    EXPECT_EQ(pressOk(), u"No se puede relacionar el comprobante.\r\nEl recibo de cancelación tiene un importe mayor "
                         "que el solicitado!"_qs);
    EXPECT_EQ(vouchers(), before);
    EXPECT_TRUE(MDC().tbCbte->IsEditing());

    retypeCapital(u"50000"_qs);
    pressOk();
    const int aid = savedAid();
    ASSERT_GT(aid, 0);
    EXPECT_EQ(scalar(u"SELECT ID FROM CBTES WHERE CBTE_ID = ?"_qs, {aid}).toInt(), member);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {receipt}).toInt(), 8);
    EXPECT_EQ(scalar(u"SELECT CBTEREL_CLASIF_ID FROM CBTE_CBTE WHERE CBTE_ID = ? AND CBTE_REL_ID = ?"_qs, {aid, receipt})
                  .toInt(),
              4);
    dialog->finish();
}

// The member's agreement offers its own line, chosen for the clerk, and its
// percentage line joins the concepts charged in the instalments; leaving the
// agreement takes that line out; the aid saves under it.
TEST_F(CliCbteAyudaEconTest, AnAgreementOffersItsLineAndAddsItsOwnConcept)
{
    const int agreement = 4;
    const int agreementArticle = scalar(u"SELECT ART_ID FROM CONVENIOS WHERE CONV_ID = ?"_qs, {agreement}).toInt();
    dialog->open();
    fill(u"100000"_qs, u"12"_qs);
    const Currency withoutAgreement = footerAmount(u"Total Conceptos"_qs);
    EXPECT_GT(withoutAgreement, Currency());

    exec(u"INSERT INTO CLI_CONVENIOS (CLI_ID, CONV_ID, DEFECTO) VALUES (?, ?, 'N')"_qs, {member, agreement});
    exec(u"INSERT INTO CONV_LINEA_CREDITO (CONV_ID, LN_CRED_ID, DEFECTO) VALUES (?, ?, 'S')"_qs, {agreement, Line});
    dialog->frmCliente->Clear();
    dialog->frmCliente->SetCliID(member);

    pick(dialog->cbConvenios, agreement);
    EXPECT_EQ(dialog->GetLinea(), Line);
    retypeCapital(u"100000"_qs);
    typeInto(dialog->edCuotas, u"12"_qs);
    QTest::keyClick(dialog->edCuotas, Qt::Key_Return);
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    ASSERT_TRUE(lines.Locate(u"ART_ID"_qs, agreementArticle)) << boxTexts().join(u"\n"_qs).toStdString();
    const Currency agreementLine = lines.FieldByName(u"IMPORTE"_qs)->AsCurrency();
    EXPECT_GT(agreementLine, Currency());
    EXPECT_EQ(footerAmount(u"Total Conceptos"_qs), withoutAgreement + agreementLine);
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"CONV_CLI_ID"_qs)->AsInteger(), agreement);

    pick(dialog->cbConvenios, -1);
    EXPECT_FALSE(lines.Locate(u"ART_ID"_qs, agreementArticle));
    EXPECT_TRUE(MDC().tbCbte->FieldByName(u"CONV_CLI_ID"_qs)->IsNull());

    // Chosen again, the aid saves under the agreement.
    pick(dialog->cbConvenios, agreement);
    retypeCapital(u"100000"_qs);
    typeInto(dialog->edCuotas, u"12"_qs);
    QTest::keyClick(dialog->edCuotas, Qt::Key_Return);
    EXPECT_EQ(pressOk(), u"El módulo de datos TMDR no está disponible."_qs);
    EXPECT_EQ(scalar(u"SELECT CONV_CLI_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {savedAid()}).toInt(), agreement);
    dialog->finish();
}

// The administrator's "Generar Cuotas" button shows the set the save would
// build, the instalments numbered 1..12, and saves nothing.
TEST_F(CliCbteAyudaEconTest, GenerarCuotasShowsTheSetAndSavesNothing)
{
    const TGroupSet groups = ::UserSession().Grupos;
    const auto restore = qScopeGuard([groups] { ::UserSession().Grupos = groups; });
    ActivateBit(1, ::UserSession().Grupos);
    dialog = CreateUnownedForm<OpenAyuda>();
    dialog->open();
    fill(u"100000"_qs, u"12"_qs);
    dialog->UpdateActions();
    auto* button = dialog->findChild<TButton*>(u"btnGenerarCuotas"_qs);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    const int before = vouchers();
    QStringList numbers;
    driveModal<TdlgCbteAuxView>([&] { QTest::mouseClick(button, Qt::LeftButton); }, [&](TdlgCbteAuxView& view) {
        TClientDataSet rows;
        rows.CloneCursor(MDC().tbCbteAux, true);
        for (rows.First(); !rows.Eof(); rows.Next())
            if (rows.FieldByName(u"CBTEDEF_ID"_qs)->AsInteger() == 34)
                numbers.append(rows.FieldByName(u"CBTE_NRO"_qs)->AsString());
        EXPECT_EQ(view.grdCbteAux->model()->rowCount(), rows.RecordCount());
        view.close();
    });
    EXPECT_EQ(numbers.join(u','), u"1,2,3,4,5,6,7,8,9,10,11,12"_qs);
    EXPECT_EQ(vouchers(), before);
    EXPECT_TRUE(MDC().tbCbte->IsEditing());
    EXPECT_EQ(MDC().tbCbteCbte->RecordCount(), 0);
    dialog->finish();
}

// A guarantee already attached is refused with its group's text; the
// guarantee dialog stays open with nothing chosen and no new row.
TEST_F(CliCbteAyudaEconTest, AGuaranteeCannotBeAttachedTwice)
{
    dialog->open();
    fill(u"100000"_qs, u"12"_qs);
    attach(1);
    const int number =
        scalar(u"SELECT NRO_FZA FROM CLI_FIANZAS WHERE CLI_ID = ? AND FZA_GRP_ID = 1"_qs, {member}).toInt();
    driveModal<TdlgCbteGarantias>([&] { dialog->acInsert->Execute(); }, [&](TdlgCbteGarantias& shown) {
        typeInto(shown.frmGarantias->edNroFza, QString::number(number));
        // The refusal escapes the key's handler, which then leaves the key unanswered.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(shown.frmGarantias->edNroFza, &enter);
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"La Garantía: Garante ya ha sido seleccionada."_qs);
        EXPECT_TRUE(shown.frmGarantias->edNroFza->text().isEmpty());
        EXPECT_TRUE(shown.isVisible());
        shown.acCancel()->Execute();
    });
    EXPECT_EQ(MDC().tbCbteGtias->RecordCount(), 1);
    dialog->finish();
}

} // namespace CliCbteAyudaEconTests
