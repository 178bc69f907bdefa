#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TAction;
class TDataSource;
class TFBClientDataSet;
class TNavBarGroup;

// "Cuentas clientes": every client account, read only; the chosen accounts
// are added to a record set of CUENTAS.
class TwndCliCtas : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCliCtas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCliCtas;
    TDataSource* const dsCliCtas;
    TAction* const acConjAdd;

protected:
    void FormCreate() override;

private:
    void addToSet();

    TNavBarGroup* m_nbOperaciones = nullptr;
};
