#include "qntrcli/stock/uArtProvImportWzd.h"

#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/stock/ArtProvImport.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QFileDialog>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace ArtProvImportWzdUnit {

QWidget* header(QWidget* page, const QString& title, const QString& subtitle)
{
    auto* box = new QWidget(page);
    auto* layout = new QVBoxLayout(box);
    auto* caption = new TLabel(title, box);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    auto* detail = new TLabel(subtitle, box);
    detail->setWordWrap(true);
    layout->addWidget(detail);
    return box;
}

TButton* button(QWidget* parent, TAction* action)
{
    auto* made = new TButton(parent);
    made->SetAction(action);
    return made;
}

} // namespace ArtProvImportWzdUnit

TdlgArtProvImportWzd::TdlgArtProvImportWzd(QWidget* owner)
    : TCustomWinForm(owner)
    , acImport(CreateAction(QStringLiteral("acImport"), QStringLiteral("Importar")))
    , acAtras(CreateAction(QStringLiteral("acAtras"), QStringLiteral("< &Atrás")))
    , acSiguiente(CreateAction(QStringLiteral("acSiguiente"), QStringLiteral("&Siguiente >")))
    , acFinalizar(CreateAction(QStringLiteral("acFinalizar"), QStringLiteral("&Finalizar")))
    , acCancelar(CreateAction(QStringLiteral("acCancelar"), QStringLiteral("Cancelar")))
{
    using namespace ArtProvImportWzdUnit;
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(TBorderIcon::biSystemMenu);
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildWelcomePage());
    m_pages->addWidget(buildImportPage());
    layout->addWidget(m_pages);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (TAction* action : {acAtras, acSiguiente, acFinalizar, acCancelar})
        buttons->addWidget(button(this, action));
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
    acImport->SetOnUpdate([this, idle](TAction& action) {
        action.SetEnabled(idle() && frmProveedor->ProvID() > 0 && !edArchivo->text().trimmed().isEmpty());
    });
    acImport->SetOnExecute([this](TAction&) { Importar(); });
}

void TdlgArtProvImportWzd::FormCreate()
{
    TCustomWinForm::FormCreate();
    SetCaption(QStringLiteral("Asistente de Importación de precios"));
}

QWidget* TdlgArtProvImportWzd::buildWelcomePage()
{
    using namespace ArtProvImportWzdUnit;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(header(page, QStringLiteral("Importación de precios de compra"),
                             QStringLiteral("Este asistente lo ayudará a actualizar los precios de compra con lo cuál "
                                            "podrá:")));
    layout->addWidget(new TLabel(QStringLiteral("1. Importar los precios desde un archivo con un formato predefinido.\n"
                                                "2. Actualizar los costos de los artículos involucrados si es que se \n"
                                                "tratase del proveedor de referencia.\n\n"
                                                "Haga click en siguiente para continuar..."),
                                 page));
    layout->addStretch();
    return page;
}

QWidget* TdlgArtProvImportWzd::buildImportPage()
{
    using namespace ArtProvImportWzdUnit;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(header(
        page, QStringLiteral("Antes de comenzar..."),
        QStringLiteral("Seleccione el proveedor sobre el que desea actualizar los precios. A continuación seleccione el "
                       "archivo que contiene la información necesaria para el proceso de importación y presione el "
                       "botón <Importar> para comenzar el proceso de importación. Una vez finalizado, presione el botón "
                       "<Finalizar> para salir.")));
    frmProveedor = CreateComponent<TfrmProveedor>(QStringLiteral("frmProveedor"), page);
    layout->addWidget(frmProveedor);
    auto* fields = new QFormLayout;
    edArchivo = CreateComponent<TButtonEdit>(QStringLiteral("edArchivo"), page);
    edArchivo->OnButtonClick = [this](TButtonEdit&, int) { chooseFile(); };
    fields->addRow(QStringLiteral("Archivo:"), edArchivo);
    layout->addLayout(fields);
    auto* run = new QHBoxLayout;
    run->addWidget(button(page, acImport));
    chkGuardarLog = CreateComponent<TCheckBox>(QStringLiteral("chkGuardarLog"), page);
    chkGuardarLog->setText(QStringLiteral("Guardar LOG de importación"));
    chkGuardarLog->setChecked(true);
    chkGuardarLog->setEnabled(false);
    run->addWidget(chkGuardarLog);
    run->addStretch();
    layout->addLayout(run);
    layout->addWidget(new TLabel(QStringLiteral("Progreso..."), page));
    lbProgreso = new TLabel(QString(), page);
    lbProgreso->setObjectName(QStringLiteral("lbProgreso"));
    layout->addWidget(lbProgreso);
    pbProgreso = new QProgressBar(page);
    pbProgreso->setObjectName(QStringLiteral("pbProgreso"));
    pbProgreso->setRange(0, 1);
    pbProgreso->setValue(0);
    layout->addWidget(pbProgreso);
    layout->addStretch();
    return page;
}

int TdlgArtProvImportWzd::CurrentPage() const { return m_pages->currentIndex(); }

void TdlgArtProvImportWzd::chooseFile()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), edArchivo->text());
    if (!chosen.isEmpty())
        edArchivo->setText(chosen);
}

void TdlgArtProvImportWzd::Importar()
{
    m_importing = true;
    UpdateActions();
    try {
        TArtProvImport import(edArchivo->text().trimmed());
        int done = 0;
        import.OnBeforeImport = [this, &import](TCustomImport*) {
            lbProgreso->clear();
            pbProgreso->setRange(0, import.Reader->GetRecordCount());
            pbProgreso->setValue(0);
        };
        import.OnAfterRecord = [this, &done](TCustomImport*) {
            ++done;
            lbProgreso->setText(QStringLiteral("%1/%2").arg(done).arg(pbProgreso->maximum()));
            pbProgreso->setValue(done);
            lbProgreso->repaint();
            pbProgreso->repaint();
        };
        import.ProvID = frmProveedor->ProvID();
        import.Execute();
    } catch (...) {
        m_importing = false;
        UpdateActions();
        HandleException(std::current_exception());
        return;
    }
    m_importing = false;
    UpdateActions();
}

#include "moc_uArtProvImportWzd.cpp"
