#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QWidget;
class TAction;
class TDBCheckBox;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Convenio de prestación de servicios": an agreement the client joins, with
// the codes the agreement asks of its members; an agreement whose required
// codes are missing is refused listing them. Parameters [mode, continued
// insert]; posts into the client dialog's datasets.
class TdlgCliConvenio : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliConvenio(QWidget* owner = nullptr);

    // The clerk chose another agreement: its categories, and no codes of the
    // one before.
    void ConvCliChanged();

    TDataSource* const dsCliConvenios;
    TDataSource* const dsCliConvCod;
    TAction* const acInsertCod;
    TAction* const acEditCod;
    TAction* const acDeleteCod;
    TDBLookupComboBox* cbConvCli = nullptr;
    TDBLookupComboBox* cbConvCateg = nullptr;
    TDBDateEdit* edFecAlta = nullptr;
    TDBDateEdit* edFecBaja = nullptr;
    TDBCheckBox* chkDefecto = nullptr;
    TDBTextEdit* edNota = nullptr;
    GridTableView* grdCodigos = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void CancelData() override;
    bool IsDataModified() override;

private:
    int convID() const;
    void enableInsertCod();
    void runCod(int Mode);

    int m_codesSavePoint = 0;
};
