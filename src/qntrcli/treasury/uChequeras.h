#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class TAction;
class TCheckBox;
class TDataSource;
class TFBClientDataSet;
class TLabel;
class TTabSheet;

// "Chequeras": the association's cheque books and, on the second tab, every
// cheque number of the chosen book, used or not, where own cheques are
// issued, cashed, annulled, released, printed and edited.
class TwndChequeras : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndChequeras(QWidget* owner = nullptr);

    TFBClientDataSet* const tbChequeras;
    TDataSource* const dsChequeras;
    TFBClientDataSet* const tbCheques;
    TFBClientDataSet* const tbChequesAux;
    TDataSource* const dsChequesAux;
    TTabSheet* tsCheques = nullptr;
    TLabel* lbChequera = nullptr;
    GridTableView* grdCheques = nullptr;
    TCheckBox* chkSoloActivas = nullptr;
    TAction* const acEmision;
    TAction* const acPrint;
    TAction* const acCobroChqProp;
    TAction* const acAnular;
    TAction* const acEditChq;
    TAction* const acLiberar;

    // Every number of the book, the issued ones with their cheque.
    void LoadCheques();
    bool ChequeraInactiva() const;
    bool ChequesShown() const;

    void Emitir();
    void Cobrar();
    void Anular();
    void Liberar();
    void EditCheque();
    void Imprimir();
    void ViewCheque();

protected:
    void FormCreate() override;
    void BeforeSearch() override;
    void AfterSearch() override;

private:
    void createChequesTab();
    void createActions();
    void updateActions();
    int currentBook() const;
    // Issues or cashes the current number, as the book's dialog does.
    void useCheque(bool Issue);
    int chequeInt(const char* Name) const;
    // Opens the browser's current book for the dialog's checks around Run.
    template <class Run>
    int withChequera(Run&& Then);
};
