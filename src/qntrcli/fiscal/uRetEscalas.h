#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Escalas de retenciones": the scales with their type and period; insert
// and edit run the scale dialog.
class TwndRetEscalas : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndRetEscalas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbRetEscalas;
    TDataSource* const dsRetEscalas;

protected:
    void FormCreate() override;
};
