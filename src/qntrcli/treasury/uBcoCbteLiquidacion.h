#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/treasury/uBcoCbteCta.h"

class GridTableView;
class QCheckBox;
class TButtonEdit;
class TDBDateEdit;
class TDataSource;
class TField;
class TLookupComboBox;
class TPageControl;
class TTabSheet;

// The bank liquidation (process 105): the clerk reads the debits file a bank
// returns with one of the input formats of the bank account; each line found
// adds the voucher it names, with the amount the bank debited, and each file
// read leaves its log. Saved, the vouchers with a balance are paid by the
// bank's debit.
class TdlgBcoCbteLiquidacion : public TdlgBcoCbteCta
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteLiquidacion(QWidget* owner = nullptr);

    // Insert, not continued.
    static int NewLiquidacion(int PRC_ID);

    TDBDateEdit* edFecImput = nullptr;
    TButtonEdit* edArchivo = nullptr;
    TLookupComboBox* cbArchEntrada = nullptr;
    QCheckBox* chkShowLog = nullptr;
    TAction* acImportar = nullptr;
    TPageControl* pcLiquidacion = nullptr;
    TTabSheet* tsLiquidacion = nullptr;
    TTabSheet* tsLogs = nullptr;
    TDataSource* dsCbteLiqBco = nullptr;
    TDataSource* dsCbtePrcLogs = nullptr;
    TDataSource* dsArchivos = nullptr;
    GridTableView* tvLiquidacion = nullptr;
    GridTableView* tvLogs = nullptr;

    // The file the import reads; the file dialog sets it.
    void SetArchivo(const QString& FileName);
    void ChooseArchivo();
    void Importar();
    // The date the file's payments take: the imputation date, else the issue
    // date (each when past 1990), else the server's date.
    TDateTime FechaReferencia() const;
    // The footer and the voucher's amount: the debits of the rows processed.
    void BuildCbtePie();
    Currency Total() const;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

private:
    void bancoChange(bool Found);
    void rowEdited(TField& Field);
    void keepLog(const QString& FileName, const QString& Text);

    bool m_importing = false;
};
