#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Queries": the stored queries, kept here and run only by the server.
class TwndQueries : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndQueries(QWidget* owner = nullptr);

    TFBClientDataSet* const tbQueries;
    TDataSource* const dsQueries;

protected:
    void FormCreate() override;
};
