#pragma once

#include "qntrcli/treasury/BankFixture.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "server/articles/ArticlesDemo.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

// The stock vouchers on the demo's deposits at the computer with the demo's
// books: the administrator works the central deposit (goods in and out, his
// default) and the branch (goods out).
class StockVoucherFixture : public BankFixture
{
public:
    // A deposit's stock as the server counts it.
    double stock(int article, int deposit) const
    {
        return mda->GetArtStock(article, deposit, TDateTime::encodeDate(2050, 1, 1));
    }

    // The current line's movements as "quantity serial", sorted.
    static QStringList lineMovements()
    {
        QStringList made;
        TClientDataSet rows;
        rows.CloneCursor(MDC().tbStockMov, true);
        for (rows.First(); !rows.Eof(); rows.Next())
            made.append((QString::number(rows.FieldByName(u"CANT_MOV"_qs)->AsFloat()) + u' '
                         + rows.FieldByName(u"NRO_SERIE"_qs)->AsString())
                            .trimmed());
        made.sort();
        return made;
    }

    // The clerk types the quantity into the line's box.
    static void typeQuantity(QWidget* box, const QString& cant)
    {
        box->setFocus();
        QTest::keySequence(box, QKeySequence::SelectAll);
        QTest::keyClicks(box, cant);
    }

    QString lastBoxText() const { return boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text; }
};
