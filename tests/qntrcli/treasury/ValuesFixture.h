#pragma once

#include "TreasuryFixture.h"
#include "midas/Field.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "vcl/grid/GridTableView.h"

#include <QKeyEvent>

// A values frame on the values of a new voucher of process 3 (cash and a
// bank transfer in the demo rules), the session user holding a cash box.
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

    // Process 3 also offers a generic value (a debit card) moving the cash box.
    void offerGenericValue(const QVariant& VirtualCtaTipo = QVariant())
    {
        exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, CTA_TIPO_ID, "
             "CTAMOV_OPER_ID, CTAMOV_EST_ID, CTA_TIPO_VIRTUAL_ID) VALUES (30, 5, NULL, 1, 101, 1, 1, ?)"_qs,
             {VirtualCtaTipo});
        exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (3, 3, 30)"_qs);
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
