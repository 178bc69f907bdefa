// Renders every glyph at 16 and 24 pixels into <folder>/16 and <folder>/24,
// the program's icon at the window system's sizes into <folder>/program, and
// writes <folder>/icons.qrc listing them; with a second argument, also a
// magnified sheet of all of them to review by eye.
#include "Glyphs.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

namespace {

// The pictures of each size in a band of lines of twenty, magnified four
// times on white.
bool writeSheet(const QList<QImage>& images, int perSize, const QString& fileName)
{
    // The images must come size by size, with perSize of them for each and perSize above 0, since
    // the position is worked out by division.
    const int perLine = 20;
    const int zoom = 4;
    // 24 magnified is 96, plus a margin of 4 on either side: 104. Smaller pictures use the same
    // cell and sit in its upper left.
    const int cell = 24 * zoom + 8;
    // Rounds up so that a partly filled line still gets its space: 66 pictures need (66 + 19) / 20
    // = 4 lines.
    const int linesPerSize = (perSize + perLine - 1) / perLine;
    const int sizes = int(images.size()) / perSize;
    QImage sheet(perLine * cell, sizes * linesPerSize * cell, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < images.size(); ++i) {
        const int size = i / perSize;
        const int index = i % perSize;
        const int line = size * linesPerSize + index / perLine;
        const QImage& image = images.at(i);
        painter.drawImage(QRect((index % perLine) * cell + 4, line * cell + 4, image.width() * zoom,
                                image.height() * zoom),
                          image);
    }
    painter.end();
    return sheet.save(fileName, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before fonts can be used, and some glyphs draw text.
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_icons <icons folder> [review sheet.png]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const int sizes[] = {16, 24};
    QStringList files;
    QList<QImage> rendered;
    for (int size : sizes) {
        const QString sub = QString::number(size);
        folder.mkpath(sub);
        for (const Glyph& glyph : AllGlyphs()) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, so it has to be cleared before drawing.
            image.fill(Qt::transparent);
            {
                // The block ends the painter before the image is saved and copied. A new painter
                // per glyph also keeps pen, brush and font from passing to the next one.
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::TextAntialiasing);
                painter.scale(size / 24.0, size / 24.0);
                glyph.draw(painter);
            }
            const QString file = sub + QLatin1Char('/') + glyph.name + QLatin1String(".png");
            if (!image.save(folder.filePath(file), "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(file)));
                return 1;
            }
            // Relative to the folder, because a .qrc file resolves its entries from its own place.
            files << file;
            rendered << image;
        }
    }
    // The program's icon, in program/<size>.png.
    folder.mkpath(QStringLiteral("program"));
    // These are listed in the .qrc but not added to rendered, where they would upset the sheet's
    // equal groups.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(size / 24.0, size / 24.0);
            ProgramGlyph().draw(painter);
        }
        const QString file = QStringLiteral("program/%1.png").arg(size);
        if (!image.save(folder.filePath(file), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(file)));
            return 1;
        }
        files << file;
    }
    // Written after the images, so a failed save leaves an existing list untouched.
    QFile qrc(folder.filePath(QStringLiteral("icons.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(qrc.fileName()));
        return 1;
    }
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/icons\">\n";
    for (const QString& file : files)
        out << "  <file>" << file << "</file>\n";
    out << "</qresource>\n</RCC>\n";
    // A sheet that cannot be written gives exit code 1, though the icons are already in place.
    if (argc == 3)
        return writeSheet(rendered, int(AllGlyphs().size()), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    return 0;
}
