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
    for (TAction* action : {acAtras, acSiguiente, acFinalizar, acCancelar})
        buttons->addWidget(ActionButton(this, action));
    layout->addLayout(buttons);

    const auto idle = [this] { return !m_importing; };
    acAtras->SetOnUpdate([this, idle](TAction& action) { action.SetEnabled(idle() && CurrentPage() > pgBienvenida); });
    acAtras->SetOnExecute([this](TAction&) { m_pages->setCurrentIndex(pgBienvenida); });
    acSiguiente->SetOnUpdate([this, idle](TAction& action) { action.SetEnabled(idle() && CurrentPage() < pgImportar); });
    acSiguiente->SetOnExecute([this](TAction&) { m_pages->setCurrentIndex(pgImportar); });
    acFinalizar->SetOnUpdate([this, idle](TAction& action) { action.SetEnabled(idle() && CurrentPage() == pgImportar); });
    acFinalizar->SetOnExecute([this](TAction&) { SetModalResult(mrOk); });
    acCancelar->SetShortCut(QKeySequence(Qt::Key_Escape));
    acCancelar->SetOnUpdate([idle](TAction& action) { action.SetEnabled(idle()); });
    acCancelar->SetOnExecute([this](TAction&) { SetModalResult(mrCancel); });
    acImport->SetOnUpdate([this, idle](TAction& action) { action.SetEnabled(idle() && CanImport()); });
}

int TCustomImportWzd::CurrentPage() const { return m_pages->currentIndex(); }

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

void TCustomImportWzd::AddPage(QWidget* Page) { m_pages->addWidget(Page); }

void TCustomImportWzd::AddProgress(QWidget* Page, QVBoxLayout* Layout)
{
    Layout->addWidget(new TLabel(QStringLiteral("Progreso..."), Page));
    lbProgreso = new TLabel(QString(), Page);
    lbProgreso->setObjectName(QStringLiteral("lbProgreso"));
    Layout->addWidget(lbProgreso);
    pbProgreso = new QProgressBar(Page);
    pbProgreso->setObjectName(QStringLiteral("pbProgreso"));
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
    m_importing = true;
    UpdateActions();
    try {
        const std::unique_ptr<TCustomImport> import = Make();
        int done = 0;
        import->OnBeforeImport = [this](TCustomImport* Sender) {
            lbProgreso->clear();
            pbProgreso->setRange(0, Sender->Reader->GetRecordCount());
            pbProgreso->setValue(0);
        };
        import->OnAfterRecord = [this, &done](TCustomImport*) {
            ++done;
            lbProgreso->setText(QStringLiteral("%1/%2").arg(done).arg(pbProgreso->maximum()));
            pbProgreso->setValue(done);
            lbProgreso->repaint();
            pbProgreso->repaint();
        };
        import->Execute();
    } catch (...) {
        m_importing = false;
        UpdateActions();
        HandleException(std::current_exception());
        return;
    }
    m_importing = false;
    UpdateActions();
}

#include "moc_uCustomImportWzd.cpp"
