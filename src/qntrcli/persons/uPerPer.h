#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QLabel;
class QWidget;
class TAction;
class TDBCuitEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TfrmLocalidad;
class TfrmPerRelTipo;
class TPopupEdit;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;

// "Personas relacionadas": a person related to the one being edited (a
// relative, a partner), with the related person's own data copied into the
// row and the relation's type and state. The creator gives it the dataset
// (TMDP.tbPerPer), turns applying off and says whether the person fields may
// be edited and of what type (1 juridical, 2 natural) the person is.
class TdlgPerPer : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPerPer(QWidget* owner = nullptr);
    ~TdlgPerPer() override;

    bool EditPersonData() const { return m_editPersonData; }
    void SetEditPersonData(bool Value) { m_editPersonData = Value; }
    int PerTipo() const { return m_perTipo; }
    void SetPerTipo(int Value) { m_perTipo = Value; }

    int RunInsert();
    int RunEdit();

    TFBClientDataSet* const tbSexo;
    TDataSource* const dsSexo;
    TDataSource* const dsPerPer;
    TAction* const acRecalcCuit;

    QWidget* pnlRzSoc = nullptr;
    QWidget* pnlNombres = nullptr;
    TDBTextEdit* edRzSoc = nullptr;
    TDBTextEdit* edApellido = nullptr;
    TDBTextEdit* edApellidoMaterno = nullptr;
    TDBTextEdit* edNombres = nullptr;
    TDBLookupComboBox* cbDocTipo = nullptr;
    TDBTextEdit* edNroDoc = nullptr;
    TDBCuitEdit* edCuit = nullptr;
    TDBDateEdit* edFecNac = nullptr;
    TDBLookupComboBox* cbSexo = nullptr;
    // The relation type, picked in the tree the frame drops down.
    TPopupEdit* cbPerRelTipo = nullptr;
    TfrmPerRelTipo* frmPerRelTipo = nullptr;
    TDBLookupComboBox* cbPerRelEstado = nullptr;
    TDBDateEdit* edFecAlta = nullptr;
    TDBLookupComboBox* cbMotAlta = nullptr;
    TfrmLocalidad* frmLocAlta = nullptr;
    TDBDateEdit* edFecBaja = nullptr;
    TDBLookupComboBox* cbMotBaja = nullptr;
    TfrmLocalidad* frmLocBaja = nullptr;
    TDBMemo* mmNota = nullptr;
    QLabel* lbNota = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void PostData() override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    void calcCuit();
    void enableReasons();

    bool m_editPersonData = false;
    int m_perTipo = -1;
};
