#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class TDataSource;
class TFBClientDataSet;

// "Mercaderías": the goods with their stock and serial settings. Deleting
// one deletes its whole article.
class TwndMercaderias : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndMercaderias(QWidget* owner = nullptr);

    TFBClientDataSet* const tbMercaderias;
    TDataSource* const dsMercaderias;

    // New goods; Result holds the new article's ART_ID on OK.
    static int InsertMerc(Variant& Result);
    static bool EditMercRow(TFBClientDataSet& List);

protected:
    void FormCreate() override;

private:
    void deleteArticle();

    TSharedConnection m_shcMDA;
};
