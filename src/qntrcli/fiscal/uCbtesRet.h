#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uSearchBrowser.h"

#include <QString>

class QWidget;
class TAction;
class TCheckBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;

// "Constancias de retención": the withholding certificates issued (vouchers
// of type 29), read only: queried by issue date, reprinted with their
// book's templates, opened, and written to the certificates file of a
// format for a period.
class TwndCbtesRet : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCbtesRet(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbtesRet;
    TDataSource* const dsCbtesRet;
    TFBClientDataSet* const tbCbteDefRet;
    TDataSource* const dsCbteDefRet;
    TFBClientDataSet* const tbArchivos;
    TDataSource* const dsArchivos;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TCheckBox* const chkAnulados;
    TDateEdit* const edFileDesde;
    TDateEdit* const edFileHasta;
    TLookupComboBox* const cbArchivo;
    TLookupComboBox* const cbCbteDef;
    TAction* const acConsultar;
    TAction* const acReimprimir;
    TAction* const acGenerar;

    void Consultar();
    // The voucher filter dialog's conditions over the certificates.
    void CustomSearch();
    void Reimprimir();
    void Generar();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    // The list read again under Conditions, the annulled left out on
    // StateField unless asked for.
    void reopen(const VariantArray& Conditions, const QString& StateField);
};
