#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Impuestos": the taxes with their classes in both trees; insert, edit and
// view run the tax dialog.
class TwndImpuestos : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndImpuestos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbImpuestos;
    TDataSource* const dsImpuestos;

protected:
    void FormCreate() override;
};
