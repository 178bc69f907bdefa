#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QLabel;
class QWidget;
class TAction;
class TDataSource;

// "Estados": the client's state history. Only the current period is edited
// or deleted, and the last one left stays; cancelling undoes every change
// made here. Runs with [0, 0].
class TdlgCliEstados : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliEstados(QWidget* owner = nullptr);

    TDataSource* const dsCliEstados;
    TAction* const acInsertEstado;
    TAction* const acEditEstado;
    TAction* const acDelEstado;
    QLabel* lbNomFantasia = nullptr;
    GridTableView* tvCliEstados = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    void CancelData() override;

private:
    // Refuses, naming the operation, unless the selected row is the current period.
    void checkCurrent(const QString& Operation);

    int m_savePoint = 0;
};
