/*
 * Builds and drives a two-page wizard that loads persons, clients or providers from an Excel
 * sheet. The constructor builds the pages and ties the import action to Importar, while the base
 * class supplies the page frame, the progress display and the run itself. The widgets hold the
 * only copy of the clerk's choices: Entidad and CanImport read them on demand, and Importar copies
 * them into a new import object when the run asks for one.
 */
#include "qntrcli/files/uPersonasImportWzd.h"

#include "qntrcli/core/qnSessions.h"
#include "qntrcli/files/PersonaImport.h"
#include "qntrcli/files/uFileSection.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

TdlgPersonasImportWzd::TdlgPersonasImportWzd(QWidget* owner)
    : TCustomImportWzd(owner)
{
    // Pages are added in the order the clerk goes through them. The second one puts acImport on a
    // button, so that action must exist before this point.
    AddPage(buildWelcomePage());
    AddPage(buildImportPage());
    acImport->SetOnExecute([this](TAction&) { Importar(); });
}

void TdlgPersonasImportWzd::FormCreate()
{
    TCustomImportWzd::FormCreate();
    // Set after the base's own set-up, so that this caption is the one that stays.
    SetCaption(QStringLiteral("Asistente de Importación de Personas"));
}

QString TdlgPersonasImportWzd::FileFilter()
{
    return OpenFileFilter(QStringLiteral("xls"), QStringLiteral("Archivo de Microsoft Excel"));
}

// A path of blanks alone does not count as a file. Whether the file exists is not tested here.
bool TdlgPersonasImportWzd::CanImport() const { return !edArchivo->text().trimmed().isEmpty(); }

// Persons is the answer whenever neither of the other two is checked. Needs the radio buttons, so
// it cannot be called before buildImportPage has made them.
int TdlgPersonasImportWzd::Entidad() const
{
    if (rbClientes->isChecked())
        return TPersonaImport::EntidadClientes;
    if (rbProveedores->isChecked())
        return TPersonaImport::EntidadProveedores;
    return TPersonaImport::EntidadPersonas;
}

QWidget* TdlgPersonasImportWzd::buildWelcomePage()
{
    // NewPage fills this pointer in with the layout that the page's contents go into.
    QVBoxLayout* layout = nullptr;
    QWidget* page = NewPage(QStringLiteral("Importación de personas"),
                            QStringLiteral("Este asistente lo ayudará a agregar personas:"), layout);
    layout->addWidget(new TLabel(QStringLiteral("PERSONAS: completa la estructura Personas (Personas, Domicilios,\n"
                                                "teléfonos, mail).\n\n"
                                                "CLIENTES: además de la estructura Personas, completa la tabla Clientes,\n"
                                                "generando, si corresponde, una Cuenta Corriente.\n\n"
                                                "PROVEEDORES: además de la estructura Personas, completa la tabla\n"
                                                "Proveedores, generando, si corresponde, una Cuenta Corriente."),
                                 page));
    layout->addStretch();
    return page;
}

