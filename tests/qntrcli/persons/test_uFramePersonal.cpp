/*
 * Checks the staff picker's lookup by file number and its fallback to the selector. The fixture
 * turns an existing person into a staff member with number 4021 and records each OnChange result.
 * Input goes through the Enter key, so the key handling is part of what is tested.
 */
#include "qntrcli/persons/uFramePersonal.h"

#include "PersonDialogsFixture.h"
#include "qntrcli/persons/uSelectPersonal.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"

#include <QTest>

namespace FramePersonalTest {

class FramePersonalFixture : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        // The aggregate yields a single person, so exactly one staff row is added.
        exec(u"INSERT INTO PERSONAL (PER_ID, LEGAJO) SELECT MAX(PER_ID), '4021' FROM PERSONAS"_qs);
        staffID = scalar(u"SELECT PERSONAL_ID FROM PERSONAL WHERE LEGAJO = '4021'"_qs).toInt();
        frame = std::make_unique<TfrmPersonal>();
        frame->OnChange = [this](TfrmPicker&, bool found) { changes.append(found); };
    }
    void TearDown() override
    {
        frame.reset();
        PersonDialogsFixture::TearDown();
    }

    // Replaces the whole text before Enter, so successive calls do not add to each other.
    void enter(const QString& text)
    {
        frame->edLegajo()->setText(text);
        QTest::keyClick(frame->edLegajo(), Qt::Key_Return);
    }

    int staffID = 0;
    std::unique_ptr<TfrmPersonal> frame;
    QList<bool> changes;
};

// A file number loads its member with the name as hint; text that is no
// number looks nothing up and opens the selector, and cancelling it keeps
// the member chosen before.
TEST_F(FramePersonalFixture, AFileNumberLoadsItsMemberAndTextOpensTheSelector)
{
    enter(u"4021"_qs);
    EXPECT_EQ(frame->PersonalID(), staffID);
    EXPECT_EQ(frame->Legajo(), 4021);
    EXPECT_FALSE(frame->edRzSoc()->text().isEmpty());
    EXPECT_EQ(frame->edRzSoc()->toolTip(), frame->edRzSoc()->text());

    // The callback must close the selector, or the Enter press that opened it would not return.
    driveModal<TdlgSelectPersonal>([&] { enter(u"abc"_qs); }, [](TdlgSelectPersonal& selector) {
        EXPECT_FALSE(selector.pnlButtons->isVisibleTo(&selector));
        selector.acClose()->Execute();
    });
    EXPECT_EQ(frame->PersonalID(), staffID);
    // The cancelled selector reports found true as well, because the frame still holds its earlier
    // member.
    EXPECT_EQ(changes, (QList<bool>{true, true}));

    frame->Clear();
    // -1 stands for no member; Clear also empties the number box, not just the ID.
    EXPECT_EQ(frame->PersonalID(), -1);
    EXPECT_TRUE(frame->edLegajo()->text().isEmpty());
}

} // namespace FramePersonalTest
