/*
 * Tests the editing of a voucher's occasional customer or provider data through the registered
 * service, down to the row it leaves in mdc->tbCbteDatos. The fixture prepares one posted row,
 * edit() opens the dialog on it, types a name and a CUIT and presses OK, and the tests then
 * compare the modal result, the recorded messages and the row's fields. A separate case reads
 * which VAT classes the dialog offers.
 */
#include "qntrcli/vouchers/uCbteDatos.h"

#include "NoLocalities.h"
#include "VoucherEngineFixture.h"
#include "common/CliError.h"
#include "common/qnUtils.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCbteDatosServices.h"
#include "qntrcli/core/uLocalityServices.h"
#include "server/Database.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>

namespace CbteDatosTest {


class CbteDatosFixture : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        SetLocalityServices(&localities);
        RegisterCbteDatosServices();
        TFBClientDataSet& row = *mdc->tbCbteDatos;
        // An empty row set as the server sends it for a new voucher.
        row.Params().ParamByName(u"CBTE_DATO_ID"_qs).SetAsInteger(-1);
        row.Open();
        row.Append();
        row.FieldByName(u"RZ_SOC"_qs)->SetAsString(u"Consumidor"_qs);
        row.Post();
    }
    // Both services are unset before the base fixture goes; SetLocalityServices holds a pointer to
    // a member of this fixture, which must not outlive it.
    void TearDown() override
    {
        SetCbteDatosServices(nullptr);
        SetLocalityServices(nullptr);
        VoucherEngineFixture::TearDown();
    }

    // Edits the row through the service, typing name and CUIT and pressing
    // OK; the messages the dialog showed while it stayed open, then Cancel.
    int edit(const QString& name, const QString& cuit, QStringList* refused = nullptr)
    {
        // Stays -1 unless the service returns, so it can be mistaken for neither mrOk nor
        // mrCancel.
        int result = -1;
        DriveModal([&] { result = CbteDatosServices().EditCbteDatos(2); },
                   [](QWidget* window) { return qobject_cast<TdlgCbteDatos*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& dialog = *qobject_cast<TdlgCbteDatos*>(window);
                       EXPECT_EQ(dialog.BzoID(), 2);
                       EXPECT_EQ(dialog.windowTitle(), u"Datos"_qs);
                       typeInto(dialog.edRzSoc, name);
                       typeInto(dialog.edCuit, cuit);
                       dialog.acOk()->Execute();
                       // Still being visible after OK is how a refusal shows. The messages are
                       // copied before Cancel, so a box raised by cancelling would not be mixed
                       // in.
                       if (dialog.isVisible()) {
                           if (refused)
                               for (const auto& box : boxes.boxes)
                                   refused->append(box.text);
                           dialog.acCancel()->Execute();
                       }
                   });
        return result;
    }

    // Key by key as a clerk types, over what the editor held.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        // Delete on the full selection empties the editor first, so an empty text leaves it blank.
        // Events are sent directly and handled before sendEvent returns, without going through the
        // event queue.
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(edit, &erase);
        for (QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(edit, &press);
        }
    }

    QString field(const char* name) const
    {
        return mdc->tbCbteDatos->FieldByName(QString::fromLatin1(name))->AsString();
    }

    NoLocalities localities;
    RecordingMessageBoxes boxes;
};

TEST_F(CbteDatosFixture, AcceptedDataArePostedIntoTheVoucherRow)
{
    // The CUIT is built from a document number, so its check digit is right without being written
    // out here.
    const QString cuit = CUITFromDNI(1, u"22333444"_qs);
    EXPECT_EQ(edit(u"Ferretería Sur"_qs, cuit), mrOk);
    EXPECT_EQ(mdc->tbCbteDatos->State(), dsBrowse);
    EXPECT_EQ(field("RZ_SOC"), u"Ferretería Sur"_qs);
    EXPECT_EQ(field("CUIT"), cuit);
    EXPECT_EQ(mdc->tbCbteDatos->RecordCount(), 1);
}

