#pragma once

#include <QString>

enum class TMsgDlgType { mtInformation, mtWarning, mtError, mtConfirmation };
// mbYesNoDefaultNo: a question whose Enter answers No, for one that must
// never be confirmed by a key pressed out of habit.
enum class TMsgDlgButtons { mbOK, mbYesNo, mbYesNoDefaultNo };

// Where message boxes are shown. The program uses the Qt boxes; tests put a
// recorder in their place.
class IMessageBoxes
{
public:
    virtual ~IMessageBoxes() = default;
    // Returns the modal result of the pressed button (mrOk, mrYes, mrNo).
    virtual int Show(const QString& text, const QString& caption, TMsgDlgType type,
                     TMsgDlgButtons buttons) = 0;
};

// The boxes in use.
IMessageBoxes& MessageBoxes();
// Puts boxes in place (nullptr restores the Qt boxes); returns the ones replaced,
// or nullptr when those were the Qt boxes.
IMessageBoxes* SetMessageBoxes(IMessageBoxes* boxes);

// Modal QMessageBox with the platform's standard buttons, translated by the
// Spanish catalogue the application loads ("Aceptar", "Sí", "No").
class TQtMessageBoxes : public IMessageBoxes
{
public:
    int Show(const QString& text, const QString& caption, TMsgDlgType type,
             TMsgDlgButtons buttons) override;
};
