/*
 * Provides the frame of an import wizard: two pages, the navigation buttons and a guarded run of
 * the importer. A derived wizard builds its pages with NewPage and AddPage, calls AddProgress on
 * one of them and says through CanImport when importing is possible. AddProgress has to come
 * before RunImport, because the run writes to the label and the bar it creates. The flag
 * m_importing ties the parts together: while it is set, the actions are disabled.
 */
#include "qntrcli/files/uCustomImportWzd.h"

#include "qntrcli/files/qnImports.h"
#include "vcl/Actions.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"

#include <QFont>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

TCustomImportWzd::TCustomImportWzd(QWidget* owner)
    : TCustomWinForm(owner)
    , acImport(CreateAction(QStringLiteral("acImport"), QStringLiteral("Importar")))
    , acAtras(CreateAction(QStringLiteral("acAtras"), QStringLiteral("< &Atrás")))
    , acSiguiente(CreateAction(QStringLiteral("acSiguiente"), QStringLiteral("&Siguiente >")))
    , acFinalizar(CreateAction(QStringLiteral("acFinalizar"), QStringLiteral("&Finalizar")))
    , acCancelar(CreateAction(QStringLiteral("acCancelar"), QStringLiteral("Cancelar")))
{
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(TBorderIcon::biSystemMenu);
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // acImport is not in this row and gets no OnExecute here; a derived wizard places it on its
    // page and gives it its work.
    for (TAction* action : {acAtras, acSiguiente, acFinalizar, acCancelar})
        buttons->addWidget(ActionButton(this, action));
    layout->addLayout(buttons);

    // Copied into each handler, it reads the flag anew at every update, so UpdateActions is enough
    // to switch the buttons.
    const auto idle = [this] { return !m_importing; };
    acAtras->SetOnUpdate([this, idle](TAction& action) { action.SetEnabled(idle() && CurrentPage() > pgBienvenida); });
    acAtras->SetOnExecute([this](TAction&) { m_pages->setCurrentIndex(pgBienvenida); });
    acSiguiente->SetOnUpdate([this, idle](TAction& action) { action.SetEnabled(idle() && CurrentPage() < pgImportar); });
    acSiguiente->SetOnExecute([this](TAction&) {
        m_pages->setCurrentIndex(pgImportar);
        focusFirstField();
    });
    acFinalizar->SetOnUpdate([this, idle](TAction& action) { action.SetEnabled(idle() && CurrentPage() == pgImportar); });
    acFinalizar->SetOnExecute([this](TAction&) { SetModalResult(mrOk); });
    // The key belongs to the action, so it is disabled together with the button while an import
    // runs.
    acCancelar->SetShortCut(QKeySequence(Qt::Key_Escape));
    acCancelar->SetOnUpdate([idle](TAction& action) { action.SetEnabled(idle()); });
    acCancelar->SetOnExecute([this](TAction&) { SetModalResult(mrCancel); });
    acImport->SetOnUpdate([this, idle](TAction& action) { action.SetEnabled(idle() && CanImport()); });
}

int TCustomImportWzd::CurrentPage() const { return m_pages->currentIndex(); }

// Layout is an output: the caller's pointer is replaced by the new page's layout, ready for
// further controls. The page joins the wizard only when it is passed to AddPage.
QWidget* TCustomImportWzd::NewPage(const QString& Title, const QString& Subtitle, QVBoxLayout*& Layout)
{
    auto* page = new QWidget(this);
    Layout = new QVBoxLayout(page);
    auto* caption = new TLabel(Title, page);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    Layout->addWidget(caption);
    if (!Subtitle.isEmpty()) {
        auto* detail = new TLabel(Subtitle, page);
        detail->setWordWrap(true);
        Layout->addWidget(detail);
    }
    return page;
}

// The stack numbers pages in the order they are added, from 0, and those numbers are compared with
// pgBienvenida and pgImportar; another order would swap what the buttons do.
void TCustomImportWzd::AddPage(QWidget* Page) { m_pages->addWidget(Page); }

