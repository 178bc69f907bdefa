#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

class TDataSource;
class TFBClientDataSet;

// A browser of one of the accounting catalogues: a list provider of a server
// module, and the catalogue's record dataset of the accounting data module
// on which its record dialog runs. Insert opens the record empty (key -1)
// and leaves the list as it is; edit re-reads the list's row on OK; view
// only shows; delete opens the record by its key, asks, deletes and applies
// it and refreshes the list. The record dataset is closed afterwards in every
// case.
class TwndCblCatalog : public TSearchBrowser
{
    Q_OBJECT

public:
    TFBClientDataSet* const tbList;
    TDataSource* const dsList;

protected:
    struct Catalogue
    {
        QString Caption;
        QString Module; // "rdmMDB", "rdmMDL"
        QString Provider;
        QString KeyField;
        QList<std::pair<const char*, const char*>> Columns;
        std::function<TFBClientDataSet*()> Record;
        // Runs the record dialog in a mode (1 insert, 2 edit, 3 view) on
        // the record of the key (-1 new); returns its modal result.
        std::function<int(int Mode, int Key)> RunDialog;
        // Raises the refusal that keeps the list's current row, before asking.
        std::function<void(TFBClientDataSet& List)> CheckDelete = {};
        // The dialog opens and closes the record itself.
        bool DialogOpensRecord = false;
    };

    TwndCblCatalog(QWidget* owner, Catalogue Catalogue);

    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

public:
    // The catalogue's operations on the list's current row; other windows
    // call them on lists of their own.
    void InsertRecord();
    bool EditRecord();
    void ViewRecord();
    void DeleteRecord();

protected:
    // Nuevo, Editar, Eliminar, Propiedades and Actualizar act on the list's
    // own page only: disabled while another page is shown.
    void DataActionsOnListPageOnly();

private:
    int run(int Key, int Mode);

    Catalogue m_catalogue;
    TSharedConnection m_shcModule;
};
