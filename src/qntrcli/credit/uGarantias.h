#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;
class TTabSheet;

// "Garantías Prendarias e Hipotecarias": the pledged vehicles and the
// mortgages of every member, one page each, read only.
class TwndGarantias : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndGarantias(QWidget* owner = nullptr);

    TFBClientDataSet* const tbGarantias;
    TDataSource* const dsGarantias;
    TTabSheet* tsPrendarias() const;
    TTabSheet* const tsHipotecarias;

    // The guarantee group the active page lists.
    int FzaGrpID() const;

protected:
    void FormCreate() override;

private:
    // The page's group and columns; its conditions start again.
    void showPage();
};