// The focus left on the page that was hidden would be nowhere.
void TCustomImportWzd::focusFirstField()
{
    QWidget* page = m_pages->currentWidget();
    // The focus chain is a ring through the whole window, so the walk ends when it returns to the
    // page, and controls outside the page are passed over.
    for (QWidget* next = page->nextInFocusChain(); next && next != page; next = next->nextInFocusChain()) {
        // The mask accepts StrongFocus as well, since it includes TabFocus, but rejects controls
        // that take focus by click alone. A control with a focus proxy is skipped because it hands
        // its focus to another.
        if (page->isAncestorOf(next) && next->isEnabled() && next->isVisibleTo(page) && !next->focusProxy()
            && (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TCustomImportWzd::AddProgress(QWidget* Page, QVBoxLayout* Layout)
{
    Layout->addWidget(new TLabel(QStringLiteral("Progreso..."), Page));
    lbProgreso = new TLabel(QString(), Page);
    lbProgreso->setObjectName(QStringLiteral("lbProgreso"));
    // Room for the refused lines' log file under the count, kept from the
    // start: the page does not grow, and a second line would squeeze the text above.
    lbProgreso->setWordWrap(true);
    lbProgreso->setMinimumHeight(2 * lbProgreso->fontMetrics().lineSpacing());
    Layout->addWidget(lbProgreso);
    pbProgreso = new QProgressBar(Page);
    pbProgreso->setObjectName(QStringLiteral("pbProgreso"));
    // One step with value 0 draws an empty bar until the real count is known.
    pbProgreso->setRange(0, 1);
    pbProgreso->setValue(0);
    Layout->addWidget(pbProgreso);
}

TButton* TCustomImportWzd::ActionButton(QWidget* Parent, TAction* Action)
{
    auto* made = new TButton(Parent);
    made->SetAction(Action);
    return made;
}

void TCustomImportWzd::RunImport(const std::function<std::unique_ptr<TCustomImport>()>& Make)
{
    // Set before Make is called, so an error while building the importer takes the same way out as
    // one during the import.
    m_importing = true;
    UpdateActions();
    // Declared outside the try because the importer is freed at the end of that block, while the
    // message is composed after it.
    int refused = 0;
    QString refusedLog;
    try {
        const std::unique_ptr<TCustomImport> import = Make();
        int records = 0;
        int done = 0;
        import->OnBeforeImport = [this, &records](TCustomImport* Sender) {
            // Counted once, before the first record, and kept as the total: three records show
            // 1/3, 2/3, 3/3.
            records = Sender->Reader->GetRecordCount();
            lbProgreso->clear();
            // A range of 0..0 is Qt's endless busy bar: an empty file shows an empty bar.
            pbProgreso->setRange(0, std::max(records, 1));
            pbProgreso->setValue(0);
        };
        import->OnAfterRecord = [this, &records, &done](TCustomImport*) {
            ++done;
            lbProgreso->setText(QStringLiteral("%1/%2").arg(done).arg(records));
            pbProgreso->setValue(done);
            // repaint draws at once, where update would wait for the event loop.
            lbProgreso->repaint();
            pbProgreso->repaint();
        };
        import->Execute();
        refused = import->ErrorCount;
        refusedLog = import->RefusedLogFile();
    } catch (...) {
        // Cleared before the error is handled, so the buttons are usable again by then. The label
        // and bar keep the last progress reached.
        m_importing = false;
        UpdateActions();
        HandleException(std::current_exception());
        return;
    }
    m_importing = false;
    UpdateActions();
    // The progress alone ends at 100% whatever was refused: the clerk is told
    // how many lines were left out and where they are listed.
    if (refused == 0)
        return;
    const QString lines = refused == 1 ? QStringLiteral("1 línea rechazada: vea %1").arg(refusedLog)
                                       : QStringLiteral("%1 líneas rechazadas: vea %2").arg(refused).arg(refusedLog);
    // Both texts go in through a single arg call, so a "%1" inside the log's path is not taken for
    // a placeholder. Two refusals in ten records read "10/10 - 2 líneas rechazadas: vea" and the
    // path.
    lbProgreso->setText(QStringLiteral("%1 - %2").arg(lbProgreso->text(), lines));
}

#include "moc_uCustomImportWzd.cpp"
