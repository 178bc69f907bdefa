/*
 * Edits a copy of the report's template and writes it back only on accept. Edits from the toolbar,
 * property grid, canvas, field tree and XML page all pass through change(), which tries them on
 * another copy, stores the previous state for Undo and calls refresh(). The selection is a pair of
 * indexes, m_band and m_object, with -1 for none; select() and Undo() keep it within the template,
 * and refresh() passes it to the band list, canvas and grid. Canvas signals and grid edits are
 * handled through the event queue, because a refresh rebuilds the widgets that sent them.
 */
#include "report/ReportDesigner.h"

#include "midas/ClientDataSet.h"
#include "report/Report.h"
#include "report/ReportDesignCanvas.h"
#include "report/ReportErrors.h"
#include "report/ReportPainter.h"
#include "report/ReportPreparer.h"
#include "report/ReportPropertyGrid.h"
#include "report/ReportTemplateXml.h"
#include "vcl/ExceptionHandler.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ReportDesignerUnit {

// Limits only the pages painted; the message still gives the full page count.
constexpr int PreviewPages = 10;
// Holds "link.FIELD" on field items. Link items leave it empty, which is how dragging and
// double-clicking tell them apart.
constexpr int ReferenceRole = Qt::UserRole + 1;

// The field list: a field drags out as the text "link.FIELD".
class DraggableFieldTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        // Without mime data Qt starts no drag, so a link's own node can't be dragged.
        if (items.isEmpty() || items.first()->data(0, ReferenceRole).toString().isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        data->setText(items.first()->data(0, ReferenceRole).toString());
        return data;
    }
};

// The stem from which uniqueBandName makes a new band's name. The return after the switch covers a
// value outside the listed kinds.
QString bandPrefix(TReportBandKind kind)
{
    switch (kind) {
    case TReportBandKind::Title: return QStringLiteral("ReportTitle");
    case TReportBandKind::PageHeader: return QStringLiteral("PageHeader");
    case TReportBandKind::PageFooter: return QStringLiteral("PageFooter");
    case TReportBandKind::MasterData: return QStringLiteral("MasterData");
    case TReportBandKind::DetailData: return QStringLiteral("DetailData");
    case TReportBandKind::DataFooter: return QStringLiteral("Footer");
    case TReportBandKind::GroupHeader: return QStringLiteral("GroupHeader");
    case TReportBandKind::GroupFooter: return QStringLiteral("GroupFooter");
    case TReportBandKind::Summary: return QStringLiteral("ReportSummary");
    }
    return QStringLiteral("Band");
}

QString objectPrefix(TReportObjectKind kind)
{
    switch (kind) {
    case TReportObjectKind::Text: return QStringLiteral("Memo");
    case TReportObjectKind::RichText: return QStringLiteral("Rich");
    case TReportObjectKind::Image: return QStringLiteral("Picture");
    case TReportObjectKind::Line: return QStringLiteral("Line");
    case TReportObjectKind::Rectangle: return QStringLiteral("Shape");
    case TReportObjectKind::BarCode: return QStringLiteral("Barcode");
    }
    return QStringLiteral("Object");
}

const TReportBandKind AllBandKinds[] = {
    TReportBandKind::Title,       TReportBandKind::PageHeader,  TReportBandKind::MasterData,
    TReportBandKind::DetailData,  TReportBandKind::DataFooter,  TReportBandKind::GroupHeader,
    TReportBandKind::GroupFooter, TReportBandKind::Summary,     TReportBandKind::PageFooter,
};

const TReportObjectKind AllObjectKinds[] = {
    TReportObjectKind::Text, TReportObjectKind::RichText, TReportObjectKind::Image,
    TReportObjectKind::Line, TReportObjectKind::Rectangle, TReportObjectKind::BarCode,
};

} // namespace ReportDesignerUnit

using namespace ReportDesignerUnit;

