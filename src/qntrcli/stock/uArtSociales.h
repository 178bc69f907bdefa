#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class TDataSource;
class TFBClientDataSet;

// "Conceptos sociales": the concepts of group 3 that membership fees and
// member services bill, each opened in the social concept dialog.
class TwndArtSociales : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndArtSociales(QWidget* owner = nullptr);

    TFBClientDataSet* const tbArtSociales;
    TDataSource* const dsArtSociales;

protected:
    void FormCreate() override;

private:
    TSharedConnection m_shcMDA;
};
