#pragma once

#include "VoucherEngineFixture.h"

#include "common/Conversions.h"
#include "common/Currency.h"
#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

// The imputation dialogs over the demo's owed balances of its first client:
// a loan (definition 33) of three instalments (definition 34) of 1000.00,
// each with a capital line of 900.00 and an interest line of 100.00, due
// 03-10, 04-10 (second due dates ten days later for 1050.00) and 05-10, and
// an invoice (definition 1) of 200.00 due 03-01. Balances are worked out by
// a receipt (process 3) at the date each test asks.
class ImputDialogFixture : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        keptDecimals = ParamSys().CurrencyDecimals;
        ParamSys().CurrencyDecimals = 2;
        client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    }
    void TearDown() override
    {
        saldos.reset();
        if (mdc)
            mdc->tbCbteSaldos->Close();
        ParamSys().CurrencyDecimals = keptDecimals;
        VoucherEngineFixture::TearDown();
    }

    // A definition property as the definitions' configuration stores it.
    void setProperty(int cbteDefID, const char* name, const char* value)
    {
        exec(u"DELETE FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND ID = ? AND BZOPROP_ID = "
             "(SELECT BZOPROP_ID FROM BZO_PROPS WHERE PROP_NAME = ?)"_qs,
             {cbteDefID, QString::fromLatin1(name)});
        exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT 6, BZOPROP_ID, ?, ? FROM BZO_PROPS "
             "WHERE PROP_NAME = ?"_qs,
             {cbteDefID, QString::fromLatin1(value), QString::fromLatin1(name)});
    }

    // The client's balances worked out at the date, the list on the voucher.
    void loadBalances(TDateTime fecha, int cbteID)
    {
        saldos = std::make_unique<TCbteSaldos>(3);
        saldos->BzoID = 1;
        saldos->ID = client;
        saldos->Fecha = fecha;
        saldos->Execute();
        ASSERT_TRUE(mdc->tbCbteSaldos->Locate(u"CBTE_ID"_qs, cbteID));
    }

    int instalment(int number) const
    {
        return scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 34 AND CBTE_NRO = ?"_qs, {number}).toInt();
    }
    int invoice() const { return scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 1"_qs).toInt(); }
    int loan() const { return scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 33"_qs).toInt(); }

    static Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }
    // An amount as the clerk types it with the session's separators.
    static QString typed(const char* amount) { return FormatCurr(u"0.00"_qs, money(amount)); }

    Currency balance(const char* name) const { return mdc->tbCbteSaldos->FieldByName(QString::fromLatin1(name))->AsCurrency(); }

    // Each detail line's field, in the detail's order.
    QList<Currency> lines(const char* name) const
    {
        QList<Currency> values;
        TClientDataSet& detail = *mdc->tbCbteImputDet;
        for (detail.First(); !detail.Eof(); detail.Next())
            values.append(detail.FieldByName(QString::fromLatin1(name))->AsCurrency());
        return values;
    }

    // Key by key as a clerk types, over what the editor held.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(edit, &erase);
        for (QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(edit, &press);
        }
    }

    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &event);
    }

    // Runs the dialog that open() shows; drive() acts on it. What is left
    // open afterwards is cancelled, so that a refusal does not hang the test.
    template <class Dialog>
    int drive(const std::function<int()>& open, const std::function<void(Dialog&)>& act)
    {
        int result = -1;
        DriveModal([&] { result = open(); },
                   [](QWidget* window) { return qobject_cast<Dialog*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& dialog = *qobject_cast<Dialog*>(window);
                       // Focus moves, and the rules run on leaving a field, only in the active window.
                       dialog.activateWindow();
                       EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
                       act(dialog);
                       if (dialog.isVisible())
                           dialog.acCancel()->Execute();
                   });
        return result;
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& box : boxes.boxes)
            texts.append(box.text);
        return texts;
    }

    int client = 0;
    int keptDecimals = 2;
    std::unique_ptr<TCbteSaldos> saldos;
    RecordingMessageBoxes boxes;
};
