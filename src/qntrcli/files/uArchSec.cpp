/*
 * Edits one section of a file format: its query, delimiter, and the position and mask of each
 * value looked for in input files. Most controls are bound to the section's row, but the radio
 * groups and the two search field boxes are not, so BeforeShow loads them from the row and
 * PostData writes them back. InitForm opens the list of queries and FormDestroy releases it. The
 * mask tester works only on its own two edits and never touches the row.
 */
#include "qntrcli/files/uArchSec.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/files/uFileSection.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// The position in this list is the id of the radio button, so it has to follow the order of the
// captions given to rgDelimitador: comma, semicolon, tab, none. A tab is therefore stored as & and
// no delimiter as an asterisk.
const QStringList TdlgArchSec::DelimitadorCodes{QStringLiteral(","), QStringLiteral(";"), QStringLiteral("&"),
                                               QStringLiteral("*")};
// Here the asterisk for no separator comes first, matching the order of the captions of rgDecSep,
// so the two lists cannot be swapped or share an index.
const QStringList TdlgArchSec::DecSepCodes{QStringLiteral("*"), QStringLiteral(","), QStringLiteral(".")};

namespace ArchSecUnit {

// The list belongs to TMDL and is only borrowed here, so each OpenRef on it needs its CloseRef.
TFBClientDataSet* queries()
{
    return RequireModule<TMDL>().List(QStringLiteral("tbQueries"));
}

// Builds a captioned box with one radio button per item, numbered from 0 in item order. showCode
// and chosenCode rely on that numbering to go between a button and its code. The box is a child of
// the given parent and owns the group, so the returned pointer is valid as long as the box lives.
QButtonGroup* radioGroup(QWidget* parent, QLayout* into, const QString& caption, const QStringList& items)
{
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    into->addWidget(box);
    return group;
}

// Selects the button whose position matches that of the code. With the delimiter codes, a
// semicolon is found at index 1 and checks Punto y coma.
void showCode(QButtonGroup* group, const QStringList& codes, const QString& code)
{
    const int index = codes.indexOf(code);
    if (index >= 0) {
        group->button(index)->setChecked(true);
        return;
    }
    // An unknown code leaves every item unselected.
    group->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so exclusivity has to be
    // off during this loop. It is restored afterwards, or the user could select several items at
    // once.
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

// The reverse of showCode: button 2 of the delimiters gives &. With nothing selected checkedId is
// -1 and the result is an empty string.
QString chosenCode(const QButtonGroup* group, const QStringList& codes)
{
    const int index = group->checkedId();
    return index >= 0 ? codes.value(index) : QString();
}

// An empty name leaves the box as it is, which for a freshly built dialog is the blank first item.
void showField(QComboBox* box, const QString& name)
{
    if (!name.isEmpty())
        box->setCurrentText(name);
}

// The blank item is stored as NULL rather than as an empty string, so a section without a search
// field has no value there.
void storeField(TField* field, const QComboBox* box)
{
    const QString name = box->currentText().trimmed();
    if (name.isEmpty())
        field->Clear();
    else
        field->SetAsString(name);
}

} // namespace ArchSecUnit

TdlgArchSec::TdlgArchSec(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsArchSec(BoundControls::SourceOf(*this, QStringLiteral("dsArchSec"), RequireModule<TMDS>().tbArchSec))
    , dsQueries(BoundControls::SourceOf(*this, QStringLiteral("dsQueries"), ArchSecUnit::queries()))
    , acSimulador(CreateAction(QStringLiteral("acSimulador"), QStringLiteral(" Simulador")))
{
    using namespace BoundControls;
    using namespace ArchSecUnit;
    // Shorthand for an edit bound to a field of the section; such edits need no code in BeforeShow
    // or PostData.
    const auto text = [&](const char* name, QWidget* parent, const char* field) {
        return Bound<TDBTextEdit>(*this, QString::fromLatin1(name), parent, dsArchSec, field);
    };
    auto* main = new QVBoxLayout(ClientArea());
    auto* head = new QFormLayout;
    main->addLayout(head);
    edSecName = text("edSecName", ClientArea(), "SEC_NAME");
    head->addRow(QStringLiteral("Descripción :"), edSecName);
    // The lookup keeps QRY_ID in the section and shows the matching QRY_DSCR from the query list,
    // which InitForm opens later.
    cbQuery = BoundLookup(*this, QStringLiteral("cbQuery"), ClientArea(), dsArchSec, "QRY_ID", dsQueries,
                          QStringLiteral("QRY_ID"), QStringLiteral("QRY_DSCR"));
    head->addRow(QStringLiteral("Consulta :"), cbQuery);
    rgDelimitador = radioGroup(ClientArea(), main, QStringLiteral(" Delimitador "),
                               {QStringLiteral("Coma"), QStringLiteral("Punto y coma"), QStringLiteral("Tabulador"),
                                QStringLiteral("Ninguno")});
    chkSaveHeaders = Bound<TDBCheckBox>(*this, QStringLiteral("chkSaveHeaders"), ClientArea(), dsArchSec, "SAVE_HEADERS");
    chkSaveHeaders->setText(QStringLiteral("Agregar nombre de columnas al generar archivos"));
    main->addWidget(chkSaveHeaders);

    auto* input = new QGroupBox(QStringLiteral(" Configuración para archivos de entrada "), ClientArea());
    main->addWidget(input);
    auto* inputLayout = new QVBoxLayout(input);
    pcEntrada = CreateComponent<TPageControl>(QStringLiteral("pcEntrada"), input);
    inputLayout->addWidget(pcEntrada);
    // Creates a tab, stores it in the member passed by reference and returns the form layout to
    // fill. The member is therefore set by the time the following lines use it as the parent of
    // their controls.
    const auto page = [&](TTabSheet*& sheet, const char* name, const QString& caption) {
        sheet = CreateComponent<TTabSheet>(QString::fromLatin1(name), pcEntrada, caption);
        return new QFormLayout(sheet);
    };

    QFormLayout* general = page(tsGeneral, "tsGeneral", QStringLiteral("General"));
    edLineaIniDatos = text("edLineaIniDatos", tsGeneral, "LINEA_INI_DATOS");
    edLineaIniDatos->setMaxLength(4);
    general->addRow(QStringLiteral("Primera línea :"), edLineaIniDatos);

    QFormLayout* key = page(tsClave, "tsClave", QStringLiteral("Clave búsqueda"));
    // This box is not bound to the row. Its item texts are the very values stored in SEARCH_FIELD,
    // so changing one changes what is saved and which stored values can be shown again.
    cbSearchField = new QComboBox(tsClave);
    cbSearchField->setObjectName(QStringLiteral("cbSearchField"));
    cbSearchField->addItems({QString(), QStringLiteral("COD_EXT"), QStringLiteral("COD_BZO"), QStringLiteral("NRO_DOC"),
                             QStringLiteral("CUIT"), QStringLiteral("CBTE_ID"), QStringLiteral("NRO_SOLIC"),
                             QStringLiteral("CODIGO"), QStringLiteral("CBTE_WEB_ID")});
    key->addRow(new QLabel(QStringLiteral("Principal"), tsClave));
    key->addRow(QStringLiteral("Campo :"), cbSearchField);
    edSearchFieldPos = text("edSearchFieldPos", tsClave, "SEARCH_FIELD_POS");
    key->addRow(QStringLiteral("Posición :"), edSearchFieldPos);
    edSearchFieldMask = text("edSearchFieldMask", tsClave, "SEARCH_FIELD_MASK");
    key->addRow(QStringLiteral("Máscara :"), edSearchFieldMask);
    // Works like the first box, with the blank item standing for no second key.
    cbSearchField2 = new QComboBox(tsClave);
    cbSearchField2->setObjectName(QStringLiteral("cbSearchField2"));
    cbSearchField2->addItems({QString(), QStringLiteral("NRO_CUOTA")});
    key->addRow(new QLabel(QStringLiteral("Alternativa (solo para NRO_SOLIC)"), tsClave));
    key->addRow(QStringLiteral("Campo :"), cbSearchField2);
    edSearchField2Pos = text("edSearchField2Pos", tsClave, "SEARCH_FIELD_2_POS");
    key->addRow(QStringLiteral("Posición :"), edSearchField2Pos);
    edSearchField2Mask = text("edSearchField2Mask", tsClave, "SEARCH_FIELD_2_MASK");
    key->addRow(QStringLiteral("Máscara :"), edSearchField2Mask);

    QFormLayout* amount = page(tsImporte, "tsImporte", QStringLiteral("Importe"));
    edMontoPos = text("edMontoPos", tsImporte, "MONTO_IMPUT_POS");
    amount->addRow(QStringLiteral("Posición :"), edMontoPos);
    edMontoDec = text("edMontoDec", tsImporte, "MONTO_IMPUT_DEC");
    edMontoDec->setMaxLength(2);
    amount->addRow(QStringLiteral("Cant. Dec. :"), edMontoDec);
    edMontoMask = text("edMontoMask", tsImporte, "MONTO_IMPUT_MASK");
    amount->addRow(QStringLiteral("Máscara :"), edMontoMask);
    // radioGroup needs a layout to put its box in, so this one serves as a wrapper that then takes
    // a whole row of the form.
    auto* separator = new QVBoxLayout;
    rgDecSep = radioGroup(tsImporte, separator, QStringLiteral(" Separador decimal "),
                          {QStringLiteral("Ninguno"), QStringLiteral("Coma"), QStringLiteral("Punto")});
    amount->addRow(separator);

    QFormLayout* code = page(tsCodAceptado, "tsCodAceptado", QStringLiteral("Cód. aceptado"));
    edCodAceptado = text("edCodAceptado", tsCodAceptado, "COD_ACEPTADO");
    edCodAceptado->setMaxLength(15);
    code->addRow(QStringLiteral("Cadena :"), edCodAceptado);
    edCodAceptadoPos = text("edCodAceptadoPos", tsCodAceptado, "COD_ACEPTADO_POS");
    code->addRow(QStringLiteral("Posición :"), edCodAceptadoPos);
    edCodAceptadoMask = text("edCodAceptadoMask", tsCodAceptado, "COD_ACEPTADO_MASK");
    code->addRow(QStringLiteral("Máscara :"), edCodAceptadoMask);

    QFormLayout* tester = page(tsSimulador, "tsSimulador", QStringLiteral("Simulador"));
    edMascara = new QLineEdit(tsSimulador);
    edMascara->setObjectName(QStringLiteral("edMascara"));
    tester->addRow(QStringLiteral("Máscara :"), edMascara);
    edImput = new QLineEdit(tsSimulador);
    edImput->setObjectName(QStringLiteral("edImput"));
    tester->addRow(QStringLiteral("Imput :"), edImput);
    auto* test = new QToolButton(tsSimulador);
    test->setObjectName(QStringLiteral("btnTestear"));
    test->setDefaultAction(acSimulador);
    test->setText(QStringLiteral(" Testear"));
    lblResultado = new QLabel(tsSimulador);
    lblResultado->setObjectName(QStringLiteral("lblResultado"));
    tester->addRow(test, lblResultado);
    // Testing needs both a mask and a sample, so the action stays disabled while either is empty.
    acSimulador->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(!edMascara->text().isEmpty() && !edImput->text().isEmpty());
    });
    acSimulador->SetOnExecute([this](TAction&) { testMask(); });
}

