#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QLabel;
class QWidget;
class TAction;
class TClientDataSet;
class TDataSource;
class TFBClientDataSet;
class TNavBarGroup;
class TTabSheet;

// "Conjuntos": the record sets, and on the "Elementos" page the members of
// the current one as its query shows them, whose selected rows can be taken
// out of the set.
class TwndConjuntos : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndConjuntos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbConjuntos;
    TDataSource* const dsConjuntos;
    // The rows of the current set's query; their columns are the query's.
    TClientDataSet* const tbElementos;
    TDataSource* const dsElementos;
    TTabSheet* tsElementos = nullptr;
    QLabel* lblElementos = nullptr;
    GridTableView* grdElementos = nullptr;
    TAction* const acDelSelecElements;
    TNavBarGroup* nbElementos() const { return m_nbElementos; }

    // Reads the current set's members again.
    void LoadElementos();

protected:
    void FormCreate() override;
    void AfterSearch() override;

private:
    int currentSetID() const;
    bool onSetsPage() const;
    void deleteSelectedElements();

    TNavBarGroup* m_nbElementos = nullptr;
};
