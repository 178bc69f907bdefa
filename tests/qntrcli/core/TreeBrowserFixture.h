/*
 * Wraps a tree browser class in a window that brings its own in-memory accounts and shows them in
 * the tree. The constructor defines the fields, creates the dataset, posts four rows, and then
 * ties dataset, data source and tree together. The tree nests rows by matching PARENT_ID against
 * CTA_ID and shows only NOMBRE. Afterwards locate moves the dataset's current record.
 */
#pragma once

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/grid/GridTreeListView.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

// Ledger accounts as the catalogs keep them: the root record 1 "Plan de
// cuentas" is its own parent; 2 Activo > 4 Caja; 3 Pasivo.
template <class Browser>
class TreeBrowserWindow : public Browser
{
public:
    explicit TreeBrowserWindow(QWidget* owner) : Browser(owner)
    {
        tbCuentas = this->template CreateComponent<TFBClientDataSet>(QStringLiteral("tbCuentas"));
        tbCuentas->SetNegativeKeys(false);
        tbCuentas->FieldDefs().Add("CTA_ID", ftInteger, 0, true);
        tbCuentas->FieldDefs().Add("PARENT_ID", ftInteger);
        tbCuentas->FieldDefs().Add("NOMBRE", ftString, 40);
        tbCuentas->CreateDataSet();
        // Parents are posted before their children: 2 comes before 4, whose PARENT_ID is 2.
        for (const auto& [id, parent, name] : {std::tuple{1, 1, "Plan de cuentas"}, {2, 1, "Activo"}, {3, 1, "Pasivo"},
                                                {4, 2, "Caja"}}) {
            tbCuentas->Append();
            tbCuentas->FieldByName(QStringLiteral("CTA_ID"))->SetAsInteger(id);
            tbCuentas->FieldByName(QStringLiteral("PARENT_ID"))->SetAsInteger(parent);
            tbCuentas->FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QString::fromUtf8(name));
            tbCuentas->Post();
        }
        // Folds the four inserts into the base data, so they don't remain as pending changes.
        tbCuentas->MergeChangeLog();
        // Appending left the cursor on the last row, 4.
        tbCuentas->First();
        auto* source = this->template CreateComponent<TDataSource>(QStringLiteral("dsCuentas"));
        source->SetDataSet(tbCuentas);
        GridTreeListView* tree = this->trlBrowser();
        tree->SetKeyField(QStringLiteral("CTA_ID"));
        tree->SetParentField(QStringLiteral("PARENT_ID"));
        tree->SetDataSource(source);
        GridColumn name;
        name.fieldName = QStringLiteral("NOMBRE");
        tree->SetColumns({name});
    }

    void locate(int id) { tbCuentas->Locate(QStringLiteral("CTA_ID"), Variant(id)); }

    TFBClientDataSet* tbCuentas = nullptr;
};
