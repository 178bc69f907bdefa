#pragma once

#include "report/ReportTemplate.h"

#include <QDialog>

#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TReport;
class TReportDesignCanvas;
class TReportPropertyGrid;

// The designer: one window editing one template in memory. Bands are added,
// removed, reordered and set up in the property grid; objects are placed
// and sized with the mouse; a field of the caller's data links, dragged onto
// a band or double-clicked, becomes a text object; the raw XML can be read
// and edited; the preview prepares the template over the links' current
// data; "Deshacer" takes back the last change. Accepting writes the template
// into the report when it changed; the caller decides when to store it.
class TReportDesigner : public QDialog
{
    Q_OBJECT

public:
    explicit TReportDesigner(TReport& report, QWidget* parent = nullptr);

    const TReportTemplate& WorkingTemplate() const { return m_template; }
    // Whether accepting changed the report's template.
    bool Changed() const { return m_changed; }

    void SelectBand(int band);
    void AddBand(TReportBandKind kind);
    void AddObject(TReportObjectKind kind);
    // A text object showing "[reference]" ("link.FIELD") in the band, at mm.
    void AddFieldText(int band, const QString& reference, QPointF mm = QPointF());
    void Undo();

    QListWidget* BandList() const { return m_bands; }
    QTreeWidget* FieldTree() const { return m_fields; }
    TReportDesignCanvas* Canvas() const { return m_canvas; }
    TReportPropertyGrid* PropertyGrid() const { return m_properties; }
    QTabWidget* Pages() const { return m_tabs; }
    QPlainTextEdit* XmlEdit() const { return m_xml; }
    QLabel* PreviewMessage() const { return m_previewMessage; }
    QPushButton* OkButton() const { return m_ok; }
    QAction* acUndo = nullptr;

    void accept() override;

private:
    // Applies change to the working template, keeping the state before it for Undo.
    void change(const std::function<void(TReportTemplate&)>& edit);
    void refresh();
    void refreshBandList();
    void refreshFields();
    void refreshXml();
    void applyXml();
    void refreshPreview();
    void select(int band, int object);

    TReport& m_report;
    TReportTemplate m_template;
    std::vector<TReportTemplate> m_undo;
    int m_band = -1;
    int m_object = -1;
    bool m_changed = false;

    QListWidget* m_bands = nullptr;
    QTreeWidget* m_fields = nullptr;
    TReportDesignCanvas* m_canvas = nullptr;
    TReportPropertyGrid* m_properties = nullptr;
    QTabWidget* m_tabs = nullptr;
    QPlainTextEdit* m_xml = nullptr;
    QLabel* m_xmlError = nullptr;
    QWidget* m_previewPages = nullptr;
    QVBoxLayout* m_previewLayout = nullptr;
    QLabel* m_previewMessage = nullptr;
    QPushButton* m_ok = nullptr;
};

// Opens the designer modally on the report's template; True when it changed it.
bool ShowReportDesigner(TReport& report, QWidget* parent = nullptr);
