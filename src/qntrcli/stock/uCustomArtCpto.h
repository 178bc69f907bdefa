#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

#include <initializer_list>

class TfrmBzoCbl;
class GridTableView;
class TAction;
class TDataSource;
class TDBCheckBox;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TPageControl;
class TPopupEdit;
class TTabSheet;
class TfrmArtCateg;
class TfrmArtFlias;

// What sets one concept dialog apart from the others of its family.
struct TArtCptoKind
{
    // Picked: from the tax list, through the tab actions; Dialog: through the
    // tax dialog, with actions of the kind's own.
    enum class TaxEntry { None, Picked, Dialog };
    enum class Category { KeepUnlessPicked, AlwaysPicked };

    QString Caption;
    QString DescriptionMessage;
    TaxEntry Taxes = TaxEntry::None;
    bool LedgerTab = false;
    bool Classification = false; // "Clasificación :" ART_CLASIF_ID
    bool Family = false;         // "Familia :" with the family tree
    bool FullDescription = false;
    Category CategoryRule = Category::KeepUnlessPicked;
};

// The family of concept dialogs: an article that is not goods, with its
// code, description, category and, by kind, taxes and ledger assignments,
// saved with everything it holds in one request.
class TdlgCustomArtCpto : public TDataBaseDialog
{
    Q_OBJECT

public:
    TdlgCustomArtCpto(QWidget* owner, const TArtCptoKind& Kind);

    const TArtCptoKind& Kind() const { return m_kind; }

    TDataSource* const dsArticulo;
    TDataSource* const dsArtImp;
    TDataSource* const dsArtCblBzo;
    // The actions of the taxes and ledger tabs; none for a kind whose taxes
    // have actions of their own and that has no ledger tab.
    TAction* acInsert = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;

    TPageControl* pcConcepto = nullptr;
    TTabSheet* tsConcepto = nullptr;
    TTabSheet* tsImpuestos = nullptr;
    TTabSheet* tsCuentas = nullptr;
    TDBTextEdit* edCodArt = nullptr;
    TDBTextEdit* edDescripcion = nullptr;
    TDBMemo* edDscrFull = nullptr;
    TDBLookupComboBox* cbArtClasif = nullptr;
    TPopupEdit* cbArtCateg = nullptr;
    TPopupEdit* cbArtFlias = nullptr;
    TDBDateEdit* edFecBaja = nullptr;
    TDBCheckBox* chkArtDscrEdit = nullptr;
    GridTableView* grdImpuestos = nullptr;
    GridTableView* grdCuentas = nullptr;
    TfrmBzoCbl* frmBzoCbl = nullptr;
    TfrmArtCateg* frmArtCateg = nullptr;
    TfrmArtFlias* frmArtFlias = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void FormDestroy() override;
    void PostData() override;
    bool IsDataModified() override;

    // The group and class the kind stores.
    virtual void StoreGroup(TFBClientDataSet& Article) = 0;
    // A tax picked from the list becomes a row of the concept.
    virtual void FillPickedTax(TFBClientDataSet& Tax, const Variant& Picked);
    // The "Impuestos" tab with the grid of the concept's taxes and buttons
    // for Actions.
    void AddTaxesTab(std::initializer_list<TAction*> Actions);
    void DeleteCurrentTax();

private:
    void insertOnTab();
    void deleteOnTab();
    TFBClientDataSet* tabSet() const;
    void storeCategory(TfrmArtCateg* Tree, TPopupEdit* Box, const char* FieldName);

    const TArtCptoKind& m_kind;
};