TReportDesigner::TReportDesigner(TReport& report, QWidget* parent)
    : QDialog(parent), m_report(report), m_template(report.Template())
{
    setWindowTitle(report.ReportName().isEmpty() ? QStringLiteral("Diseñador de reportes")
                                                 : QStringLiteral("Diseñador de reportes - %1").arg(report.ReportName()));
    auto* layout = new QVBoxLayout(this);
    auto* toolBar = new QToolBar(this);
    layout->addWidget(toolBar);
    acUndo = toolBar->addAction(QStringLiteral("Deshacer"), this, [this] { Undo(); });
    toolBar->addSeparator();
    auto* addBand = new QToolButton(toolBar);
    addBand->setText(QStringLiteral("Agregar banda"));
    addBand->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(addBand);
    for (TReportBandKind kind : AllBandKinds)
        bandMenu->addAction(ReportBandKindCaption(kind), this, [this, kind] { AddBand(kind); });
    addBand->setMenu(bandMenu);
    toolBar->addWidget(addBand);
    toolBar->addAction(QStringLiteral("Quitar banda"), this, [this] {
        // With nothing selected the index is -1, and erasing at begin() - 1 would be undefined.
        if (m_band < 0)
            return;
        const int band = m_band;
        change([band](TReportTemplate& t) { t.bands.erase(t.bands.begin() + band); });
        select(-1, -1);
    });
    auto moveBand = [this](int step) {
        const int band = m_band, target = m_band + step;
        // The band needs its own test: with none selected, m_band is -1 and a step of 1 gives
        // target 0, which is in range.
        if (band < 0 || target < 0 || target >= int(m_template.bands.size()))
            return;
        change([band, target](TReportTemplate& t) { std::swap(t.bands[size_t(band)], t.bands[size_t(target)]); });
        // The selection follows the moved band, so repeated clicks carry the same band further.
        select(target, -1);
    };
    toolBar->addAction(QStringLiteral("Subir banda"), this, [moveBand] { moveBand(-1); });
    toolBar->addAction(QStringLiteral("Bajar banda"), this, [moveBand] { moveBand(1); });
    toolBar->addSeparator();
    for (TReportObjectKind kind : AllObjectKinds)
        toolBar->addAction(ReportObjectKindCaption(kind), this, [this, kind] { AddObject(kind); });
    toolBar->addAction(QStringLiteral("Eliminar objeto"), this, [this] {
        if (m_band < 0 || m_object < 0)
            return;
        const int band = m_band, object = m_object;
        change([band, object](TReportTemplate& t) {
            auto& objects = t.bands[size_t(band)].objects;
            objects.erase(objects.begin() + object);
        });
        select(band, -1);
    });
    toolBar->addSeparator();
    toolBar->addAction(QStringLiteral("Página"), this, [this] { select(-1, -1); });

    auto* splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);
    auto* left = new QSplitter(Qt::Vertical, splitter);
    m_bands = new QListWidget(left);
    m_bands->setToolTip(QStringLiteral("Bandas"));
    m_fields = new DraggableFieldTree(left);
    m_fields->setHeaderLabel(QStringLiteral("Campos"));
    m_fields->setDragEnabled(true);
    connect(m_bands, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row != m_band || m_object >= 0)
            select(row, -1);
    });
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString reference = item->data(0, ReferenceRole).toString();
        if (reference.isEmpty())
            return;
        // Errors are handled inside the slot because an exception must not escape into Qt's event
        // loop. The missing-band error is thrown here so that it reaches the user the same way as
        // the others.
        try {
            if (m_band < 0)
                throw EReportError(QStringLiteral("Elija primero la banda donde va el campo."));
            AddFieldText(m_band, reference);
        } catch (...) {
            HandleException(std::current_exception());
        }
    });

    m_tabs = new QTabWidget(splitter);
    m_canvas = new TReportDesignCanvas(m_tabs);
    m_tabs->addTab(m_canvas, QStringLiteral("Diseño"));
    auto* xmlPage = new QWidget(m_tabs);
    auto* xmlLayout = new QVBoxLayout(xmlPage);
    m_xml = new QPlainTextEdit(xmlPage);
    m_xml->setLineWrapMode(QPlainTextEdit::NoWrap);
    xmlLayout->addWidget(m_xml, 1);
    m_xmlError = new QLabel(xmlPage);
    m_xmlError->setWordWrap(true);
    xmlLayout->addWidget(m_xmlError);
    auto* applyXml = new QPushButton(QStringLiteral("Aplicar XML"), xmlPage);
    xmlLayout->addWidget(applyXml, 0, Qt::AlignRight);
    // The explicit this-> is needed: the local button variable applyXml hides the method of that
    // name.
    connect(applyXml, &QPushButton::clicked, this, [this] { this->applyXml(); });
    m_tabs->addTab(xmlPage, QStringLiteral("XML"));
    auto* previewScroll = new QScrollArea(m_tabs);
    m_previewPages = new QWidget(previewScroll);
    m_previewLayout = new QVBoxLayout(m_previewPages);
    m_previewMessage = new QLabel(m_previewPages);
    m_previewMessage->setWordWrap(true);
    m_previewLayout->addWidget(m_previewMessage);
    previewScroll->setWidget(m_previewPages);
    previewScroll->setWidgetResizable(true);
    m_tabs->addTab(previewScroll, QStringLiteral("Vista previa"));
    // Connected after the tabs are added, since adding the first one already changes the current
    // index. The numbers 1 and 2 follow the order of the addTab calls, here and in refresh().
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            refreshXml();
        else if (index == 2)
            refreshPreview();
    });

    m_properties = new TReportPropertyGrid(splitter);
    connect(m_properties, &TReportPropertyGrid::PropertyEdited, this, [this](const QString& property, const QString& value) {
        // Taken when the edit is made, so the value goes to the object the grid was showing even
        // if the selection changes before the queued call runs.
        const int band = m_band, object = m_object;
        // Applied after the grid's own signal returns: the grid is filled again.
        QMetaObject::invokeMethod(this, [this, band, object, property, value] {
            change([=](TReportTemplate& t) { TReportPropertyGrid::Apply(t, band, object, property, value); });
        }, Qt::QueuedConnection);
    });
    splitter->setStretchFactor(1, 1);

    // The canvas is rebuilt on every change: its signals are handled after the mouse event is done.
    connect(m_canvas, &TReportDesignCanvas::SelectionMoved, this, [this](int band, int object) { select(band, object); },
            Qt::QueuedConnection);
    connect(m_canvas, &TReportDesignCanvas::ObjectGeometryChanged, this,
            [this](int band, int object, const QRectF& mm) {
                change([=](TReportTemplate& t) {
                    // The signal arrives queued, so the object may have gone in the meantime; at()
                    // then throws, and change() reports it and drops the edit.
                    TReportObject& o = t.bands.at(size_t(band)).objects.at(size_t(object));
                    // A box dragged 3 mm left of the margin lands at 0; right and bottom are not
                    // limited.
                    o.left = std::max(mm.left(), 0.0);
                    o.top = std::max(mm.top(), 0.0);
                    o.width = mm.width();
                    o.height = mm.height();
                });
            },
            Qt::QueuedConnection);
    connect(m_canvas, &TReportDesignCanvas::FieldDropped, this,
            [this](int band, const QPointF& mm, const QString& text) {
                // AddFieldText puts the brackets on itself, so "[link.FIELD]" is reduced to
                // "link.FIELD" first; otherwise the text would carry two pairs.
                QString reference = text.trimmed();
                if (reference.startsWith(QLatin1Char('[')) && reference.endsWith(QLatin1Char(']')))
                    reference = reference.mid(1, reference.size() - 2);
                AddFieldText(band, reference, mm);
            },
            Qt::QueuedConnection);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TReportDesigner::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(1200, 800);
    // The field tree is filled only here; refresh() leaves it alone, as edits to the template
    // don't affect the links.
    refreshFields();
    refresh();
}

