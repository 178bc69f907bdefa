#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Empresas": the companies, opened from the main menu. After an edit only
// that row is read again.
class TwndEmpresas : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndEmpresas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbEmpresas;
    TDataSource* const dsEmpresas;

protected:
    void FormCreate() override;
};
