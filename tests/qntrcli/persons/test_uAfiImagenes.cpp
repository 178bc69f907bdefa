/*
 * Checks the browser that shows members with the documents attached to each. The test replaces the
 * stored documents with its own, then moves through the member list and expects the document list,
 * the name label and the document actions to follow the current member. A search without results
 * must leave both lists empty.
 */
#include "qntrcli/persons/uAfiImagenes.h"

#include "PersonDialogsFixture.h"
#include "common/CompresionFunciones.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"

#include <QLabel>

namespace AfiImagenesTest {

class AfiImagenesTest : public PersonDialogsFixture
{
protected:
    // Walks the documents in their own order and leaves the cursor at the end.
    QStringList descriptions(TwndAfiImagenes& browser)
    {
        QStringList result;
        TFBClientDataSet& documents = *browser.tbBzoDocumentos;
        for (documents.First(); !documents.Eof(); documents.Next())
            result.append(documents.FieldByName(u"DESCRIPCION"_qs)->AsString());
        return result;
    }
    // An empty withdrawn date is stored as NULL, which means the document is still in force. The
    // content is compressed to agree with IS_COMPRESSED 'S'.
    void attach(int member, const QString& description, const QString& withdrawn = QString())
    {
        exec(u"INSERT INTO BZO_DOC_FILES (BZO_ID, ID, DOCUMENTO, DESCRIPCION, IS_COMPRESSED, EXTENSION, FEC_BAJA) "
             "VALUES (1, ?, ?, ?, 'S', 'txt', ?)"_qs,
             {member, TCompresionFunciones::Comprimir("texto"), description,
              withdrawn.isEmpty() ? QVariant() : QVariant(withdrawn)});
    }
};

TEST_F(AfiImagenesTest, EachMemberShowsItsOwnDocumentsNotWithdrawnAndAnEmptyListShowsNone)
{
    // Removes the documents already there, so the lists can hold only those attached below.
    exec(u"DELETE FROM BZO_DOC_FILES"_qs);
    const QVariantList ids = {scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs),
                              scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs)};
    // MIN and MAX give the same member when there is only one, and the test needs two.
    ASSERT_NE(ids[0], ids[1]);
    attach(ids[0].toInt(), u"Recibo"_qs);
    attach(ids[0].toInt(), u"Recibo viejo"_qs, u"2024-01-01"_qs);
    attach(ids[1].toInt(), u"Foto"_qs);

    auto browser = CreateUnownedForm<TwndAfiImagenes>();
    EXPECT_EQ(browser->windowTitle(), u"Consulta de documentos"_qs);
    EXPECT_FALSE(browser->acInsert()->isVisible());
    browser->acFetchAll()->Execute();
    ASSERT_TRUE(browser->tbAfiliados->Locate(u"CLI_ID"_qs, ids[0].toInt()));
    EXPECT_EQ(descriptions(*browser), QStringList{u"Recibo"_qs});
    EXPECT_EQ(browser->lbRzSoc()->text(), browser->tbAfiliados->FieldByName(u"RZ_SOC"_qs)->AsString());
    // Moving to another member is all that is done here; the documents must follow by themselves.
    ASSERT_TRUE(browser->tbAfiliados->Locate(u"CLI_ID"_qs, ids[1].toInt()));
    EXPECT_EQ(descriptions(*browser), QStringList{u"Foto"_qs});
    browser->acEditDoc()->Update();
    EXPECT_TRUE(browser->acEditDoc()->Enabled());
    browser->acPrintDoc()->Update();
    EXPECT_FALSE(browser->acPrintDoc()->Enabled());

    browser->edSearch()->setText(u"ZZZZ9"_qs);
    browser->acSearch()->Execute();
    EXPECT_TRUE(browser->tbAfiliados->IsEmpty());
    EXPECT_TRUE(descriptions(*browser).isEmpty());
    // With no current member there is nobody to attach a document to.
    browser->acInsIDoc()->Update();
    EXPECT_FALSE(browser->acInsIDoc()->Enabled());
}

} // namespace AfiImagenesTest
