#include "qntrcli/persons/uFrameObSoc.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "qntrcli/persons/uSelectObSoc.h"
#include "vcl/TextEdits.h"

#include <QFocusEvent>

namespace FrameObSocTest {

class FrameObSocFixture : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        frame = std::make_unique<TfrmObSocial>();
        frame->OnChange = [this](TfrmPicker&, bool found) { changes.append(found); };
    }
    void TearDown() override
    {
        frame.reset();
        PersonDialogsFixture::TearDown();
    }

    void enter(const QString& code)
    {
        frame->edCodObSoc()->setText(code);
        QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(frame->edCodObSoc(), &enterKey);
    }

    std::unique_ptr<TfrmObSocial> frame;
    QList<bool> changes;
};

TEST_F(FrameObSocFixture, AKnownCodeLoadsAnUnknownOneOpensTheSelectorAndACancelLeavesNone)
{
    const QString code = scalar(u"SELECT MIN(CODIGO) FROM OB_SOCIALES"_qs).toString();
    enter(code);
    ASSERT_GT(frame->ObSocID(), 0);
    EXPECT_EQ(frame->Codigo(), code);
    EXPECT_EQ(frame->edObSoc()->text(), frame->DisplayText());

    driveModal<TdlgSelectObSoc>([&] { enter(u"ZZZZ"_qs); },
                                [](TdlgSelectObSoc& selector) { selector.acClose()->Execute(); });
    EXPECT_EQ(frame->ObSocID(), -1);
    EXPECT_EQ(changes, (QList<bool>{true, false}));
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(frame->edCodObSoc(), &leave);
    EXPECT_EQ(frame->edCodObSoc()->text(), code);
}

} // namespace FrameObSocTest