QWidget* TdlgPersonasImportWzd::buildImportPage()
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = NewPage(QStringLiteral("Opciones de importación :"), QString(), layout);
    layout->addWidget(new TLabel(QStringLiteral("Seleccione el archivo Excel :"), page));
    edArchivo = CreateComponent<TButtonEdit>(QStringLiteral("edArchivo"), page);
    edArchivo->OnButtonClick = [this](TButtonEdit&, int) { chooseFile(); };
    layout->addWidget(edArchivo);

    auto* options = new QHBoxLayout;
    auto* entities = new QGroupBox(page);
    auto* entityLayout = new QVBoxLayout(entities);
    // The three buttons share one parent, which is what makes Qt keep them mutually exclusive.
    rbPersonas = new QRadioButton(QStringLiteral("Personas"), entities);
    rbPersonas->setObjectName(QStringLiteral("rbPersonas"));
    rbClientes = new QRadioButton(QStringLiteral("  Clientes"), entities);
    rbClientes->setObjectName(QStringLiteral("rbClientes"));
    rbProveedores = new QRadioButton(QStringLiteral("  Proveedores"), entities);
    rbProveedores->setObjectName(QStringLiteral("rbProveedores"));
    for (QRadioButton* option : {rbPersonas, rbClientes, rbProveedores})
        entityLayout->addWidget(option);
    // Checked before the toggled signals are connected: entityChanged uses chkGenCtaCte, which
    // does not exist yet.
    rbPersonas->setChecked(true);
    options->addWidget(entities);
    auto* checks = new QVBoxLayout;
    chkGenCtaCte = CreateComponent<TCheckBox>(QStringLiteral("chkGenCtaCte"), page);
    chkGenCtaCte->setText(QStringLiteral(" Generar Cuenta Corriente"));
    chkGenCtaCte->setChecked(true);
    checks->addWidget(chkGenCtaCte);
    chkCtrlCuit = CreateComponent<TCheckBox>(QStringLiteral("chkCtrlCuit"), page);
    chkCtrlCuit->setText(QStringLiteral(" Controlar CUIT duplicados"));
    checks->addWidget(chkCtrlCuit);
    checks->addStretch();
    options->addLayout(checks);
    // Going from one button to another toggles both, so entityChanged runs twice; it only reads
    // the current state, so the repeat changes nothing.
    for (QRadioButton* option : {rbPersonas, rbClientes, rbProveedores})
        connect(option, &QRadioButton::toggled, this, [this] { entityChanged(); });
    layout->addLayout(options);

    lbColumnas = new QListWidget(page);
    lbColumnas->setObjectName(QStringLiteral("lbColumnas"));
    const QStringList& columns = TPersonaImport::ColumnNames();
    // Columns are numbered from 0 and the first three are marked as required: index 2 ends in "
    // (*)", index 3 does not. The name and the mark are put in by one arg call, so a "%3" inside a
    // name would not be replaced.
    for (int i = 0; i < columns.size(); ++i)
        lbColumnas->addItem(QStringLiteral("%1 - %2%3").arg(i).arg(columns[i], i <= 2 ? QStringLiteral(" (*)") : QString()));
    layout->addWidget(lbColumnas);
    layout->addWidget(new TLabel(QStringLiteral("(*) Datos Requeridos"), page));
    auto* run = new QHBoxLayout;
    run->addWidget(ActionButton(page, acImport));
    run->addStretch();
    layout->addLayout(run);
    AddProgress(page, layout);
    // Called by hand because the initial choice was made before the signals were connected. With
    // Personas chosen, the current account box starts ticked but disabled.
    entityChanged();
    return page;
}

void TdlgPersonasImportWzd::entityChanged()
{
    // Only the enabled state changes. The tick is kept, so it is still there when the clerk goes
    // back to clients or providers, and Importar passes it on for persons too.
    chkGenCtaCte->setEnabled(Entidad() != TPersonaImport::EntidadPersonas);
}

void TdlgPersonasImportWzd::chooseFile()
{
    QFileDialog dialog(this, QStringLiteral("Abrir planilla con datos de las Personas..."), ::UserSession().ProfileDir,
                       FileFilter());
    dialog.setObjectName(QStringLiteral("dlgAbrirPlanilla"));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Makes the dialog accept only a file that exists; the suffix below completes a name typed
    // without an extension.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("XLS"));
    // A cancelled dialog leaves the path chosen earlier as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edArchivo->setText(dialog.selectedFiles().constFirst());
}

void TdlgPersonasImportWzd::Importar()
{
    // The import is built inside the function handed to RunImport, so the options are read when it
    // is called.
    RunImport([this] {
        auto import = std::make_unique<TPersonaImport>(edArchivo->text().trimmed());
        import->Entidad = Entidad();
        import->CtrlCuit = chkCtrlCuit->isChecked();
        import->GenCtaCte = chkGenCtaCte->isChecked();
        // The options are set while the pointer still has the derived type. The base type is
        // spelled out because the lambda's return type is deduced from this line.
        return std::unique_ptr<TCustomImport>(std::move(import));
    });
}

#include "moc_uPersonasImportWzd.cpp"
