#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

#include <functional>

class QFormLayout;
class QWidget;
class TDBCheckBox;
class TDBLookupComboBox;
class TDataSource;
class TFBClientDataSet;

// A row of one of the client's catalog lists (sale conditions, price lists,
// attributes), posted into the client dialog's nested dataset: the catalog
// entry is chosen once (an edited row keeps it), an entry already in the
// list is refused with DuplicateMessage, the row takes its descriptive
// columns from the catalog, and a list with DEFECTO keeps one default.
class TdlgCliSubRecord : public TDataBaseDialog
{
    Q_OBJECT

public:
    TDataSource* const dsRow;
    TDBLookupComboBox* cbCatalog = nullptr;
    TDBCheckBox* chkDefecto = nullptr;
    QFormLayout* Layout() const { return m_layout; }

protected:
    // KeyField: the row's and the catalog's key; Shown: the catalog's name.
    TdlgCliSubRecord(QWidget* owner, const QString& caption, TFBClientDataSet* rows, TFBClientDataSet* catalog,
                     const QString& keyField, const QString& shown, const QString& label);

    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

    // "%s" takes the catalog entry's name; empty: duplicates are allowed.
    QString DuplicateMessage;
    bool LockCatalogOnEdit = true;
    // Fills the row's descriptive columns from the catalog's current row.
    std::function<void(TFBClientDataSet& Row, TFBClientDataSet& Catalog)> CopyFromCatalog;

    TFBClientDataSet* Catalog() const { return m_catalog; }

private:
    QString m_caption;
    TFBClientDataSet* const m_rows;
    TFBClientDataSet* const m_catalog;
    const QString m_keyField;
    QFormLayout* m_layout = nullptr;
};