// A refused save leaves the dialog open; cancelling keeps the row as it was.
TEST_F(CbteDatosFixture, RefusedDataKeepTheDialogOpenAndTheRowUntouched)
{
    QString valid = CUITFromDNI(1, u"22333444"_qs);
    // Changes just the last digit, wrapping round: a final 4 becomes 5 and a final 9 becomes 0.
    // The result has the right length but a wrong check digit.
    QString wrongDigit = valid.left(10) + QString::number((valid.right(1).toInt() + 1) % 10);
    // The name is examined before the CUIT: the second case has a valid CUIT and a name of blanks,
    // which counts as empty. The last three break the CUIT by its check digit, by stopping at ten
    // digits, and by a letter O in place of a zero.
    const struct {
        QString name;
        QString cuit;
        QString message;
    } cases[] = {
        {u""_qs, u""_qs, u"Debe Completar Razón Social."_qs},
        {u"   "_qs, valid, u"Debe Completar Razón Social."_qs},
        {u"Sur"_qs, wrongDigit, u"El C.U.I.T. ingresado es incorrecto."_qs},
        {u"Sur"_qs, valid.left(10), u"El C.U.I.T. ingresado es incorrecto."_qs},
        {u"Sur"_qs, u"2O223334445"_qs, u"El C.U.I.T. ingresado es incorrecto."_qs},
    };
    for (const auto& c : cases) {
        // Boxes pile up in the fixture, so they are cleared to let each case compare against
        // exactly one message.
        boxes.boxes.clear();
        QStringList refused;
        EXPECT_EQ(edit(c.name, c.cuit, &refused), mrCancel) << c.name.toStdString() << c.cuit.toStdString();
        EXPECT_EQ(refused, QStringList{c.message}) << c.cuit.toStdString();
        EXPECT_EQ(field("RZ_SOC"), u"Consumidor"_qs);
        EXPECT_EQ(field("CUIT"), u""_qs);
    }
}

// A provider's occasional data offer only the classes assigned to providers.
TEST_F(CbteDatosFixture, TheVatClassesOfferedAreThoseOfTheBusinessObject)
{
    // Leaves business object 2 with no class beyond RI and MT, so a list that ignored the
    // assignment would show extra entries.
    exec(u"DELETE FROM IVA_CLASIF_ASGN WHERE BZO_ID = 2 AND IVA_CLASIF_ID NOT IN "
         "(SELECT IVA_CLASIF_ID FROM IVA_CLASIF WHERE COD_IVA IN ('RI', 'MT'))"_qs);
    QStringList offered;
    DriveModal([&] { CbteDatosServices().EditCbteDatos(2); },
               [](QWidget* window) { return qobject_cast<TdlgCbteDatos*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& dialog = *qobject_cast<TdlgCbteDatos*>(window);
                   for (int i = 0; i < dialog.cbIvaClasif->count(); ++i)
                       offered.append(dialog.cbIvaClasif->itemText(i));
                   dialog.acCancel()->Execute();
               });
    QStringList expected;
    // The expected captions are read from the database file through its own connection, not from
    // the client's lists.
    Database database(DatabaseSettings::sqlite(databaseFile));
    database.select(u"SELECT IVA_CLASIF FROM IVA_CLASIF WHERE COD_IVA IN ('RI', 'MT') ORDER BY IVA_CLASIF_ID"_qs, {},
                    [&](const QSqlQuery& row) { expected.append(row.value(0).toString()); });
    // Blank entries of the combo are not classes and are dropped before comparing; the order of
    // the rest still counts.
    offered.removeAll(QString());
    EXPECT_EQ(offered, expected);
    EXPECT_FALSE(mdl->List(u"tbIvaClasifAsgn"_qs)->Active()) << "released with the dialog";
}

TEST_F(CbteDatosFixture, AnEmptyCuitIsAccepted)
{
    // An empty CUIT skips the refusal that a malformed one gets, while the name is still posted.
    EXPECT_EQ(edit(u"Sin CUIT"_qs, u""_qs), mrOk);
    EXPECT_EQ(field("RZ_SOC"), u"Sin CUIT"_qs);
}

} // namespace CbteDatosTest