void TReportDesigner::change(const std::function<void(TReportTemplate&)>& edit)
{
    // The edit works on a copy, so one that throws halfway leaves neither a half-changed template
    // nor an undo step.
    TReportTemplate edited = m_template;
    try {
        edit(edited);
    } catch (...) {
        HandleException(std::current_exception());
        // The canvas or the grid may already show the rejected value; drawing again brings back
        // the real one.
        refresh();
        return;
    }
    // An edit that changes nothing adds no undo step, so each "Deshacer" has a visible effect on
    // the template.
    if (edited == m_template)
        return;
    // Each step keeps a whole template, and the stack has no limit while the dialog is open.
    m_undo.push_back(std::move(m_template));
    m_template = std::move(edited);
    refresh();
}

void TReportDesigner::Undo()
{
    if (m_undo.empty())
        return;
    // The state being left is not kept, so an undo can't be redone.
    m_template = std::move(m_undo.back());
    m_undo.pop_back();
    if (m_band >= int(m_template.bands.size()))
        m_band = -1;
    // The selection is kept by index, not by identity, and dropped only if the index no longer
    // exists. Testing m_band first matters, because -1 must not reach the subscript.
    if (m_band < 0 || m_object >= int(m_template.bands[size_t(m_band)].objects.size()))
        m_object = -1;
    refresh();
}

void TReportDesigner::select(int band, int object)
{
    // Indexes out of range become -1, and an object can't stay selected without its band. With 3
    // bands, select(3, 0) therefore clears both.
    m_band = band >= 0 && band < int(m_template.bands.size()) ? band : -1;
    m_object = m_band >= 0 && object >= 0 && object < int(m_template.bands[size_t(m_band)].objects.size()) ? object : -1;
    refresh();
}

void TReportDesigner::SelectBand(int band)
{
    select(band, -1);
}

