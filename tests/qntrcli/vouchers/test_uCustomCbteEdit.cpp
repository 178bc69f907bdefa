#include "qntrcli/vouchers/uCustomCbteEdit.h"

#include "AnnulmentFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "server/core/BzoPropsSchema.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <QTest>

#include <functional>

namespace CustomCbteEditTests {

// The header edit over vouchers of March 2026; the base dialog has no
// editing controls, so the tests write the edited row's fields as a
// descendant's controls would and press F10 as the clerk does.
class CustomCbteEditTest : public AnnulmentFixture
{
protected:
    // Runs the dialog on the voucher, lets drive() act on it and answers its result.
    int edit(int cbteId, const std::function<void(TdlgCustomCbteEdit&)>& drive)
    {
        int result = -1;
        DriveModal([&] { result = ExecuteCbteEdit<TdlgCustomCbteEdit>(cbteId); },
                   [](QWidget* w) { return qobject_cast<TdlgCustomCbteEdit*>(w) != nullptr; },
                   [&](QWidget* w) {
                       auto& dialog = *qobject_cast<TdlgCustomCbteEdit*>(w);
                       drive(dialog);
                       if (dialog.isVisible())
                           QTest::keyClick(&dialog, Qt::Key_Escape);
                   });
        return result;
    }

    static void set(TdlgCustomCbteEdit& dialog, const QString& field, const QVariant& value)
    {
        TField* target = dialog.DataSet()->FieldByName(field);
        if (value.isNull())
            target->Clear();
        else if (value.typeId() == QMetaType::QDate)
            target->SetAsDateTime(TDateTime::encodeDate(value.toDate().year(), value.toDate().month(),
                                                        value.toDate().day()));
        else
            target->SetAsString(value.toString());
    }

    void property(const QString& name, const QString& value)
    {
        exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT BZO_ID, BZOPROP_ID, 1, ? "
             "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
             {value, BzoCbteDef, name});
    }

    QString note(int cbteId)
    {
        const QVariant stored = scalar(u"SELECT NOTA FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId});
        return stored.isNull() ? QString() : stored.toString();
    }
};

// Each refusal in its order, with its text; the dialog stays open with the
// clerk's change and nothing reaches the server.
TEST_F(CustomCbteEditTest, RefusalsComeInTheirOrderAndKeepTheDialogOpen)
{
    const int annulled = insert(1, 901, 0);
    const int rejected = insert(1, 902, 9);
    const int open = insert(1, 903);
    const int booked = insert(1, 904);
    exec(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, NRO_MINUTA, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, "
         "CBL_ASI_CLASIF_ID, CBL_EJER_ID, CBL_ASIENTO_DSCR) SELECT 900, 900, '2026-03-10', 1, 1, 1, MIN(CBL_EJER_ID), "
         "'Factura' FROM CBL_EJERCICIOS"_qs);
    exec(u"INSERT INTO CBL_ASI_CBTES (CBL_ASI_ID, CBTE_ID) VALUES ((SELECT MAX(CBL_ASI_ID) FROM CBL_ASIENTOS), ?)"_qs,
         {booked});
    const QString period = u"El comprobante no se encuentra dentro de un período válido."_qs;
    const struct
    {
        const char* what;
        int cbteId;
        QList<std::pair<QString, QString>> properties;
        QVariant due;
        QString refusal;
    } cases[] = {
        {"annulled", annulled, {}, {}, u"No es posible editar comprobantes anulados o rechazados."_qs},
        {"rejected", rejected, {}, {}, u"No es posible editar comprobantes anulados o rechazados."_qs},
        {"due the day before", open, {}, QDate(2026, 3, 9),
         u"La fecha de vencimiento del comprobante no puede ser menor que la fecha de emisión."_qs},
        {"with its entry", booked, {}, QDate(2026, 3, 10), u"No es posible editarlo.\r\nEl comprobante tiene asiento."_qs},
        {"no controlled field", booked, {{u"CTRL_FECHA"_qs, u"S"_qs}}, {},
         u"Incorrecta configuración del campo para aplicar el control de fechas."_qs},
        {"no period", booked, {{u"CTRL_FEC_FIELD"_qs, u"FEC_EMISION"_qs}}, {}, period},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, value] : c.properties)
            property(name, value);
        boxes.boxes.clear();
        const int result = edit(c.cbteId, [&](TdlgCustomCbteEdit& dialog) {
            set(dialog, u"NOTA"_qs, u"Corregida"_qs);
            if (!c.due.isNull())
                set(dialog, u"FEC_VENC"_qs, c.due);
            QTest::keyClick(&dialog, Qt::Key_F10);
            ASSERT_FALSE(boxes.boxes.isEmpty());
            EXPECT_EQ(boxes.boxes.last().text, c.refusal);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.DataSet()->FieldByName(u"NOTA"_qs)->AsString(), u"Corregida"_qs);
        });
        EXPECT_NE(result, mrOk);
        EXPECT_EQ(note(c.cbteId), QString());
    }
}

