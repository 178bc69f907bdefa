#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class TAction;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TPageControl;
class TTabSheet;

// "Modelo": a numbered list of accounting groups, each on the debit or the
// credit side, saved with its lines in one request; beside the lines, the
// accounts of the current line's group. Parameters: [0, 0, model id (-1 new)].
class TdlgCblModelo : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblModelo(QWidget* owner = nullptr);

    static int NewModelo();
    static int EditModelo(int CblModelID);

    TDataSource* const dsRecord;
    TDataSource* const dsLines;
    TFBClientDataSet* const tbGrpCtas;
    TDataSource* const dsGrpCtas;
    TAction* const acInsertDet;
    TAction* const acEditDet;
    TAction* const acDeleteDet;
    TDBTextEdit* edNroModelo = nullptr;
    TDBTextEdit* edModelo = nullptr;
    TPageControl* pcModelo = nullptr;
    TTabSheet* tsDetalle = nullptr;
    TTabSheet* tsNotas = nullptr;
    GridTableView* grdLines = nullptr;
    GridTableView* grdGrpCtas = nullptr;
    TDBMemo* edNota = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    bool hasLines() const;
    void showGroupAccounts();

    TSharedConnection m_shcMDB;
    int m_cblModelID = -1;
};
