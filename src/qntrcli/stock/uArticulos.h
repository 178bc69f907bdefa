#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class TDataSource;
class TFBClientDataSet;

// "Artículos": the plain articles, edited always with the article dialog.
class TwndArticulos : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndArticulos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbArticulos;
    TDataSource* const dsArticulos;

    // True when the new article was saved.
    static bool InsertRecord();
    static bool EditRecord(TFBClientDataSet& List);

protected:
    void FormCreate() override;

private:
    TSharedConnection m_shcMDA;
};
