#include "qntrcli/fiscal/uRetTipo.h"

#include "WithholdingsFixture.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"

#include <QTest>

#include <gtest/gtest.h>

namespace RetTipoTests {

using RetTipoTest = WithholdingsFixture;

// F10 on a new type without its required values names each by the caption
// beside its field, and the dialog stays open with what was typed.
TEST_F(RetTipoTest, AnIncompleteTypeIsRefusedNamingItsFieldsCaptions)
{
    driveModal<TdlgRetTipo>([] { InsertRetTipo(); }, [&](TdlgRetTipo& dialog) {
        typeInto(dialog.edRetTipo, u"Ganancias"_qs);
        QTest::keyClick(dialog.edRetTipo, Qt::Key_F10);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxTexts(), QStringList{u"Se encontraron los siguientes errores: \r\n"
                                          "- Debe especificar un valor para [Abrev.] \r\n"
                                          "- Debe especificar un valor para [Comprobante] "_qs});
        EXPECT_EQ(dialog.edRetTipo->text(), u"Ganancias"_qs);
        dialog.acCancel()->Execute();
    });
}

} // namespace RetTipoTests
