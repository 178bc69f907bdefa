#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

#include <memory>
#include <optional>

class TCblBzoControls;

// "Asignación de Cuentas Contables": one assignment row of a business
// object's instance, on rows the caller gives. Parameters: [mode, continue
// inserting, BZO_ID (-1), instance ID (-1), instance description]. An
// assignment is not repeated among the rows: the same instance, operation,
// account and accrual type (and value type for kind 9).
class TdlgCblBzo : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblBzo(QWidget* owner = nullptr);
    ~TdlgCblBzo() override;

    // Runs on Rows (mode 1 adds a row, 2 edits the current one); Apply: the
    // dialog saves Rows itself, otherwise their owner does.
    static int Run(TFBClientDataSet& Rows, bool Apply, int Mode, int BzoID, int ID, const QString& Description);

    TCblBzoControls& Controls() const { return *m_controls; }
    int BzoID() const { return m_bzoID; }
    int ID() const { return m_id; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;

private:
    std::unique_ptr<TCblBzoControls> m_controls;
    int m_bzoID = -1;
    int m_id = -1;
    QString m_description;
};

// What makes an assignment the same as another: the instance (any when
// Null: rows of one owner), operation and account, and, when given, the
// accrual type and the value type.
struct TCblBzoKey
{
    Variant ID;
    int OperID = -1;
    int CblID = -1;
    std::optional<int> DevengTipoID;
    std::optional<int> ValTipoID;
};

// Whether Rows hold an assignment with the key besides the row Except (none
// when invalid).
bool CblBzoAssigned(TClientDataSet& Rows, const TBookmark& Except, const TCblBzoKey& Key);
