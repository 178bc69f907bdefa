#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

class QWidget;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Código de convenio": the client's value of one code an agreement defines,
// checked for its length and then for its mask (a regular expression).
// Parameters [mode, continued insert, CONV_ID, agreement description].
class TdlgCliConvCod : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliConvCod(QWidget* owner = nullptr);

    TDataSource* const dsCliConvCod;
    TDBLookupComboBox* cbCodigo = nullptr;
    TDBTextEdit* edCodConv = nullptr;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;

private:
    int m_convID = -1;
    QString m_convDscr;
};

// The refusal of a code value for its kind (length first, then mask); empty
// when the value passes.
QString CheckConvCodValue(const QString& CodName, const QString& Value, int CodLong, const QString& CodMask,
                          const QString& ConvDscr);
