#pragma once

#include "common/Currency.h"

#include <QString>
#include "qntrcli/treasury/uCliCbteCta.h"

class GridTableView;
class QToolBar;
class TPageControl;
class TTabSheet;

// A debit note (process 28) or credit note (process 29) on a member's
// account: concept lines of the account concepts (group 6) whose total the
// voucher carries in one value on the picked account, built anew on each OK.
class TdlgCliCbteCtaLiq : public TdlgCliCbteCta
{
    Q_OBJECT

public:
    explicit TdlgCliCbteCtaLiq(QWidget* owner = nullptr);

    // Insert, continued, for the process; the account picked at once when above 0.
    static int NewCbte(int PRC_ID, int CTA_ID);

    TPageControl* pcCbteDet = nullptr;
    TTabSheet* tsConceptos = nullptr;
    GridTableView* tvCbteDet = nullptr;
    QToolBar* barCptos = nullptr;
    TAction* acInsCptos = nullptr;
    TAction* acEditCptos = nullptr;
    TAction* acDelCptos = nullptr;

    void acInsCptosExecute();
    void acEditCptosExecute();
    void acDelCptosExecute();
    bool HasCptos() const;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    bool IsDataModified() override;

private:
    void cptosChanged();
    void buildValor(Currency Total);

    // The account and the date a new note was shown with.
    int m_shownCtaID = -1;
    QString m_shownFecha;
};
