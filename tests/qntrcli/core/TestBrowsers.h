#pragma once

#include "BrowserTestServer.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/core/uSearchBrowser.h"
#include "qntrcli/core/uSearchSelect.h"

#include <QString>

// The browsers of the tests, over the test module's members.
namespace TestBrowsers {

// The server the browsers made from now on talk to.
inline BrowserTestServer* server = nullptr;

// Binds the window's grid to a members dataset of the provider given.
template <class Browser>
TFBClientDataSet* bindMembers(Browser& browser, const QString& provider)
{
    auto* members = browser.template CreateComponent<TFBClientDataSet>(QStringLiteral("tbSocios"));
    members->SetRemoteServer(&server->module());
    members->SetProviderName(provider);
    auto* source = browser.template CreateComponent<TDataSource>(QStringLiteral("dsSocios"));
    source->SetDataSet(members);
    browser.grdBrowser()->SetDataSource(source);
    for (const QString& field : {QStringLiteral("SOC_ID"), QStringLiteral("NOMBRE"), QStringLiteral("CODIGO")}) {
        GridColumn column;
        column.fieldName = field;
        browser.grdBrowser()->AddColumn(column);
    }
    return members;
}

class TwndPruebaSocios : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndPruebaSocios(QWidget* owner)
        : TSearchBrowser(owner)
        , tbSocios(bindMembers(*this, QStringLiteral("prSocios")))
    {
    }

    TFBClientDataSet* const tbSocios;
    int searches = 0;

protected:
    // Descendants add their own conditions after the search's.
    void BeforeSearch() override
    {
        ++searches;
        tbSocios->AddOrderBy(QStringLiteral("SOC_ID"), false);
    }
};

// A provider that lists no searchable field.
class TwndPruebaSinBusqueda : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndPruebaSinBusqueda(QWidget* owner)
        : TSearchBrowser(owner)
        , tbSocios(bindMembers(*this, QStringLiteral("prSinBusqueda")))
    {
    }

    TFBClientDataSet* const tbSocios;
};

// A list the provider gives only to be read.
class TwndPruebaConsulta : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndPruebaConsulta(QWidget* owner)
        : TSearchBrowser(owner)
        , tbSocios(bindMembers(*this, QStringLiteral("prSociosConsulta")))
    {
    }

    TFBClientDataSet* const tbSocios;
};

// A provider the server does not have.
class TwndPruebaSinProveedor : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndPruebaSinProveedor(QWidget* owner)
        : TSearchBrowser(owner)
        , tbSocios(bindMembers(*this, QStringLiteral("prNoExiste")))
    {
    }

    TFBClientDataSet* const tbSocios;
    bool created = false;

protected:
    void FormCreate() override
    {
        TSearchBrowser::FormCreate();
        created = true;
    }
};

// The member picker: its result is the chosen member's SOC_ID.
class TdlgPruebaSelSocio : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgPruebaSelSocio(QWidget* owner)
        : TSearchSelect(owner)
        , tbSocios(bindMembers(*this, QStringLiteral("prSocios")))
    {
    }

    TFBClientDataSet* const tbSocios;

protected:
    void GetResult(Variant& Result) override { Result = tbSocios->FieldByName(QStringLiteral("SOC_ID"))->Value(); }
};

} // namespace TestBrowsers
