/*
 * Lets the user choose printer, paper and orientation, and writes them to the caller's QPrinter
 * only on acceptance. The constructor shows the printer's present settings, fillPapers rebuilds
 * the paper list at the start and after each change of printer, and accept copies the choices
 * over. Cancelling leaves the QPrinter untouched. It is held by reference, so it must outlive the
 * dialog.
 */
#include "qntrcli/core/PrinterSetupDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace PrinterSetupDialogUnit {

// Offered when the printer tells no sizes of its own (or there is none).
const QPageSize::PageSizeId CommonPapers[] = {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::A5};

} // namespace PrinterSetupDialogUnit

TPrinterSetupDialog::TPrinterSetupDialog(QPrinter& Printer, QWidget* parent)
    : QDialog(parent)
    , m_printer(Printer)
{
    setObjectName(QStringLiteral("PrinterSetupDialog"));
    setWindowTitle(QStringLiteral("Configurar impresora"));

    auto* printerBox = new QGroupBox(QStringLiteral("Impresora"), this);
    m_cbPrinter = new QComboBox(printerBox);
    m_cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    m_cbPrinter->addItems(QPrinterInfo::availablePrinterNames());
    const QString current =
        m_printer.printerName().isEmpty() ? QPrinterInfo::defaultPrinterName() : m_printer.printerName();
    // findText gives -1 for a name that is not listed. The box then has no selection and an empty
    // text, and accept leaves the printer name alone.
    m_cbPrinter->setCurrentIndex(m_cbPrinter->findText(current));
    (new QFormLayout(printerBox))->addRow(QStringLiteral("&Nombre:"), m_cbPrinter);

    auto* paperBox = new QGroupBox(QStringLiteral("Papel"), this);
    m_cbPaper = new QComboBox(paperBox);
    m_cbPaper->setObjectName(QStringLiteral("cbPaper"));
    (new QFormLayout(paperBox))->addRow(QStringLiteral("&Tamaño:"), m_cbPaper);

    auto* orientationBox = new QGroupBox(QStringLiteral("Orientación"), this);
    auto* portrait = new QRadioButton(QStringLiteral("&Vertical"), orientationBox);
    auto* landscape = new QRadioButton(QStringLiteral("&Horizontal"), orientationBox);
    m_orientation = new QButtonGroup(this);
    // The button ids are the QPageLayout values themselves, so the present orientation finds its
    // button directly and accept can cast checkedId() back.
    m_orientation->addButton(portrait, QPageLayout::Portrait);
    m_orientation->addButton(landscape, QPageLayout::Landscape);
    // One button is ticked from the start and the exclusive group keeps it so, which means
    // checkedId() is a real orientation in accept.
    m_orientation->button(m_printer.pageLayout().orientation())->setChecked(true);
    auto* orientationLayout = new QVBoxLayout(orientationBox);
    orientationLayout->addWidget(portrait);
    orientationLayout->addWidget(landscape);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* paperAndOrientation = new QHBoxLayout;
    paperAndOrientation->addWidget(paperBox, 1);
    paperAndOrientation->addWidget(orientationBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addLayout(paperAndOrientation);
    layout->addWidget(buttons);

    fillPapers();
    // Connected last, because selecting the printer above also emits this signal, at a time when
    // the paper box does not exist yet.
    connect(m_cbPrinter, &QComboBox::currentTextChanged, this, [this] { fillPapers(); });
}

void TPrinterSetupDialog::fillPapers()
{
    using namespace PrinterSetupDialogUnit;
    // Must be read before the list is cleared. On the first call the list is empty and the paper
    // comes from the printer; later calls carry over what the user picked.
    const QPageSize::PageSizeId chosen = m_cbPaper->count() > 0
                                             ? QPageSize::PageSizeId(m_cbPaper->currentData().toInt())
                                             : m_printer.pageLayout().pageSize().id();
    // An empty or unknown printer name gives a null QPrinterInfo without sizes, and the common
    // papers stand in.
    QList<QPageSize> sizes = QPrinterInfo::printerInfo(m_cbPrinter->currentText()).supportedPageSizes();
    if (sizes.isEmpty()) {
        for (QPageSize::PageSizeId id : CommonPapers)
            sizes.append(QPageSize(id));
    }
    m_cbPaper->clear();
    for (const QPageSize& size : sizes)
        m_cbPaper->addItem(size.name(), int(size.id()));
    // The previous paper is kept if the new printer has it, otherwise the first one is taken: with
    // A4 chosen and only Letter and Legal offered, findData gives -1 and Letter is selected.
    const int index = m_cbPaper->findData(int(chosen));
    m_cbPaper->setCurrentIndex(index >= 0 ? index : 0);
}

void TPrinterSetupDialog::accept()
{
    // The printer goes first, since changing it can replace a page size that the new one does not
    // support; the chosen paper then has the last word.
    if (!m_cbPrinter->currentText().isEmpty())
        m_printer.setPrinterName(m_cbPrinter->currentText());
    if (m_cbPaper->currentIndex() >= 0)
        m_printer.setPageSize(QPageSize(QPageSize::PageSizeId(m_cbPaper->currentData().toInt())));
    m_printer.setPageOrientation(QPageLayout::Orientation(m_orientation->checkedId()));
    QDialog::accept();
}

#include "moc_PrinterSetupDialog.cpp"
