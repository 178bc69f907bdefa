#pragma once

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

// A catalog of accounts (ID, PARENT_ID, NOMBRE) whose root record is its own
// parent, as the program's catalogs keep it:
//   1 Activo (root: 1) > 2 Caja > 4 Caja chica; 1 > 3 Bancos; 5 Pasivo (parent 9, missing)
//   6 and 7 each the parent of the other (a cycle).
class TreeFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        table.FieldDefs().Add("ID", ftInteger, 0, true);
        table.FieldDefs().Add("PARENT_ID", ftInteger);
        table.FieldDefs().Add("NOMBRE", ftString, 30);
        table.CreateDataSet();
        add(1, 1, "Activo");
        add(2, 1, "Caja");
        add(3, 1, "Bancos");
        add(4, 2, "Caja chica");
        add(5, 9, "Pasivo");
        add(6, 7, "Uno");
        add(7, 6, "Otro");
        table.First();
        source.SetDataSet(&table);
    }

    void add(int id, int parent, const char* name)
    {
        table.Append();
        table.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        table.FieldByName(QStringLiteral("PARENT_ID"))->SetAsInteger(parent);
        table.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QString::fromUtf8(name));
        table.Post();
    }

    RecordingMessageBoxes boxes;
    TClientDataSet table;
    TDataSource source;
};
