#pragma once

#include "common/DateTime.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <QList>

class GridEnterPath;
class GridTableView;
class TAction;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TPageControl;
class TTabSheet;

// "Asiento Manual" / "Asiento Automático": one journal entry with its account
// lines and the vouchers it books, saved with them in one request. The lines
// are typed in the grid by the account's internal code, or through the line
// dialog. Parameters: [0, 0, entry id (-1 new), voucher id (-1 none)].
class TdlgCblAsiento : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblAsiento(QWidget* owner = nullptr);

    static int ExecuteAsiento(int CblAsiID, int CbteID);
    static int EditAsiento(int CblAsiID);
    static int NewAsientoCbte(int CbteID);

    // Links the vouchers not linked yet; the entry's date and year stay.
    void AddCbtes(const QList<int>& CbteIDs);
    // Moves to the next editable cell of the lines, wrapping to the next
    // line; past the last cell of the last line a line is appended.
    void MoveNextCell();
    void MovePriorCell();
    // A new line, focused on its code; the entry needs its description first.
    void AppendLine();

    TDataSource* const dsRecord;
    TDataSource* const dsLines;
    TDataSource* const dsCbtes;
    TFBClientDataSet* const tbCblEjer;
    TDataSource* const dsCblEjer;
    TFBClientDataSet* const tbCbls;
    TFBClientDataSet* const tbCbtes;
    TDataSource* const dsClasif;
    TDataSource* const dsEstado;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;
    TAction* const acRight;
    TAction* const acLeft;
    TDBDateEdit* edFecha = nullptr;
    TDBLookupComboBox* cbEjercicio = nullptr;
    TDBLookupComboBox* cbClasif = nullptr;
    TDBLookupComboBox* cbEstado = nullptr;
    TDBTextEdit* edDscr = nullptr;
    TPageControl* pcAsiento = nullptr;
    TTabSheet* tsCuentas = nullptr;
    TTabSheet* tsCbtes = nullptr;
    GridTableView* grdLines = nullptr;
    GridTableView* grdCbtes = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    bool IsDataModified() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isAutomatic() const;
    bool onCuentas() const;
    // Positions the year list on the entry's year; false when it is not listed.
    bool locateYear() const;
    int yearPlan() const;
    void openAccounts();
    void codeTyped();
    void takeAccount();
    void insertOnPage();
    void copyCbte(const TClientDataSet& Voucher);
    void checkLines();
    void checkBalance();
    void checkDates();
    void requireDescription();

    GridEnterPath* m_linesPath = nullptr;
    TSharedConnection m_shcMDL;
    TSharedConnection m_shcMDB;
    int m_cblAsiID = -1;
    int m_cbteID = -1;
    TDateTime m_fechaOriginal;
    bool m_lookingUp = false;
};

// What the journal book, the ledger and the wizard's log do to an entry:
// editing wants the entry's year to be the current or the open one;
// deleting asks first and answers whether it deleted.
void CheckCblAsientoEditable(int CblEjerID);
bool DeleteCblAsientoAsked(int CblAsiID);
