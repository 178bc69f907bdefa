/*
 * Builds a two-page wizard that loads a provider's purchase prices from a file. The import page
 * holds the provider picker and the file path; CanImport tests both, and Importar passes them to a
 * new TArtProvImport that the base class runs through RunImport.
 */
#include "qntrcli/stock/uArtProvImportWzd.h"

#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/stock/ArtProvImport.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TdlgArtProvImportWzd::TdlgArtProvImportWzd(QWidget* owner)
    : TCustomImportWzd(owner)
{
    // Pages are added in the order the clerk meets them. buildImportPage also creates the picker
    // and the path edit, which are null until then, so CanImport and Importar depend on it having
    // run.
    AddPage(buildWelcomePage());
    AddPage(buildImportPage());
    acImport->SetOnExecute([this](TAction&) { Importar(); });
}

void TdlgArtProvImportWzd::FormCreate()
{
    TCustomImportWzd::FormCreate();
    SetCaption(QStringLiteral("Asistente de Importación de precios"));
}

// Needs a positive provider id and a path that isn't blank. The path is trimmed as in Importar, so
// three spaces count as no file.
bool TdlgArtProvImportWzd::CanImport() const
{
    return frmProveedor->ProvID() > 0 && !edArchivo->text().trimmed().isEmpty();
}

QWidget* TdlgArtProvImportWzd::buildWelcomePage()
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = NewPage(QStringLiteral("Importación de precios de compra"),
                            QStringLiteral("Este asistente lo ayudará a actualizar los precios de compra con lo cuál "
                                           "podrá:"),
                            layout);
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
    QVBoxLayout* layout = nullptr;
    QWidget* page = NewPage(
        QStringLiteral("Antes de comenzar..."),
        QStringLiteral("Seleccione el proveedor sobre el que desea actualizar los precios. A continuación seleccione el "
                       "archivo que contiene la información necesaria para el proceso de importación y presione el "
                       "botón <Importar> para comenzar el proceso de importación. Una vez finalizado, presione el botón "
                       "<Finalizar> para salir."),
        layout);
    frmProveedor = CreateComponent<TfrmProveedor>(QStringLiteral("frmProveedor"), page);
    layout->addWidget(frmProveedor);
    auto* fields = new QFormLayout;
    edArchivo = CreateComponent<TButtonEdit>(QStringLiteral("edArchivo"), page);
    // The button index is ignored: whichever button is clicked opens the file dialog.
    edArchivo->OnButtonClick = [this](TButtonEdit&, int) { chooseFile(); };
    fields->addRow(QStringLiteral("Archivo:"), edArchivo);
    layout->addLayout(fields);
    auto* run = new QHBoxLayout;
    run->addWidget(ActionButton(page, acImport));
    chkGuardarLog = CreateComponent<TCheckBox>(QStringLiteral("chkGuardarLog"), page);
    chkGuardarLog->setText(QStringLiteral("Guardar LOG de importación"));
    // Checked and disabled together, so the clerk sees the setting but can't change it.
    chkGuardarLog->setChecked(true);
    chkGuardarLog->setEnabled(false);
    run->addWidget(chkGuardarLog);
    run->addStretch();
    layout->addLayout(run);
    AddProgress(page, layout);
    layout->addStretch();
    return page;
}

void TdlgArtProvImportWzd::chooseFile()
{
    // The dialog starts from the current path. Cancelling returns an empty string, and the earlier
    // choice is then kept.
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), edArchivo->text());
    if (!chosen.isEmpty())
        edArchivo->setText(chosen);
}

void TdlgArtProvImportWzd::Importar()
{
    // RunImport receives a factory rather than a finished import, so the path and provider are
    // read from the controls when it calls the lambda. Ownership of the import passes to the base
    // class through the returned pointer.
    RunImport([this] {
        auto import = std::make_unique<TArtProvImport>(edArchivo->text().trimmed());
        import->ProvID = frmProveedor->ProvID();
        return std::unique_ptr<TCustomImport>(std::move(import));
    });
}

#include "moc_uArtProvImportWzd.cpp"
