#pragma once

#include "TreasuryFixture.h"
#include "midas/Field.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "vcl/grid/GridTableView.h"

#include <QKeyEvent>

// A values frame on the values of a new voucher of process 3 (in the demo
// rules cash, a bank deposit, a debit card, card coupons, withholdings and
// direct debits into the cash box, and withdrawals of mutual savings), the
// session user holding a cash box.
class ValuesFixture : public TreasuryFixture
{
protected:
    void SetUp() override
    {
        TreasuryFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdc->CreateEmpty(*mdc->tbFPValores);
        frame = std::make_unique<TfrmValores>();
        frame->OnBeforeInsert = [this](TfrmValores&) { events.append(u"before insert"_qs); };
        frame->OnAfterInsert = [this](TfrmValores&, int type) { events.append(u"after insert %1"_qs.arg(type)); };
        frame->OnBeforeEdit = [this](TfrmValores&) { events.append(u"before edit"_qs); };
        frame->OnAfterEdit = [this](TfrmValores&, int type) { events.append(u"after edit %1"_qs.arg(type)); };
        frame->OnDelete = [this](TfrmValores&, int type) { events.append(u"delete %1"_qs.arg(type)); };
        userBox = scalar(u"SELECT p.CTA_ID FROM PC_USR_CTA p JOIN CUENTAS c ON c.CTA_ID = p.CTA_ID "
                         "WHERE p.USR_ID = ? AND c.CTA_TIPO_ID = 101"_qs,
                         {UserSession().UsrID})
                      .toInt();
    }

    void TearDown() override
    {
        if (frame)
            frame->CloseData();
        frame.reset();
        TreasuryFixture::TearDown();
    }

    // Gives the demo's generic value of process 3 (a debit card into the cash
    // box) a virtual account type.
    void setGenericVirtualCtaTipo(int CtaTipoID)
    {
        exec(u"UPDATE VAL_EST_EVOL SET CTA_TIPO_VIRTUAL_ID = ? WHERE VAL_TIPO_ID = 5"_qs, {CtaTipoID});
    }

    // A savings account of the member holding Balance since January.
    int savingsAccount(int MemberID, const QString& Balance)
    {
        exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
             "VALUES (1, ?, 302, 'Caja de ahorro del socio', 1, '2026-01-01', ?, 'S')"_qs,
             {MemberID, u"CA-%1"_qs.arg(MemberID)});
        const int account = scalar(u"SELECT MAX(CTA_ID) FROM CUENTAS"_qs).toInt();
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, ?)"_qs, {Balance});
        exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
             "VALUES (?, (SELECT MAX(VAL_ID) FROM VALORES), 1, 1, '2026-01-02', ?)"_qs,
             {account, Balance});
        return account;
    }

    void selectType(int ValTipoID)
    {
        ASSERT_TRUE(mdc->tbValTipos->Locate(u"VAL_TIPO_ID"_qs, ValTipoID));
    }

    void pressEnterOnTypes()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(frame->tvValTipos, &press);
    }

    // "type amount account" of every value, in order.
    QStringList valueRows() const
    {
        QStringList rows;
        TClientDataSet values;
        values.CloneCursor(mdc->tbFPValores, true);
        for (values.First(); !values.Eof(); values.Next())
            rows.append(u"%1 %2 %3"_qs.arg(values.FieldByName(u"VAL_TIPO_ID"_qs)->AsString(),
                                           values.FieldByName(u"IMPORTE"_qs)->AsCurrency().toString(),
                                           values.FieldByName(u"CTA_ID"_qs)->AsString()));
        return rows;
    }

    std::unique_ptr<TfrmValores> frame;
    QStringList events;
    int userBox = 0;
};
