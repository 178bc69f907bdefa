#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QLabel;
class QWidget;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDataSource;

// "Nota": one note of a client, saved by itself. Parameters: [mode,
// continued insert, CLI_ID]; OK needs a text.
class TdlgCliNotas : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliNotas(QWidget* owner = nullptr);

    TDataSource* const dsCliNota;
    QLabel* lbRzSoc = nullptr;
    TDBDateEdit* edFecha = nullptr;
    TDBMemo* meNota = nullptr;
    TDBLookupComboBox* cbPrioridad = nullptr;
    TDBDateEdit* edFecNotif = nullptr;
    TDBDateEdit* edFecBaja = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;

private:
    int m_cliID = -1;
};

// A new note of the client; the modal result.
int InsertCliNota(int CliID, bool ContinueInsert);
// The note, opened in edit; the modal result.
int EditCliNota(int CliNotasID);
