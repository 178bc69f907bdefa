#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Archivos": the configurable text-file formats; inserted and edited here.
class TwndArchivos : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndArchivos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbArchivos;
    TDataSource* const dsArchivos;

protected:
    void FormCreate() override;
};
