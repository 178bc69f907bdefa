#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QLabel;
class QWidget;
class TDBCheckBox;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TSourceTextEdit;

// "Query": a stored SQL query the server runs where a configuration names
// it (the output sections of the text files). The dialog does not check the
// SQL; the server says what is wrong when it runs it.
class TdlgQuery : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgQuery(QWidget* owner = nullptr);

    TDataSource* const dsQuery;
    TDataSource* const dsQueriesCateg;
    TDBTextEdit* edDescripcion = nullptr;
    TDBCheckBox* chkActiva = nullptr;
    TSourceTextEdit* edSql = nullptr;
    QLabel* lblSqlFooter = nullptr;
    TDBLookupComboBox* cbCategoria = nullptr;
    TDBMemo* mmNota = nullptr;

protected:
    void FormCreate() override;
    void FormDestroy() override;
    void PostData() override;
};

int InsertQuery();
int EditQuery(int QryID);
void ViewQuery(int QryID);
