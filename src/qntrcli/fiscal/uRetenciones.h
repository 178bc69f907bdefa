#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Retenciones": the withholding definitions; insert, edit and view run the
// definition dialog.
class TwndRetenciones : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndRetenciones(QWidget* owner = nullptr);

    TFBClientDataSet* const tbRetenciones;
    TDataSource* const dsRetenciones;

protected:
    void FormCreate() override;
};
