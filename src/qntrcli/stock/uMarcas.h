/*
 * Declares a search browser over the brands list, with its own data set and source, and static
 * calls that take a list to edit or view a record.
 */
#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class TDataSource;
class TFBClientDataSet;

// "Marcas": the brands of goods.
class TwndMarcas : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndMarcas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbMarcas;
    TDataSource* const dsMarcas;

    static void InsertRecord();
    static bool EditRecord(TFBClientDataSet& List);
    static void ViewRecord(TFBClientDataSet& List);

protected:
    void FormCreate() override;

private:
    TSharedConnection m_shcMDA;
};
