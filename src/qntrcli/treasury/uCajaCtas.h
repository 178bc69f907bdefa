#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class TDataSource;
class TFBClientDataSet;

// "Cajas": the company's cash boxes (accounts of root type 1), closed ones
// struck out; each created, edited and viewed in the account dialog, which
// saves at once and previews the account's report.
class TwndCajaCtas : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCajaCtas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCuentas;
    TDataSource* const dsCuentas;

    bool HasRows() const;
    void InsertCaja();
    void EditCaja();
    void ViewCaja();

protected:
    void FormCreate() override;
    void BeforeSearch() override;
};
