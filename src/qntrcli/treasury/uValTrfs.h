#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class TAction;
class TCheckBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TTransferFileGroup;

// "Transferencias": the outgoing bank transfers of a period, in packets of
// 20, painted by their value's state; a transfer is corrected in its edit
// dialog, exported ones are made exportable again, and the bank's transfer
// file is written for a bank account.
class TwndValTrfs : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndValTrfs(QWidget* owner = nullptr);

    void Consultar();
    void EditTransf();
    void Exportable();
    bool HasRows() const;

    TFBClientDataSet* const tbValTrfs;
    TDataSource* const dsValTrfs;
    TAction* const acExportable;
    TAction* const acConsultar;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TCheckBox* chkAnulados = nullptr;
    TCheckBox* chkSoloExportados = nullptr;
    TTransferFileGroup* Archivo = nullptr;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void AfterSearch() override;

private:
    int rowInt(const char* Field) const;
};
