#pragma once

#include "qntrcli/core/uSearchSelect.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Selección de Garantías": a member's guarantees, each described in one
// line. Parameters: [member id (empty: -1), active filter ("S"/"N"; empty:
// none)]. Result: [CLI_FZA_ID, CLI_ID, PER_ID, RZ_SOC, NRO_FZA, FEC_VENC,
// IMPORTE, ACTIVO, NRO_DOC, FZA_GRP_ID, FZA_GRUPO].
class TdlgSelectCliFzas : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectCliFzas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCliFzas;
    TDataSource* const dsCliFzas;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeSearch() override;
    void GetResult(Variant& Result) override;

private:
    int m_cliID = -1;
    QString m_activo;
};
