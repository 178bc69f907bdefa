#pragma once

#include <QString>

class GridTableView;
class QWidget;
class TForm;
class TLookupComboBox;
class TPageControl;
class TTabSheet;

// What the aid, provider aid, cheque aid and migration dialogs are built
// with alike: the member's agreements box, and the pages of concepts, taxes
// and guarantees with the footer grid.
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

// The concept lines' page (its grid named ConceptsGrid), the hidden taxes
// page, the guarantees' page, lettered, and the footer grid on FooterParent.
void CreatePages(TForm& Form, TPageControl& PageControl, const QString& ConceptsGrid, const QString& TaxesCaption,
                 QWidget* FooterParent, const Pages& Into);

} // namespace AidDialogParts
