/*
 * Gives each test an open client table holding one posted record, a second table of localities,
 * and a shown window. place() builds an editor in that window and binds it to the record through
 * the shared source, so what the editor writes and what field() reads meet in the same row. The
 * recorded message boxes last as long as the fixture, so a box answers at once instead of waiting
 * for a click.
 */
#pragma once

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

// A client table with one row and a visible window to put editors in:
//   CLI_ID (key) NOMBRE String(30) ACTIVO String(1) NOTAS Memo CANT Integer LOC_ID Integer FOTO Blob
//   IMPORTE Currency FECHA Date
// and a list table of localities (LOC_ID, LOCALIDAD): 1 Córdoba, 2 Rosario, 3 Mendoza.
class EditorFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        table.FieldDefs().Add("CLI_ID", ftInteger, 0, true);
        table.FieldDefs().Add("NOMBRE", ftString, 30);
        table.FieldDefs().Add("ACTIVO", ftString, 1);
        table.FieldDefs().Add("NOTAS", ftMemo);
        table.FieldDefs().Add("CANT", ftInteger);
        table.FieldDefs().Add("LOC_ID", ftInteger);
        table.FieldDefs().Add("FOTO", ftBlob);
        table.FieldDefs().Add("IMPORTE", ftCurrency);
        table.FieldDefs().Add("FECHA", ftDate);
        table.CreateDataSet();
        table.Append();
        table.FieldByName("CLI_ID")->SetAsInteger(7);
        table.FieldByName("NOMBRE")->SetAsString(QStringLiteral("Pérez"));
        table.FieldByName("LOC_ID")->SetAsInteger(2);
        table.Post();
        source.SetDataSet(&table);

        localities.FieldDefs().Add("LOC_ID", ftInteger, 0, true);
        localities.FieldDefs().Add("LOCALIDAD", ftString, 40);
        localities.CreateDataSet();
        // Incremented before use, so the ids run from 1 and Rosario gets 2, the LOC_ID of the
        // client's row.
        int id = 0;
        for (const char* name : {"Córdoba", "Rosario", "Mendoza"}) {
            localities.Append();
            localities.FieldByName("LOC_ID")->SetAsInteger(++id);
            localities.FieldByName("LOCALIDAD")->SetAsString(QString::fromUtf8(name));
            localities.Post();
        }
        localities.First();
        localitiesSource.SetDataSet(&localities);

        layout = new QVBoxLayout(&window);
        // Bound to no field: somewhere for the focus to go when it leaves a placed editor.
        other = new QLineEdit(&window);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    template <class Editor>
    Editor* place(const QString& fieldName)
    {
        auto* editor = new Editor(&window);
        layout->addWidget(editor);
        editor->DataBinding()->SetDataSource(&source);
        editor->DataBinding()->SetDataField(fieldName);
        // A child added to a window already shown stays hidden until it is shown itself.
        editor->show();
        return editor;
    }

    TField* field(const char* name) { return table.FieldByName(QString::fromLatin1(name)); }

    RecordingMessageBoxes boxes;
    TClientDataSet table;
    TDataSource source;
    TClientDataSet localities;
    TDataSource localitiesSource;
    // Declared after the tables and sources, so it is destroyed first and takes its editors along
    // while their source still exists.
    QWidget window;
    QVBoxLayout* layout = nullptr;
    QLineEdit* other = nullptr;
};
