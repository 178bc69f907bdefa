/*
 * Keeps a picture filter in its pipe-separated form, converts it for QFileDialog when Execute
 * runs, and remembers the file chosen.
 */
#include "qntrcli/core/OpenPictureDialog.h"

#include <QFileDialog>
#include <QStringList>

TOpenPictureDialog::TOpenPictureDialog(QObject* owner)
    : QObject(owner)
{
}

QString TOpenPictureDialog::QtFilter() const
{
    return QtFileFilter(m_filter);
}

QString QtFileFilter(const QString& Filter)
{
    const QStringList parts = Filter.split(u'|');
    QStringList filters;
    // Steps over description and pattern pairs; a last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        const QString patterns = QString(parts.at(i + 1)).replace(u';', u' ');
        // Qt reads the patterns from the description's parentheses.
        const QString shown = u'(' + patterns + u')';
        // "Fotos|*.bmp;*.jpg" becomes "Fotos (*.bmp *.jpg)", while "Texto (*.txt)|*.txt" stays as
        // it is.
        if (!description.contains(shown))
            description += u' ' + shown;
        filters << description;
    }
    return filters.join(u";;"_qs);
}

bool TOpenPictureDialog::Execute(QWidget* parent)
{
    const QString chosen = QFileDialog::getOpenFileName(parent, QString(), QString(), QtFilter());
    // Cancelling leaves the previously chosen name in place.
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
    return true;
}

#include "moc_OpenPictureDialog.cpp"
