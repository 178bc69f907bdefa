#pragma once

#include "qntrcli/treasury/uCustomCbteBco.h"

class TButtonEdit;
class TComboBox;
class TDBButtonEdit;

// The issue of an own cheque (process 47): it leaves the bank account and
// waits in a cash account until it is handed over. Numbered (book, cheque).
class TdlgBcoChqPropioEmision : public TdlgCustomCbteBco
{
    Q_OBJECT

public:
    explicit TdlgBcoChqPropioEmision(QWidget* owner = nullptr);

    static int EmitirCheque(const QString& NroChq, int CtaID, int PtoVta, int ChequeraID);

    TDBButtonEdit* edBenef = nullptr;
    TComboBox* cbALaOrden = nullptr;

    void SelectBeneficiario();

protected:
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    void ResumenText(QString& Text) override;
};