void TReportDesigner::refresh()
{
    acUndo->setEnabled(!m_undo.empty());
    refreshBandList();
    // Select must come before SetTemplate, which reads the stored selection while it draws.
    m_canvas->Select(m_band, m_object);
    m_canvas->SetTemplate(m_template);
    m_properties->ShowProperties(m_template, m_band, m_object);
    // The XML and the preview are rebuilt only while visible, since preparing the report on every
    // edit would be wasted work; the tab's change handler brings them up to date when they are
    // opened.
    if (m_tabs->currentIndex() == 1)
        refreshXml();
    else if (m_tabs->currentIndex() == 2)
        refreshPreview();
}

void TReportDesigner::refreshBandList()
{
    // Clearing the list and setting its row would emit currentRowChanged, whose handler calls
    // select() and so refresh() again in the middle of this one.
    const QSignalBlocker blocker(m_bands);
    m_bands->clear();
    for (const TReportBand& band : m_template.bands)
        m_bands->addItem(QStringLiteral("%1 (%2)").arg(band.name, ReportBandKindCaption(band.kind)));
    m_bands->setCurrentRow(m_band);
}

void TReportDesigner::refreshFields()
{
    m_fields->clear();
    TReportDataLinks& links = m_report.DataLinks();
    for (int i = 0; i < links.Count(); ++i) {
        const TReportDataLink& link = links.Item(i);
        auto* top = new QTreeWidgetItem(m_fields, {link.UserName});
        QStringList names = link.FieldNames;
        // Used when the link's names were never refreshed. A closed dataset is not opened just for
        // this, so its link appears without fields.
        if (names.isEmpty() && link.DataSet && link.DataSet->Active())
            names = link.DataSet->GetFieldNames();
        for (const QString& name : names) {
            auto* field = new QTreeWidgetItem(top, {name});
            field->setData(0, ReferenceRole, QStringLiteral("%1.%2").arg(link.UserName, name));
        }
    }
    m_fields->expandAll();
}

void TReportDesigner::refreshXml()
{
    // The text is always rewritten from the template, so typing that was not applied is lost when
    // the page is opened again or another change refreshes it.
    m_xml->setPlainText(QString::fromUtf8(WriteReportTemplate(m_template)));
    m_xmlError->clear();
}

void TReportDesigner::applyXml()
{
    try {
        // Parsed before change() is called, so that a parse error is shown under the text, which
        // stays as typed for correction, instead of going to HandleException.
        const TReportTemplate read = ReadReportTemplate(m_xml->toPlainText().toUtf8());
        m_xmlError->clear();
        // Replaces the whole template as one undo step. The refresh that follows also rewrites the
        // text in the form the writer gives it.
        change([&read](TReportTemplate& t) { t = read; });
        // The old indexes mean nothing in a template read anew.
        select(-1, -1);
    } catch (const EReportError& error) {
        m_xmlError->setText(error.message());
    }
}

void TReportDesigner::refreshPreview()
{
    // Item 0 is the message label, which stays; the items after it are the pages of the previous
    // preview.
    while (m_previewLayout->count() > 1)
        delete m_previewLayout->takeAt(1)->widget();
    try {
        const TPreparedReport prepared = PrepareReportPages(m_template, m_report.DataLinks(), m_report.Variables());
        QStringList message{prepared.PageCount() == 1 ? QStringLiteral("1 página")
                                                       : QStringLiteral("%1 páginas").arg(prepared.PageCount())};
        message += prepared.warnings;
        m_previewMessage->setText(message.join(QLatin1Char('\n')));
        // The canvas's scale, about 3.78 pixels per millimetre: a page of 210 x 297 mm becomes an
        // image of 794 x 1123 pixels.
        const double dotsPerMm = 96 / 25.4;
        for (int i = 0; i < std::min(prepared.PageCount(), PreviewPages); ++i) {
            const TPreparedPage& page = prepared.pages[size_t(i)];
            QImage image(qRound(page.width * dotsPerMm), qRound(page.height * dotsPerMm), QImage::Format_RGB32);
            // Fonts sized in points follow the image's resolution, so it must match the scale
            // given to PaintPreparedPage and be set before the painter starts.
            image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
            image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
            image.fill(Qt::white);
            QPainter painter(&image);
            PaintPreparedPage(painter, page, i + 1, prepared.PageCount(), dotsPerMm);
            // The drawing has to be finished before the image is converted to a pixmap.
            painter.end();
            auto* label = new QLabel(m_previewPages);
            label->setPixmap(QPixmap::fromImage(image));
            m_previewLayout->addWidget(label);
        }
    } catch (const Exception& error) {
        // A template being designed may not prepare yet: say why where the pages would be.
        m_previewMessage->setText(error.message());
    }
}

