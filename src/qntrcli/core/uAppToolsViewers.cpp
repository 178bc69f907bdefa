/*
 * Builds three modal viewers from two window classes: a source window for scripts and SQL, and a
 * general text dialog. The free functions at the end are the entry points; each creates an unowned
 * form and runs it. The constructors lay out the content, load the text, set the size and centre
 * the window last. The source window handles Esc itself, while the text dialog leaves its keys and
 * buttons to TBaseDialog and only switches it to view-only.
 */
#include "qntrcli/core/uAppToolsViewers.h"

#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "qntrcli/core/uAppToolsSourceEdit.h"

#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

namespace AppToolsViewersUnit {

// Explicit hints replace the platform's default set, which leaves the window without minimise and
// maximise buttons.
constexpr Qt::WindowFlags SystemMenuOnly =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

void CentreOnScreen(QWidget& window)
{
    // Uses the window's current size, so it must run after resize. On a free area of 1920 by 1080
    // at the origin, a 600 by 350 window goes to 959 - 299 = 660 and 539 - 174 = 365. Without a
    // screen the window stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

void ShowSourceText(const QString& Caption, const QString& Text, const TSourceTextWindow::Layout& Shape)
{
    auto window = CreateUnownedForm<TSourceTextWindow>(Caption, Text, Shape);
    window->ShowModal();
}

} // namespace AppToolsViewersUnit

TSourceTextWindow::TSourceTextWindow(QWidget* owner, const QString& Caption, const QString& Text,
                                     const Layout& Shape)
    : TForm(owner)
    , m_memo(new TSourceTextEdit(Shape.Syntax, this))
    , m_footer(new QLabel(this))
    , m_escCloses(Shape.EscCloses)
{
    using namespace AppToolsViewersUnit;
    setWindowFlags(SystemMenuOnly);
    SetCaption(Caption);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setPlainText(Text);
    m_footer->setObjectName(QStringLiteral("Footer"));
    m_footer->setFrameShape(QFrame::StyledPanel);
    // The text was loaded before the signal was connected, so the first position, 1: 1, is written
    // here.
    m_footer->setText(m_memo->CaretPosition());
    connect(m_memo, &QPlainTextEdit::cursorPositionChanged, m_footer,
            [this] { m_footer->setText(m_memo->CaretPosition()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_memo, 1);
    layout->addWidget(m_footer);
    setMinimumSize(Shape.MinimumSize);
    resize(Shape.Size);
    CentreOnScreen(*this);
}

void TSourceTextWindow::keyPressEvent(QKeyEvent* event)
{
    using namespace AppToolsViewersUnit;
    // Only a plain Esc counts, and it is consumed here. With a modifier, or in a window opened
    // with EscCloses false, the key goes on to TForm.
    if (m_escCloses && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        SetModalResult(mrCancel);
        return;
    }
    TForm::keyPressEvent(event);
}

TTextDialog::TTextDialog(QWidget* owner, const QString& Caption, const QString& Text, const QString& Header,
                         int Height, int Width)
    : TBaseDialog(owner)
{
    using namespace AppToolsViewersUnit;
    // Unlike other dialogs the clerk may enlarge it to read long texts.
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetBorderIcons(TBorderIcon::biSystemMenu);
    SetCaption(Caption);
    // The layout belongs to the client area, because the dialog itself already has the base
    // class's layout with the button row.
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!Header.isEmpty()) {
        m_header = new QLabel(Header, ClientArea());
        m_header->setObjectName(QStringLiteral("lbHeader"));
        m_header->setFixedHeight(18);
        m_header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Callers' texts may hold data: shown as written, never as markup.
        m_header->setTextFormat(Qt::PlainText);
        // A tooltip has no text format to set and guesses markup from its content, so the header
        // is escaped first. It also shows in full a header too long for its line.
        m_header->setToolTip(Qt::convertFromPlainText(Header));
        // Without this the label would not paint the grey Window colour set below, and the white
        // text would stand on its parent's background.
        m_header->setAutoFillBackground(true);
        QPalette colours = m_header->palette();
        colours.setColor(QPalette::Window, QColor(128, 128, 128));
        colours.setColor(QPalette::WindowText, Qt::white);
        m_header->setPalette(colours);
        QFont bold = m_header->font();
        bold.setBold(true);
        m_header->setFont(bold);
        layout->addWidget(m_header);
    }
    m_memo = CreateComponent<TMemo>(QStringLiteral("meText"), ClientArea());
    m_memo->SetReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setFrameShape(QFrame::Box);
    m_memo->setFrameShadow(QFrame::Plain);
    m_memo->setPlainText(Text);
    layout->addWidget(m_memo, 1);
    resize(Width, Height);
    // The dialog may shrink by up to 150 pixels each way: a width of 600 gives a minimum of 450.
    // At 150 or less the minimum is 0, as Qt does not accept negative sizes.
    setMinimumSize(Width > 150 ? Width - 150 : 0, Height > 150 ? Height - 150 : 0);
    CentreOnScreen(*this);
}

void TTextDialog::FormCreate()
{
    using namespace AppToolsViewersUnit;
    SetUsePermissions(false);
    TBaseDialog::FormCreate();
    // Must follow the base FormCreate, which ends by switching view-only off. It hides OK, so
    // Enter on the last field cannot accept the dialog either.
    SetViewOnly(true);
}

void ShowScriptText(int Id, const QString& Caption, const QString& Text)
{
    using namespace AppToolsViewersUnit;
    // With an Id of 0 or less nothing opens and no error is raised. The last value, false, leaves
    // Esc to the form's own handling.
    if (Id > 0)
        ShowSourceText(Caption, Text, {TSourceSyntax::Pascal, QSize(700, 500), QSize(600, 400), false});
}

void ShowSqlText(int Id, const QString& Caption, const QString& Text)
{
    using namespace AppToolsViewersUnit;
    if (Id > 0)
        ShowSourceText(Caption, Text, {TSourceSyntax::Sql, QSize(600, 350), QSize(500, 250), true});
}

void ShowTextDialog(const QString& Caption, const QString& Text, const QString& Header, int Height, int Width)
{
    using namespace AppToolsViewersUnit;
    // Height comes before Width here and in the constructor, the reverse of QSize's order; swapped
    // arguments would still compile.
    auto dialog = CreateUnownedForm<TTextDialog>(Caption, Text, Header, Height, Width);
    dialog->ShowNoParams();
}

#include "moc_uAppToolsViewers.cpp"
