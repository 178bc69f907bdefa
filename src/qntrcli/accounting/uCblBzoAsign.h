#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <QStringList>

#include <memory>

class GridTableView;
class TAction;
class TCblBzoControls;
class TDataSource;

// "Asignación": ledger accounts assigned at once to several instances of a
// kind of business object, listed by operation. Parameters: [mode (0),
// continue inserting, BZO_ID (-1), instance ids (one or an array), their
// descriptions (one or an array, in the same order)]. An instance that
// already holds the choice is skipped without a word; with a single
// instance, any row of the operation with the account is that.
class TdlgCblBzoAsign : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblBzoAsign(QWidget* owner = nullptr);
    ~TdlgCblBzoAsign() override;

    TCblBzoControls& Controls() const { return *m_controls; }
    TDataSource* const dsCblBzo;
    TAction* const acInsertar;
    TAction* const acEditDet;
    TAction* const acDeleteDet;
    GridTableView* grdCblBzo = nullptr;

    // Adds the choice's rows to the instances that do not hold it yet.
    void InsertRows();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;
    void PostData() override;

private:
    void operationChosen();
    bool canInsert() const;

    std::unique_ptr<TCblBzoControls> m_controls;
    int m_bzoID = -1;
    VariantArray m_ids;
    QStringList m_descriptions;
    bool m_singleID = true;
};
