#pragma once

#include "common/DateTime.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

class GridTableView;
class QToolBar;
class TDataSource;
class TDBTextEdit;
class TPageControl;
class TTabSheet;

// What the client vouchers made of concept lines share (the non-fiscal
// notes, the stamp-tax voucher and the subsidy): the lines of the concept
// group entered through the concept dialog into the general voucher record,
// the footer's total kept by the voucher module and the note.
class TdlgCustomCbteCliCptos : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCustomCbteCliCptos(QWidget* owner = nullptr);
    ~TdlgCustomCbteCliCptos() override;

    TDataSource* dsCbte = nullptr;
    TPageControl* pcCbteDet = nullptr;
    TTabSheet* tsConceptos = nullptr;
    TDataSource* dsCbteDet = nullptr;
    GridTableView* tvCbteDet = nullptr;
    QToolBar* barCbteDet = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    // The voucher's amount beside the footer's rows, for the dialogs that show it.
    TDBTextEdit* edImporte = nullptr;

    TAction* acInsertCptos = nullptr;
    TAction* acEditCptos = nullptr;
    TAction* acDelCptos = nullptr;

    void acInsertCptosExecute();
    void acEditCptosExecute();
    void acDelCptosExecute();

    bool hasLines() const;
    // The sum of the lines' amounts; 0 without lines.
    Currency GetTotalCptos() const;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

    // Whether a line may be added, or the current one edited or deleted.
    virtual bool CanInsertCpto() const { return true; }
    virtual bool CanEditCpto() const { return hasLines(); }
    // The price date the concept dialog prices a new line at; none when 0.
    virtual TDateTime CptoFecPrecio() const;
    // After a line was added, edited or deleted: the voucher's total.
    virtual void CptosChanged();
    // Puts " Importe Total :" with the voucher's amount beside the footer's rows.
    void AddImporteTotal();
    // The concept dialog on the lines: a new line for ArtID < 0, else the
    // current line of ArtID. True when the clerk accepted the line.
    virtual bool ExecuteCptoDialog(int ArtID);
    // IMPORTE := the lines' sum, and the footer's total row.
    void UpdateCbtePieTotal();

private:
    TCbteLinesHeaderLink m_linesLink;
};
