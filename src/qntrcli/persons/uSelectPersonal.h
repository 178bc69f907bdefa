#pragma once

#include "qntrcli/core/uSearchSelect.h"

#include <QList>

class QPushButton;
class QWidget;
class TAction;
class TDataSource;
class TFBClientDataSet;

// The staff selector ("Personal"). Parameter [0] turns on the multiple
// selection: the clerk marks rows in the "SELEC" column and closes with
// "Aceptar". Result: [PERSONAL_ID, LEGAJO, RZ_SOC] of the current row and,
// with multiple selection, [3] the ids of the marked rows in list order.
class TdlgSelectPersonal : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectPersonal(QWidget* owner = nullptr);

    TFBClientDataSet* const tbPersonales;
    TDataSource* const dsPersonales;
    TAction* const acAceptar;
    QWidget* pnlButtons = nullptr;
    QPushButton* btnAceptar = nullptr;

    bool MultiSelect() const { return m_multiSelect; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void GetResult(Variant& Result) override;

private:
    void accept();
    // The ids of the rows marked "S", in list order; the current row stays.
    QList<int> markedIDs();

    bool m_multiSelect = false;
    int m_selecColumn = -1;
};
