#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// A one-sheet Excel 97 workbook (BIFF8 in a compound file) of plain text and
// number cells, enough for a grid's export that Excel, LibreOffice and
// FreeXL open.
class XlsWriter
{
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    // The longest text one cell record holds.
    static constexpr int MaxTextLength = 4000;

    explicit XlsWriter(const QString& sheetName = QStringLiteral("Hoja1"));

    // Raise, in Spanish, for a cell outside the sheet or a text too long.
    void AddText(int row, int column, const QString& text);
    void AddNumber(int row, int column, double value);

    QByteArray WorkbookStream() const;
    // The workbook stream inside its compound file.
    QByteArray FileBytes() const;
    void Save(const QString& fileName) const;

private:
    struct Cell
    {
        int row;
        int column;
        bool isText;
        QString text;
        double number;
    };
    void checkPosition(int row, int column) const;

    QString m_sheetName;
    std::vector<Cell> m_cells;
};
