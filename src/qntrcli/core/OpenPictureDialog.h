#pragma once

#include <QObject>
#include <QString>

class QWidget;

// A filter as the program stores it ("Texto|*.txt|Todos|*.*") as the Qt file
// dialogs take it ("Texto (*.txt);;Todos (*.*)").
QString QtFileFilter(const QString& Filter);

// The file dialog that picks a picture to load. Its filter is written as the
// program stores it: description|pattern pairs joined by "|".
class TOpenPictureDialog : public QObject
{
    Q_OBJECT

public:
    explicit TOpenPictureDialog(QObject* owner = nullptr);

    QString Filter() const { return m_filter; }
    void SetFilter(const QString& filter) { m_filter = filter; }
    // The filter as the Qt file dialog takes it: "description (pattern);;...".
    QString QtFilter() const;
    QString FileName() const { return m_fileName; }

    // Asks for a file; false when the user cancels.
    bool Execute(QWidget* parent = nullptr);

private:
    QString m_filter;
    QString m_fileName;
};
