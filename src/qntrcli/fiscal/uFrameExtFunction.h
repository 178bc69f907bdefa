#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uFramePicker.h"

#include <QString>

// "Fórmula :": the stored script function an owner chooses. The clerk types
// a function's description or id and presses Enter (the picker opens when
// none of the allowed categories has it), or picks with the ellipsis button.
// A chosen function shows a clear button and, to system administrators, a
// button that shows its text. ExtFuncID is -1 while none is chosen.
class TfrmExtFunction : public TfrmPicker
{
    Q_OBJECT

public:
    enum Buttons { PickButton = 0, ClearButton = 1, TextButton = 2 };

    explicit TfrmExtFunction(QWidget* parent = nullptr);

    int ExtFuncID() const { return m_extFuncID; }
    const QString& Descripcion() const { return m_descripcion; }
    const QString& Funcion() const { return m_funcion; }
    int ExtFuncCategID() const { return m_extFuncCategID; }
    const QString& ExtFuncCategoria() const { return m_extFuncCategoria; }

    // Null (every category), one EXT_FUNC_CATEG_ID or an array of them.
    Variant CategFilter;
    // The picker may create and edit functions.
    bool AllowEdit = true;
    bool ShowFormula = true;
    bool ShowClear = true;

    // Loads the function of that id; the shown texts stay when there is none.
    void SetExtFuncID(int ID);
    // Forgets the function without notifying OnChange.
    void Clear();
    // Runs the picker; true when the clerk chose a function (loaded).
    bool SelectExtFunction();
    void ShowFunctionText();

    TButtonEdit* edFunction() const { return CodeEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_extFuncID > 0; }
    QString LoadedCode() const override { return m_descripcion; }

private:
    // Copies TMDO.tbExtFunction's row when it has one; false otherwise.
    bool loadFromDataSet();
    bool pick();
    void buttonClick(int Index);

    int m_extFuncID = -1;
    QString m_descripcion;
    QString m_funcion;
    int m_extFuncCategID = -1;
    QString m_extFuncCategoria;
};
