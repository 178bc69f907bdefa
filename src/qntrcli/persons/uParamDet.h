#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QStackedWidget;
class QWidget;
class TFBClientDataSet;
class TComboBox;
class TCurrencyEdit;
class TDBDateEdit;
class TDataSource;
class TDateEdit;
class TLookupComboBox;
class TTextEdit;

// "Detalle de parámetro": one dated value of the typed parameter being edited,
// posted into its list; the parameter dialog saves it. The value is typed in
// an editor fit for the parameter's type and kept as text.
class TdlgParamDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgParamDet(QWidget* owner = nullptr);

    TDataSource* const dsParamDet;
    // The choices of a "Lookup" parameter, as its stored query reads them.
    TFBClientDataSet* const tbLookup;
    TDataSource* const dsLookup;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    QStackedWidget* pcValor = nullptr;
    TCurrencyEdit* edCurrency = nullptr;
    TDateEdit* edDate = nullptr;
    TComboBox* cbBoolean = nullptr;
    TLookupComboBox* cbLookup = nullptr;
    TTextEdit* edText = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

private:
    enum class ValueKind { Currency, Date, Boolean, Lookup, Text };

    ValueKind kindOfParameter() const;
    void loadLookup();
    void showValue(ValueKind Kind, const QString& Value, bool IsNew);
    // The visible editor's value as stored; empty when it holds none.
    QString editorValue() const;
};
