#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uTreeSelect.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Clasificaciones de clientes": picks one class of the client
// classification tree; the root and its first-level groups are not classes.
// The result: [CLI_CLASIF_ID, COD_CLASIF, CLI_CLASIF].
class TdlgSelectCliClasif : public TTreeSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectCliClasif(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCliClasif;
    TDataSource* const dsCliClasif;

    // The focused node's depth: 0 the root, -1 none.
    int FocusedLevel() const;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool CanSelect() override;
    void GetResult(Variant& Result) override;

private:
    TSharedConnection m_shcMDP;
};
