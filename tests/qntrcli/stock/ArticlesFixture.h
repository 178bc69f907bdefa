#pragma once

#include "qntrcli/persons/PersonsFixture.h"
#include "qntrcli/stock/uFrameArtCateg.h"
#include "qntrcli/stock/uFrameDeposito.h"

// The persons fixture with the stock library's services lent to the core.
class ArticlesFixture : public PersonsFixture
{
protected:
    void SetUp() override
    {
        PersonsFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterStockServices();
        RegisterArticleCategoryTree();
    }

    int articleId(const QString& code) const
    {
        return stored(QStringLiteral("SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"), {code}).toInt();
    }
};
