#include "qntrcli/treasury/uSelectCheque.h"

#include "ValuesFixture.h"
#include "midas/Field.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace SelectChequeTest {

// The demo bank deposit (process 30) takes received cheques in portfolio
// (state 1) out of the cash box, deposited (state 2).
constexpr int DepositProcess = 30;

class SelectChequeTest : public ValuesFixture
{
protected:
    // The box holds only the tests' cheques in portfolio: the demo's own
    // there are taken as deposited.
    void SetUp() override
    {
        ValuesFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec(u"UPDATE VALORES SET VAL_EST_ID = 2 WHERE VAL_TIPO_ID = 2 AND VAL_EST_ID = 1 "
             "AND VAL_ID IN (SELECT VAL_ID FROM CTASMOV WHERE CTA_ID = ?)"_qs,
             {userBox});
    }

    // A received cheque held in the box in portfolio; its VAL_ID.
    int chequeInBox(int box, const QString& number, const QString& amount)
    {
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (2, ?, 1)"_qs, {amount});
        const int valId = scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs).toInt();
        exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, BCO_ID, FEC_EMISION, FEC_CD) "
             "VALUES (?, ?, (SELECT MIN(BCO_ID) FROM BANCOS), '2024-02-28', '2024-03-08')"_qs,
             {valId, number});
        exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
             "VALUES (?, ?, 1, 1, '2024-03-12', ?)"_qs,
             {box, valId, amount});
        return valId;
    }

    // Inserts through the picker, run by pick.
    bool insertPicking(const std::function<void(TdlgSelectCheque&)>& pick)
    {
        bool inserted = false;
        driveModal<TdlgSelectCheque>([&] { inserted = frame->InsertValor(); }, pick);
        return inserted;
    }

    static void searchAndAccept(TdlgSelectCheque& picker)
    {
        picker.acSearch()->Execute();
        picker.acAceptar->Execute();
    }
};

// A type taking cheques from a state is named with that state and opens the
// picker on the clerk's box; the one cheque found is chosen and added in the
// rule's final state, picked again it is not added twice, and it cannot be
// edited, only deleted.
TEST_F(SelectChequeTest, ACashBoxChequeIsPickedOnceAndOnlyDeletedAfterwards)
{
    const int cheque = chequeInBox(userBox, u"12345678"_qs, u"10000"_qs);
    frame->OpenData(DepositProcess);
    selectType(2);
    EXPECT_EQ(mdc->tbValTipos->FieldByName(u"ValorTipoEstado"_qs)->AsString(), u"Cheque de terceros - En cartera"_qs);

    EXPECT_TRUE(insertPicking([&](TdlgSelectCheque& picker) {
        EXPECT_EQ(picker.Caption(), u"Cheques"_qs);
        EXPECT_EQ(picker.frmCuenta->CtaID(), userBox);
        picker.acSearch()->Execute();
        ASSERT_EQ(picker.tbChqByEst->RecordCount(), 1);
        EXPECT_EQ(picker.tbChqByEst->FieldByName(u"SELEC"_qs)->AsString(), u"S"_qs) << "the only one found";
        picker.acAceptar->Execute();
    }));
    TFBClientDataSet& value = *mdc->tbFPValores;
    ASSERT_EQ(value.RecordCount(), 1);
    EXPECT_EQ(value.FieldByName(u"VAL_ID"_qs)->AsInteger(), cheque);
    EXPECT_EQ(value.FieldByName(u"VAL_EST_ID"_qs)->AsInteger(), 2);
    EXPECT_EQ(value.FieldByName(u"VAL_EST_INI_ID"_qs)->AsInteger(), 1);
    EXPECT_EQ(value.FieldByName(u"CTA_ID"_qs)->AsInteger(), userBox);
    EXPECT_EQ(value.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(10000));
    EXPECT_EQ(value.FieldByName(u"NRO_CHQ"_qs)->AsString(), u"12345678"_qs);
    EXPECT_EQ(value.FieldByName(u"FECHA"_qs)->AsDateTime(), TDateTime::encodeDate(2024, 3, 8)) << "cashed when due";

    EXPECT_TRUE(insertPicking(searchAndAccept));
    EXPECT_EQ(value.RecordCount(), 1) << "picked twice, added once";

    events.clear();
    EXPECT_FALSE(frame->EditValor()) << "no dialog opens for a portfolio cheque";
    EXPECT_EQ(events, (QStringList{u"before edit"_qs, u"after edit 2"_qs}));
    frame->DeleteValor();
    EXPECT_TRUE(frame->IsEmpty());
}