void TdlgArchSec::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Sección de Archivo"));
    SetDataSet(RequireModule<TMDS>().tbArchSec);
    // With this off, the section stays in the format's nested rows and is saved together with the
    // format, not on its own.
    SetApplyChanges(false);
    SetTabCaptionNumbers(pcEntrada, 0);
    pcEntrada->SetActivePage(tsGeneral);
}

void TdlgArchSec::FormDestroy()
{
    // Gives back the reference taken by OpenRef in InitForm.
    ArchSecUnit::queries()->CloseRef();
    TDataBaseDialog::FormDestroy();
}

void TdlgArchSec::InitForm()
{
    TDataBaseDialog::InitForm();
    // Only the queries made for files are offered.
    TFBClientDataSet* list = ArchSecUnit::queries();
    // Conditions left on the list by another user of it are cleared first, and the new one is set
    // before OpenRef so that it applies to the rows read.
    list->ClearConditions();
    list->AddCondition(QStringLiteral("QRY_CATEG_ID"), Variant(1), coEqual, true);
    list->OpenRef();
}

void TdlgArchSec::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    const TClientDataSet& row = *DataSet();
    // Reads a field as text with NULL turned into an empty string. For the codes this means no
    // radio button is selected, and for the search fields that the box is left alone.
    const auto text = [&](const char* name) {
        const TField* field = row.FieldByName(QString::fromLatin1(name));
        return field->IsNull() ? QString() : field->AsString();
    };
    ArchSecUnit::showCode(rgDelimitador, DelimitadorCodes, text("DELIMITADOR"));
    ArchSecUnit::showCode(rgDecSep, DecSepCodes, text("MONTO_IMPUT_DEC_SEP"));
    ArchSecUnit::showField(cbSearchField, text("SEARCH_FIELD"));
    ArchSecUnit::showField(cbSearchField2, text("SEARCH_FIELD_2"));
}

