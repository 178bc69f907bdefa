#pragma once

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "vcl/WidgetTestSupport.h"

#include <QString>

#include <gtest/gtest.h>

// A table of members for grids:
//   ID Integer (key), NOMBRE String(30), ACTIVO String(1) "S"/"N", IMPORTE Currency
// filled with the given names; ID counts from 1, every third member is inactive
// and IMPORTE is ID * 10.
class GridFixture : public testing::Test
{
protected:
    void fill(const QStringList& names)
    {
        table.FieldDefs().Add("ID", ftInteger, 0, true);
        table.FieldDefs().Add("NOMBRE", ftString, 30);
        table.FieldDefs().Add("ACTIVO", ftString, 1);
        table.FieldDefs().Add("IMPORTE", ftCurrency);
        table.CreateDataSet();
        int id = 0;
        for (const QString& name : names) {
            ++id;
            table.Append();
            field("ID")->SetAsInteger(id);
            field("NOMBRE")->SetAsString(name);
            field("ACTIVO")->SetAsString(id % 3 == 0 ? QStringLiteral("N") : QStringLiteral("S"));
            field("IMPORTE")->SetAsInteger(id * 10);
            table.Post();
        }
        table.First();
        source.SetDataSet(&table);
    }

    void fillNumbered(int count)
    {
        QStringList names;
        for (int i = 1; i <= count; ++i)
            names.append(QStringLiteral("Socio %1").arg(i, 6, 10, QLatin1Char('0')));
        fill(names);
    }

    TField* field(const char* name) { return table.FieldByName(QString::fromLatin1(name)); }

    RecordingMessageBoxes boxes;
    TClientDataSet table;
    TDataSource source;
};
