#pragma once

#include "qntrcli/services/ClientNeighboursFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/grid/GridTableView.h"

// One guarantee of each group for the demo's first member.
class GuaranteeBrowsersTest : public ClientNeighboursFixture
{
protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The browsers list every member's guarantees: these alone.
        exec(u"DELETE FROM CLI_FIANZAS"_qs);
        const int member = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs).toInt();
        const int guarantor = scalar(u"SELECT MIN(PER_ID) FROM PERSONAS"_qs).toInt();
        const QString insert = u"INSERT INTO CLI_FIANZAS (CLI_ID, PER_ID, FZA_GRP_ID, NRO_FZA, VEH_DOMINIO, NOTA) "
                               "VALUES (?, ?, ?, ?, ?, ?)"_qs;
        const QVariant none;
        exec(insert, {member, guarantor, 1, none, none, u"garante"_qs});
        exec(insert, {member, guarantor, 2, 991, none, u"caución"_qs});
        exec(insert, {member, none, 3, none, none, u"hipoteca"_qs});
        exec(insert, {member, none, 4, none, u"AB123CD"_qs, u"prenda"_qs});
    }

    static QStringList notes(TFBClientDataSet& list)
    {
        QStringList result;
        for (list.First(); !list.Eof(); list.Next())
            result.append(list.FieldByName(u"NOTA"_qs)->AsString());
        return result;
    }

    static QStringList captions(const GridTableView& grid)
    {
        QStringList result;
        for (const GridColumn& column : grid.Columns())
            result.append(column.caption);
        return result;
    }
};
