#pragma once

#include "report/ReportTemplate.h"

#include <QTableWidget>

#include <functional>

// The designer's property grid: the properties of the page, a band or an
// object as Spanish names and texts; an edited value goes out as a change
// to apply, which raises EReportError in Spanish when the text does not fit.
class TReportPropertyGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit TReportPropertyGrid(QWidget* parent = nullptr);

    // Band -1: the page; object -1: the band.
    void ShowProperties(const TReportTemplate& report, int band, int object);

    // Applies one edited property to a copy of the template.
    static void Apply(TReportTemplate& report, int band, int object, const QString& property, const QString& value);
    static QStringList Properties(int band, int object, const TReportTemplate& report);
    static QString Value(const TReportTemplate& report, int band, int object, const QString& property);

signals:
    void PropertyEdited(const QString& property, const QString& value);

private:
    bool m_filling = false;
};
