#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QLabel;
class TAction;
class TDBCheckBox;
class TDBTextEdit;
class TDataSource;

// "Grilla": an instalment grid of a provider agreement with its rows of
// capital and instalments, filled by hand, by the wizard or edited in the
// grid itself (F8), saved with its rows in one apply. Parameters: [mode, 0,
// CONV_ID].
class TdlgConvGrilla : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgConvGrilla(QWidget* owner = nullptr);

    TDataSource* const dsConvGrilla;
    TDataSource* const dsConvGrillaDet;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;
    TAction* const acWizard;
    TAction* const acDeleteSelected;
    TAction* const acEditMode;
    QLabel* lbConvenio = nullptr;
    TDBTextEdit* edDescripcion = nullptr;
    TDBCheckBox* chkActivo = nullptr;
    GridTableView* grdDetalle = nullptr;

    int ConvID() const { return m_convID; }
    bool EditMode() const { return m_editMode; }
    void SetEditMode(bool Value);
    // Runs the wizard and adds the pairs it asks for that are missing.
    void Generate();
    void DeleteSelected();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    bool IsDataModified() override;

private:
    void setColumns();
    void editFocusedAmount();

    int m_convID = -1;
    bool m_editMode = false;
    Variant m_storedActivo;
};

// The grid dialog on GridID (-1 for a new one) of the agreement ConvID in
// Mode; the modal result.
int RunConvGrilla(int GridID, int ConvID, TDataDialogMode Mode);
