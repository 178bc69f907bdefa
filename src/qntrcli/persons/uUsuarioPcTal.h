#pragma once

#include "qntrcli/persons/uUsuarioPcAssignment.h"

#include <memory>

class GridTableView;
class TAction;
class TDBLookupComboBox;
class TDataSource;
class TOrderCol;

// "Talonarios": a voucher book the user issues with, at a computer, with the
// reports printed for each voucher in their order.
class TdlgUsuarioPcTal : public TdlgUsuarioPcAssignment
{
    Q_OBJECT

public:
    explicit TdlgUsuarioPcTal(QWidget* owner = nullptr);
    ~TdlgUsuarioPcTal() override;

    TDataSource* const dsTalonarios;
    TDataSource* const dsCbteDef;
    TDataSource* const dsRepSys;
    TDBLookupComboBox* cbTalonario = nullptr;
    TDBLookupComboBox* cbCbteDef = nullptr;
    GridTableView* grdReportes = nullptr;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;
    TAction* const acUp;
    TAction* const acDown;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    void CancelData() override;
    bool IsDataModified() override;

private:
    int reportCount() const;
    // The reports hang from the book row: it is checked and posted first.
    void postBook();
    void checkAndCopy();

    std::unique_ptr<TOrderCol> m_order;
    int m_savePoint = 0;
    bool m_bookPosted = false;
};
