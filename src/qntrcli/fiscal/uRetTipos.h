#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Tipos de retenciones": the withholding types with their certificate's
// definition and their two controls; insert, edit and view run the type
// dialog.
class TwndRetTipos : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndRetTipos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbRetTipos;
    TDataSource* const dsRetTipos;

protected:
    void FormCreate() override;
};
