/*
 * Checks the text editors one behaviour at a time: masks, read-only locks, the buttons inside an
 * edit, links, and dates typed as digits. Many tests run a table of inputs and expected results
 * through one loop, with the row's text in the failure message. Clicks and keys are sent by QTest,
 * and the results come back through handlers such as OnButtonClick and OnStartClick, or through
 * OpenedLinks, which takes the desktop's place when a link is opened.
 */
#include "vcl/TextEdits.h"
#include "WidgetTestSupport.h"

#include "common/Exceptions.h"

#include <QAction>
#include <QDesktopServices>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(TextEdits, MaskMatchesAnywhereUnlessItAnchors)
{
    TMaskEdit edit;
    // "CP 5000" contains four digits, so the bare mask accepts it; with ^ and $ the "CP " in front
    // makes it fail. Empty text passes even an anchored mask, and an empty mask accepts anything.
    const struct
    {
        const char* mask;
        const char* text;
        bool accepted;
    } cases[] = {
        {"[0-9]{4}", "CP 5000", true},
        {"^[0-9]{4}$", "CP 5000", false},
        {"^[0-9]{4}$", "5000", true},
        {"^[0-9]{4}$", "", true},
        {"", "cualquier cosa", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mask + std::string(" / ") + row.text);
        edit.SetEditMask(QString::fromLatin1(row.mask));
        if (row.accepted)
            EXPECT_NO_THROW(edit.CheckMask(QString::fromLatin1(row.text), QStringLiteral("Código postal")));
        else
            EXPECT_THROW(edit.CheckMask(QString::fromLatin1(row.text), QStringLiteral("Código postal")), Exception);
    }
    // The bracket is never closed, so this is no valid expression. CheckMask throws for it and
    // does not let every text through.
    edit.SetEditMask(QStringLiteral("[0-9"));
    EXPECT_THROW(edit.CheckMask(QStringLiteral("1"), QStringLiteral("Código postal")), Exception);
}

TEST(TextEdits, ReadOnlyHoldsWhileEitherTheProgramOrTheDataLocks)
{
    TTextEdit edit;
    edit.SetLockedByData(true);
    // The two locks are kept separately: releasing the program's one leaves the edit read-only
    // while the data still holds its own.
    edit.SetReadOnly(false);
    EXPECT_TRUE(edit.isReadOnly());
    edit.SetLockedByData(false);
    EXPECT_FALSE(edit.isReadOnly());
    edit.SetReadOnly(true);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_TRUE(edit.ReadOnly());
}

TEST(TextEdits, ButtonEditReportsWhichButtonAndCanHideThem)
{
    TButtonEdit edit;
    // The edit already has a button at index 0, so the added one gets index 1.
    const int second = edit.AddButton(QStringLiteral("X"));
    QList<int> clicked;
    edit.OnButtonClick = [&](TButtonEdit&, int index) { clicked << index; };
    edit.Button(0)->trigger();
    edit.Button(second)->trigger();
    EXPECT_EQ(clicked, (QList<int>{0, 1}));

    edit.SetButtonsVisible(false);
    EXPECT_FALSE(edit.Button(0)->isVisible());
    EXPECT_FALSE(edit.Button(second)->isVisible());
}

namespace TextEditsTests {

// The tool buttons the edit shows at its right, in the order of its buttons.
QList<QToolButton*> shownButtons(const TButtonEdit& edit)
{
    // Buttons become visible only with their edit, so before the edit is shown this list is empty.
    QList<QToolButton*> shown;
    for (QToolButton* button : edit.findChildren<QToolButton*>())
        if (button->isVisible())
            shown.append(button);
    return shown;
}

// Some pixel of the button differs from its top-left corner: it drew its glyph.
bool drawsSomething(QToolButton& button)
{
    const QImage image = button.grab().toImage();
    // A pixel counts only when its grey value is more than 60 below the corner's: with a corner of
    // 240 it has to be under 180. Slight shading of the button's face is thus not taken for a
    // glyph.
    const QRgb corner = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(corner) - 60)
                return true;
    return false;
}

} // namespace TextEditsTests

// The buttons can be seen and named, and the keyboard reaches the default
// one: the first visible button, unless another is made the default.
TEST(TextEdits, ButtonEditButtonsShowAGlyphATooltipAndAnswerF4)
{
    using namespace TextEditsTests;
    TButtonEdit edit;
    edit.AddButton(QStringLiteral("X"));
    QList<int> clicked;
    edit.OnButtonClick = [&](TButtonEdit&, int index) { clicked << index; };
    edit.resize(200, edit.sizeHint().height());
    edit.show();
    // The buttons are counted and drawn below, which needs the window to be really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));

    const QList<QToolButton*> buttons = shownButtons(edit);
    ASSERT_EQ(buttons.size(), 2);
    for (QToolButton* button : buttons) {
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_TRUE(drawsSomething(*button)) << button->toolTip().toStdString();
    }
    EXPECT_EQ(edit.Button(0)->toolTip(), QStringLiteral("Buscar (F4)"));
    EXPECT_EQ(edit.Button(1)->toolTip(), QStringLiteral("Limpiar"));

    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_F4);
    // Alt+Down does the same as F4, so both presses land on button 0.
    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicked, (QList<int>{0, 0}));

    // The ellipsis hidden, the keys and the hint pass to the button left.
    edit.Button(0)->setVisible(false);
    EXPECT_EQ(edit.Button(1)->toolTip(), QStringLiteral("Limpiar (F4)"));
    QTest::keyClick(&edit, Qt::Key_F4);
    EXPECT_EQ(clicked.last(), 1);

    edit.Button(0)->setVisible(true);
    edit.Button(0)->setToolTip(QStringLiteral("Elegir talonario"));
    // Button 0 is visible again and would be the default as the first visible one; this call
    // overrides that. The key hint moves to button 1, and the tooltip set by the program on button
    // 0 stays as it was given.
    edit.SetDefaultButton(1);
    EXPECT_EQ(edit.Button(0)->toolTip(), QStringLiteral("Elegir talonario"));
    EXPECT_EQ(edit.Button(1)->toolTip(), QStringLiteral("Limpiar (F4)"));
    QTest::keyClick(&edit, Qt::Key_F4);
    EXPECT_EQ(clicked.last(), 1);

    edit.SetButtonsVisible(false);
    // With no visible button there is none for the keys, which is reported as -1.
    EXPECT_EQ(edit.KeyButton(), -1);
    QTest::keyClick(&edit, Qt::Key_F4);
    // The four clicks are 0, 0, 1, 1. The total also proves the press after SetDefaultButton,
    // because last() alone was already 1 before it.
    EXPECT_EQ(clicked.size(), 4) << "no button, no click";
}

