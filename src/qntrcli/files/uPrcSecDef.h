#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QLabel;
class QWidget;
class TAction;
class TDataSource;

// "Configuración de Proceso": every section of one process (TMDQ.tbPrcSecDef,
// opened by the caller), saved together on OK; closing otherwise undoes
// every change. Parameters [mode, continue inserting, PRC_ID, PROCESO].
class TdlgPrcSecDef : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPrcSecDef(QWidget* owner = nullptr);

    TDataSource* const dsPrcSecDef;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;
    QLabel* lbProceso = nullptr;
    GridTableView* tvPrcSecDef = nullptr;
    QLabel* lbNota = nullptr;

    int PrcID() const { return m_prcID; }
    QString Proceso() const { return m_proceso; }

    // The detailed view of the current section: value states (kind 3) or a
    // voucher definition's properties (kind 4 with a value above 0).
    void ShowSectionDetail();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;
    void CancelData() override;

private:
    bool editable() const;
    void runSection(TDataDialogMode Mode);
    void deleteSection();

    int m_prcID = -1;
    QString m_proceso;
    int m_savePoint = 0;
};
