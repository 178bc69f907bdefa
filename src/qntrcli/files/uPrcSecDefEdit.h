#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Definición de Proceso": one section of a process, posted into the
// process's section list; the sections dialog saves them all. Parameters
// [mode, continue inserting, PRC_ID, PROCESO].
class TdlgPrcSecDefEdit : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPrcSecDefEdit(QWidget* owner = nullptr);

    TDataSource* const dsPrcSecDef;
    TDataSource* const dsPrcSec;
    TDataSource* const dsTablas;
    TDBLookupComboBox* cbSeccion = nullptr;
    TDBLookupComboBox* cbTabla = nullptr;
    TDBTextEdit* edValor = nullptr;

protected:
    void FormCreate() override;
    void FormDestroy() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    int m_prcID = -1;
    QString m_proceso;
};
