/*
 * Shows a modal print preview of one page, painted on request with a header line and the picture
 * under it.
 */
#include "qntrcli/persons/PicturePreview.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>

void PreviewPicture(QWidget* Parent, const QPixmap& Picture, const QString& Description)
{
    const QString header = u' ' + Description;
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, Parent);
    preview.setWindowState(Qt::WindowMaximized);
    // The preview may ask for painting more than once, so the handler draws the whole page each
    // time. Its references to locals stay valid because exec blocks until the dialog closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
        QPainter painter(target);
        QFont font = painter.font();
        font.setPointSize(10);
        font.setBold(true);
        painter.setFont(font);
        const QRect page = painter.viewport();
        const int height = painter.fontMetrics().height() * 2;
        painter.drawText(QRect(0, 0, page.width(), height), Qt::AlignLeft | Qt::AlignVCenter, header);
        if (!Picture.isNull()) {
            // On a page 1000 wide, a picture of 2000 by 1200 becomes 1000 by 600; a narrower one
            // keeps its size.
            const QPixmap shrunk =
                Picture.width() > page.width() ? Picture.scaledToWidth(page.width(), Qt::SmoothTransformation) : Picture;
            painter.fillRect(QRect(QPoint(0, height), shrunk.size()), Qt::white);
            painter.drawPixmap(0, height, shrunk);
        }
    });
    preview.exec();
}
