#pragma once

#include "qntrcli/persons/uCatalogDialog.h"

class TDBCheckBox;
class TDataSource;
class TLookupComboBox;

// A withholding concept ("Retención"): an article of group 3 and class 6
// with its code, description and category. The placeholder description of a
// new article is refused.
class TdlgArtRetencion : public TdlgCatalog
{
    Q_OBJECT

public:
    TdlgArtRetencion(QWidget* owner, const TCatalogMember& Member);

    TDataSource* const dsArtCateg;
    TLookupComboBox* const cbArtCateg;
    TDBCheckBox* const chkArtDscrEdit;

protected:
    void BeforeShow() override;
    void PostData() override;
};

// Runs the withholding dialog in a mode on the article the caller loaded.
int RunArtRetencionDialog(const TCatalogMember& Member, int Mode);
