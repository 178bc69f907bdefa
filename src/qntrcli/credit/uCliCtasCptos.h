#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class TDataSource;
class TFBClientDataSet;

// "Admin. de Conceptos": the concepts of the members' accounts (article
// group 6) that their debit and credit notes charge, each opened in the
// concept article dialog.
class TwndCliCtasCptos : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCliCtasCptos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbArtCptos;
    TDataSource* const dsArtCptos;

protected:
    void FormCreate() override;

private:
    TSharedConnection m_shcMDA;
};
