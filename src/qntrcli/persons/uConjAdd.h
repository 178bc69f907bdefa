#pragma once

#include "qntrcli/core/uBaseDialog.h"
#include "common/Variant.h"

#include <QString>

class QWidget;
class TDataSource;
class TFBClientDataSet;
class TLookupComboBox;

// "Agregar a conjunto": adds the keys of records chosen in a browser to a
// record set of their table, and says how many were really added.
class TdlgConjAdd : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgConjAdd(QWidget* owner = nullptr);

    TFBClientDataSet* const tbConjuntos;
    TDataSource* const dsConjuntos;
    TLookupComboBox* cbConjunto = nullptr;

protected:
    void FormCreate() override;
    // [table name, keys].
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;

private:
    void acOkExecute();

    QString m_tableName;
    VariantArray m_keys;
};

// The keys of TableName's records added to a set the clerk chooses.
int ExecuteConjAdd(const QString& TableName, const Variant& Keys);
