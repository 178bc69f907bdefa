#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QLabel;
class QWidget;
class TAction;
class TDataSource;

// "Retenciones automáticas": the withholdings a payment order computes for
// its provider (TMDO.tbProvRet). With changes allowed the clerk adds or
// removes some for this order only; nothing reaches the server, and Cancel
// puts the list back as it was.
class TdlgProvRetAsgn : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgProvRetAsgn(QWidget* owner = nullptr);

    TDataSource* const dsProvRet;
    QLabel* lbRzSoc = nullptr;
    GridTableView* grdProvRet = nullptr;
    TAction* acInsRet = nullptr;
    TAction* acDelRet = nullptr;
    TAction* acViewEscala = nullptr;
    TAction* acViewRet = nullptr;

    // Runs the dialog with [Mode, 0, ProvID, Caption, Fecha, AllowChanges].
    static int ShowProvRet(int Mode, int ProvID, bool AllowChanges, TDateTime Fecha, const QString& Caption);

    bool AllowChanges() const { return m_allowChanges; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void CancelData() override;
    bool IsDataModified() override;

private:
    bool hasRows() const;

    int m_provID = -1;
    QString m_caption;
    TDateTime m_fecha;
    bool m_allowChanges = false;
    int m_savePoint = 0;
};
