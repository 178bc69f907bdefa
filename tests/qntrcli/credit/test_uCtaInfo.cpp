#include "AyudaEconFixture.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/credit/uCtaInfo.h"
#include "vcl/grid/GridTableView.h"

#include <QColor>

#include <gtest/gtest.h>

namespace CtaInfoTests {

class CtaInfoTest : public AyudaEconFixture
{
public:
    // What the grid shows: each row's concept, value and the colour it is drawn in.
    static QStringList shown(const TfrmCtaInfo& frame)
    {
        QStringList rows;
        const QAbstractItemModel& model = *frame.tvCtaInfo->model();
        for (int row = 0; row < model.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model.columnCount(); ++column)
                cells.append(model.data(model.index(row, column)).toString());
            const QVariant colour = model.data(model.index(row, 0), Qt::ForegroundRole);
            cells.append(colour.isValid() ? colour.value<QColor>().name() : QString());
            rows.append(cells.join(u'|'));
        }
        return rows;
    }
};

// Member R000001's account as the aid's process query sums it: what it
// owes, and in red what its loans still owe, as amounts; before its first
// voucher nothing owed. No account, or a process without a query, shows no rows.
TEST_F(CtaInfoTest, TheAccountsFiguresShowInTheirColours)
{
    const int account = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE COD_CTA = 'CC-R000001'"_qs).toInt();
    ASSERT_GT(account, 0);
    TfrmCtaInfo frame;
    frame.OpenData(5);
    EXPECT_GT(frame.QryID, 0);
    frame.Clear();
    frame.Refresh();
    EXPECT_TRUE(shown(frame).isEmpty());

    const struct
    {
        TDateTime fecha;
        QStringList rows;
    } cases[] = {
        {TDateTime::encodeDate(2025, 12, 31),
         {u"Saldo de la cuenta|60.000,00|#000000"_qs, u"Préstamos con saldo|30.000,00|#ff0000"_qs}},
        {TDateTime::encodeDate(2025, 8, 31), {u"Saldo de la cuenta|0,00|#000000"_qs, u"Préstamos con saldo|0,00|#ff0000"_qs}},
    };
    for (const auto& c : cases) {
        frame.CtaID = account;
        frame.Fecha = c.fecha;
        frame.Refresh();
        EXPECT_EQ(shown(frame), c.rows);
    }

    frame.CloseData();
    frame.OpenData(147);
    EXPECT_EQ(frame.QryID, -1);
    frame.CtaID = account;
    frame.Refresh();
    EXPECT_TRUE(shown(frame).isEmpty());
}

} // namespace CtaInfoTests
