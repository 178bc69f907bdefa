#pragma once

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "qntrcli/persons/uCustomPersona.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"

// The role dialogs driven as a clerk does: a new physical person from the
// first page, then the role's own page.
class RoleDialogsFixture : public PersonDialogsFixture
{
protected:
    // The first page for a man with this document, then his names.
    static void newPerson(TdlgCustomPersona& dialog, const QString& document, const QString& surname)
    {
        dialog.cbPerTipos->SetEditValue(2);
        dialog.cbSexoIni->SetEditValue(3);
        dialog.edMatricula->setText(document);
        dialog.CalcCuitIni();
        dialog.acOk()->Execute();
        ASSERT_FALSE(dialog.OnFirstPage()) << document.toStdString();
        typeInto(dialog.edApellido, surname);
        typeInto(dialog.edNombres, u"Juan"_qs);
    }

    // OK, and the dialog must have closed.
    void accept(TdlgCustomPersona& dialog) const
    {
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    }

    int perIDOf(const QString& surname) const
    {
        return scalar(u"SELECT PER_ID FROM PERSONAS WHERE APELLIDO = ?"_qs, {surname}).toInt();
    }
};