// With several cheques the clerk must tick one: accepting with none ticked
// says so and keeps the picker open; only the ticked ones are added.
TEST_F(SelectChequeTest, AcceptingWithNoChequeTickedKeepsThePickerOpen)
{
    chequeInBox(userBox, u"111"_qs, u"100"_qs);
    const int second = chequeInBox(userBox, u"222"_qs, u"200"_qs);
    frame->OpenData(DepositProcess);
    selectType(2);
    EXPECT_TRUE(insertPicking([&](TdlgSelectCheque& picker) {
        picker.acSearch()->Execute();
        ASSERT_EQ(picker.tbChqByEst->RecordCount(), 2);
        picker.acAceptar->Execute();
        EXPECT_EQ(boxTexts(), QStringList{u"Debe seleccionar al menos un cheque para realizar esta operación."_qs});
        EXPECT_TRUE(picker.isVisible());
        picker.acSelectAll->Execute();
        picker.acUnSelectAll->Execute();
        ASSERT_TRUE(picker.tbChqByEst->Locate(u"VAL_ID"_qs, second));
        picker.tbChqByEst->Edit();
        picker.tbChqByEst->FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
        // Enter on the list accepts too.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(picker.grdBrowser(), &enter);
    }));
    EXPECT_EQ(valueRows(), QStringList{u"2 200 %1"_qs.arg(userBox)});
}

// By keyboard alone: the picker opens on the clerk's box with the search box
// at hand and its columns titled, Enter there lists the box's cheques under
// the same captions, the provider's names of the fields, and F10 takes the
// one found.
TEST_F(SelectChequeTest, EnterListsTheBoxChequesAndF10TakesThem)
{
    const int cheque = chequeInBox(userBox, u"333"_qs, u"300"_qs);
    frame->OpenData(DepositProcess);
    selectType(2);
    EXPECT_TRUE(insertPicking([&](TdlgSelectCheque& picker) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        ASSERT_TRUE(picker.isAncestorOf(focused));
        GridTableView& grid = *picker.grdBrowser();
        const auto headers = [&] {
            QStringList shown;
            for (int column = 0; column < grid.model()->columnCount(); ++column)
                if (!grid.isColumnHidden(column))
                    shown.append(grid.model()->headerData(column, Qt::Horizontal).toString());
            return shown;
        };
        ASSERT_FALSE(picker.tbChqByEst->Active());
        const QStringList unlisted = headers();
        EXPECT_FALSE(unlisted.contains(QString())) << unlisted.join(u'|').toStdString();
        QTest::keyClick(focused, Qt::Key_Return);
        ASSERT_EQ(picker.tbChqByEst->RecordCount(), 1);
        EXPECT_EQ(headers(), unlisted);
        for (const GridColumn& column : grid.Columns()) {
            if (const TField* field = picker.tbChqByEst->FindField(column.fieldName);
                field && field->DisplayLabel() != field->FieldName()) {
                EXPECT_EQ(column.caption, field->DisplayLabel());
            }
        }
        // Each column under a caption a clerk reads, the amount as money.
        const auto header = [&](const char* field) {
            return grid.model()->headerData(grid.ColumnByFieldName(QString::fromLatin1(field)), Qt::Horizontal).toString();
        };
        EXPECT_EQ(header("NRO_CHQ"), u"Nº Cheque"_qs);
        EXPECT_EQ(header("BENEF_CHQ"), u"Beneficiario"_qs);
        EXPECT_EQ(grid.model()->index(0, grid.ColumnByFieldName(u"IMPORTE"_qs)).data().toString(), u"300,00"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    }));
    ASSERT_EQ(mdc->tbFPValores->RecordCount(), 1);
    EXPECT_EQ(mdc->tbFPValores->FieldByName(u"VAL_ID"_qs)->AsInteger(), cheque);
}

