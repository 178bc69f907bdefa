#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Parámetros": the typed parameters and their dated values, neither created
// nor deleted here.
class TwndParams : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndParams(QWidget* owner = nullptr);

    TFBClientDataSet* const tbParams;
    TDataSource* const dsParams;

protected:
    void FormCreate() override;
};
