#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Líneas": the credit lines; each opens in its record dialog with its
// rates, concepts, guarantees, reports and documents. Lines are not deleted.
class TwndLineas : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndLineas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbLineas;
    TDataSource* const dsLineas;

protected:
    void FormCreate() override;
};
