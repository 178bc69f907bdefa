/*
 * Checks that a picker shows the beginning of a chosen name that is too long for its box. A small
 * subclass supplies the lookup: typing a code and pressing Return leads to CodeEnter, which shows
 * the code and name and announces the change.
 */
#include "qntrcli/core/uFramePicker.h"

#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace FramePickerTests {

// A picker that knows one code, the one of a member with a long name.
class OneNamePicker : public TfrmPicker
{
public:
    explicit OneNamePicker(QWidget* parent)
        : TfrmPicker(parent, QStringLiteral("Socio :"), QStringLiteral("lbSocio"), QStringLiteral("edCodigo"),
                     QStringLiteral("edNombre"))
    {
    }

    static QString LongName()
    {
        return QStringLiteral("Cooperativa de Provisión de Servicios Eléctricos y Otros Servicios Públicos de "
                              "Villa General Belgrano Limitada");
    }

    TButtonEdit* codeEdit() const { return CodeEdit(); }
    TButtonEdit* nameEdit() const { return NameEdit(); }

protected:
    void CodeButtonClick() override {}
    // A code other than 17 clears both the code and the name. m_code is set before the
    // notification, so Chosen() and LoadedCode() already give the new state to whoever reacts to
    // it.
    void CodeEnter(const QString& Typed) override
    {
        m_code = Typed == QLatin1String("17") ? Typed : QString();
        ShowChosen(m_code, m_code.isEmpty() ? QString() : LongName());
        FireChange();
    }
    bool Chosen() const override { return !m_code.isEmpty(); }
    QString LoadedCode() const override { return m_code; }

private:
    QString m_code;
};

// A name wider than its box shows its start, where the clerk reads who was
// chosen, not its tail.
TEST(FramePicker, ALongNameShowsItsStart)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* picker = new OneNamePicker(&host);
    layout->addWidget(picker);
    host.resize(360, 60);
    host.show();
    // The window is made active so that the code box can take the focus before the keys are sent.
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Guards the test itself: if the name fitted in the box, its start would be visible wherever
    // the cursor stood.
    ASSERT_LT(picker->nameEdit()->width(), picker->nameEdit()->fontMetrics().horizontalAdvance(OneNamePicker::LongName()));

    picker->codeEdit()->setFocus();
    QTest::keyClicks(picker->codeEdit(), QStringLiteral("17"));
    QTest::keyClick(picker->codeEdit(), Qt::Key_Return);

    EXPECT_EQ(picker->nameEdit()->text(), OneNamePicker::LongName());
    // QLineEdit::setText leaves the cursor at the end and scrolls to it, so position 0 is what
    // brings the start into view.
    EXPECT_EQ(picker->nameEdit()->cursorPosition(), 0);
}

} // namespace FramePickerTests
