/*
 * Opens the system parameter dialog on an existing PARAM_SYS row, types a new value as a user
 * would and confirms. The outcome is then read back with SQL instead of from the dialog, so it is
 * the stored row that is checked.
 */
#include "qntrcli/persons/uParamSys.h"

#include "PersonDialogsFixture.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"

namespace ParamSysTest {

using ParamSysTest = PersonDialogsFixture;

// The value is saved with the time of the change; the name stays the server's.
TEST_F(ParamSysTest, ASystemParameterValueIsEdited)
{
    const int id = scalar(u"SELECT MIN(PARAM_ID) FROM PARAM_SYS"_qs).toInt();
    // With the column emptied first, a non-null FEC_HORA after the dialog can only come from the
    // save itself.
    exec(u"UPDATE PARAM_SYS SET FEC_HORA = NULL WHERE PARAM_ID = ?"_qs, {id});
    const QString name = scalar(u"SELECT PARAM FROM PARAM_SYS WHERE PARAM_ID = ?"_qs, {id}).toString();
    driveModal<TdlgParamSys>([&] { EditParamSys(id); }, [&](TdlgParamSys& dialog) {
        EXPECT_FALSE(dialog.edParam->isEnabled());
        EXPECT_EQ(dialog.edParam->text(), name);
        typeInto(dialog.edValor, u"nuevo valor"_qs);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_EQ(scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM_ID = ?"_qs, {id}).toString(), u"nuevo valor"_qs);
    EXPECT_FALSE(scalar(u"SELECT FEC_HORA FROM PARAM_SYS WHERE PARAM_ID = ?"_qs, {id}).isNull());
    EXPECT_EQ(scalar(u"SELECT PARAM FROM PARAM_SYS WHERE PARAM_ID = ?"_qs, {id}).toString(), name);
}

} // namespace ParamSysTest
