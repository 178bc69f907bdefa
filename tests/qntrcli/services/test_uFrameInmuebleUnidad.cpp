/*
 * Tests the property-unit picker inside a real, active window, because part of its behaviour is
 * about keyboard focus. The host widget holds the frame and a plain line edit after it, so a test
 * can see when Return moves on. Typed ids go through enter(); an id without a unit opens the modal
 * selector, answered through driveModal. Notifications pile up in one list that a test clears only
 * when it wants a fresh count.
 */
#include "qntrcli/services/uFrameInmuebleUnidad.h"

#include "ClientNeighboursFixture.h"
#include "qntrcli/services/uSelectInmuebleUnidades.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QLineEdit>
#include <QTest>

namespace FrameInmuebleUnidadTest {

class FrameInmuebleUnidadTest : public ClientNeighboursFixture
{
protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        if (HasFatalFailure())
            return;
        host = std::make_unique<QWidget>();
        frame = new TfrmInmuebleUnidad(host.get());
        // Qt's default tab order follows creation order, so this box must be created after the
        // frame to be the next stop.
        next = new QLineEdit(host.get());
        frame->OnChange = [this](TfrmPicker&, bool found) { changes.append(found); };
        host->show();
        host->activateWindow();
        // hasFocus() is true only in the active window, so the focus checks need this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }

    void TearDown() override
    {
        // Deleting the host also deletes its child widgets, which is why frame and next are raw
        // pointers.
        host.reset();
        ClientNeighboursFixture::TearDown();
    }

    int unit(const QString& condition)
    {
        return scalar(u"SELECT INMUEBLE_UNIDAD_ID FROM INMUEBLES_UNIDAD WHERE %1"_qs.arg(condition)).toInt();
    }

    void enter(const QString& text)
    {
        // An earlier Return may have moved the focus on; taking it back makes a later focus check
        // depend on this key press.
        frame->edInmuebleUnidadID()->setFocus();
        frame->edInmuebleUnidadID()->setText(text);
        QTest::keyClick(frame->edInmuebleUnidadID(), Qt::Key_Return);
    }

    std::unique_ptr<QWidget> host;
    TfrmInmuebleUnidad* frame = nullptr;
    QLineEdit* next = nullptr;
    QList<bool> changes;
};

// A typed id loads its unit and its address; typing it again moves on
// without asking the server or telling the host.
TEST_F(FrameInmuebleUnidadTest, AnIdLoadsItsUnitAndTheSameIdMovesOn)
{
    EXPECT_EQ(frame->lbUnidad()->text(), u"Unidad :"_qs);
    const int flat = unit(u"DPTO = 'A'"_qs);
    enter(QString::number(flat));
    EXPECT_EQ(frame->InmuebleUnidadID, flat);
    EXPECT_EQ(frame->Domicilio, u"Córdoba 1250 Piso 1 Dpto. A"_qs);
    EXPECT_EQ(frame->edDomicilio()->text(), frame->Domicilio);
    EXPECT_EQ(changes, QList<bool>{true});

    enter(QString::number(flat));
    // The list was not cleared, so a second notification would make it {true, true}.
    EXPECT_EQ(changes, QList<bool>{true});
    EXPECT_TRUE(next->hasFocus());
}

// An id no unit has opens the selector; the unit chosen there is shown. A
// cancelled selector leaves no unit, and leaving the box then empties it.
TEST_F(FrameInmuebleUnidadTest, AnUnknownIdOpensTheSelector)
{
    const int parking = unit(u"NRO_COCHERA = '3'"_qs);
    driveModal<TdlgSelectInmuebleUnidades>([&] { enter(u"999999"_qs); }, [&](TdlgSelectInmuebleUnidades& picker) {
        EXPECT_EQ(picker.windowTitle(), u"Unidades de inmuebles"_qs);
        picker.DoSearch(true);
        ASSERT_TRUE(picker.tbInmuebleUnidades->Locate(u"INMUEBLE_UNIDAD_ID"_qs, parking));
        // Refreshes the action states for the located row by hand, as triggering a disabled action
        // does nothing.
        picker.UpdateActions();
        picker.acSelect()->trigger();
    });
    EXPECT_EQ(frame->InmuebleUnidadID, parking);
    EXPECT_EQ(frame->edInmuebleUnidadID()->text(), QString::number(parking));
    EXPECT_EQ(frame->Domicilio, u"Córdoba 1250 Cochera Nº 3"_qs);
    EXPECT_EQ(changes, QList<bool>{true});

    driveModal<TdlgSelectInmuebleUnidades>([&] { enter(u"999998"_qs); }, [&](TdlgSelectInmuebleUnidades& picker) {
        picker.acClose()->trigger();
    });
    EXPECT_EQ(frame->InmuebleUnidadID, -1);
    EXPECT_EQ(changes, (QList<bool>{true, false}));
    // The box must really gain and then lose the focus for its leave handling to run, so the host
    // has to be active again after the dialog.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    frame->edInmuebleUnidadID()->setFocus();
    next->setFocus();
    EXPECT_TRUE(frame->edInmuebleUnidadID()->text().isEmpty());
}

// A text that is not a number is refused before anything changes.
TEST_F(FrameInmuebleUnidadTest, ATextThatIsNoNumberChangesNothing)
{
    frame->SetInmuebleUnidadID(unit(u"DPTO = 'B'"_qs));
    // Setting the unit from code may notify too; both lists start empty so that only the typed
    // text counts.
    changes.clear();
    boxes.boxes.clear();
    enter(u"abc"_qs);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxTexts().first().contains(u"abc"_qs)) << boxTexts().first().toStdString();
    EXPECT_EQ(frame->InmuebleUnidadID, unit(u"DPTO = 'B'"_qs));
    EXPECT_TRUE(changes.isEmpty());
}

} // namespace FrameInmuebleUnidadTest
