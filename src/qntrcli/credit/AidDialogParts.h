#pragma once

#include <QString>

#include <functional>

class GridTableView;
class QWidget;
class TAction;
class TFBClientDataSet;
class TfrmCtaInfo;
class TForm;
class TLookupComboBox;
class TPageControl;
class TTabSheet;

// What the aid, provider aid, cheque aid, migration and loan request dialogs
// are built with alike: the member's agreements box, the pages of concepts,
// taxes and guarantees with the footer grid, the guarantees' actions and the
// account's information.
namespace AidDialogParts {

// The member's agreements (MDL's tbCliConvenio) by CONV_ID, showing
// CONV_DSCR; Delete clears the choice.
TLookupComboBox* ClientAgreements(TForm& Form, const QString& Name, QWidget* Parent);

// The dialog's members the pages go into.
struct Pages
{
    TTabSheet*& tsConceptos;
    GridTableView*& conceptos;
    TTabSheet*& tsImpuestos;
    TTabSheet*& tsGarantias;
    GridTableView*& tvGtias;
    GridTableView*& tvCbtePie;
};

// The concept lines' page, its grid named GridName over MDC's lines with
// their amounts and totals.
void CreateConceptsPage(TForm& Form, TPageControl& PageControl, const QString& GridName, TTabSheet*& Page,
                        GridTableView*& Grid);

// The concept lines' page (its grid named ConceptsGrid), the hidden taxes
// page, the guarantees' page, lettered, and the footer grid on FooterParent.
void CreatePages(TForm& Form, TPageControl& PageControl, const QString& ConceptsGrid, const QString& TaxesCaption,
                 QWidget* FooterParent, const Pages& Into);

// "Agregar garantía" (Ins), a guarantee of the member CliID gives, and
// "Quitar garantía" (Del), the chosen one removed: both on Page only.
void CreateGuaranteeActions(TForm& Form, const TPageControl& PageControl, const TTabSheet* Page,
                            std::function<int()> CliID, TAction*& Insert, TAction*& Delete);
// A guarantee the member gives, through its dialog; a warning while no
// member is chosen.
void InsertGuarantee(int CliID);

// The account's information at the voucher's issue date; only cleared
// without an account or an open voucher.
void ShowAccountInfo(TfrmCtaInfo& Info, int CtaID, const TFBClientDataSet* Voucher);

} // namespace AidDialogParts
