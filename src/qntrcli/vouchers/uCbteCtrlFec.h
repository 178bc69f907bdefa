#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class TAction;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;

// "Control de fecha": records on the server a date-control period for the
// voucher types marked of one business object of process 9. Parameters:
// [not used, BZO_ID to preset and lock (-1 or Null: none)].
class TdlgCbteCtrlFec : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteCtrlFec(QWidget* owner = nullptr);

    TDataSource* const dsBzoPrc;
    TDataSource* const dsCbtesBzo;
    TLookupComboBox* const cbEntidad;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    GridTableView* const tvCbtes;
    TAction* const acSelectAll;
    TAction* const acUnselectAll;

    // Marks ("S") or clears ("N") every listed type; the position stays.
    void MarkAll(bool Mark);

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    bool ContextHelpRequested() override { return false; }

private:
    void entityChosen();
    bool anyMarked() const;
    // Checks the period and the marks in order, then asks the server.
    void generate();

    Variant m_bzoID;
};

// Runs the dialog with BZO_ID preset (Null for none); the modal result.
int ExecuteCbteCtrlFec(const Variant& BzoID);