// The summary names the definition, the date and the number, and the book
// when the voucher has one; No keeps the dialog open, Yes saves the note.
TEST_F(CustomCbteEditTest, TheSummaryIsConfirmedBeforeTheNoteIsSaved)
{
    const int invoice = insert(1, 905);
    boxes.answers = {mrNo};
    int result = edit(invoice, [&](TdlgCustomCbteEdit& dialog) {
        set(dialog, u"NOTA"_qs, u"Corregida"_qs);
        QTest::keyClick(&dialog, Qt::Key_F10);
        ASSERT_FALSE(boxes.boxes.isEmpty());
        const QStringList lines = boxes.boxes.last().text.split(u"\r\r\n"_qs);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0].startsWith(u"Confirma la edición de: "_qs));
        EXPECT_TRUE(lines[1].startsWith(u"Fecha: "_qs));
        EXPECT_EQ(lines[2], u"Número: 5-905-A"_qs);
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_NE(result, mrOk);
    EXPECT_EQ(note(invoice), QString());

    exec(u"UPDATE CBTES SET TAL_ID = (SELECT MIN(TAL_ID) FROM TALONARIOS) WHERE CBTE_ID = ?"_qs, {invoice});
    const QString book = scalar(u"SELECT DESCRIPCION FROM TALONARIOS WHERE TAL_ID = (SELECT MIN(TAL_ID) "
                                "FROM TALONARIOS)"_qs)
                             .toString();
    boxes.boxes.clear();
    boxes.answers = {mrYes};
    result = edit(invoice, [&](TdlgCustomCbteEdit& dialog) {
        set(dialog, u"NOTA"_qs, u"Corregida"_qs);
        QTest::keyClick(&dialog, Qt::Key_F10);
    });
    EXPECT_EQ(result, mrOk);
    bool asked = false;
    for (const auto& box : boxes.boxes)
        if (box.text.startsWith(u"Confirma la edición de: "_qs)) {
            asked = true;
            const QStringList lines = box.text.split(u"\r\r\n"_qs);
            ASSERT_EQ(lines.size(), 4);
            EXPECT_EQ(lines[3], u"Talonario: "_qs + book);
        }
    EXPECT_TRUE(asked);
    EXPECT_EQ(note(invoice), u"Corregida"_qs);
}

// The voucher was annulled after the dialog read it: the dialog's checks pass,
// the server refuses, and the clerk is back in the dialog, editing, with the
// change typed; nothing was saved.
TEST_F(CustomCbteEditTest, AServerRefusalGoesBackToEditingWithTheClerksData)
{
    const int invoice = insert(1, 906);
    const int result = edit(invoice, [&](TdlgCustomCbteEdit& dialog) {
        exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {invoice});
        set(dialog, u"NOTA"_qs, u"Corregida"_qs);
        boxes.boxes.clear();
        QTest::keyClick(&dialog, Qt::Key_F10);
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_TRUE(boxes.boxes.last().text.contains(u"No es posible editar comprobantes anulados o rechazados."_qs))
            << boxes.boxes.last().text.toStdString();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.DataSet()->State(), dsEdit);
        EXPECT_EQ(dialog.DataSet()->FieldByName(u"NOTA"_qs)->AsString(), u"Corregida"_qs);
    });
    EXPECT_NE(result, mrOk);
    EXPECT_EQ(note(invoice), QString());
}

} // namespace CustomCbteEditTests
