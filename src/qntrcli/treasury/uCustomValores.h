#pragma once

#include "qntrcli/core/uSearchBrowser.h"

#include <QString>

#include <utility>

class GridTableView;
class TDataSource;
class TFBClientDataSet;

// The value lists: every value of a kind with its current state, painted by
// it as the legend under "Notación" tells, and under the list the account
// movements the current value went through, each opened in its voucher's
// viewer. The view action opens the value's viewer.
class TwndCustomValores : public TSearchBrowser
{
    Q_OBJECT

public:
    TFBClientDataSet* const tbValores;
    TDataSource* const dsValores;
    TFBClientDataSet* const tbValCbte;
    TDataSource* const dsValCbte;
    GridTableView* tvValCbte = nullptr;

    bool HasRows() const;
    int RowInt(const char* Field) const;
    // The movements of the current value.
    void OpenValCbte();

protected:
    // Legend: each text with the style of its state ("b" bold, "s" struck
    // out, or a colour name).
    using Legend = std::initializer_list<std::pair<const char*, const char*>>;
    TwndCustomValores(QWidget* owner, const QString& ListName, const QString& Provider, bool SecondPainter);

    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void AddLegend(Legend Items);
};
