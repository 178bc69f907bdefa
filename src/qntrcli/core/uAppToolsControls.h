#pragma once

#include <QString>

class QComboBox;
class QWidget;
class TCustomWinForm;
class TDataSource;
class TLookupComboBox;
class TPageControl;
class TTabSheet;

// Numbers the captions of the visible tabs, then activates the first of them:
// Mode 0 prefixes "&1. ", "&2. "...; Mode 1 "&A. ", "&B. "... A tab added,
// moved, hidden or shown later numbers the visible ones again, in order.
void SetTabCaptionNumbers(TPageControl* PageControl, int Mode);
// Activates the first page whose tab is visible (none when no tab is).
void SelectFirstVisibleTab(TPageControl* PageControl);
// The page of that component name; nullptr when the control has none.
TTabSheet* FindTabByName(TPageControl* PageControl, const QString& Name);
// Focuses the control when it can take the focus; never fails.
void TrySetFocus(QWidget* Control);

// The control modes of a limit: "E" strict, "F" flexible, "N" none.
void FillCtrlModeCombo(QComboBox* Combo);
// The kinds of bank account: "CA" savings, "CC" current.
void FillCtaTipoCombo(QComboBox* Combo);
// "Estricto", "Flexible" or "Sin control"; empty for any other mode.
QString CtrlModeCaption(const QString& Mode);

// A lookup combo owned by Form over Source, keyed by Key and listing List
// (field names separated by ";"); Delete clears it.
TLookupComboBox* CreateLookupCombo(TCustomWinForm& Form, const QString& Name, QWidget* Parent, TDataSource* Source,
                                   const QString& Key, const QString& List);