void TReportDesigner::AddBand(TReportBandKind kind)
{
    // After the selected band, or at the end when none is selected: with band 1 of 4 selected, the
    // new one gets index 2.
    const int at = m_band >= 0 ? m_band + 1 : int(m_template.bands.size());
    // Default references for the new band, taken from the whole template wherever it is inserted:
    // the first master band and the last group header. They stay empty if there is none.
    QString firstMaster, lastGroup;
    for (const TReportBand& band : m_template.bands) {
        if (band.kind == TReportBandKind::MasterData && firstMaster.isEmpty())
            firstMaster = band.name;
        if (band.kind == TReportBandKind::GroupHeader)
            lastGroup = band.name;
    }
    // Capturing by reference works because change() runs the edit before it returns; the queued
    // handlers have to capture copies.
    change([&](TReportTemplate& t) {
        TReportBand band;
        band.kind = kind;
        band.name = t.uniqueBandName(bandPrefix(kind));
        // Millimetres: 6 for the bands that repeat per record, 10 for the rest.
        band.height = kind == TReportBandKind::MasterData || kind == TReportBandKind::DetailData ? 6 : 10;
        // Starts on the first registered link, so that the band has data before the user picks
        // another in the grid.
        if ((kind == TReportBandKind::MasterData || kind == TReportBandKind::DetailData) && m_report.DataLinks().Count() > 0)
            band.link = m_report.DataLinks().Item(0).UserName;
        if (kind == TReportBandKind::DetailData)
            band.master = firstMaster;
        if (kind == TReportBandKind::GroupHeader || kind == TReportBandKind::DataFooter)
            band.data = firstMaster;
        if (kind == TReportBandKind::GroupFooter)
            band.group = lastGroup;
        t.bands.insert(t.bands.begin() + at, band);
    });
    select(at, -1);
}

void TReportDesigner::AddObject(TReportObjectKind kind)
{
    if (m_band < 0) {
        // Hands the error straight to the handler without throwing it, as this is called from a
        // toolbar action.
        HandleException(std::make_exception_ptr(EReportError(QStringLiteral("Elija primero la banda donde va el objeto."))));
        return;
    }
    const int band = m_band;
    change([&](TReportTemplate& t) {
        TReportObject object;
        object.kind = kind;
        object.name = t.uniqueObjectName(objectPrefix(kind));
        if (kind == TReportObjectKind::Text || kind == TReportObjectKind::RichText)
            object.text = QStringLiteral("Texto");
        if (kind == TReportObjectKind::BarCode) {
            object.height = 12;
            object.width = 80;
        }
        // Height 0 makes the line horizontal; the canvas still draws its box 2 pixels high so that
        // the mouse can grab it.
        if (kind == TReportObjectKind::Line)
            object.height = 0;
        t.bands[size_t(band)].objects.push_back(object);
    });
    // The count is read after change() has replaced m_template, so it includes the new object:
    // with 5 objects the last index is 4.
    select(band, int(m_template.bands[size_t(band)].objects.size()) - 1);
}

void TReportDesigner::AddFieldText(int band, const QString& reference, QPointF mm)
{
    // A drop arrives queued and the method is public, so the band may not exist.
    if (band < 0 || band >= int(m_template.bands.size()))
        return;
    change([&](TReportTemplate& t) {
        TReportObject object;
        object.kind = TReportObjectKind::Text;
        object.name = t.uniqueObjectName(QStringLiteral("Memo"));
        object.text = QStringLiteral("[%1]").arg(reference);
        object.left = mm.x();
        object.top = mm.y();
        t.bands[size_t(band)].objects.push_back(object);
    });
    select(band, int(m_template.bands[size_t(band)].objects.size()) - 1);
}

void TReportDesigner::accept()
{
    // A template that could not be read back is never handed to the caller.
    try {
        // Only the attempt matters and its result is discarded. On failure the method returns
        // before QDialog::accept, so the dialog stays open with the work intact.
        ReadReportTemplate(WriteReportTemplate(m_template));
    } catch (...) {
        HandleException(std::current_exception());
        return;
    }
    // Compared with the report's template, not with the undo stack: adding a band and then undoing
    // it counts as no change, and the report is not marked modified.
    m_changed = !(m_template == m_report.Template());
    if (m_changed) {
        m_report.SetTemplate(m_template);
        m_report.SetModified(true);
    }
    QDialog::accept();
}

bool ShowReportDesigner(TReport& report, QWidget* parent)
{
    TReportDesigner designer(report, parent);
    designer.exec();
    // m_changed is set only in accept(), so cancelling returns false whatever was edited.
    return designer.Changed();
}

#include "moc_ReportDesigner.cpp"
