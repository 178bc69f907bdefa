#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"
#include "qntrcli/persons/uCatalogMembers.h"

class TDataSource;
class TFBClientDataSet;

// The browser every simple catalog shares: its member's list, searchable by
// the fields the server offers; Nuevo, Editar and Propiedades run the
// member's record dialog. A new row shows after Actualizar.
class TwndCatalog : public TSearchBrowser
{
    Q_OBJECT

public:
    TwndCatalog(QWidget* owner, const TCatalogMember& Member);

    const TCatalogMember& Member() const { return m_member; }

    TFBClientDataSet* const tbList;
    TDataSource* const dsList;

protected:
    void FormCreate() override;

private:
    void addColumns();

    const TCatalogMember& m_member;
    TSharedConnection m_shcModule;
};

// Opens the member's browser as an MDI child, one per member.
TwndCatalog* ShowCatalogBrowser(const TCatalogMember& Member);
