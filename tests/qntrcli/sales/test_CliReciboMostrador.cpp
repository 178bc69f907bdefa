#include "ReceiptDialogFixture.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/ReceiptDialogTools.h"
#include "qntrcli/sales/uCliReciboMostrador.h"
#include "qntrcli/vouchers/uCbteSaldosVenc.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/NumberedTabsSupport.h"
#include "vcl/PageControl.h"

#include <QTest>

#include <gtest/gtest.h>

namespace CliReciboMostradorTests {

class CliReciboMostrador : public ReceiptDialogFixture
{
protected:
    void run(const std::function<void(TdlgCliReciboMostrador&)>& act) { drive<TdlgCliReciboMostrador>(3, act); }

    // The client picked on a receipt of the date.
    void pick(TdlgCliReciboMostrador& dialog, TDateTime fecha)
    {
        setFecEmision(fecha);
        dialog.frmCliente->SetCliID(client);
    }
    static void deliver(TdlgCliReciboMostrador& dialog, const QString& entrega)
    {
        dialog.edEntrega->setText(entrega);
        dialog.MontosChange(dialog.edEntrega);
    }
    void addCash(const char* importe)
    {
        TFBClientDataSet& values = *mdc->tbFPValores;
        values.Append();
        setRow(values, "VAL_TIPO_ID", 1);
        setRow(values, "CTA_ID", 1);
        setRow(values, "IMPORTE", money(importe));
        values.Post();
    }
    QStringList texts() const
    {
        QStringList found;
        for (const auto& box : boxes.boxes)
            found << box.text;
        return found;
    }
};

// The counter receipt hides the base's totals and adds its values and favour
// vouchers before the note: the footer reads 1. Valores, 2. Comprobantes a
// favor, 3. Nota, and Alt+1..3 reach them.
TEST_F(CliReciboMostrador, TheFooterTabsAreNumberedInOrder)
{
    run([](TdlgCliReciboMostrador& dialog) {
        TPageControl& footer = *dialog.pcCbteFooter();
        ExpectTabsNumberedInOrder(footer, 3);
        EXPECT_EQ(footer.tabText(footer.indexOf(dialog.tsValores)), u"&1. Valores"_qs);
        EXPECT_EQ(footer.tabText(footer.indexOf(dialog.tsCbtesFavor)), u"&2. Comprobantes a favor"_qs);
    });
}

// Surcharges and interest run to the month's last day unless the system says
// to stop at the issue date: the demo invoice overdue since 03-01 owes more
// interest at 03-31 than at 03-10.
TEST_F(CliReciboMostrador, BalancesAreWorkedOutAtTheMonthsLastDayUnlessAtTheIssueDate)
{
    const int invoice = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 1 AND FEC_VENC = '2024-03-01'"_qs).toInt();
    const struct
    {
        bool byIssueDate;
        TDateTime calculated;
    } cases[] = {
        {false, date(2024, 3, 31)},
        {true, date(2024, 3, 10)},
    };
    QList<Currency> surcharges;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byIssueDate);
        ParamSys().CalcRgosByFecEmision = c.byIssueDate;
        run([&](TdlgCliReciboMostrador& dialog) {
            pick(dialog, date(2024, 3, 10));
            EXPECT_EQ(dialog.GetFechaCalc(), c.calculated);
            TFBClientDataSet& rows = *mdc->tbCbteSaldos;
            ASSERT_TRUE(rows.Locate(u"CBTE_ID"_qs, invoice));
            EXPECT_EQ(rows.FieldByName(u"FecConsulta"_qs)->AsDateTime(), c.calculated);
            surcharges << rows.FieldByName(u"IMP_RGO"_qs)->AsCurrency();
            EXPECT_EQ(dialog.pcImput->ActivePage(), dialog.tsInformacion);
            // The box adds the surcharges of every row owed, the economic
            // aid's overdue instalment among them.
            Currency allSurcharges;
            for (rows.First(); !rows.Eof(); rows.Next())
                allSurcharges += rows.FieldByName(u"IMP_RGO"_qs)->AsCurrency();
            EXPECT_EQ(shown(dialog.edRecargo), FormatCurr(u",0.00;-,0.00"_qs, allSurcharges));
            EXPECT_EQ(shown(dialog.edSaldoTotal), FormatCurr(u",0.00;-,0.00"_qs, dialog.GetTotalSaldo()));
            // The overdue vouchers' window is worked out at the same date.
            DriveModal([&] { dialog.acViewCbtesVenc->Execute(); },
                       [](QWidget* window) { return qobject_cast<TdlgCbteSaldosVenc*>(window) != nullptr; },
                       [&](QWidget* window) {
                           auto& shownVenc = *qobject_cast<TdlgCbteSaldosVenc*>(window);
                           EXPECT_EQ(shownVenc.Mode(), 0);
                           EXPECT_EQ(shownVenc.Fecha(), c.calculated);
                           EXPECT_EQ(shownVenc.Entidad(),
                                     dialog.frmCliente->CodCli() + u" - "_qs + dialog.frmCliente->GetRzSoc());
                           shownVenc.acCancel()->Execute();
                       });
        });
    }
    ASSERT_EQ(surcharges.size(), 2);
    EXPECT_GT(surcharges[0], surcharges[1]);
    EXPECT_GT(surcharges[1], Currency());
}

