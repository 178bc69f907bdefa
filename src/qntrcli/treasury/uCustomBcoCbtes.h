#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class TAction;
class TCheckBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;

// The bank voucher lists: the vouchers of a provider issued between two
// dates ("Consultar"), annulled ones left out unless asked, each viewed or
// annulled (group 8) from the list. The provider sends each voucher's
// description as "CbteDscr".
class TwndCustomBcoCbtes : public TSearchBrowser
{
    Q_OBJECT

public:
    TwndCustomBcoCbtes(QWidget* owner, const QString& Provider);

    TFBClientDataSet* const tbCbtes;
    TDataSource* const dsCbtes;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TCheckBox* chkAnulados = nullptr;
    TAction* const acConsultar;
    TAction* const acAnularCbte;

    void Consultar();
    void AnularCbte();
    bool HasRows() const;
    int CurrentCbteID() const;

protected:
    void FormCreate() override;
    // What makes the list the descendant's (its conditions and parameters),
    // added before every query and every search.
    virtual void AddConditions() {}
    void BeforeSearch() override;

private:
    void setQueryConditions();
};
