#include "qntrcli/persons/uEmpresa.h"

#include "RoleDialogsFixture.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/persons/uEmpresas.h"

namespace EmpresaTest {

class EmpresaDialogTest : public RoleDialogsFixture
{
};

// A new company takes its code from the reserved numbers, saves with its
// person in one apply and opens again in edit, whole.
TEST_F(EmpresaDialogTest, ANewCompanyIsSavedWithItsPersonAndReopenedInEdit)
{
    ParamSys().CodEmpAuto = true;
    ParamSys().CodEmpEdit = false;
    driveModal<TdlgEmpresa>([] { NewEmpresa(); }, [&](TdlgEmpresa& dialog) {
        newPerson(dialog, u"30111222"_qs, u"Gómez"_qs);
        EXPECT_EQ(dialog.windowTitle(), u"Empresa - Nuevo"_qs);
        EXPECT_FALSE(dialog.edCodEmp->isEnabled());
        EXPECT_FALSE(dialog.edCodEmp->text().isEmpty());
        typeInto(dialog.edNomFantasia, u"La Fábrica"_qs);
        accept(dialog);
    });
    const int perID = perIDOf(u"Gómez"_qs);
    ASSERT_GT(perID, 0);
    const int empID = scalar(u"SELECT EMP_ID FROM EMPRESAS WHERE PER_ID = ?"_qs, {perID}).toInt();
    ASSERT_GT(empID, 0);
    const QString code = scalar(u"SELECT COD_EMP FROM EMPRESAS WHERE EMP_ID = ?"_qs, {empID}).toString();
    EXPECT_FALSE(code.isEmpty());

    driveModal<TdlgEmpresa>([&] { EditEmpresa(empID); }, [&](TdlgEmpresa& dialog) {
        EXPECT_EQ(dialog.edNomFantasia->text(), u"La Fábrica"_qs);
        EXPECT_EQ(dialog.edCodEmp->text(), code);
        EXPECT_EQ(mdp->tbPersona->FieldByName(u"APELLIDO"_qs)->AsString(), u"Gómez"_qs);
        dialog.acCancel()->Execute();
    });
    // The wizard finding a person who is already a company opens its row in edit.
    driveModal<TdlgEmpresa>([] { NewEmpresa(); }, [&](TdlgEmpresa& dialog) {
        dialog.cbPerTipos->SetEditValue(2);
        dialog.cbSexoIni->SetEditValue(3);
        dialog.edMatricula->setText(u"30111222"_qs);
        dialog.CalcCuitIni();
        dialog.acOk()->Execute();
        EXPECT_EQ(dialog.windowTitle(), u"Empresa - Editar"_qs);
        EXPECT_EQ(dialog.edNomFantasia->text(), u"La Fábrica"_qs);
        accept(dialog);
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM EMPRESAS WHERE PER_ID = ?"_qs, {perID}).toInt(), 1);
}

// The companies browser lists the saved company with its person's name.
TEST_F(EmpresaDialogTest, TheBrowserListsCompaniesByTheirPersonsName)
{
    auto browser = CreateUnownedForm<TwndEmpresas>();
    browser->DoSearch(true);
    exec(u"INSERT INTO EMPRESAS (PER_ID, COD_EMP) SELECT MIN(PER_ID), 'E-9' FROM PERSONAS"_qs);
    browser->DoSearch(true);
    ASSERT_TRUE(browser->tbEmpresas->Locate(u"EMP_ID"_qs,
                                            scalar(u"SELECT EMP_ID FROM EMPRESAS WHERE COD_EMP = 'E-9'"_qs).toInt()));
    EXPECT_FALSE(browser->tbEmpresas->FieldByName(u"RZ_SOC"_qs)->AsString().isEmpty());
}

} // namespace EmpresaTest
