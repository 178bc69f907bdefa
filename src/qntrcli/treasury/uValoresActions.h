#pragma once

class QToolBar;
class QWidget;
class TAction;
class TForm;
class TfrmValores;

// The actions a voucher form gives its values frame: insert, edit and
// delete a value (the first three also on the toolbar), focus the value
// types and show or hide them.
struct TValoresActions
{
    TAction* acValInsert = nullptr;
    TAction* acValEdit = nullptr;
    TAction* acValDelete = nullptr;
    TAction* acValFocus = nullptr;
    TAction* acViewNavBar = nullptr;
};

TValoresActions CreateValoresActions(TForm& Form, TfrmValores& Frame, QToolBar* Bar);

// The form's values frame "frmValores" filling Parent above its tool bar
// "barValores", which the frame's actions go on.
TfrmValores* CreateValoresPanel(TForm& Form, QWidget& Parent, QToolBar*& Bar);
