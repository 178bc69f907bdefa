#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QLabel;
class QWidget;
class TAction;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Adherente": a person of the member's family group attached for a period,
// with the documents that support it. The end date follows the relation
// type (so many months from a date of the person) until documents exist,
// then the last document's end. Parameters: [mode, continued insert, person
// type] (1 juridical, else natural).
class TdlgAfiAdherente : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgAfiAdherente(QWidget* owner = nullptr);

    // The end the relation type gives the adherent (0 for none); with Apply
    // it becomes FEC_FIN (cleared for none) while the row is edited.
    TDateTime CalcFecFin(bool Apply);

    void InsertDocument();
    void EditDocument();
    void DeleteDocument();

    TDataSource* const dsCliAdh;
    TDataSource* const dsAdhDet;
    TAction* const acInsertDoc;
    TAction* const acEditDoc;
    TAction* const acDeleteDoc;
    TAction* const acLoadFecBaja;
    TDBLookupComboBox* cbAdhTipo = nullptr;
    QWidget* pnlRzSoc = nullptr;
    QWidget* pnlNombres = nullptr;
    TDBTextEdit* edRzSoc = nullptr;
    TDBTextEdit* edApellido = nullptr;
    TDBTextEdit* edApellidoMaterno = nullptr;
    TDBTextEdit* edNombres = nullptr;
    TDBTextEdit* edNroDoc = nullptr;
    TDBTextEdit* edCuit = nullptr;
    TDBDateEdit* edFecNac = nullptr;
    TDBTextEdit* edEdad = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBTextEdit* edNota = nullptr;
    QLabel* lbNota = nullptr;
    GridTableView* grdDocumentos = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    void CancelData() override;
    bool IsDataModified() override;

private:
    bool hasDocuments() const;
    bool onLastDocument(const QString& Operation) const;
    void setFecFin(TDateTime End);
    TDateTime adherentEnd() const;

    int m_perTipoID = -1;
    int m_docsSavePoint = 0;
};
