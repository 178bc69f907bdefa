#pragma once

#include "qntrcli/core/uSearchSelect.h"

#include <QString>

class QWidget;
class TDataSource;
class TFBClientDataSet;

// The bank selector ("Bancos"): one row per branch. Parameter [0] would let
// the clerk add and edit banks from it; the result is [BCO_ID, PER_ID,
// COD_BCO, RZ_SOC, NRO_SUC, NOM_SUC]. Parameter [1], a bank code, opens it
// listing that bank's branches.
class TdlgSelectBco : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectBco(QWidget* owner = nullptr);

    TFBClientDataSet* const tbBanco;
    TDataSource* const dsBanco;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void GetResult(Variant& Result) override;

private:
    bool m_allowEdit = false;
    QString m_codBco;
};