TEST(TextEdits, HyperLinkStartsOnDoubleClickUntilItsHandlerIsRemoved)
{
    RecordingMessageBoxes boxes;
    THyperLinkEdit edit;
    edit.setText(QStringLiteral("https://example.org"));
    edit.show();
    int starts = 0;
    edit.OnStartClick = [&](THyperLinkEdit&) { ++starts; };
    QTest::mouseDClick(&edit, Qt::LeftButton);
    // Ctrl and a single click start the link as a double click does, so two gestures give two
    // starts.
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(starts, 2);

    // With the handler gone there is nothing to call: the count stays at 2, and no message box
    // reports a failure.
    edit.OnStartClick = nullptr;
    QTest::mouseDClick(&edit, Qt::LeftButton);
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

namespace TextEditsTests {

// Where the desktop would have opened a link, had the edit asked it to.
class OpenedLinks : public QObject
{
    Q_OBJECT

public:
    // Registers the open slot for each scheme. QDesktopServices finds it by name, so renaming the
    // slot or dropping Q_OBJECT would break this only at run time.
    explicit OpenedLinks(const QStringList& schemes) : m_schemes(schemes)
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The handlers are set for the whole process. Left registered, they would point to a destroyed
    // object when a later test opens a link.
    ~OpenedLinks() override
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    // Kept so that the destructor unregisters exactly the schemes the constructor registered.
    QStringList m_schemes;
};

} // namespace TextEditsTests

// A link opens web pages and mail addresses only: a stored text naming a
// file, a program or a script opens nothing.
TEST(TextEdits, HyperLinkOpensOnlyWebAndMailAddresses)
{
    // The schemes that must not open are registered too; if the edit did ask for one, it would be
    // recorded here and fail the test.
    TextEditsTests::OpenedLinks links({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                       QStringLiteral("file"), QStringLiteral("ftp"), QStringLiteral("javascript"),
                                       QStringLiteral("smb")});
    const struct
    {
        const char* text;
        const char* opened; // empty when nothing opens
    } cases[] = {
        {"https://example.org/a?b=1", "https://example.org/a?b=1"},
        {"www.example.org", "http://www.example.org"},
        {"mailto:socios@example.org", "mailto:socios@example.org"},
        {"socios@example.org", "mailto:socios@example.org"},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"ftp://example.org/x", ""},
        {"javascript:alert(1)", ""},
        {"smb://servidor/recurso", ""},
        {"", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        // One recorder serves all rows, so the link of the row before is removed first.
        links.opened.clear();
        THyperLinkEdit edit;
        edit.setText(QString::fromLatin1(row.text));
        edit.show();
        QTest::mouseDClick(&edit, Qt::LeftButton);
        // True when the expected address has at least one character; for "" the first one is the
        // terminating zero.
        if (*row.opened) {
            ASSERT_EQ(links.opened.size(), 1);
            EXPECT_EQ(links.opened.front().toString().toStdString(), row.opened);
        } else {
            EXPECT_TRUE(links.opened.isEmpty());
        }
    }
}

// The clerk types a date's digits alone; the box shows it as it is read, so
// whatever reads the box finds the date. What is no date stays as typed.
TEST(TextEdits, ADateTypedAsDigitsShowsItsSeparators)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* date = new TDateEdit(&form);
    auto* next = new TTextEdit(&form);
    layout->addWidget(date);
    layout->addWidget(next);
    form.show();
    QApplication::setActiveWindow(&form);
    // Eight digits that form a date get their separators while still being typed. "010326" could
    // be the start of a longer date and waits until the focus leaves, then becomes 01/03/2026. 31
    // February is no date and stays as typed, and so does text that already has separators.
    const struct
    {
        const char* typed;
        const char* whileTyping;
        const char* afterLeaving;
    } cases[] = {
        {"01032026", "01/03/2026", "01/03/2026"},
        {"010326", "010326", "01/03/2026"},
        {"31022026", "31022026", "31022026"},
        {"1/3/26", "1/3/26", "1/3/26"},
    };
    for (const auto& c : cases) {
        date->clear();
        date->setFocus();
        // The keys arrive one by one, so "01032026" passes through six digits on its way; changing
        // the text at that point would spoil the rest.
        QTest::keyClicks(date, QString::fromUtf8(c.typed));
        EXPECT_EQ(date->text(), QString::fromUtf8(c.whileTyping)) << c.typed;
        // Moving the focus away is what makes the box read a short date, so the second comparison
        // has to come after it.
        next->setFocus();
        EXPECT_EQ(date->text(), QString::fromUtf8(c.afterLeaving)) << c.typed;
    }
}

#include "test_TextEdits.moc"
