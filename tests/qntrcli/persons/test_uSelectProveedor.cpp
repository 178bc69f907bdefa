/*
 * Tests which provider the selector returns after its insert action opens the provider dialog. The
 * two dialogs are nested, and a second provider is inserted by SQL between the save and the
 * selector's return, so taking the newest row would give the wrong one.
 */
#include "qntrcli/persons/uSelectProveedor.h"

#include "RoleDialogsFixture.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/persons/uProveedor.h"
#include "vcl/ModalResult.h"

namespace SelectProveedorTest {

class SelectProveedorTest : public RoleDialogsFixture
{
};

// "Nuevo" returns the provider this session saved even when another clerk
// saves a later one before the selector asks.
TEST_F(SelectProveedorTest, NewReturnsItsOwnProviderWhileAnotherSessionInsertsOne)
{
    ParamSys().CodProvAuto = true;
    Variant result;
    int modal = -1;
    driveModal<TdlgSelectProveedor>([&] { modal = ExecuteWithResult<TdlgSelectProveedor>({}, result); },
                                    [&](TdlgSelectProveedor& selector) {
        driveModal<TdlgProveedor>([&] { selector.acInsert()->Execute(); }, [&](TdlgProveedor& dialog) {
            newPerson(dialog, u"30555666"_qs, u"Herrera"_qs);
            accept(dialog);
            // Placed after accept, so the row arrives once the own provider is stored but before
            // the selector gets control back.
            exec(u"INSERT INTO PROVEEDORES (PER_ID, COD_PROV, ALTA_CONEXION) SELECT MIN(PER_ID), 'OTRO', 1 FROM "
                 "PERSONAS"_qs);
        });
    });
    ASSERT_EQ(modal, int(mrOk));
    const int own = scalar(u"SELECT p.PROV_ID FROM PROVEEDORES p JOIN PERSONAS x ON x.PER_ID = p.PER_ID WHERE "
                           "x.APELLIDO = 'Herrera'"_qs).toInt();
    ASSERT_GT(own, 0);
    // Proves that the race took place: the other provider has the higher id, so a selector asking
    // for the maximum would fail the next check.
    ASSERT_LT(own, scalar(u"SELECT PROV_ID FROM PROVEEDORES WHERE COD_PROV = 'OTRO'"_qs).toInt());
    EXPECT_EQ(result[0].toInt(), own);
    EXPECT_EQ(result[3].toString(), scalar(u"SELECT RZ_SOC FROM PERSONAS WHERE APELLIDO = 'Herrera'"_qs).toString());
}

} // namespace SelectProveedorTest