// Moves the unbound controls into the row, checks the positions and only then lets the base class
// post.
void TdlgArchSec::PostData()
{
    TFBClientDataSet& row = *DataSet();
    // The row may not be in edit mode if only unbound controls were changed, and the assignments
    // below need it to be.
    if (!row.IsEditing())
        row.Edit();
    const auto field = [&](const char* name) { return row.FieldByName(QString::fromLatin1(name)); };
    // The lookup writes only the id, so the description is copied as well to keep both in the
    // section's row.
    field("QRY_DSCR")->SetAsString(cbQuery->currentText());
    ArchSecUnit::storeField(field("SEARCH_FIELD"), cbSearchField);
    ArchSecUnit::storeField(field("SEARCH_FIELD_2"), cbSearchField2);
    // With no button selected an empty string is written here, unlike the search fields, which
    // become NULL.
    field("DELIMITADOR")->SetAsString(ArchSecUnit::chosenCode(rgDelimitador, DelimitadorCodes));
    field("MONTO_IMPUT_DEC_SEP")->SetAsString(ArchSecUnit::chosenCode(rgDecSep, DecSepCodes));
    // The search value and the amount cannot sit at the same position: 5 and 5 is refused, 5 and 6
    // passes. An empty search position skips the check, so a section that leaves both blank can
    // still be posted. The error is raised before the base class runs, so nothing is posted.
    const QString searchPos = field("SEARCH_FIELD_POS")->AsString();
    if (!searchPos.isEmpty() && searchPos == field("MONTO_IMPUT_POS")->AsString())
        RaiseCliError(QStringLiteral("La posición del campo de búsqueda es igual a la del Monto Imput."));
    TDataBaseDialog::PostData();
}

// Tries the typed mask on the typed sample and shows the outcome, in black for a match and in red
// otherwise.
void TdlgArchSec::testMask()
{
    lblResultado->clear();
    const bool matches = MatchesMask(edMascara->text(), edImput->text());
    // The colour is set on both outcomes, since the label keeps its palette and a match after a
    // failure would otherwise stay red.
    QPalette palette = lblResultado->palette();
    palette.setColor(QPalette::WindowText, matches ? Qt::black : Qt::red);
    lblResultado->setPalette(palette);
    lblResultado->setText(matches ? QStringLiteral("CORRECTO") : QStringLiteral("INCORRECTO"));
}

#include "moc_uArchSec.cpp"