// The picker's buttons show whole under the list: the keys tick and untick
// every cheque from the list, and the "Aceptar" button takes them.
TEST_F(SelectChequeTest, TheButtonsShowWholeAndTheKeysTickEveryCheque)
{
    const int first = chequeInBox(userBox, u"551"_qs, u"100"_qs);
    const int second = chequeInBox(userBox, u"552"_qs, u"200"_qs);
    frame->OpenData(DepositProcess);
    selectType(2);
    EXPECT_TRUE(insertPicking([&](TdlgSelectCheque& picker) {
        picker.acSearch()->Execute();
        ASSERT_EQ(picker.tbChqByEst->RecordCount(), 2);
        const auto ticked = [&] {
            QStringList ticks;
            for (picker.tbChqByEst->First(); !picker.tbChqByEst->Eof(); picker.tbChqByEst->Next())
                ticks.append(picker.tbChqByEst->FieldByName(u"SELEC"_qs)->AsString());
            return ticks;
        };
        QStringList captions;
        for (const char* name : {"btnSelectAll", "btnUnSelectAll", "btnAceptar"}) {
            auto* button = picker.findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            captions.append(button->text());
            EXPECT_TRUE(button->isVisible()) << name;
            const QRect inPicker(button->mapTo(&picker, QPoint(0, 0)), button->size());
            EXPECT_TRUE(picker.rect().contains(inPicker)) << name;
            EXPECT_GE(button->width(), button->sizeHint().width()) << name;
        }
        EXPECT_EQ(captions, (QStringList{u"Seleccionar todo"_qs, u"DesSeleccionar todo"_qs, u"Aceptar"_qs}));

        picker.grdBrowser()->setFocus();
        QTest::keyClick(picker.grdBrowser(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(ticked(), (QStringList{u"S"_qs, u"S"_qs}));
        QTest::keyClick(picker.grdBrowser(), Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(ticked(), (QStringList{u"N"_qs, u"N"_qs}));
        QTest::keyClick(picker.grdBrowser(), Qt::Key_A, Qt::ControlModifier);
        QTest::mouseClick(picker.btnAceptar, Qt::LeftButton);
    }));
    QList<int> added;
    for (mdc->tbFPValores->First(); !mdc->tbFPValores->Eof(); mdc->tbFPValores->Next())
        added.append(mdc->tbFPValores->FieldByName(u"VAL_ID"_qs)->AsInteger());
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (QList<int>{first, second}));
}

// Among the box's cheques the clerk types a number, or picks the bank and
// types its name, and Enter lists only those; each search keeps to the box.
TEST_F(SelectChequeTest, TheClerkFindsAChequeByNumberOrBank)
{
    chequeInBox(userBox, u"4501"_qs, u"100"_qs);
    const int wanted = chequeInBox(userBox, u"4602"_qs, u"200"_qs);
    chequeInBox(userBox, u"4603"_qs, u"300"_qs);
    exec(u"UPDATE VAL_CHEQUES SET BCO_ID = NULL WHERE NRO_CHQ = '4603'"_qs);
    frame->OpenData(DepositProcess);
    selectType(2);
    EXPECT_TRUE(insertPicking([&](TdlgSelectCheque& picker) {
        QStringList fields;
        for (int index = 0; index < picker.cbSearch()->count(); ++index)
            fields.append(picker.cbSearch()->itemText(index));
        EXPECT_EQ(fields, (QStringList{u"Nº Cheque"_qs, u"Cód. Banco"_qs, u"Banco"_qs, u"Beneficiario"_qs}));
        const auto found = [&] {
            QStringList numbers;
            for (picker.tbChqByEst->First(); !picker.tbChqByEst->Eof(); picker.tbChqByEst->Next())
                numbers.append(picker.tbChqByEst->FieldByName(u"NRO_CHQ"_qs)->AsString());
            return numbers;
        };

        picker.cbSearch()->setCurrentIndex(2);
        QTest::keyClicks(picker.edSearch(), u"Banco de la Naci"_qs);
        QTest::keyClick(picker.edSearch(), Qt::Key_Return);
        EXPECT_EQ(found(), (QStringList{u"4501"_qs, u"4602"_qs}));

        picker.cbSearch()->setCurrentIndex(0);
        picker.edSearch()->clear();
        QTest::keyClicks(picker.edSearch(), u"4602"_qs);
        QTest::keyClick(picker.edSearch(), Qt::Key_Return);
        ASSERT_EQ(found(), QStringList{u"4602"_qs});
        EXPECT_EQ(picker.tbChqByEst->FieldByName(u"CTA_ID"_qs)->AsInteger(), userBox);
        picker.acAceptar->Execute();
    }));
    ASSERT_EQ(mdc->tbFPValores->RecordCount(), 1);
    EXPECT_EQ(mdc->tbFPValores->FieldByName(u"VAL_ID"_qs)->AsInteger(), wanted);
}

} // namespace SelectChequeTest