// An economic aid's instalments are owed at the counter, whatever number the
// demo gives its definition (33); a cheque-backed aid's instalment is paid by
// the aid's cheque and stays out of the balances and their totals.
TEST_F(CliReciboMostrador, TheBalancesOweAnEconomicAidsInstalmentsButNotAChequeBackedAids)
{
    const QString owedInstalments = u"SELECT MIN(C.CBTE_ID) FROM CBTES C JOIN CBTE_CBTE R ON R.CBTE_ID = C.CBTE_ID "
                                    "AND R.CBTEREL_CLASIF_ID = 2 JOIN CBTES P ON P.CBTE_ID = R.CBTE_REL_ID "
                                    "WHERE P.CBTEDEF_ID = ? AND C.ID = ? AND C.SALDO > 0"_qs;
    const int aidInstalment = scalar(owedInstalments, {33, client}).toInt();
    ASSERT_GT(aidInstalment, 0);
    // The same instalment again, owed on a cheque-backed aid of the client's.
    const int chequeBackedAid = scalar(u"SELECT CBTEDEF_ID FROM CBTE_DEF WHERE PRC_ID = 38"_qs).toInt();
    const QString copy = u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, CTA_ID, ID, FEC_EMISION, FEC_IMPUT, "
                         "FEC_VENC, IMPORTE, SALDO, USR_ID) SELECT %1, CBTE_EST_ID, CBTETIPO_ID, CTA_ID, ID, FEC_EMISION, "
                         "FEC_IMPUT, FEC_VENC, IMPORTE, SALDO, USR_ID FROM CBTES WHERE CBTE_ID = ?"_qs;
    exec(copy.arg(chequeBackedAid), {aidInstalment});
    const int chequeAid = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    exec(copy.arg(u"CBTEDEF_ID"_qs), {aidInstalment});
    const int chequeInstalment = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
         {chequeInstalment, chequeAid});
    ASSERT_EQ(scalar(owedInstalments, {chequeBackedAid, client}).toInt(), chequeInstalment);
    const QString code = scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs, {client}).toString();

    run([&](TdlgCliReciboMostrador& dialog) {
        setFecEmision(date(2024, 3, 10));
        TButtonEdit* edit = dialog.frmCliente->edCodCli();
        edit->setFocus();
        QTest::keyClicks(edit, code);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_EQ(dialog.frmCliente->CliID(), client);
        // The code reads whole beside its button, as do the client's data.
        EXPECT_GT(edit->width(), edit->fontMetrics().horizontalAdvance(code) + edit->height());
        EXPECT_GT(dialog.edDatos->width(), dialog.edDatos->fontMetrics().horizontalAdvance(u"CUIT: 20-25123456-7  Dom.: Av. San Martín 1450"_qs));
        TFBClientDataSet& owed = *mdc->tbCbteSaldos;
        EXPECT_TRUE(owed.Locate(u"CBTE_ID"_qs, aidInstalment)) << "the economic aid's instalment is owed";
        EXPECT_FALSE(owed.Locate(u"CBTE_ID"_qs, chequeInstalment)) << "the cheque-backed aid's is not";
        Currency listed;
        for (owed.First(); !owed.Eof(); owed.Next())
            listed = listed + owed.FieldByName(u"SALDO_FINAL"_qs)->AsCurrency();
        EXPECT_EQ(dialog.GetTotalSaldo(), listed);
        EXPECT_EQ(shown(dialog.edSaldoTotal), FormatCurr(u",0.00;-,0.00"_qs, listed));
    });
}

