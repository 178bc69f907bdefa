#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QLabel;
class QWidget;
class TAction;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;
class TSourceTextEdit;

// "Conjunto": a named set of keys of one table with the query that shows its
// members. Once the set has members its table stays.
class TdlgConjunto : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgConjunto(QWidget* owner = nullptr);

    TDataSource* const dsConjunto;
    // The tables a set may be of.
    TFBClientDataSet* const tbTablas;
    TDataSource* const dsTablas;
    TDBLookupComboBox* cbTabla = nullptr;
    TDBTextEdit* edDescripcion = nullptr;
    TDBMemo* mmNota = nullptr;
    TSourceTextEdit* edSql = nullptr;
    QLabel* lblSqlFooter = nullptr;
    TAction* const acGenSqlDefault;
    TAction* const acHelpSql;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

private:
    QString chosenTableName() const;
};

// "4. Formato de la consulta SQL:" of the help: the shape of a members query.
extern const QString ConjuntoSqlTemplate;

int NewConjunto();
int EditConjunto(int ConjID);
void ViewConjunto(int ConjID);
