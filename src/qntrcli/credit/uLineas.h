#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TCheckBox;
class TDataSource;
class TFBClientDataSet;

// "Líneas": the credit lines; each opens in its record dialog with its
// rates, concepts, guarantees, reports and documents. Lines are not deleted;
// those no longer in force show struck out, and by default only the lines
// in force today are searched.
class TwndLineas : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndLineas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbLineas;
    TDataSource* const dsLineas;
    TCheckBox* const chkVigentes;

protected:
    void FormCreate() override;
    void BeforeSearch() override;
    void AfterSearch() override;
};