// Entrega 100 over owed vouchers of 60 (due first) and 80: the second takes
// the 40 left only when 40 covers its surcharges; otherwise the receipt keeps
// 40 unimputed and asks before leaving it as credit.
TEST_F(CliReciboMostrador, TheDeliveryPaysTheOldestFirstAndAPartOnlyOverItsSurcharges)
{
    const struct
    {
        const char* surcharge;
        const char* second;
        const char* saldo;
    } cases[] = {
        {"30", "40", "0"},
        {"50", "0", "40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.surcharge);
        boxes.boxes.clear();
        run([&](TdlgCliReciboMostrador& dialog) {
            pick(dialog, date(2024, 5, 2));
            emptyOwedList();
            owedVoucher(1001, date(2024, 4, 1), {{"60"}});
            const Currency net = money("80") - money(c.surcharge);
            owedVoucher(1002, date(2024, 4, 20),
                        {{c.surcharge, "0", true}, {qPrintable(net.toString())}});
            deliver(dialog, u"100"_qs);
            EXPECT_EQ(dialog.GetTotalImputar(), money("100"));
            dialog.ImputAutomatic();
            EXPECT_EQ(imputed(1001), money("60"));
            EXPECT_EQ(imputed(1002), money(c.second));
            TFBClientDataSet& receipt = *mdc->tbRecibo;
            EXPECT_EQ(receipt.FieldByName(u"IMPORTE"_qs)->AsCurrency(), money("100"));
            EXPECT_EQ(receipt.FieldByName(u"SALDO"_qs)->AsCurrency(), money(c.saldo));
            EXPECT_FALSE(texts().join(u'|').contains(u"No se realizaron imputaciones"_qs));

            if (money(c.saldo) == Currency())
                return;
            // Paid in cash, the receipt asks about what it leaves unimputed;
            // No keeps it open with its imputations.
            addCash("100");
            boxes.boxes.clear();
            boxes.answers = {mrYes, mrNo};
            dialog.acOk()->Execute();
            EXPECT_TRUE(texts().join(u'|').contains(u"El Recibo tiene saldo sin imputar."_qs));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(imputed(1001), money("60"));
            boxes.answers.clear();
        });
    }
}

TEST_F(CliReciboMostrador, WhatDoesNotCoverTheFirstSurchargesImputesNothingAndWarns)
{
    run([&](TdlgCliReciboMostrador& dialog) {
        pick(dialog, date(2024, 5, 2));
        emptyOwedList();
        owedVoucher(1001, date(2024, 4, 1), {{"50", "0", true}, {"100"}});
        owedVoucher(1002, date(2024, 4, 20), {{"20"}});
        // Typed and imputed at once with Ctrl+I, without leaving the box.
        dialog.edEntrega->clear();
        QTest::keyClicks(dialog.edEntrega, u"30"_qs);
        EXPECT_EQ(dialog.edTotalImputar->text(), u"30,00"_qs);
        EXPECT_TRUE(dialog.acImputAutomatic->Execute());
        EXPECT_EQ(dialog.GetTotalImput(), Currency());
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"No se realizaron imputaciones sobre los comprobantes.\r\r\n"
                                           "Posiblemente, el monto total a imputar no alcance para cubrir el "
                                           "mínimo de recargos."_qs);
        EXPECT_EQ(boxes.boxes.last().type, TMsgDlgType::mtWarning);
    });
}

// The credit used goes voucher by voucher, each giving its whole balance
// while the amount lasts; it may pass neither the credit nor what is owed.
TEST_F(CliReciboMostrador, TheCreditUsedTakesTheFavourVouchersInTurn)
{
    run([&](TdlgCliReciboMostrador& dialog) {
        pick(dialog, date(2024, 3, 10));
        const Currency owed = dialog.GetTotalSaldo();
        ASSERT_GT(owed, money("150"));
        // Credit of 50 more than is owed, in two vouchers: the second is
        // used only in part.
        const Currency second = money("100");
        const Currency first = owed - money("50");
        const Currency credit = first + second;
        TFBClientDataSet& favour = *mdc->tbCbteSaldosImput;
        mdc->CreateEmpty(favour);
        favour.SetNegativeKeys(false);
        mdc->tbCbteSaldosImputDet->SetNegativeKeys(false);
        for (const auto& [cbteID, saldo] : {std::pair{2001, first}, std::pair{2002, second}}) {
            favour.Append();
            setRow(favour, "CBTE_ID", cbteID);
            setRow(favour, "CTA_ID", 1);
            setRow(favour, "SALDO", saldo);
            setRow(favour, "MONTO_IMPUT", Currency());
            favour.Post();
            TFBClientDataSet& lines = *mdc->tbCbteSaldosImputDet;
            lines.Append();
            setRow(lines, "CBTEDET_ID", cbteID * 10);
            setRow(lines, "CBTE_ID", cbteID);
            setRow(lines, "SALDO", saldo);
            setRow(lines, "IMP_IMPUT", Currency());
            lines.Post();
        }
        const auto useCredit = [&dialog](const Currency& amount) {
            dialog.edImputFavor->setText(amount.toString(u','));
            dialog.MontosChange(dialog.edImputFavor);
            dialog.ImputAutomatic();
        };
        try {
            useCredit(credit + money("0.01"));
            ADD_FAILURE() << "more than the credit";
        } catch (const ECliError& error) {
            EXPECT_EQ(error.message(),
                      u"El monto a imputar de comprobantes a favor no puede ser mayor que el saldo a favor."_qs);
        }
        try {
            useCredit(credit);
            ADD_FAILURE() << "more than what is owed";
        } catch (const ECliError& error) {
            EXPECT_EQ(error.message(),
                      u"El monto a imputar de comprobantes a favor no puede ser mayor que el saldo a imputar."_qs);
        }
        useCredit(owed);
        EXPECT_EQ(dialog.GetTotalImput(), owed);
        ASSERT_TRUE(favour.Locate(u"CBTE_ID"_qs, 2001));
        EXPECT_EQ(favour.FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency(), first);
        ASSERT_TRUE(favour.Locate(u"CBTE_ID"_qs, 2002));
        EXPECT_EQ(favour.FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency(), money("50"));
        EXPECT_EQ(mdc->tbCbteSaldosImputDet->FieldByName(u"IMP_IMPUT"_qs)->AsCurrency(), money("50"));
        EXPECT_EQ(dialog.GetTotalDisponible(), owed);
    });
}

// A negative amount in either box goes back to 0 with its error; the total to
// impute keeps the sum of what is valid.
TEST_F(CliReciboMostrador, ANegativeAmountIsRefusedAndPutBackToZero)
{
    run([&](TdlgCliReciboMostrador& dialog) {
        pick(dialog, date(2024, 5, 2));
        deliver(dialog, u"100"_qs);
        for (TCurrencyEdit* box : {dialog.edEntrega, dialog.edImputFavor}) {
            SCOPED_TRACE(box->objectName().toStdString());
            box->setText(u"-10"_qs);
            try {
                dialog.MontosChange(box);
                ADD_FAILURE() << "accepted";
            } catch (const ECliError& error) {
                EXPECT_EQ(error.message(), u"El monto ingresado no es válido."_qs);
            }
            EXPECT_EQ(ReceiptDialogTools::TypedMoney(box), Currency());
        }
        EXPECT_EQ(dialog.GetTotalImputar(), Currency());
        EXPECT_EQ(dialog.edTotalImputar->text(), u"0,00"_qs);
    });
}

// Typed and left with Tab, the delivery reads back as an amount.
TEST_F(CliReciboMostrador, TheDeliveryTypedReadsAsAnAmountOnLeavingTheBox)
{
    run([&](TdlgCliReciboMostrador& dialog) {
        pick(dialog, date(2024, 5, 2));
        dialog.edEntrega->setFocus();
        dialog.edEntrega->selectAll();
        QTest::keyClicks(dialog.edEntrega, u"2000"_qs);
        QTest::keyClick(dialog.edEntrega, Qt::Key_Tab);
        EXPECT_FALSE(dialog.edEntrega->hasFocus());
        EXPECT_EQ(dialog.edEntrega->text(), u"2.000,00"_qs);
        EXPECT_EQ(dialog.GetEntrega(), money("2000"));
        EXPECT_EQ(dialog.edTotalImputar->text(), u"2.000,00"_qs);
    });
}

// Delivered must match the values, and the imputations may not pass what the
// values and the credit used bring.
TEST_F(CliReciboMostrador, TheChecksOnOkCompareDeliveredValuesAndImputations)
{
    run([&](TdlgCliReciboMostrador& dialog) {
        pick(dialog, date(2024, 5, 2));
        emptyOwedList();
        owedVoucher(1001, date(2024, 4, 1), {{"60"}});
        deliver(dialog, u"60"_qs);
        dialog.ImputAutomatic();
        const auto error = [&dialog]() -> QString {
            try {
                dialog.CheckTotales();
            } catch (const ECliError& e) {
                return e.message();
            }
            return {};
        };
        EXPECT_EQ(error(), u"El monto de entrega debe ser igual al total de valores cargados."_qs);
        addCash("60");
        EXPECT_EQ(error(), QString());
        deliver(dialog, u"50"_qs);
        mdc->tbFPValores->Edit();
        setRow(*mdc->tbFPValores, "IMPORTE", money("50"));
        mdc->tbFPValores->Post();
        EXPECT_EQ(error(), u"El total de imputaciones es mayor que la suma de valores y comprobantes a favor."_qs);
    });
}

} // namespace CliReciboMostradorTests
